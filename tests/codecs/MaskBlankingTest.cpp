// Privacy-mask blanking on YUY2 pictures, checked against a plain rectangle model and guard bytes.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "MaskBlanking.h"

namespace {

// The fill values differ from each other, from black (00 and 80) and from the guard value EE, so a
// pixel's state can be told from its bytes.
constexpr uint8_t kLuma = 0x55;
constexpr uint8_t kChroma = 0x66;
constexpr size_t kGuard = 64;

// A picture of width x height pixels with guard bytes before and after it.
class GuardedPicture {
public:
    // The whole buffer is first filled with the guard value; the loop then overwrites the picture
    // part alone.
    GuardedPicture(int width, int height)
        : width_(width), height_(height), bytes_(kGuard + static_cast<size_t>(width) * height * 2 + kGuard, 0xEE) {
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
            pixels()[2 * i] = kLuma;
            pixels()[2 * i + 1] = kChroma;
        }
    }
    uint8_t* pixels() { return bytes_.data() + kGuard; }
    // Black is luma 00 with neutral chroma 80. A pixel with just one of its bytes changed is
    // neither black nor untouched, which is why the tests ask for both states.
    bool black(int x, int y) { return pixels()[(y * width_ + x) * 2] == 0x00 && pixels()[(y * width_ + x) * 2 + 1] == 0x80; }
    bool untouched(int x, int y) {
        return pixels()[(y * width_ + x) * 2] == kLuma && pixels()[(y * width_ + x) * 2 + 1] == kChroma;
    }
    bool guardsIntact() const {
        // Walks inwards from both ends at once, so a single index covers the leading and the
        // trailing guard.
        for (size_t i = 0; i < kGuard; ++i) {
            if (bytes_[i] != 0xEE || bytes_[bytes_.size() - 1 - i] != 0xEE) {
                return false;
            }
        }
        return true;
    }
    // Every pixel is black inside [left, right) x [top, bottom) and untouched outside.
    std::string mismatchAgainst(int left, int top, int right, int bottom) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                // The right and bottom edges are exclusive, so 0, 0, 0, 0 is an empty area and
                // demands that the whole picture be untouched.
                const bool inside = x >= left && x < right && y >= top && y < bottom;
                if (inside ? !black(x, y) : !untouched(x, y)) {
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + (inside ? " not black" : " changed");
                }
            }
        }
        // An empty string means no mismatch; compared with "", a failure prints the first wrong
        // pixel.
        return "";
    }

private:
    int width_;
    int height_;
    std::vector<uint8_t> bytes_;
};

// rect holds x, y, width and height, while the expected area is given by its edges. Inside, for
// example, turns {10, 6, 8, 4} into 10, 6, 18, 10.
struct RectCase {
    const char* name;
    int width, height;
    Quor::MaskRect rect;
    int left, top, right, bottom;  // expected black area
};

// Areas reaching past the picture are expected to be cut at its edge: x 60 plus width 20 gives 80,
// which becomes 64. The odd width 7 needs four pairs, eight pixels, hence 9 to 17. Where nothing
// may be blanked the expected area is empty.
const RectCase kRectCases[] = {
    {"Inside", 64, 32, {10, 6, 8, 4}, 10, 6, 18, 10},
    {"TopLeftCorner", 64, 32, {0, 0, 4, 2}, 0, 0, 4, 2},
    // An odd width: the pair walk starts one pixel left of x and writes ceil(w / 2) pairs.
    {"OddWidthRoundsUpToPairs", 64, 32, {10, 6, 7, 3}, 9, 6, 17, 9},
    {"RunsOffTheRightAndBottom", 64, 32, {60, 30, 20, 20}, 60, 30, 64, 32},
    {"LargerThanThePicture", 64, 32, {0, 0, 200, 100}, 0, 0, 64, 32},
    {"BelowThePicture", 64, 32, {0, 40, 10, 10}, 0, 0, 0, 0},
    {"EmptyRectangle", 64, 32, {5, 5, 0, 4}, 0, 0, 0, 0},
};

void PrintTo(const RectCase& testCase, std::ostream* out) { *out << testCase.name; }

class MaskRect : public testing::TestWithParam<RectCase> {};

} // namespace

