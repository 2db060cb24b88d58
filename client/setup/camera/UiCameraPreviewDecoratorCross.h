#pragma once

#include "setup/camera/UiCameraPreviewDecorator.h"

#include <QGraphicsPolygonItem>
#include <QPolygonF>
#include <QRectF>

#include <array>

class UiCameraPreviewDecoratorArrow;
class UiCameraPreviewDecoratorPoint;

// A cross line of the video analytics over the camera preview: a 6-unit band around a segment that the
// operator drags whole or by either end point, with one direction arrow on each side that a click switches.
// After initDecorator it owns its two end-point handles and two arrows (child items told apart by their
// "type" property). Data kind 2: the end points, the angle and the two switches. GUI thread.
class UiCameraPreviewDecoratorCross : public UiCameraPreviewDecorator, public QGraphicsPolygonItem {
    Q_OBJECT
public:
    explicit UiCameraPreviewDecoratorCross(QGraphicsItem* parent = nullptr);
    ~UiCameraPreviewDecoratorCross() override;

    // Parameters (read when there are at least 3): cursor shape, start point, end point (scene units).
    void initDecorator(int index, QColor colour, QList<QVariant>& parameters) override;
    void resetDecorator(bool hide) override;
    void setDecoratorEnable(bool enable) override;
    void getDecorator(int kind, QList<QVariant>* out) override;
    void setDecorator(int kind, QList<QVariant>* in) override;
    void getGraphicsData(QVariant* out, QList<QVariant>* data) override;

    // End points in scene units, clamped onto the scene; nothing outside a scene.
    void setLine(double x1, double y1, double x2, double y2);
    void updatePolygon(double x1, double y1, double x2, double y2);
    void updateChildItems();
    void moveEndPoint(QPointF position, UiCameraPreviewDecoratorPoint* handle);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool hasChildItems() const;
    void createChildItems();
    bool filterArrowEvent(UiCameraPreviewDecoratorArrow* arrow, QEvent* event);
    bool filterEndPointEvent(UiCameraPreviewDecoratorPoint* handle, QGraphicsSceneMouseEvent* event);

    QPointF defaultStart_;
    QPointF defaultEnd_;
    QPointF currentPos_;
    // Scene box of the line during a drag.
    QRectF currentRect_;
    int snapStep_ = 3;
    int bandMarginX_ = 3;
    int bandMarginY_ = 3;
    QPointF lineStart_{3, 3};
    QPointF lineEnd_{203, 3};
    QPolygonF bandPolygon_;
    std::array<UiCameraPreviewDecoratorPoint*, 2> endPoint_{};
    std::array<UiCameraPreviewDecoratorArrow*, 2> arrow_{};
    int angle_ = 0;
};
