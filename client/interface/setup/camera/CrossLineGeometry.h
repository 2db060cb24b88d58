#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <array>

// Geometry of a cross line over the camera preview, in scene units: the band drawn around the segment, its
// angle, where its two direction arrows stand and how far a dragged line may go before it leaves the scene.
class CrossLineGeometry {
public:
    // The closed outline (five points, first repeated) of the band enclosing the segment from a to b with a
    // margin of margin.x() and margin.y() on every side.
    static QPolygonF band(QPointF a, QPointF b, QPointF margin);
    // Whole degrees from -90 to 90, halves upwards; 0 when the end points coincide.
    static int angle(QPointF start, QPointF end);
    // The unit vector along the line pointing right (down when vertical); (1, 0) for coinciding points.
    static QPointF direction(QPointF start, QPointF end);
    // Top-left corners of arrows 0 and 1, of half size `half`, centred on the perpendicular through the
    // midpoint, half.x() units to either side (arrow 0 below a line drawn from left to right).
    static std::array<QPointF, 2> arrowPlaces(QPointF start, QPointF end, QPointF half);
    // The scene box of a line: left at the end point further left (the second one when level), likewise top.
    static QRectF lineBox(QPointF first, QPointF second);
    // How far a box spanning [start, start + size] moves for a wanted `delta` without leaving [0, limit].
    static double shiftInside(double start, double size, double delta, double limit);
};
