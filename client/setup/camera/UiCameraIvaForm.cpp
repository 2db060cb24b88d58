#include "setup/camera/UiCameraIvaForm.h"

#include <QtDebug>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int UiCameraIvaForm::rasterizeCrossLine(int x0, int y0, int x1, int y1, int blockSize,
                                        char (&cellList)[kCellListSize]) {
    if (blockSize == 0) {
        std::printf("<***IPCAM***> BresenhamAlgorithm Error : Input Error Resolution Size.\n");
        std::fflush(stdout);
        return kNoCells;
    }
    // Wide enough that no pixel value or block size overflows a step.
    const int64_t block = blockSize;
    int64_t cx = x0 / block;
    int64_t cy = y0 / block;
    const int64_t ex = x1 / block;
    const int64_t ey = y1 / block;
    const int64_t sx = cx < ex ? 1 : -1;
    const int64_t sy = cy < ey ? 1 : -1;
    const int64_t dx = std::llabs(ex - cx);
    const int64_t dy = -std::llabs(ey - cy);
    // Twice the usual error term: no halving needed.
    int64_t error = 2 * (dx + dy);
    std::string text;
    int cells = 1;
    for (;;) {
        text += '[' + std::to_string(cx) + ',' + std::to_string(cy) + "],";
        if (cx == ex && cy == ey) {
            break;
        }
        const int64_t before = error;
        if (before >= dy) {
            error += 2 * dy;
            cx += sx;
        }
        if (before <= dx) {
            error += 2 * dx;
            cy += sy;
        }
        if (cells >= kStepGuard) {
            std::printf("<***IPCAM***> Bresenham Protect Code Warning : %d \n", cells);
            std::printf("<***IPCAM***>Bresenham CrossedMB Size  is too Big\n");
            std::fflush(stdout);
            return cells;
        }
        ++cells;
    }
    text.pop_back();
    text = '[' + text + ']';
    if (text.size() >= sizeof cellList) {
        qDebug() << "Cross line of" << cells << "cells refused: its cell list of" << text.size()
                 << "characters does not fit the" << sizeof cellList << "byte field";
        return kNoCells;
    }
    std::memcpy(cellList, text.c_str(), text.size() + 1);
    return cells;
}
