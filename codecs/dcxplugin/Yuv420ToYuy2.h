#pragma once

#include <cstddef>
#include <cstdint>

// The planes of a 4:2:0 picture: chroma has half the width and half the height of luma, rounded up.
struct Yuv420Planes {
    const uint8_t* y;
    const uint8_t* u;
    const uint8_t* v;
    ptrdiff_t yStride;
    ptrdiff_t uvStride;
    int width;
    int height;
};

// Packs the picture into YUY2 rows of width * 2 bytes. Output row r takes luma row r and chroma row r / 2;
// pixel pair j is Y[2j], U[j], Y[2j+1], V[j]. Columns up to the last multiple of 16 take the vector path.
void yuv420ToYuy2(const Yuv420Planes& picture, uint8_t* out);

// The same bytes without the vector path.
void yuv420ToYuy2Scalar(const Yuv420Planes& picture, uint8_t* out);

// The picture holds two fields stacked (the first in the upper half of the luma and chroma planes, the second
// in the lower half); output row 2k is row k of the first field, row 2k + 1 row k of the second. With an odd
// height the last row stands alone, as in yuv420ToYuy2.
void weaveFieldsToYuy2(const Yuv420Planes& picture, uint8_t* out);
