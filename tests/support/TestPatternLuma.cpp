/*
 * Turns the emulator's painted RGB picture into a luma plane and measures how far two such planes
 * lie apart.
 */
#include "TestPatternLuma.h"

#include <cmath>
#include <cstdlib>

#include "TestPattern.h"

namespace testsupport {

std::vector<uint8_t> testPatternLuma(int width, int height, int camera, int frame) {
    const std::vector<uint8_t> rgb = emulator::TestPattern::paint(width, height, camera, frame);
    std::vector<uint8_t> luma;
    luma.reserve(rgb.size() / 3);
    // White (255, 255, 255) gives 16 + 219.859 * 255 / 256, rounded to 235; black gives 16.
    for (std::size_t at = 0; at + 2 < rgb.size(); at += 3)
        luma.push_back(static_cast<uint8_t>(
            std::lround(16 + (65.738 * rgb[at] + 129.057 * rgb[at + 1] + 25.064 * rgb[at + 2]) / 256)));
    return luma;
}

double meanLumaDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Empty planes also get the largest possible difference, so two missing pictures do not pass
    // as equal.
    if (a.size() != b.size() || a.empty())
        return 255;
    long long sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return double(sum) / double(a.size());
}

} // namespace testsupport
