/*
 * Draws a small arrow as a child item on the preview, with a fill that tells hovered, switched on
 * and switched off apart. initDecorator supplies the outline, colours, cursor and hover events, so
 * it has to run before the arrow is of use. Hover events change the state, repaint the item and
 * emit notifyUpdated with the region index; mouse events change nothing here.
 */
#include "setup/camera/UiCameraPreviewDecoratorArrow.h"

#include "setup/camera/UiCameraPreviewScene.h"

#include <QDebug>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace {

constexpr int kHovered = 2;

} // namespace

// A child item joins its parent's scene in the base constructor, so scene() already works here.
// Without a parent that is in a UiCameraPreviewScene, no connection is made, and adding the arrow
// to a scene later does not make one.
UiCameraPreviewDecoratorArrow::UiCameraPreviewDecoratorArrow(QGraphicsItem* parent, int index, bool arrowEnable)
    : QGraphicsPolygonItem(parent), arrowEnable_(arrowEnable), index_(index) {
    if (auto* previewScene = dynamic_cast<UiCameraPreviewScene*>(scene())) {
        connect(this, &UiCameraPreviewDecorator::notifyUpdated, previewScene,
                &UiCameraPreviewScene::decoratorUpdated);
    }
}

UiCameraPreviewDecoratorArrow::~UiCameraPreviewDecoratorArrow() = default;

void UiCameraPreviewDecoratorArrow::initDecorator(int index, QColor colour, QList<QVariant>& parameters) {
    qDebug() << "UiCameraPreviewDecoratorArrow::initDecorator" << index_;
    // Graphics items get no hover events by default; without this the hover state would never
    // change.
    setAcceptHoverEvents(true);
    // Points right: the tip is at (25, 15), the head spans y 3 to 27 and the shaft y 9 to 21. The
    // last point repeats the first to close the shape.
    outline_ = QPolygonF({QPointF(25, 15), QPointF(10, 27), QPointF(10, 21), QPointF(2, 21), QPointF(2, 9),
                          QPointF(10, 9), QPointF(10, 3), QPointF(25, 15)});
    setPolygon(outline_);
    update();
    regionIndex_ = index;
    colour_ = colour;
    // The outline is drawn solid, while colour_ keeps its alpha for the hover fill.
    pen_.setColor(opaque(colour));
    if (!parameters.isEmpty()) {
        cursor_ = QCursor(static_cast<Qt::CursorShape>(parameters.first().toUInt()));
    }
}

// Replaces the polygon's own bounds. The size must cover the outline and its pen width, or Qt may
// leave traces when it repaints.
QRectF UiCameraPreviewDecoratorArrow::boundingRect() const {
    return {0, 0, width_, height_};
}

void UiCameraPreviewDecoratorArrow::paint(QPainter* painter, const QStyleOptionGraphicsItem* /*option*/,
                                          QWidget* /*widget*/) {
    // Hover wins over the switched state: a hovered arrow gets the colour with its alpha, a
    // switched-on one the solid colour, and otherwise only the outline is drawn.
    if (hoverState_ == kHovered) {
        fill_.setColor(colour_);
        painter->setBrush(fill_);
    } else if (arrowEnable_) {
        fill_.setColor(opaque(colour_));
        painter->setBrush(fill_);
    } else {
        painter->setBrush(Qt::NoBrush);
    }
    painter->setPen(pen_);
    painter->drawPolygon(outline_);
}

void UiCameraPreviewDecoratorArrow::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorArrow::hoverEnterEvent--pos:" << event->pos();
    // Paired with popCursor in hoverLeaveEvent; the two must stay balanced.
    pushCursor();
    hoverState_ = kHovered;
    update();
    emit notifyUpdated(regionIndex_);
}

void UiCameraPreviewDecoratorArrow::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorArrow::hoverLeaveEvent--pos:" << event->pos();
    popCursor();
    hoverState_ = 0;
    update();
    emit notifyUpdated(regionIndex_);
}

// The line's scene event filter switches the arrow on a press; what reaches here is left alone.
void UiCameraPreviewDecoratorArrow::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorArrow::mousePressEvent--pos:" << event->pos();
    // An ignored press goes on to the items below and does not make the arrow the mouse grabber,
    // so the moves and the release that follow normally go elsewhere.
    event->ignore();
}

void UiCameraPreviewDecoratorArrow::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorArrow::mouseMoveEvent--pos:" << event->pos();
    event->ignore();
}

void UiCameraPreviewDecoratorArrow::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    qDebug() << "UiCameraPreviewDecoratorArrow::mouseReleaseEvent--pos:" << event->pos();
    event->accept();
}
