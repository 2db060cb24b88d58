/*
 * Compresses the picture of a properties record into the caller's JPEG buffer. RGB and BGR pixels
 * go to TurboJPEG as they lie, while YUY2 is first split into planes held in the JpegState.
 * TurboJPEG writes to memory of its own, and the result is copied across only once it is known to
 * fit.
 */
#include "JpegWriter.h"

#include "PictureLayout.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

namespace ijl15 {

namespace {

constexpr int defaultQuality = 75;

// Used for RGB and BGR pictures; values other than the two named, IJL_SUBSAMPLING_422 among them,
// give 4:2:2.
int subsamplingOf(int32_t jpegSubsampling) {
    switch (jpegSubsampling) {
    case IJL_SUBSAMPLING_NONE:
        return TJSAMP_444;
    case IJL_SUBSAMPLING_411:
        return TJSAMP_420;
    default:
        return TJSAMP_422;
    }
}

// The YUY2 picture as three 4:2:2 planes, top line first.
void unpackYuy2(const PictureLayout& layout, uint8_t* picture, std::vector<uint8_t>& planes,
                uint8_t* plane[3], int stride[3]) {
    // Rounded up so that an odd width keeps its last chroma sample: width 5 gives 3, and the
    // planes then have lines of 5, 3 and 3 bytes without padding.
    const int chromaWidth = (layout.width + 1) / 2;
    const size_t lumaSize = size_t(layout.width) * size_t(layout.height);
    const size_t chromaSize = size_t(chromaWidth) * size_t(layout.height);
    planes.resize(lumaSize + 2 * chromaSize);
    plane[0] = planes.data();
    plane[1] = plane[0] + lumaSize;
    plane[2] = plane[1] + chromaSize;
    stride[0] = layout.width;
    stride[1] = stride[2] = chromaWidth;
    for (int row = 0; row < layout.height; ++row) {
        const uint8_t* source = layout.line(picture, row);
        uint8_t* y = plane[0] + size_t(row) * size_t(layout.width);
        uint8_t* u = plane[1] + size_t(row) * size_t(chromaWidth);
        uint8_t* v = plane[2] + size_t(row) * size_t(chromaWidth);
        for (int pair = 0; pair < chromaWidth; ++pair, source += 4) {
            y[2 * pair] = source[0];
            // At width 5 the last pair holds one pixel; without this test y[5] would fall on the
            // next line or, after the last line, in the U plane.
            if (2 * pair + 1 < layout.width) {
                y[2 * pair + 1] = source[2];
            }
            u[pair] = source[1];
            v[pair] = source[3];
        }
    }
}

int compress(const PictureLayout& layout, IjlProperties& properties, JpegState& state, unsigned char** jpeg,
             unsigned long* size) {
    // Zero or less selects the default and larger values are capped: 0 gives 75, 150 gives 100.
    const int quality = properties.jpegQuality > 0 ? std::min(properties.jpegQuality, 100) : defaultQuality;
    if (layout.kind == PictureLayout::Kind::Yuy2) {
        uint8_t* plane[3];
        int stride[3];
        unpackYuy2(layout, properties.dibBytes, state.planes, plane, stride);
        const unsigned char* planes[3] = {plane[0], plane[1], plane[2]};
        // The chroma is already at half width, so jpegSubsampling has no say for a YUY2 picture.
        return tjCompressFromYUVPlanes(state.compressor, planes, layout.width, stride, layout.height,
                                       TJSAMP_422, jpeg, size, quality, 0);
    }
    const int pixelFormat = layout.kind == PictureLayout::Kind::Bgr ? TJPF_BGR : TJPF_RGB;
    return tjCompress2(state.compressor, properties.dibBytes, layout.width, int(layout.lineBytes),
                       layout.height, pixelFormat, jpeg, size, subsamplingOf(properties.jpegSubsampling),
                       quality, layout.bottomUp ? TJFLAG_BOTTOMUP : 0);
}

} // namespace

int writeWholeImage(IjlProperties& properties, JpegState& state) {
    PictureLayout layout;
    if (!PictureLayout::of(properties, layout)) {
        return IJL_ERROR_UNSUPPORTED_FORMAT;
    }
    if (properties.dibBytes == nullptr || properties.jpegBytes == nullptr || properties.jpegSize <= 0) {
        return IJL_ERROR_BAD_PICTURE;
    }
    // Starting from null makes TurboJPEG allocate the output; the tjFree below releases it on
    // success and failure alike, and accepts null.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int status = compress(layout, properties, state, &jpeg, &size);
    int result = IJL_OK;
    if (status != 0) {
        result = IJL_ERROR_BAD_PICTURE;
    } else if (size > (unsigned long)properties.jpegSize) {
        result = IJL_ERROR_BUFFER_TOO_SMALL;
    } else {
        std::memcpy(properties.jpegBytes, jpeg, size);
        // Until here the field held the room in the buffer, so a caller must set it again before
        // writing another picture with the same record.
        properties.jpegSize = int32_t(size);
        properties.jpegWidth = layout.width;
        properties.jpegHeight = layout.height;
    }
    tjFree(jpeg);
    return result;
}

} // namespace ijl15
