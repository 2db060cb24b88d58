/*
 * Builds the preview's overlays and passes data between them and the rest of the program. The
 * constructor creates each overlay from its index, adds it to the scene and keeps it in
 * decorators_, which the accessors use for lookup. Reads and writes travel as QVariant lists
 * tagged with a kind. Changes come back through notifyModified and notifyUpdated, which the slots
 * turn into the scene's own signals. The detection zone also feeds its size to the object size
 * overlay as a limit.
 */
#include "setup/camera/UiCameraPreviewScene.h"

#include "setup/camera/UiCameraPreviewDecoratorCross.h"
#include "setup/camera/UiCameraPreviewDecoratorMfz.h"
#include "setup/camera/UiCameraPreviewDecoratorObjectRect.h"
#include "setup/camera/UiCameraPreviewDecoratorRect.h"

#include <QBrush>
#include <QColor>

#include <array>
#include <utility>

namespace {

constexpr int kLastIndex = 22;
constexpr int kDetectionZone = 6;
constexpr int kObjectSize = 7;
constexpr int kRegionOfInterest = 8;
constexpr int kFocusPoint = 9;
constexpr int kFirstCrossLine = 21;
constexpr int kAlpha = 80;

// Every overlay shows the size-all cursor.
constexpr int kHoverCursor = Qt::SizeAllCursor;

// Rectangles 1 to 9 use entries 0 to 8, and the cross lines start again at entry 0, so 21 is red
// like 1 and 22 green like 2. Other indexes would make at() throw; createDecorators asks only for
// indexes that createDecorator accepted.
QColor rosterColour(int index) {
    static const std::array<QColor, 9> rectangles{QColor(200, 0, 0),   QColor(0, 200, 0),   QColor(0, 0, 230),
                                                  QColor(225, 225, 0), QColor(200, 0, 200), QColor(200, 0, 0),
                                                  QColor(0, 200, 0),   QColor(155, 155, 155),
                                                  QColor(155, 155, 155)};
    QColor colour = index >= kFirstCrossLine ? rectangles.at(static_cast<std::size_t>(index - kFirstCrossLine))
                                             : rectangles.at(static_cast<std::size_t>(index - 1));
    // 80 of 255 leaves the overlay about 31 percent opaque, so the picture stays visible beneath
    // it.
    colour.setAlpha(kAlpha);
    return colour;
}

// Appends the start geometry to a list that already holds the cursor, so a rectangle receives
// cursor, resizable and start rectangle in that order. The caller takes over the returned object.
UiCameraPreviewDecorator* createDecorator(int index, QList<QVariant>& parameters) {
    if (index >= 1 && index <= 5) {
        // Each rectangle is shifted 50 right and 30 down from the one before: index 3 starts at
        // (100, 60) and index 5 at (200, 120), all within the 400 x 300 scene.
        parameters << true << QRect(50 * (index - 1), 30 * (index - 1), 50, 50);
        return new UiCameraPreviewDecoratorRect();
    }
    if (index == kDetectionZone || index == kObjectSize || index == kRegionOfInterest) {
        // The region of interest can be moved but not resized.
        parameters << (index != kRegionOfInterest) << QRect(0, 0, 100, 100);
        if (index == kObjectSize) {
            return new UiCameraPreviewDecoratorObjectRect();
        }
        return new UiCameraPreviewDecoratorRect();
    }
    if (index == kFocusPoint) {
        return new UiCameraPreviewDecoratorMfz();
    }
    if (index == kFirstCrossLine || index == kFirstCrossLine + 1) {
        // Index 21 runs from (50, 50) to (100, 100) and index 22 from (100, 50) to (150, 100).
        parameters << QPoint(50 * index - 1000, 50) << QPoint(50 * index - 950, 100);
        return new UiCameraPreviewDecoratorCross();
    }
    return nullptr;
}

} // namespace

// The scene rectangle must be set before the overlays are created, because rectangles are refused
// unless they lie inside the scene.
UiCameraPreviewScene::UiCameraPreviewScene() {
    setSceneRect(0, 0, 400, 300);
    setBackgroundBrush(QBrush(Qt::gray, Qt::SolidPattern));
    createDecorators();
}

// A graphics item leaves its scene when it is deleted, so the base class destructor finds none of
// these overlays left to delete a second time.
UiCameraPreviewScene::~UiCameraPreviewScene() {
    for (UiCameraPreviewDecorator* decorator : std::as_const(decorators_)) {
        delete decorator;
    }
    decorators_.clear();
}

void UiCameraPreviewScene::createDecorators() {
    for (int index = 0; index <= kLastIndex; ++index) {
        QList<QVariant> parameters{kHoverCursor};
        UiCameraPreviewDecorator* decorator = createDecorator(index, parameters);
        if (decorator == nullptr) {
            // Index 0 and indexes 10 to 20 have no overlay.
            continue;
        }
        // Connected before decoratorModified: slots run in connection order, so the object size
        // limit is already current when regionModified goes out.
        if (index == kDetectionZone) {
            connect(decorator, &UiCameraPreviewDecorator::notifyModified, this,
                    &UiCameraPreviewScene::decoratorLimitUpdated);
        }
        // The decorator base is no graphics item itself, so the pointer is cast across to the item
        // side of the concrete class.
        addItem(dynamic_cast<QGraphicsItem*>(decorator));
        decorator->initDecorator(index, rosterColour(index), parameters);
        connect(decorator, &UiCameraPreviewDecorator::notifyModified, this, &UiCameraPreviewScene::decoratorModified);
        connect(decorator, &UiCameraPreviewDecorator::notifyUpdated, this, &UiCameraPreviewScene::decoratorUpdated);
        // Has to precede the two update calls below, which look the overlay up by index.
        decorators_.insert(index, decorator);
        decorator->resetDecorator(true);
        decoratorUpdated(index);
        decoratorLimitUpdated(index);
    }
}

