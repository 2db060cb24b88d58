/*
 * Converts planar 4:2:0 pictures to packed YUY2, one output row at a time. The public functions
 * differ in which source rows feed each output row and in the row packer used; with SSE2, packRow
 * sends the bulk of a row through vectors and the rest through the scalar packer. The output
 * buffer belongs to the caller and must hold width * 2 * height bytes.
 */
#include "Yuv420ToYuy2.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Pixel pair j is Y[2j], U[j], Y[2j+1], V[j]; an odd last pixel gets its Y and U only, so that the row stays
// width * 2 bytes.
void packRowScalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width, uint8_t* out) {
    const int pairs = width / 2;
    for (int j = 0; j < pairs; ++j) {
        out[4 * j] = y[2 * j];
        out[4 * j + 1] = u[j];
        out[4 * j + 2] = y[2 * j + 1];
        out[4 * j + 3] = v[j];
    }
    // Width 5 makes two pairs in bytes 0 to 7, then Y[4] and U[2] in bytes 8 and 9.
    if (width % 2) {
        out[4 * pairs] = y[2 * pairs];
        out[4 * pairs + 1] = u[pairs];
    }
}

#if defined(__SSE2__)
constexpr int vectorStep = 16;

// Sixteen pixels per step: interleave 8 U with 8 V, then 16 Y with those.
void packRowVector(const uint8_t* y, const uint8_t* u, const uint8_t* v, int span, uint8_t* out) {
    // span must be a multiple of 16, because each step reads 16 luma bytes and writes 32 whatever
    // remains. The loads and stores are the unaligned kind, so strides need no alignment.
    for (int x = 0; x < span; x += vectorStep) {
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
        const __m128i cb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2));
        const __m128i cr = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2));
        const __m128i chroma = _mm_unpacklo_epi8(cb, cr);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi8(luma, chroma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 16), _mm_unpackhi_epi8(luma, chroma));
    }
}

void packRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width, uint8_t* out) {
    // Width 37 gives a span of 32; the scalar packer does the last 5 pixels from y + 32, u + 16
    // and out + 64. As span is even, the split never cuts a pixel pair.
    const int span = width - width % vectorStep;
    packRowVector(y, u, v, span, out);
    packRowScalar(y + span, u + span / 2, v + span / 2, width - span, out + 2 * span);
}
#else
void packRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width, uint8_t* out) {
    packRowScalar(y, u, v, width, out);
}
#endif

using RowPacker = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, int, uint8_t*);

void packPicture(const Yuv420Planes& picture, uint8_t* out, RowPacker packer) {
    const ptrdiff_t pitch = ptrdiff_t{picture.width} * 2;
    for (int row = 0; row < picture.height; ++row) {
        // Two luma rows share a chroma row: rows 4 and 5 both use row 2.
        const ptrdiff_t chromaRow = (row / 2) * picture.uvStride;
        packer(picture.y + row * picture.yStride, picture.u + chromaRow, picture.v + chromaRow, picture.width,
               out + row * pitch);
    }
}

} // namespace

void yuv420ToYuy2(const Yuv420Planes& picture, uint8_t* out) {
    packPicture(picture, out, packRow);
}

void yuv420ToYuy2Scalar(const Yuv420Planes& picture, uint8_t* out) {
    packPicture(picture, out, packRowScalar);
}

void weaveFieldsToYuy2(const Yuv420Planes& picture, uint8_t* out) {
    const ptrdiff_t pitch = ptrdiff_t{picture.width} * 2;
    const int fieldRows = picture.height / 2;
    const int secondChroma = fieldRows / 2;
    const auto packLine = [&](int outRow, int lumaRow, int chromaRow) {
        packRow(picture.y + lumaRow * picture.yStride, picture.u + chromaRow * picture.uvStride,
                picture.v + chromaRow * picture.uvStride, picture.width, out + outRow * pitch);
    };
    // At height 480, k = 0 fills output row 0 from luma 0 and chroma 0, and row 1 from luma 240
    // and chroma 120. The last step, k = 239, fills row 479 from luma 479 and chroma 239.
    for (int k = 0; k < fieldRows; ++k) {
        packLine(2 * k, k, k / 2);
        packLine(2 * k + 1, fieldRows + k, secondChroma + k / 2);
    }
    if (picture.height % 2) {
        packLine(picture.height - 1, picture.height - 1, (picture.height - 1) / 2);
    }
}
