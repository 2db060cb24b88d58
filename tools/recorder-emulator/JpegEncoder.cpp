/*
 * Compresses packed RGB through one libjpeg-turbo handle that is created with the object and
 * reused for each picture.
 */
#include "JpegEncoder.h"

#include <turbojpeg.h>

namespace emulator {

JpegEncoder::JpegEncoder() : handle_(tjInitCompress()) {}

JpegEncoder::~JpegEncoder() {
    if (handle_ != nullptr)
        tjDestroy(handle_);
}

std::vector<uint8_t> JpegEncoder::encode(const std::vector<uint8_t>& rgb, int width, int height) {
    // Three bytes per pixel and no row padding: a 4x2 picture must be exactly 24 bytes.
    if (handle_ == nullptr || rgb.size() != static_cast<std::size_t>(width) * height * 3)
        return {};
    // Starting from null makes the library allocate the buffer, so tjFree must release it on both
    // paths.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle_, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_422, kQuality,
                    TJFLAG_ACCURATEDCT) != 0) {
        tjFree(jpeg);
        return {};
    }
    std::vector<uint8_t> picture(jpeg, jpeg + size);
    tjFree(jpeg);
    return picture;
}

} // namespace emulator
