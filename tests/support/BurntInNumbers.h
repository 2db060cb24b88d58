#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// Reads the numbers a test picture shows at its top left: white 5 x 7 pixel digits on a black box, one
// number a line (line 0 the camera, line 1 the frame within its second), each font pixel `height / 60`
// pixels wide. The digits are recognised against a glyph table of this reader's own, never with the
// painter that drew them, so a picture without its numbers reads as -1.
class BurntInNumbers {
public:
    // A luma plane, one byte a pixel, rows top to bottom.
    BurntInNumbers(std::vector<uint8_t> luma, int width, int height);

    // The number on the line, or -1 when its first digit cannot be read.
    int number(int line) const;

    // The luma of a packed YUY2 picture.
    static std::vector<uint8_t> lumaOfYuy2(const uint8_t* data, int width, int height);

private:
    int digitAt(int left, int top) const;
    bool fontPixelIsSet(int left, int top) const;

    std::vector<uint8_t> luma_;
    int width_;
    int height_;
    int scale_;
};

} // namespace testsupport
