#pragma once

#include "KeyedPluginCodec.h"

namespace Pux {

// The H.264 codec: decodes through HDec10; keyed packets carry an H.264 key prefix and a payload
// scrambled four bytes per step.
class H264 : public KeyedPluginCodec {
public:
    explicit H264(std::unique_ptr<DecoderPluginLibrary> decoder);

    int openInstance(uint32_t mode, CodecInstance*& instance) override;
    int getParam(const CodecInstance& instance, PuxCodecParam& param) const override;
    int setParam(CodecInstance& instance, const PuxCodecParam& param) override;

protected:
    int takeFormat(CodecInstance& instance, uint32_t fourCC) const override;
    bool isFailure(int32_t status) const override;
    bool findKeyPrefix(const Packet& packet, KeyPrefix& prefix) const override;
    void descramble(const CodecInstance& instance, Packet& packet, uint32_t seed) const override;
};

} // namespace Pux
