#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the advanced camera's video analytics (tab 9); a stand-in until its page is built.
class UiCameraIvaForm : public UiCameraStandInTabForm {
public:
    // Size of a cross line's cell list text in the record, terminator included.
    static constexpr int kCellListSize = 512;
    // The most cells a walk takes; a longer line stops there.
    static constexpr int kStepGuard = 2000;
    static constexpr int kNoCells = -1;

    using UiCameraStandInTabForm::UiCameraStandInTabForm;

    // The macroblock cells that the line from (x0, y0) to (x1, y1) (visual-range pixels) crosses on a grid of
    // blockSize, as the text "[[c,r],[c,r],...]" in walking order; returns the number of cells. Cells are
    // the coordinates divided by the block size truncated toward zero, walked with the integer line
    // algorithm of Bresenham from the first point's cell to the second's. A block size of 0 returns kNoCells
    // and a walk stopped at kStepGuard cells returns kStepGuard, both with a line on standard output and the
    // field untouched; a text that does not fit the field returns kNoCells and writes nothing.
    static int rasterizeCrossLine(int x0, int y0, int x1, int y1, int blockSize,
                                  char (&cellList)[kCellListSize]);
};
