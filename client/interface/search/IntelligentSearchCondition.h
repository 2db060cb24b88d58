#pragma once

#include <QUuid>

#include <cstdint>

// What the intelligent-search panel asks for: motion inside a rectangle of one camera's picture during a
// recorded span. Times are the recorder's wall-clock seconds counted as UTC; the rectangle is in fractions
// (0 to 1) of the picture's width and height.
struct IntelligentSearchCondition {
    QUuid recorder;
    int32_t camera = 0;
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    // 1 (least sensitive) to 5 (most).
    int32_t sensitivity = 0;
    // Seconds skipped after a hit, 1 to 999.
    int32_t interval = 0;
    double regionLeft = 0;
    double regionTop = 0;
    double regionRight = 0;
    double regionBottom = 0;
};
