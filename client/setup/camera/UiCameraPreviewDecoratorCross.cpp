/*
 * Draws a line as a thin band in the preview scene and turns mouse input into new end points, a
 * shifted line or switched arrows. lineStart_ and lineEnd_ are in item coordinates, while setLine,
 * updatePolygon and the data methods speak scene coordinates, so points are mapped on the way in
 * and out. A changed end point goes through updatePolygon and then updateChildItems, which places
 * handles and arrows; dragging the whole line changes only the item's position. The item has to be
 * in a scene before initDecorator, since setLine and the event filters need one.
 */
#include "setup/camera/UiCameraPreviewDecoratorCross.h"

#include "interface/setup/camera/CrossLineGeometry.h"
#include "interface/setup/camera/PreviewSceneBounds.h"
#include "setup/camera/UiCameraPreviewDecoratorArrow.h"
#include "setup/camera/UiCameraPreviewDecoratorPoint.h"

#include <QDebug>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace {

// An even size makes its half a whole number. With 9, updateChildItems would move a handle back by
// 4 while getCenter adds 4.5, and dragging one end would push the other by half a unit per move.
constexpr int kEndPointSize = 8;
const char* const kTypeProperty = "type";

QPointF clampedToScene(QPointF point, QSizeF scene) {
    return {PreviewSceneBounds::clampToBorder(point.x(), scene.width()),
            PreviewSceneBounds::clampToBorder(point.y(), scene.height())};
}

QRect truncatedBox(const QGraphicsItem& item) {
    const QRectF box = item.boundingRect();
    return {item.scenePos().toPoint(), QSize(static_cast<int>(box.width()), static_cast<int>(box.height()))};
}

} // namespace

UiCameraPreviewDecoratorCross::UiCameraPreviewDecoratorCross(QGraphicsItem* parent)
    : QGraphicsPolygonItem(parent) {}

UiCameraPreviewDecoratorCross::~UiCameraPreviewDecoratorCross() {
    if (!hasChildItems()) {
        return;
    }
    for (QGraphicsItem* child : std::array<QGraphicsItem*, 4>{endPoint_[0], endPoint_[1], arrow_[0], arrow_[1]}) {
        child->setParentItem(nullptr);
        delete child;
    }
}

// All four or none: createChildItems fills both arrays in one go, so callers may then use each
// pointer without a further check.
bool UiCameraPreviewDecoratorCross::hasChildItems() const {
    return endPoint_[0] != nullptr && endPoint_[1] != nullptr && arrow_[0] != nullptr && arrow_[1] != nullptr;
}

void UiCameraPreviewDecoratorCross::initDecorator(int index, QColor colour, QList<QVariant>& parameters) {
    qDebug() << "UiCameraPreviewDecoratorCross::initDecorator";
    setAcceptHoverEvents(true);
    regionIndex_ = index;
    colour_ = colour;
    // The band's outline stays translucent, unlike a rectangle's.
    pen_.setColor(colour);
    if (parameters.size() >= 3) {
        cursor_ = QCursor(static_cast<Qt::CursorShape>(parameters[0].toUInt()));
        defaultStart_ = parameters[1].toPointF();
        defaultEnd_ = parameters[2].toPointF();
    }
    // The first reset lays out only the band, as there are no children yet. What it makes of the
    // wanted points becomes the default, so later resets return to the clamped line.
    resetDecorator(false);
    defaultStart_ = mapToScene(lineStart_);
    defaultEnd_ = mapToScene(lineEnd_);
    if (endPoint_[0] != nullptr || endPoint_[1] != nullptr || arrow_[0] != nullptr || arrow_[1] != nullptr) {
        return;
    }
    createChildItems();
    // setLine ran before the children existed, so they get their places, and angle_ its first
    // value, here.
    updateChildItems();
}

