/*
 * Interleaves the planes of a decoded frame into YUY2 rows of two bytes a pixel. canPack has to
 * accept a frame before pack is called, because pack looks up the pixel format and reads the
 * planes without checking again. For each row, pack finds the luma and chroma rows and packRow
 * weaves them together.
 */
#include "Yuy2Packer.h"

#include <cstddef>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace xdec {

namespace {

constexpr uint8_t kNeutralChroma = 128;

// The MxPEG decoder skips a picture's JFIF segment, so it takes three full-size components for RGB; their
// samples are still Y, Cb and Cr, which land in planes 2, 0 and 1.
struct PlaneOrder {
    int y, u, v;
};

PlaneOrder planeOrderOf(const AVFrame& frame) {
    return frame.format == AV_PIX_FMT_GBRP ? PlaneOrder{2, 0, 1} : PlaneOrder{0, 1, 2};
}

bool isGrey(const AVPixFmtDescriptor& format) {
    return format.nb_components == 1;
}

// The chroma samples for one picture row; null pointers stand for a grey picture.
struct ChromaRows {
    const uint8_t* u;
    const uint8_t* v;
    int shiftX;
};

ChromaRows chromaRowsOf(const AVFrame& frame, const AVPixFmtDescriptor& format, int row) {
    if (isGrey(format))
        return {nullptr, nullptr, 0};
    PlaneOrder planes = planeOrderOf(frame);
    // With 4:2:0, rows 4 and 5 both use chroma row 2.
    int chromaRow = row >> format.log2_chroma_h;
    return {frame.data[planes.u] + ptrdiff_t(chromaRow) * frame.linesize[planes.u],
            frame.data[planes.v] + ptrdiff_t(chromaRow) * frame.linesize[planes.v], format.log2_chroma_w};
}

void packRow(const uint8_t* luma, const ChromaRows& chroma, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        *out++ = luma[x];
        bool left = (x & 1) == 0;
        const uint8_t* plane = left ? chroma.u : chroma.v;
        // Clearing the low bit makes both pixels of a pair use one position: for x = 5 it is 4,
        // giving sample 2 when chroma is halved and sample 4 when it is full size.
        int chromaX = (x & ~1) >> chroma.shiftX;
        *out++ = plane ? plane[chromaX] : kNeutralChroma;
    }
}

} // namespace

bool Yuy2Packer::canPack(const AVFrame& frame) {
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (format == nullptr || frame.width <= 0 || frame.height <= 0)
        return false;
    // GBRP carries the RGB flag too, so it must be let through by name.
    if (frame.format != AV_PIX_FMT_GBRP &&
        (format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM)))
        return false;
    if (format->nb_components != 1 && format->nb_components != 3)
        return false;
    // A step of 1 means each component has a plane to itself; interleaved chroma such as NV12 has
    // a step of 2 and is refused.
    for (int c = 0; c < format->nb_components; ++c)
        if (format->comp[c].depth != 8 || format->comp[c].step != 1)
            return false;
    return true;
}

void Yuy2Packer::pack(const AVFrame& frame, uint8_t* destination, bool bottomUp) {
    const AVPixFmtDescriptor& format = *av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    const size_t pitch = size_t(frame.width) * 2;
    const int lumaPlane = planeOrderOf(frame).y;
    for (int row = 0; row < frame.height; ++row) {
        // Bottom-up in a picture of 4 rows, row 0 lands in output row 3.
        int outputRow = bottomUp ? frame.height - 1 - row : row;
        packRow(frame.data[lumaPlane] + ptrdiff_t(row) * frame.linesize[lumaPlane],
                chromaRowsOf(frame, format, row), frame.width, destination + size_t(outputRow) * pitch);
    }
}

} // namespace xdec
