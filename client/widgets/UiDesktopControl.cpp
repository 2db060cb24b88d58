/*
 * Moves the controlled widget between screens by index and works out from its position which
 * screen it is on. currentScreen_ carries the choice from one call to the next: moveToScreen() and
 * setScreenGeometry() set it, moveToNeighbourScreen() derives it from the widget's position, and
 * setCentered() reads it. The constructor subscribes to the application's screen signals, and the
 * handlers pass each change on as a signal of this class.
 */
#include "widgets/UiDesktopControl.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>

#include <climits>

UiDesktopControl::UiDesktopControl(QWidget* controlledWidget, QWidget* parent)
    : QWidget(parent), controlledWidget_(controlledWidget),
      screenCount_(static_cast<int>(QGuiApplication::screens().size())) {
    const auto* application = qGuiApp;
    connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        screenCountChangedHandler(static_cast<int>(QGuiApplication::screens().size()));
    });
    // The removed screen is still listed while the signal is delivered.
    connect(application, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
        // The contains() test keeps the count right whichever way the list stands: with two
        // screens it gives 2 - 1 while the removed one is listed and 1 - 0 once it is gone.
        screenCountChangedHandler(static_cast<int>(QGuiApplication::screens().size()) -
                                  (QGuiApplication::screens().contains(screen) ? 1 : 0));
    });
    // Screens that exist already send no screenAdded, so they are subscribed here.
    for (QScreen* screen : QGuiApplication::screens()) {
        watchScreen(screen);
    }
}

void UiDesktopControl::watchScreen(QScreen* screen) {
    // The index is looked up when the signal arrives, not captured, because a screen's index can
    // shift as others come and go.
    connect(screen, &QScreen::geometryChanged, this,
            [this, screen] { resizedHandler(static_cast<int>(QGuiApplication::screens().indexOf(screen))); });
    connect(screen, &QScreen::availableGeometryChanged, this,
            [this, screen] { workAreaResizedHandler(static_cast<int>(QGuiApplication::screens().indexOf(screen))); });
}

QScreen* UiDesktopControl::screenOf(int screen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // currentScreen_ starts at -1, so centring before a screen was chosen falls through to the
    // primary screen.
    if (screen >= 0 && screen < screens.size()) {
        return screens.at(screen);
    }
    return QGuiApplication::primaryScreen();
}

QRect UiDesktopControl::screenGeometry(int screen) {
    return screenOf(screen)->geometry();
}

// Monitors that are X screens of their own all start at 0,0: only the window's screen tells them apart. On
// one screen that spans several monitors the position does, and the window's screen follows it.
void UiDesktopControl::placeOnScreen(int screen) {
    QScreen* target = screenOf(screen);
    if (controlledWidget_->isWindow()) {
        controlledWidget_->setScreen(target);
    }
    controlledWidget_->move(target->geometry().topLeft());
}

// The screen that holds the point, else the nearest one.
int UiDesktopControl::screenNumber(const QPoint& point) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    int nearest = 0;
    int nearestDistance = INT_MAX;
    for (int index = 0; index < screens.size(); ++index) {
        const QRect geometry = screens.at(index)->geometry();
        if (geometry.contains(point)) {
            return index;
        }
        // QRect::right() is left + width - 1. For a screen spanning x 0 to 1919, a point at x 1925
        // gives max(-1925, 6) = 6, and a point within the span gives 0. The strict comparison
        // below lets the lower index win a tie.
        const int dx = qMax(qMax(geometry.left() - point.x(), point.x() - geometry.right()), 0);
        const int dy = qMax(qMax(geometry.top() - point.y(), point.y() - geometry.bottom()), 0);
        if (dx + dy < nearestDistance) {
            nearestDistance = dx + dy;
            nearest = index;
        }
    }
    return nearest;
}

bool UiDesktopControl::moveToScreen(int screen) {
    if (currentScreen_ >= screenCount_) {
        currentScreen_ = 0;
        return true;
    }
    if (screen != currentScreen_) {
        currentScreen_ = screen;
        placeOnScreen(screen);
    }
    return true;
}

bool UiDesktopControl::setScreenGeometry(int screen, const QRect& rect) {
    if (currentScreen_ >= screenCount_) {
        currentScreen_ = 0;
    }
    currentScreen_ = screen;
    controlledWidget_->setGeometry(rect);
    // Runs after setGeometry(), so the size of rect stays but its position gives way to the
    // screen's top left corner.
    placeOnScreen(screen);
    return true;
}

bool UiDesktopControl::setCentered(bool centered) {
    centered_ = centered;
    if (centered) {
        const QRect own = controlledWidget_->geometry();
        const QRect screen = screenGeometry(currentScreen_);
        const QPoint ownCentre((own.left() + own.right()) / 2, (own.top() + own.bottom()) / 2);
        const QPoint screenCentre((screen.left() + screen.right()) / 2, (screen.top() + screen.bottom()) / 2);
        // Moving by the difference of the centres leaves a window frame out of the sum, since
        // pos() includes the frame and geometry() does not. A 200x100 widget at 0,0 has its centre
        // at 99,49; on a 1920x1080 screen with centre 959,539 it shifts by 860,490.
        controlledWidget_->move(controlledWidget_->pos() + (screenCentre - ownCentre));
    }
    return true;
}

void UiDesktopControl::moveToNeighbourScreen(QMoveEvent* moveEvent) {
    const int newLeft = moveEvent->pos().x();
    const int oldLeft = moveEvent->oldPos().x();
    if (newLeft > oldLeft) {
        qDebug("Move to Right");
    } else if (newLeft < oldLeft) {
        qDebug("Move to Left\n");
    } else {
        qDebug("no Move\n");
        return;
    }
    currentScreen_ = screenNumber(controlledWidget_->pos());
}

void UiDesktopControl::resizedHandler(int screen) {
    emit resized(screen);
}

void UiDesktopControl::workAreaResizedHandler(int screen) {
    emit workAreaResized(screen);
}

void UiDesktopControl::screenCountChangedHandler(int count) {
    // Sent before screenCount_ is updated, so a directly connected slot that calls back still
    // meets the old count.
    emit screenCountChanged(count);
    if (count >= QGuiApplication::screens().size()) {
        qDebug("Screen %d is been removed\n", count);
    }
    screenCount_ = count;
}