void UiCameraPreviewDecoratorCross::createChildItems() {
    for (int i = 0; i < 2; ++i) {
        endPoint_[i] = new UiCameraPreviewDecoratorPoint(this, i);
        endPoint_[i]->setProperty(kTypeProperty, QStringLiteral("Point"));
        QList<QVariant> pointParameters{kEndPointSize, kEndPointSize, static_cast<int>(Qt::PointingHandCursor)};
        endPoint_[i]->initDecorator(regionIndex_, colour_, pointParameters);
        // Qt installs a scene event filter only on an item that is in a scene. The child joins its
        // parent's scene, so the line has to be added to one beforehand.
        endPoint_[i]->installSceneEventFilter(this);

        arrow_[i] = new UiCameraPreviewDecoratorArrow(this, i, false);
        arrow_[i]->setProperty(kTypeProperty, QStringLiteral("Arrow"));
        QList<QVariant> arrowParameters{static_cast<int>(Qt::PointingHandCursor)};
        arrow_[i]->initDecorator(regionIndex_, colour_, arrowParameters);
        arrow_[i]->setArrowEnable(true);
        arrow_[i]->installSceneEventFilter(this);
    }
}

void UiCameraPreviewDecoratorCross::resetDecorator(bool hide) {
    qDebug() << "UiCameraPreviewDecoratorCross::resetDecorator";
    currentPos_ = QPointF(0, 0);
    // The item goes back to the origin before setLine, which maps scene points through the current
    // position. With the position still at (30, 0), a start at x 50 would be stored as 20 and show
    // up at 20 once the item moved back.
    setPos(currentPos_);
    setLine(defaultStart_.x(), defaultStart_.y(), defaultEnd_.x(), defaultEnd_.y());
    setShown(*this, !hide);
}

void UiCameraPreviewDecoratorCross::setDecoratorEnable(bool enable) {
    qDebug() << "UiCameraPreviewDecoratorCross::setDecoratorEnable";
    setShown(*this, enable);
}

// Maps the ends to the scene at each call, because a drag of the whole line changes only the
// position and leaves lineStart_ and lineEnd_ as they were. Without children the list ends after
// angle_, which is then still 0.
void UiCameraPreviewDecoratorCross::getDecorator(int kind, QList<QVariant>* out) {
    qDebug() << "UiCameraPreviewDecoratorCross::getDecorator";
    if (kind != kCrossLineKind || out == nullptr) {
        return;
    }
    out->append(mapToScene(lineStart_).toPoint());
    out->append(mapToScene(lineEnd_).toPoint());
    out->append(angle_);
    if (hasChildItems()) {
        out->append(arrow_[0]->getArrowEnable());
        out->append(arrow_[1]->getArrowEnable());
    }
}

// The expected list has no angle: start, end, first switch, second switch. It differs from the
// list getDecorator fills, where the angle comes third; here updateChildItems derives the angle
// from the points.
void UiCameraPreviewDecoratorCross::setDecorator(int kind, QList<QVariant>* in) {
    qDebug() << "UiCameraPreviewDecoratorCross::setDecorator";
    if (kind != kCrossLineKind || in == nullptr || in->size() < 4) {
        return;
    }
    const QPointF start = in->at(0).toPointF();
    const QPointF end = in->at(1).toPointF();
    setLine(start.x(), start.y(), end.x(), end.y());
    if (hasChildItems()) {
        arrow_[0]->setArrowEnable(in->at(2).toBool());
        arrow_[1]->setArrowEnable(in->at(3).toBool());
    }
}

// Both pointers have to be valid. With children the list gets nine entries: the colour, two handle
// boxes, then outline, hover state and switch for each arrow.
void UiCameraPreviewDecoratorCross::getGraphicsData(QVariant* out, QList<QVariant>* data) {
    qDebug() << "UiCameraPreviewDecoratorCross::getGraphicsData";
    *out = QVariant::fromValue(mapToScene(bandPolygon_).toPolygon());
    if (!hasChildItems()) {
        return;
    }
    data->append(colour_);
    data->append(truncatedBox(*endPoint_[0]));
    data->append(truncatedBox(*endPoint_[1]));
    for (const UiCameraPreviewDecoratorArrow* arrow : arrow_) {
        data->append(QVariant::fromValue(arrow->sceneTransform().map(arrow->getArrowPolygon()).toPolygon()));
        data->append(arrow->getArrowState());
        data->append(arrow->getArrowEnable());
    }
}

void UiCameraPreviewDecoratorCross::setLine(double x1, double y1, double x2, double y2) {
    if (scene() == nullptr) {
        return;
    }
    const QSizeF bounds = sceneSize(*this);
    const QPointF first = clampedToScene(QPointF(x1, y1), bounds);
    const QPointF second = clampedToScene(QPointF(x2, y2), bounds);
    lineStart_ = mapFromScene(first);
    lineEnd_ = mapFromScene(second);
    updatePolygon(first.x(), first.y(), second.x(), second.y());
    updateChildItems();
}

