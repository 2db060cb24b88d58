/*
 * Plain coordinate arithmetic without state, shared by the preview overlays.
 */
#include "interface/setup/camera/PreviewSceneBounds.h"

double PreviewSceneBounds::startInside(double start, double size, double limit) {
    if (start + size >= limit) {
        return limit - size;
    }
    return start > 0 ? start : 0;
}

double PreviewSceneBounds::clampToBorder(double value, double limit) {
    if (value >= limit) {
        return limit;
    }
    return value < 0 ? 0 : value;
}

// Step must not be 0. With step 10, 37 gives 30 and -37 gives -30.
double PreviewSceneBounds::snapToGrid(double value, int step) {
    return step * (static_cast<int>(value) / step);
}
