/*
 * Turns widget areas into screen rectangles and prints them as one line of numbers for another
 * process.
 */
#include "WindowPlaces.h"

#include <QWidget>

#include <cstdio>

QRect placeOnScreen(const QWidget& widget) {
    return placeOnScreen(widget, widget.rect());
}

QRect placeOnScreen(const QWidget& widget, const QRect& area) {
    return QRect(widget.mapToGlobal(area.topLeft()), area.size());
}

QRect childPlaceOnScreen(const QWidget& parent, const char* name) {
    return placeOnScreen(*parent.findChild<QWidget*>(QString::fromLatin1(name)));
}

void printPlaces(int output, const QList<QRect>& places, const QList<long long>& furtherNumbers) {
    for (const QRect& place : places) {
        dprintf(output, "%d %d %d %d ", place.x(), place.y(), place.width(), place.height());
    }
    // The further numbers come after the places, so the place of index n still starts at number 4
    // * n.
    for (long long number : furtherNumbers) {
        dprintf(output, "%lld ", number);
    }
    dprintf(output, "\n");
}
