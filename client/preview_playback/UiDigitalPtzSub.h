#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

// The mini-map of the digital PTZ overlay: the whole picture as a red frame and the visible part as a white
// rectangle on it. The operator drags the visible part, clicks elsewhere to centre it there, or wheels to
// zoom; the overlay that owns it keeps its copy of the zoom state equal through the signals. GUI thread only.
class UiDigitalPtzSub : public QWidget {
    Q_OBJECT

public:
    UiDigitalPtzSub(QWidget* parent, const QPointF& origin, const QPointF& ratio);

    QPointF imageOrigin() const { return origin; }
    QPointF zoomRatio() const { return ratio; }

signals:
    void modifyImageOriginCoordinate(QPointF& origin);
    void modifyZoomRatio(QPointF& ratio);

public slots:
    void onModifyImageOriginCoordinate(QPointF& origin);
    void onModifyZoomRatio(QPointF& ratio);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isInVisiblePart(const QPointF& position) const;
    void centreOn(const QPointF& position);
    void publishOrigin();
    void setDragging(bool on);

    QPointF origin;
    QPointF ratio;
    bool dragging = false;
    QPointF lastPosition;
};
