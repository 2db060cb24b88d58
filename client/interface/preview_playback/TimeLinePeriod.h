#pragma once

#include <cstdint>

// One recorded period of a time-line row: the kind of recording (1, 2, 4 or 8) from hourStart + begin to
// hourStart + end, hourStart being the time_t of the local hour it lies in.
struct TimeLinePeriod {
    int64_t hourStart = 0;
    int kind = 0;
    int begin = 0;
    int end = 0;
};
