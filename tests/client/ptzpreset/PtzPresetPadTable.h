/*
 * Holds the expected layout of the settings panel's pad as one constant table. Tests loop over its
 * rows, find each button by its object name and compare it with the row.
 */
#pragma once

#include <QRect>

namespace ptztest {

// The settings panel's pad inside its control frame: each button's place, image and "index".
struct PadButtonPlace {
    const char* name;
    // Relative to the control frame's upper left corner.
    QRect place;
    // Stem of the picture files, completed by a state such as "-up.png".
    const char* image;
    // Runs clockwise from 0 for up to 7 for upper left; zoom and focus follow with 8 to 11.
    int index;
};

inline constexpr PadButtonPlace kPadButtonPlaces[] = {
    {"ptzMoveUpperLeftButton", QRect(13, 14, 28, 30), "ul", 7},
    {"ptzMoveUpButton", QRect(41, 15, 27, 29), "up", 0},
    {"ptzMoveUpperRightButton", QRect(68, 14, 29, 30), "ur", 1},
    {"ptzMoveLeftButton", QRect(13, 44, 28, 25), "left", 6},
    {"ptzMoveRightButton", QRect(68, 44, 29, 25), "right", 2},
    {"ptzMoveLowerLeftButton", QRect(13, 69, 28, 29), "dl", 5},
    {"ptzMoveDownButton", QRect(41, 69, 27, 29), "down", 4},
    {"ptzMoveLowerRightButton", QRect(68, 69, 29, 29), "dr", 3},
    {"ptzZoomInButton", QRect(108, 16, 38, 25), "zoomin", 8},
    {"ptzZoomOutButton", QRect(147, 16, 38, 25), "zoomout", 9},
    {"ptzFocusInButton", QRect(108, 42, 38, 25), "focusin", 10},
    {"ptzFocusOutButton", QRect(147, 42, 38, 25), "focusout", 11},
};

} // namespace ptztest
