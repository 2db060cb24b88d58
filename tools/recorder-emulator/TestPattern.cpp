/*
 * Computes a picture from its size, camera number and frame number alone, so the same arguments
 * give the same bytes. The bars are painted over the whole picture first, then the two number
 * boxes are drawn over them.
 */
#include "TestPattern.h"

#include <algorithm>
#include <string>

#include "DigitFont.h"

namespace emulator {

namespace {

constexpr int kBars = 8;
constexpr uint8_t kBarColours[kBars][3] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                           {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};

void setPixel(std::vector<uint8_t>& rgb, int width, int x, int y, uint8_t value) {
    uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    pixel[0] = pixel[1] = pixel[2] = value;
}

} // namespace

std::vector<uint8_t> TestPattern::paint(int width, int height, int camera, int frame) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    // At least 1, since a picture narrower than 8 pixels would otherwise divide by zero below.
    const int barWidth = std::max(width / kBars, 1);
    const int shift = frame * std::max(width / 64, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // At width 640 a bar is 80 pixels wide and the shift 10 per frame. For x = 75, frame 1
            // and camera 2 that is (75 + 10) / 80 + 2 = 3, the fourth colour.
            const uint8_t* colour = kBarColours[((x + shift) / barWidth + camera) % kBars];
            uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // The camera's tint keeps the pictures of different cameras apart.
            pixel[0] = static_cast<uint8_t>((colour[0] * 3 + (camera * 53) % 256) / 4);
            // Three parts bar and one part tint stay within a byte. White for camera 1 becomes
            // (705 + 53) / 4 = 189, then 200 and 214.
            pixel[1] = static_cast<uint8_t>((colour[1] * 3 + (camera * 97) % 256) / 4);
            pixel[2] = static_cast<uint8_t>((colour[2] * 3 + (camera * 151) % 256) / 4);
        }
    const int scale = std::max(height / 60, 1);
    const int lineHeight = (DigitFont::kHeight + 2) * scale;
    drawNumber(rgb, width, height, scale, scale, scale, camera);
    drawNumber(rgb, width, height, scale, scale + lineHeight, scale, frame);
    return rgb;
}

void TestPattern::drawNumber(std::vector<uint8_t>& rgb, int width, int height, int left, int top, int scale,
                             int number) {
    const std::string digits = std::to_string(number);
    const int advance = (DigitFont::kWidth + 1) * scale;
    const int boxWidth = static_cast<int>(digits.size()) * advance + scale;
    const int boxHeight = (DigitFont::kHeight + 2) * scale;
    // The box is cut at the picture's right and bottom edges, because setPixel does not check its
    // coordinates.
    for (int y = top; y < std::min(top + boxHeight, height); ++y)
        for (int x = left; x < std::min(left + boxWidth, width); ++x) {
            const int glyphX = (x - left - scale) % advance / scale;
            const int glyphY = (y - top - scale) / scale;
            const int index = (x - left - scale) / advance;
            // The margin needs its own test: integer division rounds towards zero, so offsets just
            // left of or above the digits would count as column or row 0.
            const bool inGlyph = x - left >= scale && y - top >= scale &&
                                 index < static_cast<int>(digits.size()) &&
                                 DigitFont::pixel(digits[static_cast<std::size_t>(index)], glyphX, glyphY);
            setPixel(rgb, width, x, y, inGlyph ? 255 : 0);
        }
}

} // namespace emulator
