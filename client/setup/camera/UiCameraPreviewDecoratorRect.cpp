/*
 * Shows a filled rectangle in the preview scene that can be dragged whole and, when resizable,
 * resized by eight handles that are created when the pointer enters and deleted when it leaves.
 * currentPos_ is the item's position and origin_ the top-left corner within the item, which is 0,
 * 0 outside a handle drag. A body drag moves currentPos_. A handle drag runs through
 * sceneEventFilter, resizeWidget and resizeWithin and changes origin_ and the size, until
 * releaseHandle folds origin_ back into the position. Moves send notifyUpdated, releases
 * notifyModified.
 */
#include "setup/camera/UiCameraPreviewDecoratorRect.h"

#include "interface/setup/camera/PreviewRectResize.h"
#include "interface/setup/camera/PreviewSceneBounds.h"
#include "setup/camera/UiCameraPreviewDecoratorPoint.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <array>
#include <cmath>

namespace {

// Handles 0 to 7 from the top-left corner clockwise, each with the cursor of its direction.
constexpr std::array<Qt::CursorShape, 8> kHandleCursors{Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                        Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                                        Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                        Qt::SizeBDiagCursor, Qt::SizeHorCursor};
constexpr int kHandleSize = 8;

} // namespace

UiCameraPreviewDecoratorRect::UiCameraPreviewDecoratorRect(QGraphicsItem* parent) : QGraphicsRectItem(parent) {}

UiCameraPreviewDecoratorRect::~UiCameraPreviewDecoratorRect() = default;

void UiCameraPreviewDecoratorRect::initDecorator(int index, QColor colour, QList<QVariant>& parameters) {
    qDebug() << "UiCameraPreviewDecoratorRect::initDecorator";
    setAcceptHoverEvents(true);
    if (parameters.size() >= 3) {
        cursor_ = QCursor(static_cast<Qt::CursorShape>(parameters[0].toUInt()));
        resizable_ = parameters[1].toBool();
        defaultRect_ = parameters[2].toRectF();
    }
    regionIndex_ = index;
    colour_ = colour;
    pen_.setColor(opaque(colour));
    resetDecorator(false);
    // What the reset made of it, after the scene's rules.
    defaultRect_ = QRectF(currentPos_, QSizeF(width_, height_));
}

void UiCameraPreviewDecoratorRect::resetDecorator(bool hide) {
    qDebug() << "UiCameraPreviewDecoratorRect::resetDecorator";
    // setRectGeometry draws from 0, 0 and leaves origin_ alone, so an offset left by a handle drag
    // has to be cleared here.
    origin_ = QPointF(0, 0);
    setRectGeometry(defaultRect_.x(), defaultRect_.y(), defaultRect_.width(), defaultRect_.height());
    setShown(*this, !hide);
}

void UiCameraPreviewDecoratorRect::setDecoratorEnable(bool enable) {
    qDebug() << "UiCameraPreviewDecoratorRect::setDecoratorEnable";
    setShown(*this, enable);
}

// currentPos_ follows a handle drag only on release, so during one the size reported here is
// already new and the position is not; getGraphicsData maps origin_ and follows each step.
void UiCameraPreviewDecoratorRect::getDecorator(int kind, QList<QVariant>* out) {
    qDebug() << "UiCameraPreviewDecoratorRect::getDecorator";
    if (kind != kRectKind || out == nullptr) {
        return;
    }
    out->append(QRect(static_cast<int>(currentPos_.x()), static_cast<int>(currentPos_.y()),
                      static_cast<int>(width_), static_cast<int>(height_)));
}

// Only the first entry is read, and a rectangle that setRectGeometry refuses leaves the present
// one in place.
void UiCameraPreviewDecoratorRect::setDecorator(int kind, QList<QVariant>* in) {
    qDebug() << "UiCameraPreviewDecoratorRect::setDecorator";
    if (kind != kRectKind || in == nullptr || in->isEmpty()) {
        return;
    }
    const QRectF wanted = in->first().toRectF();
    setRectGeometry(wanted.x(), wanted.y(), wanted.width(), wanted.height());
}

// Both pointers have to be valid. The list gets the colour and one box per handle, so nine entries
// while the eight handles exist and one otherwise.
void UiCameraPreviewDecoratorRect::getGraphicsData(QVariant* out, QList<QVariant>* data) {
    qDebug() << "UiCameraPreviewDecoratorRect::getGraphicsData";
    const QPointF topLeft = mapToScene(origin_);
    *out = QRect(static_cast<int>(topLeft.x()), static_cast<int>(topLeft.y()), static_cast<int>(width_),
                 static_cast<int>(height_));
    data->append(colour_);
    for (const UiCameraPreviewDecoratorPoint* handle : handles_) {
        const QRectF box = handle->boundingRect();
        data->append(QRect(handle->scenePos().toPoint(),
                           QSize(static_cast<int>(box.width()), static_cast<int>(box.height()))));
    }
}

