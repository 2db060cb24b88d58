#pragma once

#include "ijl15.h"

#include <cstddef>
#include <cstdint>

namespace ijl15 {

// How the picture of a properties record lies in memory.
struct PictureLayout {
    enum class Kind { Bgr, Rgb, Yuy2 };

    Kind kind;
    int width;
    int height;
    bool bottomUp;
    size_t lineBytes; // with the pad bytes

    // The layout of the record's picture; false when its fields describe none that the library handles.
    static bool of(const IjlProperties& properties, PictureLayout& layout);
    size_t byteCount() const { return lineBytes * size_t(height); }
    // The start of the picture's line `row`, counted from the top.
    uint8_t* line(uint8_t* picture, int row) const;
};

} // namespace ijl15
