#pragma once

#include "setup/camera/UiCameraPreviewDecorator.h"

#include <QBrush>
#include <QGraphicsPolygonItem>
#include <QPolygonF>

// One direction arrow of a cross line, a child item of the line: a 30 x 30 arrow pointing along its own x
// axis that the line turns towards itself. A press on it (handled by the line) switches detection of that
// crossing direction; it is filled while switched on and shown translucent while the pointer is over it.
// GUI thread.
class UiCameraPreviewDecoratorArrow : public UiCameraPreviewDecorator, public QGraphicsPolygonItem {
    Q_OBJECT
public:
    // Becomes a child item of parent; in a preview scene its updates reach the scene.
    UiCameraPreviewDecoratorArrow(QGraphicsItem* parent, int index, bool arrowEnable);
    ~UiCameraPreviewDecoratorArrow() override;

    // Parameters: the hover cursor shape, if any.
    void initDecorator(int index, QColor colour, QList<QVariant>& parameters) override;

    void setArrowEnable(bool on) {
        arrowEnable_ = on;
    }
    int getArrowEnable() const {
        return arrowEnable_ ? 1 : 0;
    }
    // 0 normally, 2 while the pointer is over the arrow.
    int getArrowState() const {
        return hoverState_;
    }
    QPolygonF getArrowPolygon() const {
        return outline_;
    }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QBrush fill_{Qt::SolidPattern};
    double width_ = 30.0;
    double height_ = 30.0;
    QPolygonF outline_;
    bool arrowEnable_;
    int index_;
    int hoverState_ = 0;
};
