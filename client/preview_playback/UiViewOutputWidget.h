#pragma once

#include <QPoint>
#include <QWidget>

// The video area of a view port: the renderer draws the picture into its window, so it never paints itself.
// A left press followed by a move beyond the start-drag distance drags the port ("ViewChannel" and its index)
// onto another port. GUI thread only.
class UiViewOutputWidget : public QWidget {
    Q_OBJECT
public:
    UiViewOutputWidget(int index, QWidget* parent);

    int getIndex() const { return index_; }
    // False also forgets a pending press.
    void setDragEnabled(bool enabled);
    bool isDragEnabled() const { return dragEnabled_; }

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

private:
    void startPortDrag();

    const int index_;
    bool pressed_ = false;
    QPoint pressPos_;
    bool dragEnabled_ = true;
};
