// The cross line's cell rasteriser: cell texts and counts of lines in every direction, the two failures
// that trace their lines, a text too long for its field, and an independent walk of the same rule in python3
// over random lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "CapturedProgram.h"
#include "QtMessageCapture.h"
#include "setup/camera/UiCameraIvaForm.h"

namespace cameratabstest {
namespace {

using CellList = char[UiCameraIvaForm::kCellListSize];

// The rasteriser's own failure lines among the traces.
QStringList failureLines(const testsupport::QtMessageCapture& traces) {
    // The capture holds every Qt message of the call, so the rasteriser's own lines are picked out
    // by their mark.
    return traces.messages().filter(QStringLiteral("<***IPCAM***>"));
}

// The first five numbers are pixels and the block size; the text lists the expected [column,row]
// cells in walking order, and the last number is their count. A pixel's cell is its quotient by
// the block size: 47 / 16 gives column 2 and 20 / 16 gives row 1.
struct RasterCase {
    int x0;
    int y0;
    int x1;
    int y1;
    int blockSize;
    const char* text;
    int cells;
};

void PrintTo(const RasterCase& line, std::ostream* out) {
    *out << '(' << line.x0 << ", " << line.y0 << ") to (" << line.x1 << ", " << line.y1 << ") block "
         << line.blockSize;
}

// A cleared field with bytes behind it that the rasteriser must never reach.
struct GuardedField {
    // The guard has to stay directly behind the field: members lie in declaration order and char
    // arrays need no padding, so an overrun of up to 64 bytes lands in it.
    CellList field{};
    std::array<char, 64> guard{};
};

bool guardIntact(const GuardedField& guarded) {
    return std::all_of(guarded.guard.begin(), guarded.guard.end(), [](char byte) { return byte == 'G'; });
}

GuardedField guardedField() {
    GuardedField guarded;
    // The filling is not zero, so that a terminator written one byte too far also shows.
    guarded.guard.fill('G');
    return guarded;
}

class CrossLineCells : public ::testing::TestWithParam<RasterCase> {};

TEST_P(CrossLineCells, TheLineListsItsCellsFromTheFirstPoint) {
    const RasterCase& line = GetParam();
    GuardedField guarded = guardedField();
    testsupport::QtMessageCapture traces;

    const int cells = UiCameraIvaForm::rasterizeCrossLine(line.x0, line.y0, line.x1, line.y1, line.blockSize,
                                                          guarded.field);

    EXPECT_TRUE(failureLines(traces).isEmpty());
    EXPECT_EQ(cells, line.cells);
    EXPECT_STREQ(guarded.field, line.text);
    EXPECT_TRUE(guardIntact(guarded));
}

// The first two cases are one line in both directions, and they pass through different middle
// cells. From [0,0] to [2,1] the first step moves both ways, to [1,1]; from [2,1] back it also
// moves both ways, to [1,0]. The reversed text is thus not the same list read backwards. The last
// case shows that a negative block size is walked, giving mirrored cells.
INSTANTIATE_TEST_SUITE_P(
    UiCameraIvaForm, CrossLineCells,
    ::testing::Values(RasterCase{0, 0, 47, 20, 16, "[[0,0],[1,1],[2,1]]", 3},
                      RasterCase{47, 20, 0, 0, 16, "[[2,1],[1,0],[0,0]]", 3},
                      RasterCase{0, 40, 90, 40, 16, "[[0,2],[1,2],[2,2],[3,2],[4,2],[5,2]]", 6},
                      RasterCase{0, 0, 0, 50, 16, "[[0,0],[0,1],[0,2],[0,3]]", 4},
                      RasterCase{0, 50, 0, 0, 16, "[[0,3],[0,2],[0,1],[0,0]]", 4},
                      RasterCase{100, 50, 0, 0, 16, "[[6,3],[5,2],[4,2],[3,1],[2,1],[1,0],[0,0]]", 7},
                      RasterCase{5, 5, 10, 10, 16, "[[0,0]]", 1},
                      // Pixels -15 to 15 share column 0: the quotient is truncated toward zero.
                      RasterCase{-15, 0, 15, 0, 16, "[[0,0]]", 1},
                      RasterCase{-40, -17, 0, 0, 16, "[[-2,-1],[-1,0],[0,0]]", 3},
                      // A point on the far edge of a 1920-pixel range falls past the last full cell.
                      RasterCase{1920, 0, 1904, 0, 16, "[[120,0],[119,0]]", 2},
                      RasterCase{0, 0, 5, 5, -2, "[[0,0],[-1,-1],[-2,-2]]", 3}),
    [](const ::testing::TestParamInfo<RasterCase>& info) {
        // Test names may not contain a minus sign, so it is spelled out: the line from -15 to 15
        // becomes minus15_0_15_0_16.
        std::string name;
        for (int value : {info.param.x0, info.param.y0, info.param.x1, info.param.y1, info.param.blockSize}) {
            name += (name.empty() ? "" : "_") +
                    (value < 0 ? "minus" + std::to_string(-value) : std::to_string(value));
        }
        return name;
    });

TEST(CrossLineRasteriser, ABlockSizeOfZeroWritesNothingAndSaysWhy) {
    CellList field;
    // The field is filled with a visible byte, so that even a cleared first byte would count as a
    // write.
    std::memset(field, 'x', sizeof field);
    testsupport::QtMessageCapture traces;

    const int cells = UiCameraIvaForm::rasterizeCrossLine(0, 0, 47, 20, 0, field);

    EXPECT_EQ(failureLines(traces),
              QStringList{QStringLiteral("<***IPCAM***> BresenhamAlgorithm Error : Input Error Resolution Size.")});
    EXPECT_EQ(cells, UiCameraIvaForm::kNoCells);
    EXPECT_TRUE(std::all_of(std::begin(field), std::end(field), [](char byte) { return byte == 'x'; }));
}

TEST(CrossLineRasteriser, AWalkBeyondTheGuardStopsThereWritingNothing) {
    GuardedField guarded = guardedField();
    testsupport::QtMessageCapture traces;

    // With cells one pixel wide the line needs 3001 of them, more than the guard of 2000 steps
    // allows.
    const int cells = UiCameraIvaForm::rasterizeCrossLine(0, 0, 3000, 0, 1, guarded.field);

    EXPECT_EQ(failureLines(traces), (QStringList{QStringLiteral("<***IPCAM***> Bresenham Protect Code Warning : 2000 "),
                                                 QStringLiteral("<***IPCAM***>Bresenham CrossedMB Size  is too Big")}));
    // The result is the guard's value although the field stays empty, so a caller cannot take a
    // count as proof that a text was written.
    EXPECT_EQ(cells, UiCameraIvaForm::kStepGuard);
    EXPECT_TRUE(
        std::all_of(std::begin(guarded.field), std::end(guarded.field), [](char byte) { return byte == 0; }));
    EXPECT_TRUE(guardIntact(guarded));
}

TEST(CrossLineRasteriser, ALineTooLongForTheFieldIsRefusedWithTheFieldLeftClear) {
    GuardedField guarded = guardedField();
    testsupport::QtMessageCapture traces;

    // Columns 0 to 119 need 730 characters for the pairs, 119 commas and 2 brackets, 851 in all
    // against the 511 that fit. Unlike the two failures above, this refusal leaves no trace line
    // and shows in the result alone.
    const int cells = UiCameraIvaForm::rasterizeCrossLine(0, 0, 1919, 0, 16, guarded.field);

    EXPECT_TRUE(failureLines(traces).isEmpty());
    EXPECT_EQ(cells, UiCameraIvaForm::kNoCells);
    EXPECT_TRUE(
        std::all_of(std::begin(guarded.field), std::end(guarded.field), [](char byte) { return byte == 0; }));
    EXPECT_TRUE(guardIntact(guarded));
}

TEST(CrossLineRasteriser, TheLongestTextThatFitsFillsTheFieldToItsLastByte) {
    // Columns 2 to 75 on row 0 make 511 characters; columns 3 to 76 one more.
    auto exact = std::make_unique<GuardedField>(guardedField());
    // Eight pairs of 5 characters, 66 of 6, 73 commas and 2 brackets make 40 + 396 + 73 + 2 = 511,
    // and the terminator takes the last byte of the field.
    EXPECT_EQ(UiCameraIvaForm::rasterizeCrossLine(2 * 16, 0, 75 * 16, 0, 16, exact->field), 74);
    EXPECT_EQ(std::strlen(exact->field), 511u);
    EXPECT_TRUE(guardIntact(*exact));

    auto over = std::make_unique<GuardedField>(guardedField());
    // Shifting the line by one column trades a 5-character pair for one of 6, so the text has 512
    // characters and its terminator no longer fits.
    EXPECT_EQ(UiCameraIvaForm::rasterizeCrossLine(3 * 16, 0, 76 * 16, 0, 16, over->field),
              UiCameraIvaForm::kNoCells);
    EXPECT_EQ(over->field[0], 0);
    EXPECT_TRUE(guardIntact(*over));
}

// The standard integer line walk of Bresenham between the two cells, with its error term halved, over random
// lines whose texts fit the field; each line printed as "x0 y0 x1 y1 block cells text".
const char* const kIndependentWalk = R"(
import random, sys

def cell(p, b):
    q = abs(p) // abs(b)
    return q if (p >= 0) == (b > 0) else -q

def walk(x0, y0, x1, y1, b):
    x, y, ex, ey = cell(x0, b), cell(y0, b), cell(x1, b), cell(y1, b)
    sx = 1 if x < ex else -1
    sy = 1 if y < ey else -1
    dx, dy = abs(ex - x), -abs(ey - y)
    err = dx + dy
    pairs = []
    while True:
        pairs.append("[%d,%d]" % (x, y))
        if (x, y) == (ex, ey):
            break
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x += sx
        if e2 <= dx:
            err += dx
            y += sy
    return len(pairs), "[" + ",".join(pairs) + "]"

rng = random.Random(int(sys.argv[1]))
written = 0
while written < 1000:
    x0, y0, x1, y1 = (rng.randint(0, 400) for _ in range(4))
    b = rng.randint(8, 32)
    cells, text = walk(x0, y0, x1, y1, b)
    if len(text) + 1 <= 512:
        print(x0, y0, x1, y1, b, cells, text)
        written += 1
)";

TEST(CrossLineRasteriser, AnIndependentWalkGivesTheSameCellsForAThousandRandomLines) {
    // The last argument seeds Python's generator, so every run compares the same lines. The script
    // draws pixels from 0 to 400 and block sizes from 8 to 32; negative values are left to the
    // fixed cases above.
    const auto output = testsupport::CapturedProgram::run({"python3", "-c", kIndependentWalk, "20261215"});
    ASSERT_TRUE(output.has_value());
    std::istringstream lines(std::string(output->begin(), output->end()));
    int compared = 0;
    RasterCase line{};
    int cells = 0;
    std::string text;
    // The cell text has no blanks, so >> reads it as one word. The loop ends at the end of the
    // output or at the first line that does not parse.
    while (lines >> line.x0 >> line.y0 >> line.x1 >> line.y1 >> line.blockSize >> cells >> text) {
        // A new cleared field for each line, so that nothing of an earlier, longer text can remain
        // in it.
        CellList field{};
        EXPECT_EQ(
            UiCameraIvaForm::rasterizeCrossLine(line.x0, line.y0, line.x1, line.y1, line.blockSize, field),
            cells)
            << line.x0 << ' ' << line.y0 << ' ' << line.x1 << ' ' << line.y1 << ' ' << line.blockSize;
        EXPECT_EQ(std::string(field), text);
        ++compared;
    }
    // Without this count, empty or cut-off output from the script would pass with few lines
    // compared or none.
    EXPECT_EQ(compared, 1000);
}

} // namespace
} // namespace cameratabstest
