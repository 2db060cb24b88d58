/*
 * Computes a centred position and moves a dialog there, falling back from the owner's window to
 * the main window.
 */
#include "setup/MainWindowCentring.h"

#include "interface/shell/UiGlobalHolder.h"

#include <QMainWindow>

// A window with edges 100 and 899 has its middle at 999 / 2 = 499; a dialog 301 wide starts at 499
// - 150 = 349.
QPoint MainWindowCentring::centredTopLeft(const QRect& mainWindowGeometry, const QSize& dialogSize) {
    const int left = (mainWindowGeometry.left() + mainWindowGeometry.right()) / 2 - (dialogSize.width() - 1) / 2;
    const int top = (mainWindowGeometry.top() + mainWindowGeometry.bottom()) / 2 - (dialogSize.height() - 1) / 2;
    return {left, top};
}

void MainWindowCentring::centreOnMainWindow(QWidget* dialog) {
    const QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow();
    if (dialog == nullptr || mainWindow == nullptr) {
        return;
    }
    dialog->move(centredTopLeft(mainWindow->geometry(), dialog->size()));
}

void MainWindowCentring::centreOnWindowOf(QWidget* dialog, const QWidget* owner) {
    const QWidget* over = owner != nullptr ? owner->window() : nullptr;
    // A null dialog may go on to centreOnMainWindow, which checks for it.
    if (dialog == nullptr || over == nullptr || over == dialog || !over->isVisible()) {
        centreOnMainWindow(dialog);
        return;
    }
    dialog->move(centredTopLeft(over->geometry(), dialog->size()));
}