// Takes scene points, as the band is built in scene units, and stores the result in item
// coordinates. setPolygon also gives Qt the new hit area, so the inside of the band can be pressed
// although paint draws only its outline.
void UiCameraPreviewDecoratorCross::updatePolygon(double x1, double y1, double x2, double y2) {
    const QPolygonF band =
        CrossLineGeometry::band(QPointF(x1, y1), QPointF(x2, y2), QPointF(bandMarginX_, bandMarginY_));
    bandPolygon_ = mapFromScene(band);
    setPolygon(bandPolygon_);
    update();
}

void UiCameraPreviewDecoratorCross::updateChildItems() {
    if (!hasChildItems()) {
        return;
    }
    const QRectF handleBox = endPoint_[0]->boundingRect();
    // A handle's position is its top-left corner, so it is moved back by half its size: for an
    // 8-unit handle and a line end at (3, 3) it sits at (-1, -1), and getCenter returns (3, 3)
    // again.
    const QPointF handleHalf(std::trunc(handleBox.width() / 2), std::trunc(handleBox.height() / 2));
    endPoint_[0]->setPos(lineStart_ - handleHalf);
    endPoint_[1]->setPos(lineEnd_ - handleHalf);

    angle_ = CrossLineGeometry::angle(lineStart_, lineEnd_);
    const QRectF arrowBox = arrow_[0]->boundingRect();
    const QPointF arrowHalf(std::trunc(arrowBox.width() / 2), std::trunc(arrowBox.height() / 2));
    const std::array<QPointF, 2> places = CrossLineGeometry::arrowPlaces(lineStart_, lineEnd_, arrowHalf);
    // The two turns are 180 degrees apart, so the arrows point in opposite directions: an angle_
    // of 30 gives -60 and 120.
    const std::array<int, 2> turns{angle_ - 90, angle_ + 90};
    for (std::size_t i = 0; i < 2; ++i) {
        arrow_[i]->setPos(places[i]);
        arrow_[i]->setTransformOriginPoint(arrowHalf);
        arrow_[i]->setRotation(turns[i]);
    }
}

// The position comes in the handle's own coordinates. The dragged end follows the pointer, while
// the other end is read back from its handle's centre, which relies on updateChildItems having
// placed both handles.
void UiCameraPreviewDecoratorCross::moveEndPoint(QPointF position, UiCameraPreviewDecoratorPoint* handle) {
    const QPointF point = clampedToScene(handle->mapToScene(position), sceneSize(*this));
    const bool firstHandle = handle->getIndex() == 0;
    const QPointF first = firstHandle ? point : mapToScene(endPoint_[0]->getCenter());
    const QPointF second = firstHandle ? mapToScene(endPoint_[1]->getCenter()) : point;
    lineStart_ = mapFromScene(first);
    lineEnd_ = mapFromScene(second);
    updatePolygon(first.x(), first.y(), second.x(), second.y());
    updateChildItems();
}

void UiCameraPreviewDecoratorCross::paint(QPainter* painter, const QStyleOptionGraphicsItem* /*option*/,
                                          QWidget* /*widget*/) {
    painter->setPen(pen_);
    painter->drawPolyline(bandPolygon_);
}

// Only mouse events are handled; hover events return false and reach the child's own handlers. The
// child is cast to the decorator type because a QGraphicsItem has no properties to read.
bool UiCameraPreviewDecoratorCross::sceneEventFilter(QGraphicsItem* watched, QEvent* event) {
    auto* mouse = dynamic_cast<QGraphicsSceneMouseEvent*>(event);
    auto* child = dynamic_cast<UiCameraPreviewDecorator*>(watched);
    if (mouse == nullptr || child == nullptr) {
        return false;
    }
    const QString type = child->property(kTypeProperty).toString();
    if (watched->type() == QGraphicsPolygonItem::Type && type == QLatin1String("Arrow")) {
        return filterArrowEvent(dynamic_cast<UiCameraPreviewDecoratorArrow*>(watched), event);
    }
    if (type == QLatin1String("Point")) {
        return filterEndPointEvent(dynamic_cast<UiCameraPreviewDecoratorPoint*>(watched), mouse);
    }
    return false;
}

