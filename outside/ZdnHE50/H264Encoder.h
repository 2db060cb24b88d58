#pragma once

#include "ZdnHE50Records.h"

#include <cstdint>
#include <memory>
#include <vector>

struct x264_t;
struct SwsContext;

namespace zdnhe50 {

struct X264Library;

// One running libx264 encoder set up from the library's own settings record. YVU9 pictures are converted
// to I420 first, since libx264 takes no 4:1:0 input. Used by one thread at a time.
class H264Encoder {
public:
    // The settings libx264 starts from; zero where it is missing.
    static ZdnH264Param defaults();
    // A new encoder, or null when libx264 is missing or refuses the settings.
    static std::unique_ptr<H264Encoder> open(const ZdnH264Param& param);
    ~H264Encoder();
    H264Encoder(const H264Encoder&) = delete;
    H264Encoder& operator=(const H264Encoder&) = delete;

    int reconfigure(const ZdnH264Param& param);
    // Both give the total size of the units listed in `nals`, or negative.
    int headers(std::vector<ZdnH264Nal>& nals);
    int encode(const ZdnH264Picture& input, ZdnH264Picture* output, std::vector<ZdnH264Nal>& nals);

private:
    H264Encoder(const X264Library& library, x264_t* handle, const ZdnH264Param& param);
    bool convertYvu9(const ZdnH264Picture& input);

    const X264Library& library_;
    x264_t* handle_;
    int32_t width_;
    int32_t height_;
    int64_t nextPts_ = 0;
    SwsContext* yvu9Scaler_ = nullptr;
    std::vector<uint8_t> i420_;
};

} // namespace zdnhe50
