#pragma once

#include <cstdint>
#include <vector>

namespace emulator {

// Baseline JPEG pictures (4:2:2, as Motion-JPEG cameras send them) from packed RGB, through libjpeg-turbo.
class JpegEncoder {
public:
    static constexpr int kQuality = 80;

    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // The encoded picture; empty when encoding failed.
    std::vector<uint8_t> encode(const std::vector<uint8_t>& rgb, int width, int height);

private:
    void* handle_;
};

} // namespace emulator
