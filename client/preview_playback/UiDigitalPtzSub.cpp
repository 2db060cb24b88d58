/*
 * Draws the zoom state as a rectangle on a small map and lets the mouse change it. Drags, clicks
 * and wheel steps alter the local origin and ratio, then publishOrigin clamps the origin, emits it
 * and repaints. Values arriving through the two slots are stored without being emitted again.
 */
#include "preview_playback/UiDigitalPtzSub.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "preview_playback/DigitalZoomStep.h"

namespace {

constexpr int kPenWidth = 2;
constexpr int kFrameMargin = 2;
constexpr int kVisiblePartAlpha = 127;

} // namespace

UiDigitalPtzSub::UiDigitalPtzSub(QWidget* parent, const QPointF& origin, const QPointF& ratio)
    : QWidget(parent), origin(origin), ratio(ratio) {
    setCursor(Qt::PointingHandCursor);
}

void UiDigitalPtzSub::onModifyImageOriginCoordinate(QPointF& newOrigin) {
    origin = newOrigin;
}

void UiDigitalPtzSub::onModifyZoomRatio(QPointF& newRatio) {
    ratio = newRatio;
}

void UiDigitalPtzSub::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF position = event->position();
    setDragging(true);
    // Set before centring, so a drag that goes on from this click moves the rectangle from its new
    // place.
    lastPosition = position;
    if (!isInVisiblePart(position))
        centreOn(position);
}

void UiDigitalPtzSub::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging)
        return;
    const QPointF position = event->position();
    // Leaving the map ends the drag until the next press.
    if (!rect().contains(position.toPoint())) {
        setDragging(false);
        return;
    }
    const QPointF moved = position - lastPosition;
    // The rectangle follows the pointer, the opposite sign to panning on the overlay: 20 pixels
    // right on a 200 pixel map raise the origin by 0.1.
    origin += QPointF(moved.x() / width(), moved.y() / height());
    lastPosition = position;
    publishOrigin();
}

void UiDigitalPtzSub::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setDragging(false);
}

void UiDigitalPtzSub::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta > 0)
        DigitalZoomStep::zoomIn(origin, ratio);
    else if (delta < 0)
        DigitalZoomStep::zoomOut(origin, ratio);
    else
        return;
    // The ratio goes first, so the overlay already has it when the clamped origin arrives.
    emit modifyZoomRatio(ratio);
    publishOrigin();
}

void UiDigitalPtzSub::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(QColor(192, 32, 32), kPenWidth));
    painter.setBrush(QColor(255, 0, 0));
    painter.drawRect(QRect(QPoint(kFrameMargin, kFrameMargin),
                           QPoint(width() - kFrameMargin - 1, height() - kFrameMargin - 1)));
    const double pictureWidth = width() - 2 * kFrameMargin;
    const double pictureHeight = height() - 2 * kFrameMargin;
    painter.setPen(QPen(Qt::white, kPenWidth));
    painter.setBrush(QColor(255, 255, 255, kVisiblePartAlpha));
    // On a 204 pixel wide map the picture takes 200, so origin 0.25 and ratio 0.5 draw from x 52,
    // 100 wide.
    painter.drawRect(static_cast<int>(origin.x() * pictureWidth + kFrameMargin),
                     static_cast<int>(origin.y() * pictureHeight + kFrameMargin),
                     static_cast<int>(ratio.x() * pictureWidth), static_cast<int>(ratio.y() * pictureHeight));
}

bool UiDigitalPtzSub::isInVisiblePart(const QPointF& position) const {
    const double x = position.x() / width();
    const double y = position.y() / height();
    return x >= origin.x() && x <= origin.x() + ratio.x() && y >= origin.y() && y <= origin.y() + ratio.y();
}

void UiDigitalPtzSub::centreOn(const QPointF& position) {
    // Half the visible size is taken off: a click at 100 of 200 pixels with ratio 0.5 gives origin
    // 0.25. Near an edge the clamp in publishOrigin shifts the result.
    origin = QPointF(position.x() / width() - ratio.x() / 2.0, position.y() / height() - ratio.y() / 2.0);
    publishOrigin();
}

void UiDigitalPtzSub::publishOrigin() {
    origin = DigitalZoomStep::clampedOrigin(origin, ratio);
    emit modifyImageOriginCoordinate(origin);
    update();
}

void UiDigitalPtzSub::setDragging(bool on) {
    dragging = on;
    setCursor(on ? Qt::ClosedHandCursor : Qt::PointingHandCursor);
}
