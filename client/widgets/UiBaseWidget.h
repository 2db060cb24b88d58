#pragma once

#include "widgets/UiDesktopControl.h"

#include <QFrame>
#include <QPoint>
#include <QSize>
#include <QString>

class QVBoxLayout;
class UiTitleWidget;

// A framed panel without system frame: a thin grey border, an image title bar and one content widget below
// it. It moves by its title bar, resizes by its edges and has three size states of its own (normal,
// minimum, maximum). Every framed panel of the client builds on it. GUI thread only.
class UiBaseWidget : public QFrame {
    Q_OBJECT
public:
    enum State {
        NormalState = 0,
        MinimumState = 1,
        MaximumState = 2,
    };

    UiBaseWidget(QWidget* parent, const QString& title, int buttonFlags, bool textLabel, int screen);

    // Returns the content it replaces (hidden, still a child), or null when that was the empty placeholder.
    virtual QWidget* setContentWidget(QWidget* widget);
    QWidget* getContentWidget() const;
    UiTitleWidget* getTitleWidget() const;

    void setTitleStyleSheet(const QString& styleSheet);
    void setContentStyleSheet(const QString& styleSheet);
    void setResizable(bool resizable) { resizable_ = resizable; }
    void setMovable(bool movable) { movable_ = movable; }
    bool isResizable() const { return resizable_; }
    bool isMovable() const { return movable_; }
    void setFrameWindowFlags(Qt::WindowFlags flags);

    // Hit region of a point in panel coordinates: 0 move, 1 to 8 edges and corners, -1 none.
    int getMouseRegion(const QPoint& point) const;
    void updateCursorShape(int region);

    UiDesktopControl& desktopControl() { return desktopControl_; }

signals:
    void maximumButtonClick();
    void minimumButtonClick();
    void floattingButtonClick();
    void widgetClose();
    void minimizedWidget();
    void normalizedWidget();

public slots:
    virtual void setMinimumStates();
    virtual void floattingWindow();
    virtual void maximumWindow();
    void minimumWidget();
    void restoreWidget();
    virtual bool close();
    int getWidgetStates() const { return state_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QWidget* contentItemWidget() const;
    void hoverAt(const QPoint& point);
    void dragResize(int region, int dx, int dy);
    void forceChildTracking();
    void restoreChildTracking();

    QVBoxLayout* layout_;
    UiDesktopControl desktopControl_;
    UiTitleWidget* titleWidget_;
    QWidget* placeholder_;
    int pressRegion_ = -1;
    QPoint pressPos_;
    QPoint pressGlobal_;
    bool resizable_ = true;
    bool movable_ = true;
    bool trackingForced_ = false;
    int state_ = NormalState;
    int savedTitleTracking_ = -1;
    int savedContentTracking_ = -1;
    QPoint savedPos_;
    QSize savedSize_;
    QSize savedMaximumSize_;
    QSize savedMinimumSize_;
    QSize pressSize_;
};
