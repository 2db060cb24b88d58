/*
 * Draws a filled square and shows a cursor while the pointer is over it; dragging is left to the
 * item that owns it, which places it, filters its mouse events and reads its index and centre.
 */
#include "setup/camera/UiCameraPreviewDecoratorPoint.h"

#include <QDebug>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

UiCameraPreviewDecoratorPoint::UiCameraPreviewDecoratorPoint(QGraphicsItem* parent, int index)
    : QGraphicsItem(parent), index_(index) {}

UiCameraPreviewDecoratorPoint::~UiCameraPreviewDecoratorPoint() = default;

void UiCameraPreviewDecoratorPoint::initDecorator(int index, QColor colour, QList<QVariant>& parameters) {
    qDebug() << "UiCameraPreviewDecoratorPoint::initDecorator";
    setAcceptHoverEvents(true);
    colour_ = colour;
    // With fewer than three parameters the size stays at 8 x 8 and the cursor as it was.
    if (parameters.size() >= 3) {
        width_ = parameters[0].toReal();
        height_ = parameters[1].toReal();
        cursor_ = QCursor(static_cast<Qt::CursorShape>(parameters[2].toUInt()));
    }
    regionIndex_ = index;
    pen_.setWidth(2);
    pen_.setColor(opaque(colour));
}

// The position is the top-left corner, as the box starts at 0, 0. The half is not truncated: a
// width of 9 adds 4.5.
QPointF UiCameraPreviewDecoratorPoint::getCenter() const {
    return pos() + QPointF(width_ / 2, height_ / 2);
}

QRectF UiCameraPreviewDecoratorPoint::boundingRect() const {
    return {0, 0, width_, height_};
}

void UiCameraPreviewDecoratorPoint::paint(QPainter* painter, const QStyleOptionGraphicsItem* /*option*/,
                                          QWidget* /*widget*/) {
    painter->setPen(pen_);
    painter->fillRect(QRectF(0, 0, width_, height_), QBrush(opaque(colour_), Qt::SolidPattern));
}

// Runs although the owner filters this item's events, because the owners' filters take only mouse
// events and let hover through.
void UiCameraPreviewDecoratorPoint::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorPoint::hoverEnterEvent--pos:" << event->pos();
    pushCursor();
    update();
}

void UiCameraPreviewDecoratorPoint::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorPoint::hoverLeaveEvent--pos:" << event->pos();
    popCursor();
    update();
}

// The owner's scene event filter takes press, move and release first; what reaches here is left alone.
void UiCameraPreviewDecoratorPoint::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorPoint::mousePressEvent--pos:" << event->pos();
    // A double click still comes here, as the owners' filters pass it on and Qt's default handler
    // for it calls the press handler. Ignored, it goes on to the item below.
    event->ignore();
}

void UiCameraPreviewDecoratorPoint::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorPoint::mouseMoveEvent--pos:" << event->pos();
    event->ignore();
}

void UiCameraPreviewDecoratorPoint::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorPoint::mouseReleaseEvent--pos:" << event->pos();
    event->accept();
}
