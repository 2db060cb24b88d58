#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace screentest {

// Where a screenshot lies the test keeps: "<folder>/<name>.png", made when missing.
QString keepScreen(const QImage& screen, const QString& folder, const QString& name);

// What is drawn on the background of an area, a few pixels inside its edge (where a widget's frame lies): the
// background is its most frequent colour, the ink every pixel far from it.
struct Ink {
    int pixels = 0;
    QRect extent;
};
Ink inkIn(const QImage& screen, const QRect& area);

// Distinct colours in the area; a blank or single-colour area has one.
int colourCount(const QImage& screen, const QRect& area);

} // namespace screentest