void UiCameraPreviewDecoratorRect::resizeWidget(QPointF position, UiCameraPreviewDecoratorPoint* handle) {
    qDebug() << "UiCameraPreviewDecoratorRect::resizeWidget--lastPressPoint:" << lastPressPoint_;
    resizeWithin(position, handle, sceneSize(*this), QSizeF(0, 0));
}

// The item stays in place while a handle is dragged; only origin_ and the size change, so item
// coordinates keep their meaning between moves. The resize works on a copy of this state and hands
// back a new lastPressPoint_, from which the next move has to start. resizeWidget passes a maxSize
// of 0 x 0 for no limit.
void UiCameraPreviewDecoratorRect::resizeWithin(QPointF position, UiCameraPreviewDecoratorPoint* handle,
                                                QSizeF bounds, QSizeF maxSize) {
    PreviewRectResize resize(origin_, width_, height_, lastPressPoint_);
    resize.dragHandle(handle->getIndex(), handle->mapToScene(position), bounds, maxSize);
    origin_ = resize.origin();
    width_ = resize.width();
    height_ = resize.height();
    lastPressPoint_ = resize.reference();
    setRect(resize.drawnRect());
    update();
    updateHandles();
}

void UiCameraPreviewDecoratorRect::paint(QPainter* painter, const QStyleOptionGraphicsItem* /*option*/,
                                         QWidget* /*widget*/) {
    painter->setBrush(QBrush(colour_, Qt::SolidPattern));
    painter->setPen(pen_);
    painter->drawRect(rect());
}

// Returns false and changes nothing when the rectangle reaches out of the scene. The check uses
// the values before truncation: in a scene 400 wide, x 350 with width 50.7 reaches 400.7 and is
// refused, while a width of 50 fits.
bool UiCameraPreviewDecoratorRect::setRectGeometry(double x, double y, double w, double h) {
    const QSizeF scene = sceneSize(*this);
    if (x < 0 || y < 0 || x + w > scene.width() || y + h > scene.height()) {
        return false;
    }
    const double wi = std::trunc(w);
    const double hi = std::trunc(h);
    width_ = wi;
    height_ = hi;
    currentPos_ = QPointF(PreviewSceneBounds::startInside(x, wi, scene.width()),
                          PreviewSceneBounds::startInside(y, hi, scene.height()));
    setPos(currentPos_);
    setRect(0, 0, wi, hi);
    return true;
}

void UiCameraPreviewDecoratorRect::updateHandles() {
    if (handles_.isEmpty()) {
        return;
    }
    const QRectF box = handles_.first()->boundingRect();
    const QPointF half(std::trunc(box.width() * 0.5), std::trunc(box.height() * 0.5));
    const std::array<QPointF, 8> places = PreviewRectResize::handlePlaces(origin_, width_, height_, half);
    for (UiCameraPreviewDecoratorPoint* handle : handles_) {
        // Places are looked up by the handle's index, not by its position in the list, so the
        // index has to stay within 0 to 7.
        handle->setPos(places.at(static_cast<std::size_t>(handle->getIndex())));
    }
}

// Needs the rectangle to be in a scene, as Qt installs scene event filters only there. The index k
// ties a handle to its cursor and its place; the handles sit at 0, 0 until updateHandles is
// called.
void UiCameraPreviewDecoratorRect::createHandles() {
    for (int k = 0; k < 8; ++k) {
        auto* handle = new UiCameraPreviewDecoratorPoint(this, k);
        QList<QVariant> parameters{kHandleSize, kHandleSize, static_cast<int>(kHandleCursors.at(k))};
        handle->initDecorator(k, colour_, parameters);
        handles_.append(handle);
        handle->installSceneEventFilter(this);
    }
}

void UiCameraPreviewDecoratorRect::deleteHandles() {
    while (!handles_.isEmpty()) {
        UiCameraPreviewDecoratorPoint* handle = handles_.takeLast();
        // The handle has left the list and the item's children before the delete, so neither still
        // refers to it.
        handle->setParentItem(nullptr);
        delete handle;
    }
}

void UiCameraPreviewDecoratorRect::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorRect::hoverEnterEvent--pos:" << event->pos();
    pushCursor();
    if (resizable_ && handles_.isEmpty()) {
        createHandles();
        updateHandles();
        emit notifyUpdated(regionIndex_);
    }
}

