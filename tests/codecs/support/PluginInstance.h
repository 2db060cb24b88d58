#pragma once

#include <cstdint>
#include <string>

#include "DecoderPlugin.h"
#include "JpegFixtures.h"

namespace QuorTest {

// The JDec20 module loaded by path with one decoder instance, as the SDK uses it.
class PluginInstance {
public:
    PluginInstance();
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    bool loaded() const { return decoder_ != nullptr; }
    const std::string& loadError() const { return loadError_; }

    uint8_t* decode(const Bytes& jpeg, DecoderFrameInfo& info);
    // Decodes with the given flags and a fresh record; the picture is copied out (empty when none).
    Bytes decodeCopy(const Bytes& jpeg, uint8_t flags, DecoderFrameInfo& info);
    // Through DecodeFrameInto: the export's result.
    int decodeInto(const Bytes& jpeg, DecoderFrameInfo& info, uint8_t* output, uint32_t capacity, int32_t stride);

private:
    void* library_ = nullptr;
    void* decoder_ = nullptr;
    DecodeFrameFunction decodeFrame_ = nullptr;
    DecodeFrameIntoFunction decodeFrameInto_ = nullptr;
    FreeDecoderFunction freeDecoder_ = nullptr;
    std::string loadError_;
};

} // namespace QuorTest
