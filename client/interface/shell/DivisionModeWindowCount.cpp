/*
 * Looks the count up by mode after a range check, so that -1 or 8 gives 0 instead of reading
 * outside the table.
 */
#include "interface/shell/DivisionModeWindowCount.h"

#include <array>

int getDivisionModeWindowCount(int mode) {
    static constexpr std::array<int, 8> windowCounts{1, 4, 9, 16, 8, 13, 25, 36};
    if (mode < 0 || mode >= static_cast<int>(windowCounts.size())) {
        return 0;
    }
    return windowCounts[static_cast<std::size_t>(mode)];
}
