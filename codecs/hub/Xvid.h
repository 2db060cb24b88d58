#pragma once

#include "KeyedPluginCodec.h"
#include "XvidCalls.h"

namespace Pux {

// The MPEG-4 codec: decodes through MDec10 and encodes through the Xvid library; keyed packets carry an 8-byte
// key prefix and a payload scrambled two bytes per step. Its side-data setting is the address of a
// configuration block it copies. Either library may be missing.
class Xvid : public KeyedPluginCodec {
public:
    Xvid(std::unique_ptr<DecoderPluginLibrary> decoder, std::unique_ptr<XvidCalls> encoder);

    int openInstance(uint32_t mode, CodecInstance*& instance) override;
    int setParam(CodecInstance& instance, const PuxCodecParam& param) override;
    int setDownscaleStatus(CodecInstance& instance, int32_t status) override;
    int encodeFrame(CodecInstance& instance, const uint8_t* input, uint8_t* output, int32_t* outputSize,
                    int32_t* keyFrame) override;

protected:
    int takeFormat(CodecInstance& instance, uint32_t fourCC) const override;
    void takeSideData(CodecInstance& instance, const void* sideData) const override;
    bool findKeyPrefix(const Packet& packet, KeyPrefix& prefix) const override;
    void descramble(const CodecInstance& instance, Packet& packet, uint32_t seed) const override;
    void closeEncoder(CodecInstance& instance) const override;

private:
    int setUpEncoder(CodecInstance& instance) const;
    // Encodes the frame, again at a coarser quantizer while an intra frame comes out larger than a picture.
    int encodeWithinPictureSize(const CodecInstance& instance, ZdnXvidFrame& frame) const;

    std::unique_ptr<XvidCalls> encoder_;
};

} // namespace Pux
