#pragma once

#include "DecoderPlugin.h"
#include "HubFolderLibrary.h"

#include <memory>
#include <string>

namespace Pux {

// One decoder plug-in loaded by absolute path from the hub's folder, with its functions. Owned by the codec
// object that uses it; unloaded when that goes.
class DecoderPluginLibrary {
public:
    // The plug-in of that file name beside the hub, or null when it or one of its three functions is missing.
    static std::unique_ptr<DecoderPluginLibrary> load(const std::string& fileName);

    InitDecoderFunction initDecoder = nullptr;
    DecodeFrameFunction decodeFrame = nullptr;
    FreeDecoderFunction freeDecoder = nullptr;
    SetDownscaleStatusFunction setDownscaleStatus = nullptr; // optional

private:
    std::unique_ptr<HubFolderLibrary> library_;
};

} // namespace Pux
