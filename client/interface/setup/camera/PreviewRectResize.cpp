/*
 * Computes the geometry of a handle drag. grabbedEdges turns the press into a scene reference,
 * each dragHandle call converts the movement since that reference into a new size and origin, and
 * settled gives the final rectangle. The origin is in item coordinates and the reference in scene
 * coordinates, so only differences pass between them.
 */
#include "interface/setup/camera/PreviewRectResize.h"

#include "interface/setup/camera/PreviewSceneBounds.h"

#include <cmath>

namespace {

// How far each handle's grabbed edges move with the pointer: +1 left or top edge, -1 right or bottom edge.
constexpr std::array<std::array<int, 2>, 8> kFactors{{{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1},
                                                      {1, -1}, {1, 0}}};

double truncated(double value) {
    return std::trunc(value);
}

// The sign survives the cap, so a flipped rectangle stays flipped: -500 with a maximum of 300
// gives -300.
double capped(double size, double maximum) {
    if (maximum == 0 || std::fabs(size) <= maximum) {
        return size;
    }
    return size > 0 ? truncated(maximum) : -truncated(maximum);
}

// With an extent of 100, a press at scene 205 and item 5 gives the near edge 200; scene 298 and
// item 98 give the far edge 300.
double edgeReference(double scenePress, double itemPress, double extent) {
    return itemPress < 10 ? scenePress - itemPress : extent + scenePress - itemPress;
}

} // namespace

PreviewRectResize::PreviewRectResize(QPointF origin, double width, double height, QPointF reference)
    : origin_(origin), width_(width), height_(height), reference_(reference) {}

QPointF PreviewRectResize::grabbedEdges(QPointF scenePress, QPointF itemPress, double width, double height) {
    return {edgeReference(scenePress.x(), itemPress.x(), width),
            edgeReference(scenePress.y(), itemPress.y(), height)};
}

std::array<QPointF, 8> PreviewRectResize::handlePlaces(QPointF origin, double width, double height,
                                                       QPointF half) {
    const double left = origin.x() - half.x();
    const double top = origin.y() - half.y();
    // The order must match kFactors and the handle numbers tested in dragHandle.
    return {QPointF(left, top),
            QPointF(left + width / 2, top),
            QPointF(left + width, top),
            QPointF(left + width, top + height / 2),
            QPointF(left + width, top + height),
            QPointF(left + width / 2, top + height),
            QPointF(left, top + height),
            QPointF(left, top + height / 2)};
}

QRectF PreviewRectResize::settled(QPointF originInScene, double width, double height) {
    // A width of -40 at x 100 becomes a width of 40 at x 60.
    return QRectF(originInScene, QSizeF(width, height)).normalized();
}

void PreviewRectResize::dragHandle(int handle, QPointF scenePoint, QSizeF bounds, QSizeF maxSize) {
    const double cx = PreviewSceneBounds::clampToBorder(scenePoint.x(), bounds.width());
    const double cy = PreviewSceneBounds::clampToBorder(scenePoint.y(), bounds.height());
    // Reference minus pointer, so a move to the left is positive and widens the rectangle through
    // a left handle's factor of +1.
    const double moveX = truncated(reference_.x() - cx);
    const double moveY = truncated(reference_.y() - cy);
    // Moves on with the pointer, so the next call measures only its own step.
    reference_ = QPointF(cx, cy);

    const bool known = handle >= 0 && handle < 8;
    const int fx = known ? kFactors[handle][0] : 0;
    const int fy = known ? kFactors[handle][1] : 0;
    const double newWidth = capped(truncated(fx * moveX + width_), maxSize.width());
    const double newHeight = capped(truncated(fy * moveY + height_), maxSize.height());
    // Taken after the cap, so the origin shifts only by the real change: handle 0 dragged 30 left
    // turns width 100 into 130 and lowers x by 30, leaving the right edge in place.
    const double deltaWidth = truncated(newWidth - width_);
    const double deltaHeight = truncated(newHeight - height_);
    width_ += deltaWidth;
    height_ += deltaHeight;

    double newX = truncated(origin_.x());
    double newY = truncated(origin_.y());
    if (handle == 0 || handle == 6 || handle == 7) {
        newX -= deltaWidth;
    }
    if (handle == 0 || handle == 1 || handle == 2) {
        newY -= deltaHeight;
    }
    origin_ = QPointF(newX, newY);
}

QRectF PreviewRectResize::drawnRect() const {
    return QRectF(origin_, QSizeF(width_, height_)).normalized();
}
