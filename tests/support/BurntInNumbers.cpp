/*
 * Decodes digits from a luma plane by sampling a fixed grid of cells. number walks the cells of a
 * line from left to right, digitAt turns a cell into 35 bits and compares them with the glyph
 * table, and fontPixelIsSet decides each bit from the mean brightness. All positions are multiples
 * of scale_, which follows from the picture's height.
 */
#include "BurntInNumbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

namespace testsupport {

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// A font pixel a glyph cell differs in and still counts as that digit (compression softens edges).
constexpr int kToleratedPixels = 2;
// Nine digits at most reach 999999999, which still fits an int.
constexpr int kMostDigits = 9;

using Glyph = std::array<std::string_view, kGlyphHeight>;

// The ten digits as a reader expects to see them.
constexpr std::array<Glyph, 10> kDigits = {{
    {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "},
    {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
    {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"},
    {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "},
    {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "},
    {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "},
    {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "},
    {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "},
    {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "},
    {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "},
}};

// Packs the pixels row by row, the first one highest; digitAt must build its bits in the same
// order.
uint64_t bitsOf(const Glyph& glyph) {
    uint64_t bits = 0;
    for (const std::string_view row : glyph)
        for (const char pixel : row)
            bits = bits << 1 | (pixel == '#' ? 1u : 0u);
    return bits;
}

} // namespace

BurntInNumbers::BurntInNumbers(std::vector<uint8_t> luma, int width, int height)
    : luma_(std::move(luma)), width_(width), height_(height), scale_(std::max(height / 60, 1)) {}

int BurntInNumbers::number(int line) const {
    const int boxLeft = scale_;
    const int boxTop = scale_ + line * (kGlyphHeight + 2) * scale_;
    int value = -1;
    for (int index = 0; index < kMostDigits; ++index) {
        const int digit = digitAt(boxLeft + scale_ + index * (kGlyphWidth + 1) * scale_, boxTop + scale_);
        // The first unreadable cell ends the number; if it is cell 0, the value stays -1.
        if (digit < 0)
            break;
        value = (value < 0 ? 0 : value * 10) + digit;
    }
    return value;
}

std::vector<uint8_t> BurntInNumbers::lumaOfYuy2(const uint8_t* data, int width, int height) {
    std::vector<uint8_t> luma(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Each pixel takes two bytes with its luma first. The rows must follow one another without
    // padding.
    for (size_t at = 0; at < luma.size(); ++at)
        luma[at] = data[at * 2];
    return luma;
}

int BurntInNumbers::digitAt(int left, int top) const {
    // A cell that passes the right or bottom edge is unreadable; this keeps the sampling inside
    // the plane.
    if (left + kGlyphWidth * scale_ > width_ || top + kGlyphHeight * scale_ > height_)
        return -1;
    uint64_t seen = 0;
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            seen = seen << 1 | (fontPixelIsSet(left + x * scale_, top + y * scale_) ? 1u : 0u);
    // Any two glyphs differ in at least five pixels, so no cell can be within two of both and the
    // order of the search does not matter. A blank cell matches none.
    for (int digit = 0; digit < 10; ++digit)
        if (std::popcount(seen ^ bitsOf(kDigits[static_cast<size_t>(digit)])) <= kToleratedPixels)
            return digit;
    return -1;
}

// The middle of the font pixel decides: its edges blur into the neighbours.
bool BurntInNumbers::fontPixelIsSet(int left, int top) const {
    // From scale 3 a rim of one pixel is left out, so scale 8 averages 6 x 6 pixels. At scale 2
    // that would leave nothing to average.
    const int inset = scale_ >= 3 ? 1 : 0;
    int sum = 0;
    int count = 0;
    for (int y = top + inset; y < top + scale_ - inset; ++y)
        for (int x = left + inset; x < left + scale_ - inset; ++x) {
            sum += luma_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
            ++count;
        }
    return count > 0 && sum / count >= 128;
}

} // namespace testsupport
