#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>

class UiDigitalPtz;

// The video area of a view port: the renderer draws the picture into its window, so it never paints itself
// (updates stay off while no overlay lies over it).
// A left press followed by a move beyond the start-drag distance drags the port ("ViewChannel" and its index)
// onto another port. It owns the digital PTZ overlay while digital zoom or the search rectangle is on and
// passes the overlay's notices on with its port index. GUI thread only.
class UiViewOutputWidget : public QWidget {
    Q_OBJECT
public:
    UiViewOutputWidget(int index, QWidget* parent);

    int getIndex() const { return index_; }
    // False also forgets a pending press.
    void setDragEnabled(bool enabled);
    bool isDragEnabled() const { return dragEnabled_; }

    // Puts the overlay over the whole area when there is none; enters searchMode unless already searching.
    void enableDigitalPtz(bool searchMode);
    // Ends the search rectangle (searchMode) or the zoom; the overlay goes when neither is left.
    void disableDigitalPtz(bool searchMode);
    UiDigitalPtz* getDigitalPtz() const { return overlay_; }

    // Forwarded to the overlay; false without one (a setting is then ignored).
    bool setZoomState(QPointF origin, QPointF ratio);
    bool getZoomState(QPointF* origin, QPointF* ratio) const;
    bool getZoomRect(QPointF* topLeft, QPointF* bottomRight) const;
    bool setSearchRect(QPointF first, QPointF second);
    bool getSearchRect(QPointF* first, QPointF* second) const;
    bool getCurrentSearchRect(QPointF* topLeft, QPointF* bottomRight) const;
    bool isMiniMapVisible() const;
    bool isSearchRectMode() const;

signals:
    void updateDPTZ(int index);
    void showZoomRect(int index);
    void showSearchRect(int index);

public slots:
    void onUpdateDPTZ();
    void onShowZoomRect();
    void onShowSearchRect();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startPortDrag();
    void deleteOverlay();

    const int index_;
    bool pressed_ = false;
    QPoint pressPos_;
    bool dragEnabled_ = true;
    UiDigitalPtz* overlay_ = nullptr;
};
