#pragma once

#include <QString>

// The dotted texts of the address edits, as their masks leave them (blanks removed).
class Ipv4AddressText {
public:
    // Four numbers from 0 to 255 joined by dots.
    static bool isComplete(const QString& text);
    // A complete address, or the start of one that typing can still complete (the check while typing).
    static bool canBecomeAddress(const QString& text);
    // Four groups of one to three digits joined by dots, whatever their values: the shape of a whole address.
    static bool hasAddressShape(const QString& text);
    // What an edit's text stands for: an edit without a digit shows only the mask's dots and holds nothing.
    static QString heldText(const QString& editText);
};
