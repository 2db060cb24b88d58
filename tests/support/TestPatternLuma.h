#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// The luma (BT.601, limited range) of the emulator's source picture of a camera's frame.
std::vector<uint8_t> testPatternLuma(int width, int height, int camera, int frame);

// The mean absolute difference of two luma planes; 255 when their sizes differ.
double meanLumaDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

} // namespace testsupport
