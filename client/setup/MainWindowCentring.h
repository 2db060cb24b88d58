#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Places a dialog so that its centre lies on the centre of the client's main window, or of the window it
// belongs to.
class MainWindowCentring {
public:
    // Top-left of a dialog of that size centred on the window's geometry, from the inclusive edges and
    // integer halves.
    static QPoint centredTopLeft(const QRect& mainWindowGeometry, const QSize& dialogSize);
    // Moves the dialog there; does nothing while no main window is registered.
    static void centreOnMainWindow(QWidget* dialog);
    // Centred on the shown window that holds `owner` (a panel floating on another monitor, say); on the main
    // window when there is none.
    static void centreOnWindowOf(QWidget* dialog, const QWidget* owner);
};