UiCameraPreviewDecorator* UiCameraPreviewScene::decoratorAt(int index) const {
    return decorators_.value(index, nullptr);
}

// Hands over the decorator's whole list. An index without an overlay leaves out untouched, which
// is why callers test for an empty list.
void UiCameraPreviewScene::firstElement(int index, int kind, QList<QVariant>& out) {
    if (UiCameraPreviewDecorator* decorator = decoratorAt(index)) {
        decorator->getDecorator(kind, &out);
    }
}

QRect UiCameraPreviewScene::getRegionRect(int index) {
    QList<QVariant> out;
    firstElement(index, UiCameraPreviewDecorator::kRectKind, out);
    return out.isEmpty() ? QRect(0, 0, 0, 0) : out.first().toRect();
}

void UiCameraPreviewScene::setRegionRect(int index, QRect rect) {
    UiCameraPreviewDecorator* decorator = decoratorAt(index);
    if (decorator == nullptr) {
        return;
    }
    QList<QVariant> in{rect};
    decorator->setDecorator(UiCameraPreviewDecorator::kRectKind, &in);
    // A new detection zone must reach the object size limit at once; for other indexes this call
    // returns early.
    decoratorLimitUpdated(index);
}

QPoint UiCameraPreviewScene::getRegionPoint(int index) {
    QList<QVariant> out;
    firstElement(index, UiCameraPreviewDecorator::kPointKind, out);
    return out.isEmpty() ? QPoint(0, 0) : out.first().toPoint();
}

void UiCameraPreviewScene::setRegionPoint(int index, QPoint point) {
    if (UiCameraPreviewDecorator* decorator = decoratorAt(index)) {
        QList<QVariant> in{point};
        decorator->setDecorator(UiCameraPreviewDecorator::kPointKind, &in);
    }
}

void UiCameraPreviewScene::setRegionCrossLine(int index, QPoint start, QPoint end, bool arrow0, bool arrow1) {
    if (UiCameraPreviewDecorator* decorator = decoratorAt(index)) {
        QList<QVariant> in{start, end, arrow0, arrow1};
        decorator->setDecorator(UiCameraPreviewDecorator::kCrossLineKind, &in);
    }
}

QList<QVariant> UiCameraPreviewScene::getRegionCrossLine(int index) {
    QList<QVariant> out;
    firstElement(index, UiCameraPreviewDecorator::kCrossLineKind, out);
    return out;
}

void UiCameraPreviewScene::setRegionEnable(int index, bool enable) {
    if (UiCameraPreviewDecorator* decorator = decoratorAt(index)) {
        decorator->setDecoratorEnable(enable);
        decoratorUpdated(index);
    }
}

void UiCameraPreviewScene::resetRegions(bool hide) {
    for (auto entry = decorators_.cbegin(); entry != decorators_.cend(); ++entry) {
        entry.value()->resetDecorator(hide);
        decoratorUpdated(entry.key());
        decoratorLimitUpdated(entry.key());
    }
}

void UiCameraPreviewScene::decoratorModified(int index) {
    if (index != 0) {
        emit regionModified(index);
    }
}

void UiCameraPreviewScene::decoratorUpdated(int index) {
    UiCameraPreviewDecorator* decorator = decoratorAt(index);
    if (auto* cross = dynamic_cast<UiCameraPreviewDecoratorCross*>(decorator)) {
        QVariant band = QVariant::fromValue(QPolygon());
        QList<QVariant> data;
        cross->getGraphicsData(&band, &data);
        emit UpdateCrossLine(index, cross->getDecoratorEnable(), band.value<QPolygon>(), data);
    } else if (auto* rect = dynamic_cast<UiCameraPreviewDecoratorRect*>(decorator)) {
        QVariant shape;
        QList<QVariant> data;
        rect->getGraphicsData(&shape, &data);
        // The list holds the colour followed by one rectangle per handle, so a size of 1 means
        // that no handles are shown.
        emit updateRect(index, shape.toRect(), rect->getDecoratorEnable(), data.size() == 1, data);
    }
}

void UiCameraPreviewScene::decoratorLimitUpdated(int index) {
    UiCameraPreviewDecorator* zone = index == kDetectionZone ? decoratorAt(kDetectionZone) : nullptr;
    if (zone == nullptr) {
        return;
    }
    QVariant shape;
    QList<QVariant> data;
    zone->getGraphicsData(&shape, &data);
    const QRect rect = shape.toRect();
    if (auto* objectSize = dynamic_cast<UiCameraPreviewDecoratorObjectRect*>(decoratorAt(kObjectSize))) {
        // QRect's right and bottom edges lie one unit inside, hence the + 1: a zone from 0 to 99
        // gives a limit of 100.
        objectSize->setSizeLimit(rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
    }
}
