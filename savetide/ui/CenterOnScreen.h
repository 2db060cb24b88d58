#pragma once

#include <QSize>

class QWidget;

// Moves the widget so that a rectangle of its minimum size hint (its size when it has no hint) lies in the
// middle of screen `screen`; -1, or a screen that is not there, is the primary screen.
void centerOnScreen(QWidget* widget, int screen);
// Moves the widget so that a rectangle of that size lies in the middle of screen `screen`.
void centerOnScreen(QWidget* widget, QSize size, int screen);
