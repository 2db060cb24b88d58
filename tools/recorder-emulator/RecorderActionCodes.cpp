/*
 * Decides whether a setting action is known by looking its Request name up in a fixed table of
 * ranges.
 */
#include "RecorderActionCodes.h"

#include <algorithm>
#include <iterator>

namespace emulator {

namespace {

struct RecorderActionRange {
    int first;
    int last;
};

constexpr RecorderActionRange kRecorderActions[] = {
    {1, 6},   {8, 9},   {11, 18}, {35, 35}, {40, 40},  {42, 42},   {45, 49},
    {52, 52}, {54, 63}, {65, 65}, {67, 68}, {71, 107}, {108, 108}, {110, 110},
};

} // namespace

// Both ends of a range belong to it: 45 and 49 are known, while 43 falls between ranges and is
// not.
bool isRecorderAction(int requestName) {
    return std::any_of(std::begin(kRecorderActions), std::end(kRecorderActions),
                       [requestName](const RecorderActionRange& range) {
                           return requestName >= range.first && requestName <= range.last;
                       });
}

} // namespace emulator
