#pragma once

#include <QString>

#include <initializer_list>

class QPushButton;

// What the two alarm pages share in their look: the purple selection of their tables and the soft-keyboard
// buttons. GUI thread only.

// The page's style sheet for the selected cells of its tables, active or not.
QString alarmTableStyleSheet();
// Gives each button the keyboard image and connects it to the main window's keyboard, when one is registered.
void bindSoftKeyboardButtons(std::initializer_list<QPushButton*> buttons);
