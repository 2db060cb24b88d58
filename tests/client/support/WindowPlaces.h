#pragma once

#include <QList>
#include <QRect>

class QWidget;

// Where the widget stands on the screen.
QRect placeOnScreen(const QWidget& widget);
// Where an area of the widget, in the widget's own coordinates, stands on the screen.
QRect placeOnScreen(const QWidget& widget, const QRect& area);
// Where the parent's child of that object name stands on the screen.
QRect childPlaceOnScreen(const QWidget& parent, const char* name);

// A window program's line for its X test, written to the file descriptor: each place as "x y width height",
// then the further numbers. The test reads the places back with WindowProgramScreen::placeAt.
void printPlaces(int output, const QList<QRect>& places, const QList<long long>& furtherNumbers = {});
