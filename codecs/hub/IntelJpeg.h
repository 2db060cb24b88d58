#pragma once

#include "IjlCalls.h"
#include "PuxCodecBase.h"

#include <string>

namespace Pux {

// The JPEG codec over the Intel JPEG library ("Intel JPEG <version>", "MJPG"): whole pictures to JPEG and
// back, in YUY2 or BGR. Each instance keeps a properties record of the library as the template of its calls.
class IntelJpeg : public PuxCodecBase {
public:
    explicit IntelJpeg(std::unique_ptr<IjlCalls> library);

    const char* getName() const override { return name_.c_str(); }
    uint32_t getFourCC() const override;
    const std::vector<uint32_t>& getPixelFormats() const override { return pixelFormats_; }
    int openInstance(uint32_t mode, CodecInstance*& instance) override;
    void closeInstance(CodecInstance* instance) override;
    int getParam(const CodecInstance& instance, PuxCodecParam& param) const override;
    int setParam(CodecInstance& instance, const PuxCodecParam& param) override;
    int encodeFrame(CodecInstance& instance, const uint8_t* input, uint8_t* output, int32_t* outputSize,
                    int32_t* keyFrame) override;
    int encodeFrameEx(CodecInstance& instance, const uint8_t* input, uint8_t* output, int32_t reserved,
                      int32_t* outputSize, int32_t* keyFrame) override;
    int decodeFrame(CodecInstance& instance, uint8_t* output, uint8_t* input, int32_t* inputLength,
                    uint32_t request) override;

private:
    std::unique_ptr<IjlCalls> library_;
    std::string name_;
    std::vector<uint32_t> pixelFormats_;
};

} // namespace Pux
