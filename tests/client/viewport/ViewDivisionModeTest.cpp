// The division modes: which port each cell shows from a start channel and how the start channel steps.
#include <gtest/gtest.h>

#include <QList>

#include <ostream>
#include <vector>

#include "interface/preview_playback/ViewDivisionMode.h"
#include "interface/shell/DivisionModeWindowCount.h"

namespace {

constexpr int kPagePorts = 36;

// Reduces a layout to its port numbers in cell order, with -1 for a cell that shows no port. The
// total is the page's port count unless a test passes another.
std::vector<int> shownPorts(int mode, int start, int total = kPagePorts) {
    std::vector<int> ports;
    for (const ViewCell& cell : ViewDivisionMode::cells(mode, start, total)) {
        ports.push_back(cell.port);
    }
    return ports;
}

// Counts straight on without wrapping at the page's end, so a case that wraps has to be written
// out.
std::vector<int> range(int from, int count) {
    std::vector<int> ports;
    for (int port = from; port < from + count; ++port) {
        ports.push_back(port);
    }
    return ports;
}

struct Mapping {
    int mode;
    int start;
    std::vector<int> ports;
};

// GoogleTest finds this by the argument's type and names a failing case with it instead of dumping
// its bytes.
void PrintTo(const Mapping& mapping, std::ostream* out) {
    *out << "mode " << mapping.mode << " from " << mapping.start;
}

class DivisionModeMapping : public ::testing::TestWithParam<Mapping> {};

TEST_P(DivisionModeMapping, ShowsThePortsInLayoutOrder) {
    EXPECT_EQ(shownPorts(GetParam().mode, GetParam().start), GetParam().ports);
}

// From port 32 only four ports are left; resize keeps these and fills the other twelve of the
// sixteen cells with -1.
std::vector<int> lastRowOfMode3() {
    std::vector<int> ports = {32, 33, 34, 35};
    ports.resize(16, -1);
    return ports;
}

// Modes 4 and 5 go on with port 0 after port 35, while modes 3 and 6 leave the cells past the end
// empty.
INSTANTIATE_TEST_SUITE_P(Cases, DivisionModeMapping,
                         ::testing::Values(Mapping{3, 32, lastRowOfMode3()},
                                           Mapping{4, 33, {33, 34, 35, 0, 1, 2, 3, 4}},
                                           Mapping{5, 30, {30, 31, 32, 33, 34, 35, 0, 1, 2, 3, 4, 5, 6}},
                                           Mapping{7, 0, range(0, 36)}, Mapping{1, 4, {4, 5, 6, 7}},
                                           Mapping{0, 35, {35}}, Mapping{6, 25, [] {
                                                                             // Built in place by a lambda that is called at once:
                                                                             // ports 25 to 35 fill eleven cells, and the other
                                                                             // fourteen hold -1.
                                                                             std::vector<int> ports =
                                                                                 range(25, 11);
                                                                             ports.resize(25, -1);
                                                                             return ports;
                                                                         }()}));

// Both modes use a 4 x 4 grid. A first cell of 3 x 3 leaves 16 - 9 = 7 single cells, and one of 2
// x 2 leaves 12.
TEST(DivisionModeGeometry, LargeFirstCellsSkipTheCellsTheyCover) {
    const QList<ViewCell> four = ViewDivisionMode::cells(4, 0, kPagePorts);
    ASSERT_EQ(four.size(), 8);
    EXPECT_EQ(four[0].rowSpan, 3);
    EXPECT_EQ(four[0].columnSpan, 3);
    const int fourPlaces[][2] = {{0, 0}, {0, 3}, {1, 3}, {2, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(four[k].row, fourPlaces[k][0]) << k;
        EXPECT_EQ(four[k].column, fourPlaces[k][1]) << k;
    }
    const QList<ViewCell> five = ViewDivisionMode::cells(5, 0, kPagePorts);
    ASSERT_EQ(five.size(), 13);
    EXPECT_EQ(five[0].rowSpan, 2);
    // Only the rows beside the large cell and the start of the first full row are listed; the last
    // cell is checked on its own below.
    const int fivePlaces[][2] = {{0, 0}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 0}, {2, 1}};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(five[k].row, fivePlaces[k][0]) << k;
        EXPECT_EQ(five[k].column, fivePlaces[k][1]) << k;
    }
    EXPECT_EQ(five[12].row, 3);
    EXPECT_EQ(five[12].column, 3);
}

TEST(DivisionModeGeometry, EveryModeHasTheMainWindowsPortCount) {
    const int counts[] = {1, 4, 9, 16, 8, 13, 25, 36};
    for (int mode = 0; mode < ViewDivisionMode::kModeCount; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(ViewDivisionMode::portCount(mode), counts[mode]);
        // Two separate functions give this count, and they have to agree for each mode.
        EXPECT_EQ(ViewDivisionMode::portCount(mode), getDivisionModeWindowCount(mode));
        EXPECT_EQ(ViewDivisionMode::cells(mode, 0, kPagePorts).size(), getDivisionModeWindowCount(mode));
    }
    EXPECT_TRUE(ViewDivisionMode::cells(8, 0, kPagePorts).isEmpty());
    EXPECT_TRUE(ViewDivisionMode::cells(-1, 0, kPagePorts).isEmpty());
}

// The first entry is where the stepping begins, and the others are the expected results, so the
// list must not be empty.
struct Stepping {
    int mode;
    std::vector<int> starts;
};

void PrintTo(const Stepping& stepping, std::ostream* out) {
    *out << "mode " << stepping.mode;
}

class DivisionModeStepping : public ::testing::TestWithParam<Stepping> {};

TEST_P(DivisionModeStepping, MovesTheStartChannelGroupByGroup) {
    std::vector<int> starts{GetParam().starts.front()};
    // Each result is the input of the next step, and the length of the expected list ends the
    // loop.
    while (starts.size() < GetParam().starts.size()) {
        starts.push_back(ViewDivisionMode::nextStartChannel(GetParam().mode, starts.back(), kPagePorts));
    }
    EXPECT_EQ(starts, GetParam().starts);
}

// Modes 1 to 3 step by their port count and go back to 0 at the end: 32 + 4 = 36 gives 0. Modes 4
// and 5 step by a single channel. Mode 6 wraps round instead of restarting: 25 + 25 - 36 = 14,
// then 14 + 25 - 36 = 3. Mode 7 shows each port, so a step leads to 0.
INSTANTIATE_TEST_SUITE_P(Cases, DivisionModeStepping,
                         ::testing::Values(Stepping{0, {34, 35, 0}},
                                           Stepping{1, {0, 4, 8, 12, 16, 20, 24, 28, 32, 0}},
                                           Stepping{2, {0, 9, 18, 27, 0}}, Stepping{3, {0, 16, 32, 0}},
                                           Stepping{4, {34, 35, 0, 1}}, Stepping{5, {35, 0, 1}},
                                           Stepping{6, {0, 25, 14, 3}}, Stepping{7, {17, 0, 0}}));

// The wrap depends on the total passed in: 12 + 4 and 15 + 1 both reach 16 and give 0, where a
// page of 36 would go on.
TEST(DivisionModeStepping, TheSearchPageOfSixteenPortsWrapsSooner) {
    EXPECT_EQ(ViewDivisionMode::nextStartChannel(1, 12, 16), 0);
    EXPECT_EQ(ViewDivisionMode::nextStartChannel(4, 15, 16), 0);
    EXPECT_EQ(shownPorts(4, 12, 16), (std::vector<int>{12, 13, 14, 15, 0, 1, 2, 3}));
}

} // namespace
