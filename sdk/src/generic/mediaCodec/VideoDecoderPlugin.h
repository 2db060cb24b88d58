#pragma once

#include "DecoderPlugin.h"

namespace Quor {

// One loaded decoder plug-in library and its three entry points.
struct VideoDecoderPlugin {
    void* library = nullptr;
    InitDecoderFunction initDecoder = nullptr;
    DecodeFrameFunction decodeFrame = nullptr;
    FreeDecoderFunction freeDecoder = nullptr;

    bool isLoaded() const { return library != nullptr; }
};

} // namespace Quor
