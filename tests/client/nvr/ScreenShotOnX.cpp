/*
 * Saves a grabbed screen as a PNG file and measures what is drawn in a rectangle of it. The ink
 * measure trims the rectangle, takes its most frequent colour as the background and collects the
 * pixels far enough from that colour. Colours are compared without their alpha byte throughout.
 */
#include "ScreenShotOnX.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <cstdlib>

namespace screentest {

namespace {

// Anti-aliased edges of text stay close to the background; the strokes themselves are far from it.
constexpr int kInkDistance = 150;
// Field and button frames lie in the outer pixels of a widget.
constexpr int kFrameMargin = 3;

QRgb mostFrequentColour(const QImage& screen, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[screen.pixel(x, y) & 0xffffff];
        }
    }
    QRgb best = 0;
    // Starting below zero lets the first colour win whatever its count. An area without pixels
    // leaves the result at 0, which is black.
    int bestCount = -1;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        if (count.value() > bestCount) {
            best = count.key();
            bestCount = count.value();
        }
    }
    return best;
}

// Sums the three channel differences, so the range is 0 to 765. Grey 100 against grey 160 gives 3
// x 60 = 180, which passes kInkDistance.
int distance(QRgb one, QRgb other) {
    return std::abs(qRed(one) - qRed(other)) + std::abs(qGreen(one) - qGreen(other)) +
           std::abs(qBlue(one) - qBlue(other));
}

} // namespace

QString keepScreen(const QImage& screen, const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // An empty string reports a failed save, including one into a folder that could not be made.
    return screen.save(path) ? path : QString();
}

Ink inkIn(const QImage& screen, const QRect& area) {
    const QRect inside =
        area.adjusted(kFrameMargin, kFrameMargin, -kFrameMargin, -kFrameMargin).intersected(screen.rect());
    const QRgb background = mostFrequentColour(screen, inside);
    Ink ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (distance(screen.pixel(x, y) & 0xffffff, background) >= kInkDistance) {
                ++ink.pixels;
                // The extent starts as a null rectangle, which adds nothing to a union, so it
                // grows into the bounding box of the ink alone.
                ink.extent |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

int colourCount(const QImage& screen, const QRect& area) {
    const QRect inside = area.intersected(screen.rect());
    QSet<QRgb> colours;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            colours.insert(screen.pixel(x, y) & 0xffffff);
        }
    }
    return static_cast<int>(colours.size());
}

} // namespace screentest
