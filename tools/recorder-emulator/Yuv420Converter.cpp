/*
 * Wraps one libswscale context, made for a fixed picture size and reused by each conversion until
 * the destructor frees it.
 */
#include "Yuv420Converter.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace emulator {

Yuv420Converter::Yuv420Converter(int width, int height)
    : width_(width), height_(height),
      context_(sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr)) {}

Yuv420Converter::~Yuv420Converter() {
    sws_freeContext(context_);
}

bool Yuv420Converter::convert(const std::vector<uint8_t>& rgb, uint8_t* const planes[3],
                              const int strides[3]) const {
    // Rows are packed without padding at three bytes a pixel: a 4 by 2 picture must have exactly
    // 24 bytes.
    if (context_ == nullptr || rgb.size() != static_cast<std::size_t>(width_) * height_ * 3)
        return false;
    const uint8_t* const source[1] = {rgb.data()};
    const int sourceStride[1] = {width_ * 3};
    // sws_scale returns the number of rows written, so anything but the full height is a failure.
    return sws_scale(context_, source, sourceStride, 0, height_, planes, strides) == height_;
}

} // namespace emulator
