/*
 * Decodes the JPEG of a properties record into the caller's picture buffer. The record's fields
 * are first turned into a PictureLayout and the JPEG's header is compared with it, so pixels are
 * written only when both sizes agree. RGB and BGR are decoded by TurboJPEG straight into the
 * picture; YUY2 goes through planes held in the JpegState and is interleaved here.
 */
#include "JpegReader.h"

#include "PictureLayout.h"

#include <turbojpeg.h>

namespace ijl15 {

namespace {

constexpr uint8_t neutralChroma = 128;

struct JpegHeader {
    int width = 0;
    int height = 0;
    int subsampling = 0;
};

// The JPEG decoded to planes of its own subsampling, packed into the YUY2 picture: each pixel pair takes the
// chroma sample under its first pixel.
int decodeYuy2(const PictureLayout& layout, const JpegHeader& header, IjlProperties& properties,
               JpegState& state) {
    // A grey JPEG has only the luma plane; its chroma bytes are filled with neutralChroma below.
    const int components = header.subsampling == TJSAMP_GRAY ? 1 : 3;
    int stride[3] = {};
    unsigned long total = 0;
    for (int i = 0; i < components; ++i) {
        stride[i] = tjPlaneWidth(i, header.width, header.subsampling);
        total += tjPlaneSizeYUV(i, header.width, 0, header.height, header.subsampling);
    }
    // One buffer holds the planes back to back. It belongs to the state, so a later picture can
    // reuse its memory.
    state.planes.resize(total);
    unsigned char* plane[3] = {state.planes.data(), nullptr, nullptr};
    if (components == 3) {
        plane[1] = plane[0] + tjPlaneSizeYUV(0, header.width, 0, header.height, header.subsampling);
        plane[2] = plane[1] + tjPlaneSizeYUV(1, header.width, 0, header.height, header.subsampling);
    }
    if (tjDecompressToYUVPlanes(state.decompressor, properties.jpegBytes, (unsigned long)properties.jpegSize,
                                plane, header.width, stride, header.height, 0) != 0) {
        return IJL_ERROR_BAD_JPEG;
    }
    // Pixels covered by one chroma sample across and down: a 4:2:0 MCU is 16 by 16, giving 2 and
    // 2, and a 4:2:2 one is 16 by 8, giving 2 and 1.
    const int horizontal = components == 3 ? tjMCUWidth[header.subsampling] / 8 : 1;
    const int vertical = components == 3 ? tjMCUHeight[header.subsampling] / 8 : 1;
    for (int row = 0; row < layout.height; ++row) {
        uint8_t* target = layout.line(properties.dibBytes, row);
        const uint8_t* y = plane[0] + size_t(row) * size_t(stride[0]);
        const size_t chromaRow = size_t(row / vertical);
        for (int x = 0; x < layout.width; x += 2, target += 4) {
            target[0] = y[x];
            // An odd width leaves the last pair with one pixel, which is repeated: at width 5, x
            // ends at 4 and both luma bytes take y[4].
            target[2] = x + 1 < layout.width ? y[x + 1] : y[x];
            // With 4:2:0, x 6 in row 5 reads sample 3 of chroma row 2.
            const size_t chroma = size_t(x / horizontal);
            target[1] = components == 3 ? plane[1][chromaRow * size_t(stride[1]) + chroma] : neutralChroma;
            target[3] = components == 3 ? plane[2][chromaRow * size_t(stride[2]) + chroma] : neutralChroma;
        }
    }
    return IJL_OK;
}

int decodePixels(const PictureLayout& layout, IjlProperties& properties, JpegState& state) {
    const int pixelFormat = layout.kind == PictureLayout::Kind::Bgr ? TJPF_BGR : TJPF_RGB;
    const int status =
        tjDecompress2(state.decompressor, properties.jpegBytes, (unsigned long)properties.jpegSize,
                      properties.dibBytes, layout.width, int(layout.lineBytes), layout.height, pixelFormat,
                      layout.bottomUp ? TJFLAG_BOTTOMUP : 0);
    return status == 0 ? IJL_OK : IJL_ERROR_BAD_JPEG;
}

} // namespace

int readWholeImage(IjlProperties& properties, JpegState& state) {
    PictureLayout layout;
    if (!PictureLayout::of(properties, layout)) {
        return IJL_ERROR_UNSUPPORTED_FORMAT;
    }
    if (properties.dibBytes == nullptr || properties.jpegBytes == nullptr || properties.jpegSize <= 0) {
        return IJL_ERROR_BAD_PICTURE;
    }
    JpegHeader header;
    int colourSpace = 0;
    // A negative subsampling is refused because decodeYuy2 uses the value as an index into
    // TurboJPEG's MCU tables.
    if (tjDecompressHeader3(state.decompressor, properties.jpegBytes, (unsigned long)properties.jpegSize,
                            &header.width, &header.height, &header.subsampling, &colourSpace) != 0 ||
        header.subsampling < 0) {
        return IJL_ERROR_BAD_JPEG;
    }
    // The caller sized the picture buffer from the picture fields.
    if (header.width != layout.width || header.height != layout.height) {
        return IJL_ERROR_SIZE_MISMATCH;
    }
    const int result = layout.kind == PictureLayout::Kind::Yuy2
                           ? decodeYuy2(layout, header, properties, state)
                           : decodePixels(layout, properties, state);
    if (result != IJL_OK) {
        return result;
    }
    // Reached only after a full decode, so a failed read leaves these fields as they were.
    properties.jpegWidth = header.width;
    properties.jpegHeight = header.height;
    properties.jpegChannels = header.subsampling == TJSAMP_GRAY ? 1 : 3;
    // Three BGR pixels with 3 pad bytes give 12 for a bottom-up picture and -12 for a top-down
    // one.
    properties.dibLineStride = layout.bottomUp ? int32_t(layout.lineBytes) : -int32_t(layout.lineBytes);
    return IJL_OK;
}

} // namespace ijl15
