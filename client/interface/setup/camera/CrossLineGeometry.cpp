/*
 * Computes the shapes and limits for drawing and dragging a line over the preview, as pure
 * functions without shared state. The y axis points down, as in a Qt scene. band() builds its
 * outline from the corners of a box around each end point, and arrowPlaces() relies on direction()
 * for a unit vector.
 */
#include "interface/setup/camera/CrossLineGeometry.h"

#include <QtMath>

#include <cmath>

namespace {

std::array<QPointF, 4> boxCorners(QPointF centre, QPointF margin) {
    return {QPointF(centre.x() - margin.x(), centre.y() - margin.y()),
            QPointF(centre.x() + margin.x(), centre.y() - margin.y()),
            QPointF(centre.x() + margin.x(), centre.y() + margin.y()),
            QPointF(centre.x() - margin.x(), centre.y() + margin.y())};
}

double squaredDistance(QPointF a, QPointF b) {
    const QPointF d = b - a;
    return d.x() * d.x() + d.y() * d.y();
}

struct CornerPair {
    int first = 0;
    int second = 0;
};

// The farthest pair of corners, the first found on a tie; `skip` excludes the corners of an earlier pair.
CornerPair farthestPair(const std::array<QPointF, 4>& a, const std::array<QPointF, 4>& b, const CornerPair* skip) {
    CornerPair best{-1, -1};
    double bestDistance = -1;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The second pair may reuse neither corner of the first, so the outline gets four
            // different corners.
            if (skip != nullptr && (i == skip->first || j == skip->second)) {
                continue;
            }
            const double distance = squaredDistance(a[i], b[j]);
            if (distance > bestDistance) {
                bestDistance = distance;
                best = {i, j};
            }
        }
    }
    return best;
}

} // namespace

QPolygonF CrossLineGeometry::band(QPointF a, QPointF b, QPointF margin) {
    const std::array<QPointF, 4> aCorners = boxCorners(a, margin);
    const std::array<QPointF, 4> bCorners = boxCorners(b, margin);
    // For a (0, 0), b (10, 0) and margin (1, 1) the outer pair is (-1, -1) with (11, 1) and the
    // inner pair (-1, 1) with (11, -1), which gives the rectangle from (-1, -1) to (11, 1).
    const CornerPair outer = farthestPair(aCorners, bCorners, nullptr);
    const CornerPair inner = farthestPair(aCorners, bCorners, &outer);
    return QPolygonF({aCorners[outer.first], aCorners[inner.first], bCorners[outer.second],
                      bCorners[inner.second], aCorners[outer.first]});
}

int CrossLineGeometry::angle(QPointF start, QPointF end) {
    const double dx = end.x() - start.x();
    const double dy = end.y() - start.y();
    if (dx == 0) {
        return dy > 0 ? 90 : (dy < 0 ? -90 : 0);
    }
    // The quotient loses the drawing direction, so swapped end points give the same angle unless
    // the line is vertical. Adding 0.5 before floor turns 45.5 into 46 and -45.5 into -45.
    return static_cast<int>(std::floor(qRadiansToDegrees(std::atan(dy / dx)) + 0.5));
}

QPointF CrossLineGeometry::direction(QPointF start, QPointF end) {
    const float dx = static_cast<float>(end.x() - start.x());
    const float dy = static_cast<float>(end.y() - start.y());
    // This default serves coinciding points and keeps the length below from being zero.
    float vx = 1;
    float vy = 0;
    if (dx > 0) {
        vx = dx;
        vy = dy;
    } else if (dx < 0) {
        // Both parts are negated so that the vector points right without changing the slope: (-10,
        // 5) becomes (10, -5).
        vx = -dx;
        vy = -dy;
    } else if (dy != 0) {
        vx = 0;
        vy = dy;
    }
    const float length = std::sqrt(vx * vx + vy * vy);
    return {vx / length, vy / length};
}

std::array<QPointF, 2> CrossLineGeometry::arrowPlaces(QPointF start, QPointF end, QPointF half) {
    const QPointF v = direction(start, end);
    const QPointF middle = (start + end) / 2;
    const double aw = half.x();
    // For a level line with middle (5, 0) and half (2, 2), v is (1, 0) and the corners are (3, 0)
    // and (3, -4), so the arrows are centred at (5, 2) and (5, -2).
    return {QPointF(middle.x() - aw * v.y() - aw, middle.y() + aw * v.x() - half.y()),
            QPointF(middle.x() + aw * v.y() - aw, middle.y() - aw * v.x() - half.y())};
}

QRectF CrossLineGeometry::lineBox(QPointF first, QPointF second) {
    const double left = first.x() < second.x() ? first.x() : second.x();
    const double top = first.y() < second.y() ? first.y() : second.y();
    return {left, top, std::fabs(second.x() - first.x()), std::fabs(second.y() - first.y())};
}

double CrossLineGeometry::shiftInside(double start, double size, double delta, double limit) {
    // With limit 100, start 70 and size 20, a delta of 15 is cut to 10; with start 5, a delta of
    // -8 is cut to -5.
    if (limit <= start + size + delta) {
        return limit - (start + size);
    }
    return start + delta > 0 ? delta : -start;
}