TEST_P(MaskRect, BlanksOnlyTheRectangleInsideThePicture) {
    const RectCase& c = GetParam();
    GuardedPicture picture(c.width, c.height);
    Quor::blankRect(picture.pixels(), c.width, c.height, c.rect);
    EXPECT_EQ(picture.mismatchAgainst(c.left, c.top, c.right, c.bottom), "");
    // The comparison above looks at picture pixels only; a write before or after them shows up
    // here.
    EXPECT_TRUE(picture.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Rectangles, MaskRect, testing::ValuesIn(kRectCases),
                         [](const testing::TestParamInfo<RectCase>& info) { return info.param.name; });

TEST(MaskBlackPattern, IsBytes00800080) {
    GuardedPicture picture(4, 1);
    Quor::blankRect(picture.pixels(), 4, 1, {0, 0, 4, 1});
    // Spells out the bytes in memory, so the pattern is checked without relying on
    // GuardedPicture::black().
    const uint8_t expected[8] = {0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80};
    EXPECT_EQ(std::vector<uint8_t>(picture.pixels(), picture.pixels() + 8), std::vector<uint8_t>(expected, expected + 8));
}

namespace {

// The inner lists are ordered left, right, top, bottom, unlike the left, top, right, bottom of
// mismatchAgainst().
struct GridCase {
    const char* name;
    int width, height, columns, rows;
    // Cells are numbered row by row, lowest bit first. In a 3 x 3 grid 0x10 is bit 4, the centre;
    // 0x45 is bits 0, 2 and 6, and 0x01 in the second byte is bit 8, together the four corners.
    std::vector<uint8_t> bitmap;
    // Expected black cells as [left, right) x [top, bottom) rectangles.
    std::vector<std::vector<int>> blackAreas;
};

// Cell sizes are rounded up, the width to whole pixel pairs: 100 / 3 gives 34 and 70 / 3 gives 24.
// With 16 columns on 8 pixels a cell is still 2 wide, so the first four columns cover the picture.
const GridCase kGridCases[] = {
    {"ZeroColumnsBlanksNothing", 100, 70, 0, 3, {0xFF, 0xFF}, {}},
    {"ZeroRowsBlanksNothing", 100, 70, 3, 0, {0xFF, 0xFF}, {}},
    // 3 x 3 on 100 x 70: cells 34 wide and 24 high; the last column takes 32, the last row 22.
    {"ThreeByThreeAllCells", 100, 70, 3, 3, {0xFF, 0x01}, {{0, 100, 0, 70}}},
    {"ThreeByThreeLastColumnAndRow", 100, 70, 3, 3, {0x00, 0x01}, {{68, 100, 48, 70}}},
    {"ThreeByThreeCentre", 100, 70, 3, 3, {0x10, 0x00}, {{34, 68, 24, 48}}},
    {"ThreeByThreeCorners", 100, 70, 3, 3, {0x45, 0x01}, {{0, 34, 0, 24}, {68, 100, 0, 24}, {0, 34, 48, 70}, {68, 100, 48, 70}}},
    {"SpareBitsAfterTheLastCellAreIgnored", 100, 70, 3, 3, {0x00, 0xFE}, {}},
    // More columns and rows than pixels: cells of one pixel pair / one row, those past the picture unused.
    {"MoreCellsThanPixels", 8, 2, 16, 4, std::vector<uint8_t>(8, 0xFF), {{0, 8, 0, 2}}},
};

void PrintTo(const GridCase& testCase, std::ostream* out) { *out << testCase.name; }

class MaskGrid : public testing::TestWithParam<GridCase> {};

} // namespace

TEST_P(MaskGrid, BlanksMarkedCellsInsideThePicture) {
    const GridCase& c = GetParam();
    GuardedPicture picture(c.width, c.height);
    Quor::blankGrid(picture.pixels(), c.width, c.height, c.columns, c.rows, c.bitmap.data());
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            bool inside = false;
            for (const std::vector<int>& area : c.blackAreas) {
                // The areas are joined by OR, so a pixel needs to lie in just one of them.
                inside |= x >= area[0] && x < area[1] && y >= area[2] && y < area[3];
            }
            // ASSERT stops at the first wrong pixel; EXPECT could report thousands for one
            // misplaced cell.
            ASSERT_EQ(picture.black(x, y), inside) << "pixel " << x << "," << y;
            ASSERT_EQ(picture.untouched(x, y), !inside) << "pixel " << x << "," << y;
        }
    }
    EXPECT_TRUE(picture.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Grids, MaskGrid, testing::ValuesIn(kGridCases),
                         [](const testing::TestParamInfo<GridCase>& info) { return info.param.name; });

TEST(MaskSelection, RectangleWinsAndGridNeedsItsFlag) {
    // The four low bits mark all cells of the 2 x 2 grid, so applying the grid blanks the whole
    // 8x8 picture.
    const uint8_t bitmap[1] = {0x0F};
    DecoderFrameInfo info{};
    info.flags = DECODE_MASK_GRID;
    info.mask.gridBitmap = bitmap;
    GuardedPicture grid(8, 8);
    Quor::applyMasks(grid.pixels(), 8, 8, info, 2, 2);
    EXPECT_EQ(grid.mismatchAgainst(0, 0, 8, 8), "");

    // Both flags are set, yet only x 2 to 4 and y 4 to 6 may turn black. If the grid were applied
    // as well, pixels outside the rectangle would be black.
    info.flags = DECODE_MASK_RECT | DECODE_MASK_GRID;
    info.maskWidth = 2;
    info.maskHeight = 2;
    info.mask.rect.maskX = 2;
    info.mask.rect.maskY = 4;
    // Blanking cannot be undone, so each step needs a fresh picture.
    GuardedPicture rect(8, 8);
    Quor::applyMasks(rect.pixels(), 8, 8, info, 2, 2);
    EXPECT_EQ(rect.mismatchAgainst(2, 4, 4, 6), "");

    // The rectangle's position and size are still filled in; with no flag set they must have no
    // effect.
    info.flags = 0;
    GuardedPicture none(8, 8);
    Quor::applyMasks(none.pixels(), 8, 8, info, 2, 2);
    EXPECT_EQ(none.mismatchAgainst(0, 0, 0, 0), "");
}
