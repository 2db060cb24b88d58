#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

// One resize of a preview rectangle by one of its eight handles (0 top-left, then clockwise to 7 left
// middle), in scene units. The grabbed edges follow the pointer, clamped to the scene; the opposite edges
// stay. During the drag the size may turn negative (the rectangle flips over its opposite edge); `settled`
// makes it normal again on release.
class PreviewRectResize {
public:
    // origin: top-left of the drawn rectangle in the rectangle's item coordinates; reference: the scene
    // coordinates of the grabbed edges (see grabbedEdges).
    PreviewRectResize(QPointF origin, double width, double height, QPointF reference);

    // The reference of a press on a handle: the scene coordinates of the left or right edge (the right one
    // when the press lies 10 units or more right of the left edge), likewise top or bottom.
    static QPointF grabbedEdges(QPointF scenePress, QPointF itemPress, double width, double height);
    // Top-left corners of the eight handles of half size `half`, centred on the corners and edge middles.
    static std::array<QPointF, 8> handlePlaces(QPointF origin, double width, double height, QPointF half);
    // The scene rectangle after a resize: top-left and positive size, given origin's scene position.
    static QRectF settled(QPointF originInScene, double width, double height);

    // The pointer dragged `handle` to scenePoint. bounds: where the grabbed edges stop on the right and at
    // the bottom; maxSize: the largest magnitude of the size (0: no limit).
    void dragHandle(int handle, QPointF scenePoint, QSizeF bounds, QSizeF maxSize);

    QPointF origin() const {
        return origin_;
    }
    double width() const {
        return width_;
    }
    double height() const {
        return height_;
    }
    QPointF reference() const {
        return reference_;
    }
    // The rectangle to draw, made positive, in item coordinates.
    QRectF drawnRect() const;

private:
    QPointF origin_;
    double width_;
    double height_;
    QPointF reference_;
};
