/*
 * Checks the port count of division modes 0 to 7, and that the neighbours -1 and 8 give 0.
 */
#include "interface/shell/DivisionModeWindowCount.h"

#include <gtest/gtest.h>

TEST(DivisionModeWindowCount, CountsThePortsOfTheEightModesAndNothingElse) {
    const struct {
        int mode;
        int ports;
    } cases[] = {{0, 1}, {1, 4}, {2, 9}, {3, 16}, {4, 8}, {5, 13}, {6, 25}, {7, 36}, {8, 0}, {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(getDivisionModeWindowCount(c.mode), c.ports) << "mode " << c.mode;
    }
}
