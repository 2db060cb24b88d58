#include "X264Calls.h"

namespace Pux {

std::unique_ptr<X264Calls> X264Calls::load() {
    auto calls = std::make_unique<X264Calls>();
    calls->library_ = HubFolderLibrary::open("ZdnHE50.so");
    if (!calls->library_) {
        return nullptr;
    }
    const HubFolderLibrary& library = *calls->library_;
    // A missing call would be reached by the first picture; the library is no use without all of them.
    const bool complete = library.resolve("x264_encoder_open", calls->encoderOpen) &&
                          library.resolve("x264_param_default", calls->paramDefault) &&
                          library.resolve("x264_encoder_reconfig", calls->encoderReconfig) &&
                          library.resolve("x264_encoder_headers", calls->encoderHeaders) &&
                          library.resolve("x264_encoder_encode", calls->encoderEncode) &&
                          library.resolve("x264_nal_encode", calls->nalEncode) &&
                          library.resolve("x264_encoder_close", calls->encoderClose);
    return complete ? std::move(calls) : nullptr;
}

} // namespace Pux
