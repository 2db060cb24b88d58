/*
 * Finds a screen's full geometry and moves a widget so that a given size sits in its middle; the
 * widget itself is not resized. The overload without a size picks one and hands over to the other.
 */
#include "CenterOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QRect centringScreenGeometry(int screen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* chosen =
        screen >= 0 && screen < screens.size() ? screens.at(screen) : QGuiApplication::primaryScreen();
    return chosen != nullptr ? chosen->geometry() : QRect();
}

} // namespace

void centerOnScreen(QWidget* widget, int screen) {
    if (widget == nullptr) {
        return;
    }
    const QSize hint = widget->minimumSizeHint();
    centerOnScreen(widget, hint.isValid() ? hint : widget->size(), screen);
}

void centerOnScreen(QWidget* widget, QSize size, int screen) {
    if (widget == nullptr) {
        return;
    }
    // On a 1920 x 1080 screen at (0, 0), 800 x 600 lands at ((1920 - 800) / 2, (1080 - 600) / 2) =
    // (560, 240).
    const QRect area = centringScreenGeometry(screen);
    // Inclusive edges and integer halves: left + (right - left + 1 - width) / 2.
    widget->move(area.left() + (area.right() - area.left() + 1 - size.width()) / 2,
                 area.top() + (area.bottom() - area.top() + 1 - size.height()) / 2);
}