bool UiCameraPreviewDecoratorCross::filterArrowEvent(UiCameraPreviewDecoratorArrow* arrow, QEvent* event) {
    if (arrow == nullptr || event->type() != QEvent::GraphicsSceneMousePress) {
        return false;
    }
    arrow->setArrowEnable(arrow->getArrowEnable() == 0);
    qDebug() << "UiCameraPreviewDecoratorCross::sceneEventFilter--arrow:" << arrow->getArrowEnable();
    update();
    emit notifyUpdated(regionIndex_);
    emit notifyModified(regionIndex_);
    return true;
}

bool UiCameraPreviewDecoratorCross::filterEndPointEvent(UiCameraPreviewDecoratorPoint* handle,
                                                        QGraphicsSceneMouseEvent* event) {
    if (handle == nullptr) {
        return false;
    }
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        handle->setState(1);
        handle->setPressScenePos(handle->mapToScene(event->pos()));
        QGuiApplication::setOverrideCursor(QCursor(Qt::SizeAllCursor));
        return true;
    case QEvent::GraphicsSceneMouseMove:
        handle->setState(2);
        moveEndPoint(event->pos(), handle);
        qDebug() << "UiCameraPreviewDecoratorCross::sceneEventFilter--lineStart:" << lineStart_ << lineEnd_;
        update();
        emit notifyUpdated(regionIndex_);
        return true;
    // The last move already set the geometry, so the release only reports it. Unlike a drag of the
    // whole line, an end point is not snapped to the grid.
    case QEvent::GraphicsSceneMouseRelease:
        handle->setState(0);
        popCursor();
        emit notifyModified(regionIndex_);
        return true;
    default:
        return false;
    }
}

void UiCameraPreviewDecoratorCross::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorCross::hoverEnterEvent--pos:" << event->pos();
    pushCursor();
}

void UiCameraPreviewDecoratorCross::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorCross::hoverLeaveEvent--pos:" << event->pos();
    popCursor();
}

void UiCameraPreviewDecoratorCross::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorCross::mousePressEvent--pos:" << event->pos();
    lastPressPoint_ = event->pos();
    // The box is taken anew at each press, since end point drags and the snap on release move the
    // line without changing currentRect_.
    currentRect_ = CrossLineGeometry::lineBox(mapToScene(lineStart_), mapToScene(lineEnd_));
    event->accept();
}

void UiCameraPreviewDecoratorCross::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    const QSizeF bounds = sceneSize(*this);
    // The event position is relative to the item, which moves along, so the difference is only
    // what is still to be followed. With a press at x 10 and the pointer at 14.6 the wanted step
    // is 4, and the remaining 0.6 counts in the next event.
    const double dx = std::trunc(event->pos().x() - lastPressPoint_.x());
    const double dy = std::trunc(event->pos().y() - lastPressPoint_.y());
    const double mx = CrossLineGeometry::shiftInside(currentRect_.x(), currentRect_.width(), dx, bounds.width());
    const double my = CrossLineGeometry::shiftInside(currentRect_.y(), currentRect_.height(), dy, bounds.height());
    // Position and box take the same permitted shift, so the next event starts from where the line
    // really is.
    currentPos_ += QPointF(mx, my);
    currentRect_ = QRectF(currentRect_.x() + mx, currentRect_.y() + my, std::trunc(currentRect_.width()),
                          std::trunc(currentRect_.height()));
    qDebug() << "UiCameraPreviewDecoratorCross::mouseMoveEvent--currentPos:" << currentPos_;
    setPos(currentPos_);
    emit notifyUpdated(regionIndex_);
}

// The snap is applied to the item's offset, not to the end points, so these need not lie on the
// grid themselves.
void UiCameraPreviewDecoratorCross::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    // The next drag goes on from where the line settled.
    currentPos_ = QPointF(PreviewSceneBounds::snapToGrid(pos().x(), snapStep_),
                          PreviewSceneBounds::snapToGrid(pos().y(), snapStep_));
    qDebug() << "UiCameraPreviewDecoratorCross::mouseReleaseEvent--currentPos:" << currentPos_;
    setPos(currentPos_);
    emit notifyModified(regionIndex_);
    emit notifyUpdated(regionIndex_);
}
