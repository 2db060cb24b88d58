#pragma once

namespace emulator {

// A 5 x 7 pixel font of the ten digits, enough to burn numbers into test pictures.
class DigitFont {
public:
    static constexpr int kWidth = 5;
    static constexpr int kHeight = 7;

    // Whether pixel (x, y) of the digit's glyph is set; false outside the glyph or for a non-digit.
    static bool pixel(char digit, int x, int y);
};

} // namespace emulator
