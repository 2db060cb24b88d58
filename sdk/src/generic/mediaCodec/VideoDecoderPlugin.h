#pragma once

#include "DecoderPlugin.h"

namespace Quor {

// One loaded decoder plug-in library and its entry points: three that every plug-in has, and the optional
// one that decodes into the caller's buffer.
struct VideoDecoderPlugin {
    void* library = nullptr;
    InitDecoderFunction initDecoder = nullptr;
    DecodeFrameFunction decodeFrame = nullptr;
    FreeDecoderFunction freeDecoder = nullptr;
    DecodeFrameIntoFunction decodeFrameInto = nullptr;

    bool isLoaded() const { return library != nullptr; }
};

} // namespace Quor
