#pragma once

#include <QString>

// Style sheets that give an image button its look from "<folder>/<name>-up.png" (normal), "-on.png"
// (hover), "-dw.png" (pressed and checked) and "-un.png" (disabled).
QString toolButtonStyleSheet(const QString& folder, const QString& name);
QString pushButtonStyleSheet(const QString& folder, const QString& name);
// A push button without border: "-up.png", "-on.png" on hover and "-dw.png" while pressed.
QString borderlessButtonStyleSheet(const QString& folder, const QString& name);
// The drop-down image menus: items of a fixed size without borders.
QString dropDownMenuStyleSheet(int itemWidth, int itemHeight);
