#pragma once

#include "KeyedPluginCodec.h"

namespace Pux {

// The MPEG-4 codec: decodes through MDec10; keyed packets carry an 8-byte key prefix and a payload
// scrambled two bytes per step. Its side-data setting is the address of a configuration block it copies.
class Xvid : public KeyedPluginCodec {
public:
    explicit Xvid(std::unique_ptr<DecoderPluginLibrary> decoder);

    int openInstance(uint32_t mode, CodecInstance*& instance) override;
    int setParam(CodecInstance& instance, const PuxCodecParam& param) override;
    int setDownscaleStatus(CodecInstance& instance, int32_t status) override;

protected:
    int takeFormat(CodecInstance& instance, uint32_t fourCC) const override;
    void takeSideData(CodecInstance& instance, const void* sideData) const override;
    bool findKeyPrefix(const Packet& packet, KeyPrefix& prefix) const override;
    void descramble(const CodecInstance& instance, Packet& packet, uint32_t seed) const override;
};

} // namespace Pux
