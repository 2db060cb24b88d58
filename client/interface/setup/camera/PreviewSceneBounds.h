#pragma once

// The rules that keep the preview overlays inside the preview scene (0, 0, W x H in scene units): where a
// span may start, where a grabbed point stops at the border, and the grid a dragged line settles on.
class PreviewSceneBounds {
public:
    // A span of `size` wanted at `start`: pushed back so that it ends at `limit`, and never starts below 0.
    static double startInside(double start, double size, double limit);
    // A point's coordinate put on the border when it lies on or beyond it.
    static double clampToBorder(double value, double limit);
    // The coordinate truncated onto a multiple of `step` (towards zero).
    static double snapToGrid(double value, int step);
};
