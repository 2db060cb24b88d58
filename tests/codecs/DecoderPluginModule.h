#pragma once

#include "DecoderPlugin.h"

#include <string>

// A decoder plug-in loaded from the program folder (the test program's own folder), the way its callers load
// it.
class DecoderPluginModule {
public:
    explicit DecoderPluginModule(const std::string& fileName);
    ~DecoderPluginModule();
    DecoderPluginModule(const DecoderPluginModule&) = delete;
    DecoderPluginModule& operator=(const DecoderPluginModule&) = delete;

    // Empty when the module and its four functions were found.
    const std::string& error() const { return error_; }

    InitDecoderFunction initDecoder = nullptr;
    DecodeFrameFunction decodeFrame = nullptr;
    FreeDecoderFunction freeDecoder = nullptr;
    SetDownscaleStatusFunction setDownscaleStatus = nullptr;

private:
    template <typename Function> void resolve(Function& function, const char* name);

    void* handle_ = nullptr;
    std::string error_;
};
