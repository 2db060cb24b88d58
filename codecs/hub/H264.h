#pragma once

#include "KeyedPluginCodec.h"
#include "X264Calls.h"

namespace Pux {

// The H.264 codec: decodes through HDec10 and encodes through the x264 library; keyed packets carry an H.264
// key prefix and a payload scrambled four bytes per step. Either library may be missing.
class H264 : public KeyedPluginCodec {
public:
    H264(std::unique_ptr<DecoderPluginLibrary> decoder, std::unique_ptr<X264Calls> encoder);

    int openInstance(uint32_t mode, CodecInstance*& instance) override;
    int getParam(const CodecInstance& instance, PuxCodecParam& param) const override;
    int setParam(CodecInstance& instance, const PuxCodecParam& param) override;
    int encodeFrame(CodecInstance& instance, const uint8_t* input, uint8_t* output, int32_t* outputSize,
                    int32_t* keyFrame) override;

protected:
    int takeFormat(CodecInstance& instance, uint32_t fourCC) const override;
    bool isFailure(int32_t status) const override;
    bool findKeyPrefix(const Packet& packet, KeyPrefix& prefix) const override;
    void descramble(const CodecInstance& instance, Packet& packet, uint32_t seed) const override;
    void closeEncoder(CodecInstance& instance) const override;

private:
    int setUpEncoder(CodecInstance& instance) const;
    // The picture record over the caller's input in the instance's format; false for a format without one.
    static bool describePicture(const CodecInstance& instance, const uint8_t* input, ZdnH264Picture& picture);
    // Three planes one after another, the chroma planes `chromaDivisor` times smaller each way.
    static void describePlanes(const CodecInstance& instance, uint8_t* luma, int32_t chromaDivisor,
                               ZdnH264Picture& picture);
    // Writes the units after what `outputSize` counts, within the budget: false when one does not fit.
    bool writeNals(const ZdnH264Nal* nals, int count, uint8_t* output, size_t budget, int32_t& outputSize) const;

    std::unique_ptr<X264Calls> encoder_;
};

} // namespace Pux
