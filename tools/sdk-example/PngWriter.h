#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGB pictures as PNG files.
class PngWriter {
public:
    // rgb: width * height * 3 bytes, rows top to bottom, in the order blue, green, red when bgr is set.
    // False when the file could not be written.
    static bool write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                      bool bgr);
};
