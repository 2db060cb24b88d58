#pragma once

#include <QRect>
#include <QWidget>

class QMoveEvent;
class QScreen;

// Keeps one widget on a chosen screen of a desktop of several screens and centres it there. Follows the
// screens coming and going and their geometry changes, and passes those on with the screen index. A
// widget may control itself. GUI thread only.
class UiDesktopControl : public QWidget {
    Q_OBJECT
public:
    explicit UiDesktopControl(QWidget* controlledWidget, QWidget* parent = nullptr);

    bool moveToScreen(int screen);
    bool setScreenGeometry(int screen, const QRect& rect);
    bool setCentered(bool centered);
    void moveToNeighbourScreen(QMoveEvent* moveEvent);

    int currentScreen() const { return currentScreen_; }

signals:
    void resized(int screen);
    void workAreaResized(int screen);
    void screenCountChanged(int count);

public slots:
    void resizedHandler(int screen);
    void workAreaResizedHandler(int screen);
    void screenCountChangedHandler(int count);

private:
    void watchScreen(QScreen* screen);
    void placeOnScreen(int screen);
    // The screen of that index, else the primary one.
    static QScreen* screenOf(int screen);
    static QRect screenGeometry(int screen);
    static int screenNumber(const QPoint& point);

    QWidget* controlledWidget_;
    int currentScreen_ = -1;
    bool centered_ = false;
    int screenCount_;
};
