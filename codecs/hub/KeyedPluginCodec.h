#pragma once

#include "KeyPrefix.h"
#include "PluginCodec.h"

namespace Pux {

// The codecs that carry encoder settings and stream keys (XviD and H264): keyed packets with a key prefix
// and a scrambled payload, pictures completed from the second part of a packet, and the check value taken
// from the plug-in's side data. In encoder mode they drive an encoder library; the encoder is set up by the
// first picture and closed by setParam, so that the next picture takes the new settings.
class KeyedPluginCodec : public PluginCodec {
public:
    void closeInstance(CodecInstance* instance) override;
    int getParam(const CodecInstance& instance, PuxCodecParam& param) const override;
    int setParam(CodecInstance& instance, const PuxCodecParam& param) override;
    int encodeFrameEx(CodecInstance& instance, const uint8_t* input, uint8_t* output, int32_t reserved,
                      int32_t* outputSize, int32_t* keyFrame) override;

protected:
    using PluginCodec::PluginCodec;

    // A new instance with the defaults of both classes and the given format code.
    static CodecInstance* newKeyedInstance(uint32_t mode, uint32_t formatCode);

    DecoderInitInfo initInfoFor(const CodecInstance& instance) const override;
    int takeKeyPrefix(CodecInstance& instance, Packet& packet, uint8_t* output,
                      DecoderFrameInfo& info) const override;
    bool feedsSecondPart() const override { return true; }
    void afterDecoding(CodecInstance& instance, const DecoderFrameInfo& info) const override;

    // The class's key prefix and keystream variant.
    virtual bool findKeyPrefix(const Packet& packet, KeyPrefix& prefix) const = 0;
    virtual void descramble(const CodecInstance& instance, Packet& packet, uint32_t seed) const = 0;
    // PUX_OK when encodeFrame may go on: an encoder instance and every argument given.
    static int checkEncodeArguments(const CodecInstance& instance, const uint8_t* input, const uint8_t* output,
                                    const int32_t* outputSize, const int32_t* keyFrame);
    // Closes the instance's running encoder, if any.
    virtual void closeEncoder(CodecInstance& instance) const = 0;
    // Takes setParam's side-data setting: as a switch only, unless the class says more.
    virtual void takeSideData(CodecInstance& instance, const void* sideData) const;
};

} // namespace Pux
