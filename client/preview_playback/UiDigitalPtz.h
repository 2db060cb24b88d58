#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>

class QMouseEvent;
class QResizeEvent;
class QWheelEvent;
class UiDigitalPtzSub;

// The transparent overlay over a view port's video area while digital zoom or the search rectangle is on.
// It turns the operator's gestures into a zoom state (origin and ratio in picture units), a rubber band for
// a new zoom, or a search rectangle (overlay units), and only tells its owner through signals: the
// renderer crops the picture and draws the rectangles. Its mini-map sits in the lower-right corner while
// zoomed. GUI thread only.
class UiDigitalPtz : public QWidget {
    Q_OBJECT

public:
    explicit UiDigitalPtz(QWidget* parent);

    bool setZoomState(QPointF origin, QPointF ratio);
    bool getZoomState(QPointF* origin, QPointF* ratio) const;
    bool getZoomRect(QPointF* topLeft, QPointF* bottomRight) const;
    void setSearchMode(bool on);
    void setSearchRect(QPointF first, QPointF second);
    bool getSearchRect(QPointF* first, QPointF* second) const;
    bool getCurrentSearchRect(QPointF* topLeft, QPointF* bottomRight) const;
    // Both corners of the search rectangle in picture units.
    bool getSearchRectInImage(QPointF* first, QPointF* second) const;

    bool isZoomed() const { return zoomed; }
    bool isSearchMode() const { return searchMode; }
    bool isMiniMapVisible() const;
    UiDigitalPtzSub* miniMap() const { return subWidget; }

signals:
    void modifyImageOriginCoordinate(QPointF& origin);
    void modifyZoomRatio(QPointF& ratio);
    void updateDPTZ();
    void showZoomRect();
    void showSearchRect();

public slots:
    void onModifyImageOriginCoordinate(QPointF& origin);
    void onModifyZoomRatio(QPointF& ratio);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void pan(const QPoint& position);
    void dragZoomRect(const QPoint& position);
    void dragSearchRect(const QPoint& position);
    void finishZoomDrag(const QPoint& position);
    void finishSearchDrag(const QPoint& position);
    QPoint zoomCorner(const QPoint& position) const;
    QPoint clampedToWidget(const QPoint& position) const;
    void enterZoom(const QPointF& origin, const QPointF& ratio);
    void publishOrigin();
    void clearDrags();
    void updateCursor();

    // Picture units.
    QPointF imageOrigin{0.0, 0.0};
    QPointF zoomRatio{1.0, 1.0};
    // Pixels of the overlay.
    QPoint zoomPress;
    QPoint zoomCurrent;
    // Overlay units.
    QPointF searchFirst{0.0, 0.0};
    QPointF searchSecond{1.0, 1.0};
    // Pixels of the overlay.
    QPoint searchPress;
    QPoint searchCurrent;
    bool zoomed = false;
    bool zoomDragging = false;
    bool searchDragging = false;
    bool panning = false;
    bool searchMode = false;
    bool doubleClickSeen = false;
    UiDigitalPtzSub* subWidget = nullptr;
};
