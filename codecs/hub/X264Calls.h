#pragma once

#include "HubFolderLibrary.h"
#include "ZdnHE50.h"

#include <memory>

namespace Pux {

// The H.264 encoder library "ZdnHE50.so" with the x264 calls the H264 codec makes.
struct X264Calls {
    // The library with every call, or null when it is missing or lacks one.
    static std::unique_ptr<X264Calls> load();

    decltype(&x264_param_default) paramDefault = nullptr;
    decltype(&x264_encoder_open) encoderOpen = nullptr;
    decltype(&x264_encoder_reconfig) encoderReconfig = nullptr;
    decltype(&x264_encoder_headers) encoderHeaders = nullptr;
    decltype(&x264_encoder_encode) encoderEncode = nullptr;
    decltype(&x264_nal_encode) nalEncode = nullptr;
    decltype(&x264_encoder_close) encoderClose = nullptr;

private:
    std::unique_ptr<HubFolderLibrary> library_;
};

} // namespace Pux
