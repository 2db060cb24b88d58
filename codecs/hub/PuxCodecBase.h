#pragma once

#include "CodecInstance.h"
#include "PuxCodec51.h"

#include <cstdint>
#include <vector>

namespace Pux {

// A codec of the hub's registry. Each export forwards to one operation; an instance belongs to one handle
// and is used by one thread at a time.
class PuxCodecBase {
public:
    virtual ~PuxCodecBase() = default;

    virtual const char* getName() const = 0;
    // A new instance for the mode bits, or a hub code (PUX_LIBRARY_MISSING, PUX_NO_MEMORY).
    virtual int openInstance(uint32_t mode, CodecInstance*& instance) = 0;
    virtual void closeInstance(CodecInstance* instance) = 0;
    virtual int getParam(const CodecInstance& instance, PuxCodecParam& param) const = 0;
    virtual int setParam(CodecInstance& instance, const PuxCodecParam& param) = 0;
    virtual int setDownscaleStatus(CodecInstance& instance, int32_t status);
    virtual int encodeStart(CodecInstance& instance);
    virtual int encodeFrame(CodecInstance& instance, const uint8_t* input, uint8_t* output, int32_t* outputSize,
                            int32_t* keyFrame) = 0;
    virtual int encodeFrameEx(CodecInstance& instance, const uint8_t* input, uint8_t* output, int32_t reserved,
                              int32_t* outputSize, int32_t* keyFrame) = 0;
    virtual int encodeEnd(CodecInstance& instance);
    virtual int decodeStart(CodecInstance& instance);
    virtual int decodeFrame(CodecInstance& instance, uint8_t* output, uint8_t* input, int32_t* inputLength,
                            uint32_t request) = 0;
    virtual int decodeEnd(CodecInstance& instance);
    virtual const std::vector<uint32_t>& getPixelFormats() const = 0;
    virtual uint32_t getFourCC() const = 0;
};

} // namespace Pux
