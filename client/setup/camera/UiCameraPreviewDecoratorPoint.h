#pragma once

#include "setup/camera/UiCameraPreviewDecorator.h"

#include <QGraphicsItem>

// A small opaque square that the operator grabs: a resize handle of a preview rectangle or an end point of a
// cross line. It is a child item of its owner, and the owner, installed as its scene event filter, handles
// its press, move and release. GUI thread.
class UiCameraPreviewDecoratorPoint : public UiCameraPreviewDecorator, public QGraphicsItem {
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    // Becomes a child item of parent.
    UiCameraPreviewDecoratorPoint(QGraphicsItem* parent, int index);
    ~UiCameraPreviewDecoratorPoint() override;

    // Parameters (read when there are at least 3): width, height, cursor shape.
    void initDecorator(int index, QColor colour, QList<QVariant>& parameters) override;

    int getIndex() const {
        return index_;
    }
    // 0 idle, 1 pressed, 2 dragging.
    void setState(int state) {
        state_ = state;
    }
    void setPressScenePos(QPointF position) {
        pressScenePos_ = position;
    }
    // Position plus half the size, in the parent's coordinates.
    QPointF getCenter() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QPointF pressScenePos_;
    double width_ = 8.0;
    double height_ = 8.0;
    int index_;
    int state_ = 0;
};
