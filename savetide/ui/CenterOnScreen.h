#pragma once

class QWidget;

// Moves the widget so that a rectangle of its minimum size hint (its size when it has no hint) lies in the
// middle of screen `screen`; -1, or a screen that is not there, is the primary screen.
void centerOnScreen(QWidget* widget, int screen);
