// The records' 64-bit number slots: the halves a value is written to and read from, and the picture
// coordinate a wild number gives.
#include <gtest/gtest.h>

#include <limits>

#include "interface/setup/camera/NumberSlotField.h"

namespace cameratabstest {
namespace {

struct SlotCase {
    int64_t value;
    int32_t low;
    int32_t high;
};

class NumberSlotHalves : public ::testing::TestWithParam<SlotCase> {};

TEST_P(NumberSlotHalves, AValueGoesToBothHalvesAndComesBackWhole) {
    const SlotCase& slot = GetParam();
    NumberSlot64 written{7, 7};
    NumberSlotField::write(written, slot.value);

    EXPECT_EQ(written.low, slot.low);
    EXPECT_EQ(written.high, slot.high);
    EXPECT_EQ(NumberSlotField::read(NumberSlot64{slot.low, slot.high}), slot.value);
}

INSTANTIATE_TEST_SUITE_P(NumberSlotField, NumberSlotHalves,
                         ::testing::Values(SlotCase{0, 0, 0}, SlotCase{1920, 1920, 0}, SlotCase{-1, -1, -1},
                                           SlotCase{-5, -5, -1}, SlotCase{int64_t{1} << 32, 0, 1},
                                           // A low half with its top bit set is no negative number.
                                           SlotCase{0xFFFFFFFF, -1, 0},
                                           SlotCase{std::numeric_limits<int64_t>::min(), 0,
                                                    std::numeric_limits<int32_t>::min()}));

TEST(NumberSlotField, AWildNumberStopsWhereTwoCoordinatesStillAdd) {
    constexpr int limit = std::numeric_limits<int>::max() / 4;
    EXPECT_EQ(NumberSlotField::coordinate(640), 640);
    EXPECT_EQ(NumberSlotField::coordinate(-640), -640);
    EXPECT_EQ(NumberSlotField::coordinate(int64_t{1} << 40), limit);
    EXPECT_EQ(NumberSlotField::coordinate(-(int64_t{1} << 40)), -limit);
}

} // namespace
} // namespace cameratabstest
