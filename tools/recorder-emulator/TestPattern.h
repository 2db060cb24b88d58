#pragma once

#include <cstdint>
#include <vector>

namespace emulator {

// The picture of one camera's frame: colour bars in the camera's own tint that move one step per frame,
// with the camera number and the frame number burnt in, white on black, at the top left.
class TestPattern {
public:
    // Packed RGB, 3 bytes per pixel, rows top to bottom.
    static std::vector<uint8_t> paint(int width, int height, int camera, int frame);

private:
    static void drawNumber(std::vector<uint8_t>& rgb, int width, int height, int left, int top, int scale,
                           int number);
};

} // namespace emulator
