#pragma once

#include <QPointF>

// The arithmetic the digital PTZ overlay and its mini-map share: a zoom state is the top-left corner of the
// visible part (origin) and its size (ratio), both in units of the whole picture (0 to 1).
class DigitalZoomStep {
public:
    // No zoom goes beyond five times.
    static constexpr float kSmallestRatio = 0.2f;

    // A ratio that shows less than the whole picture and enlarges it no more than five times.
    static bool isZoomRatio(const QPointF& ratio);
    // The origin moved so that the visible part lies within the picture.
    static QPointF clampedOrigin(const QPointF& origin, const QPointF& ratio);
    // One wheel step away from the user: the visible part shrinks about its centre.
    static void zoomIn(QPointF& origin, QPointF& ratio);
    // One wheel step towards the user; true when the whole picture is shown again.
    static bool zoomOut(QPointF& origin, QPointF& ratio);
};