// Qt sends no leave to a parent when the pointer enters its child, so the handles survive the way
// from the rectangle onto one of them.
void UiCameraPreviewDecoratorRect::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorRect::hoverLeaveEvent--pos:" << event->pos();
    popCursor();
    deleteHandles();
    emit notifyUpdated(regionIndex_);
}

void UiCameraPreviewDecoratorRect::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorRect::mousePressEvent--pos:" << event->pos();
    lastPressPoint_ = event->pos();
    event->accept();
}

void UiCameraPreviewDecoratorRect::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    const QSizeF scene = sceneSize(*this);
    // lastPressPoint_ stays fixed in item coordinates during the drag, so the grabbed spot keeps
    // to the pointer. When the scene's border holds the rectangle back, the gap stays in dx, and
    // the rectangle turns back only once the pointer has passed that spot again.
    const double dx = std::trunc(event->pos().x() - lastPressPoint_.x());
    const double dy = std::trunc(event->pos().y() - lastPressPoint_.y());
    const double w = std::trunc(rect().width());
    const double h = std::trunc(rect().height());
    currentPos_ = QPointF(PreviewSceneBounds::startInside(currentPos_.x() + dx, w, scene.width()),
                          PreviewSceneBounds::startInside(currentPos_.y() + dy, h, scene.height()));
    qDebug() << "UiCameraPreviewDecoratorRect::mouseMoveEvent--currentPos:" << currentPos_;
    setPos(currentPos_);
    emit notifyUpdated(regionIndex_);
}

// A click without movement ends here too, so notifyModified does not prove that the position
// changed.
void UiCameraPreviewDecoratorRect::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorRect::mouseReleaseEvent--currentPos:" << currentPos_;
    event->accept();
    setPos(currentPos_);
    emit notifyModified(regionIndex_);
}

bool UiCameraPreviewDecoratorRect::sceneEventFilter(QGraphicsItem* watched, QEvent* event) {
    auto* handle = dynamic_cast<UiCameraPreviewDecoratorPoint*>(watched);
    if (handle == nullptr) {
        return false;
    }
    auto* mouse = dynamic_cast<QGraphicsSceneMouseEvent*>(event);
    if (mouse == nullptr) {
        return false;
    }
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        pressHandle(handle, mouse);
        return true;
    case QEvent::GraphicsSceneMouseMove:
        handle->setState(2);
        // This call is virtual, so a derived rectangle applies its own bounds and size limit here.
        resizeWidget(mouse->pos(), handle);
        update();
        emit notifyUpdated(regionIndex_);
        return true;
    case QEvent::GraphicsSceneMouseRelease:
        releaseHandle(handle);
        return true;
    default:
        return false;
    }
}

void UiCameraPreviewDecoratorRect::pressHandle(UiCameraPreviewDecoratorPoint* handle,
                                               QGraphicsSceneMouseEvent* event) {
    handle->setState(1);
    const QPointF scenePress = handle->mapToScene(event->pos());
    handle->setPressScenePos(scenePress);
    const QPointF itemPress = handle->mapToParent(event->pos());
    // During a handle drag lastPressPoint_ holds the reference for the resize, computed from the
    // press and the current size, and not the pressed point as in a body drag.
    lastPressPoint_ = PreviewRectResize::grabbedEdges(scenePress, itemPress, width_, height_);
    qDebug() << "UiCameraPreviewDecoratorRect::sceneEventFilter--lastPressPoint:" << lastPressPoint_;
}

void UiCameraPreviewDecoratorRect::releaseHandle(UiCameraPreviewDecoratorPoint* handle) {
    handle->setState(0);
    // origin_ is mapped to the scene before it is cleared and before the item moves. With the item
    // at (50, 40) and origin_ at (-10, 5) the corner lies at (40, 45); if settled keeps it, that
    // becomes the position, and the rectangle starts at 0, 0 again without a visible jump.
    const QRectF settled = PreviewRectResize::settled(mapToScene(origin_), width_, height_);
    currentPos_ = settled.topLeft();
    width_ = settled.width();
    height_ = settled.height();
    origin_ = QPointF(0, 0);
    setPos(currentPos_);
    setRect(0, 0, width_, height_);
    // Handles are placed relative to the item, so they have to be laid out again once it has moved
    // and origin_ is cleared.
    updateHandles();
    qDebug() << "UiCameraPreviewDecoratorRect::sceneEventFilter--currentPos:" << currentPos_;
    emit notifyModified(regionIndex_);
}
