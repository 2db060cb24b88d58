#pragma once

#include "setup/camera/UiCameraPreviewDecorator.h"

#include <QGraphicsRectItem>

class UiCameraPreviewDecoratorPoint;

// A rectangle over the camera preview: a translucent fill with an opaque outline that the operator drags
// inside the scene and, when resizable, resizes by eight handles that exist while the pointer is over it.
// Sizes are whole scene units; positions may hold fractions. GUI thread.
class UiCameraPreviewDecoratorRect : public UiCameraPreviewDecorator, public QGraphicsRectItem {
    Q_OBJECT
public:
    explicit UiCameraPreviewDecoratorRect(QGraphicsItem* parent = nullptr);
    ~UiCameraPreviewDecoratorRect() override;

    // Parameters (read when there are at least 3): cursor shape, resizable, start rectangle.
    void initDecorator(int index, QColor colour, QList<QVariant>& parameters) override;
    void resetDecorator(bool hide) override;
    void setDecoratorEnable(bool enable) override;
    void getDecorator(int kind, QList<QVariant>* out) override;
    void setDecorator(int kind, QList<QVariant>* in) override;
    void getGraphicsData(QVariant* out, QList<QVariant>* data) override;
    // The pointer at position (in the handle's coordinates) drags the handle.
    virtual void resizeWidget(QPointF position, UiCameraPreviewDecoratorPoint* handle);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    // Refused (false, nothing changes) unless the rectangle lies inside the scene.
    bool setRectGeometry(double x, double y, double w, double h);
    void updateHandles();
    // bounds: where the grabbed edges stop; maxSize: 0 for no limit.
    void resizeWithin(QPointF position, UiCameraPreviewDecoratorPoint* handle, QSizeF bounds, QSizeF maxSize);

    // Top-left of the drawn rectangle in item coordinates; (0, 0) except during a resize.
    QPointF origin_;
    double width_ = 0;
    double height_ = 0;

private:
    void createHandles();
    void deleteHandles();
    void pressHandle(UiCameraPreviewDecoratorPoint* handle, QGraphicsSceneMouseEvent* event);
    void releaseHandle(UiCameraPreviewDecoratorPoint* handle);

    QRectF defaultRect_;
    QPointF currentPos_;
    bool resizable_ = false;
    QList<UiCameraPreviewDecoratorPoint*> handles_;
};
