/*
 * Computes digital zoom steps on a picture measured from 0 to 1 per axis. The steps change origin
 * and ratio in place without keeping the origin inside the picture; clampedOrigin does that.
 */
#include "preview_playback/DigitalZoomStep.h"

#include <algorithm>

namespace {

constexpr double kZoomInFactor = 0.9;
constexpr double kZoomOutFactor = 1.1;
constexpr double kZoomOutShift = 0.05;

bool isZoomAxis(double ratio) {
    return ratio > DigitalZoomStep::kSmallestRatio && ratio <= 1.0;
}

double clampedAxis(double origin, double ratio) {
    // With a ratio of 0.4 the limit is 0.6, so an origin of 0.7 becomes 0.6.
    const float limit = 1.0f - static_cast<float>(ratio);
    return std::max(0.0, std::min(static_cast<double>(limit), origin));
}

double shrunk(double ratio) {
    return std::max(ratio * kZoomInFactor, static_cast<double>(DigitalZoomStep::kSmallestRatio));
}

double grown(double ratio) {
    return std::min(ratio * kZoomOutFactor, 1.0);
}

} // namespace

bool DigitalZoomStep::isZoomRatio(const QPointF& ratio) {
    const bool wholePicture = ratio.x() >= 1.0 && ratio.y() >= 1.0;
    return isZoomAxis(ratio.x()) && isZoomAxis(ratio.y()) && !wholePicture;
}

QPointF DigitalZoomStep::clampedOrigin(const QPointF& origin, const QPointF& ratio) {
    return {clampedAxis(origin.x(), ratio.x()), clampedAxis(origin.y(), ratio.y())};
}

void DigitalZoomStep::zoomIn(QPointF& origin, QPointF& ratio) {
    const QPointF smaller(shrunk(ratio.x()), shrunk(ratio.y()));
    // Half of the lost size goes on each side: from ratio 1.0 to 0.9 the origin moves by 0.05.
    origin += (ratio - smaller) / 2.0;
    ratio = smaller;
}

bool DigitalZoomStep::zoomOut(QPointF& origin, QPointF& ratio) {
    // This uses the old ratio, so it must precede the growth.
    origin -= ratio * kZoomOutShift;
    ratio = QPointF(grown(ratio.x()), grown(ratio.y()));
    return ratio.x() >= 1.0 && ratio.y() >= 1.0;
}
