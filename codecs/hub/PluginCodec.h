#pragma once

#include "DecoderPluginLibrary.h"
#include "FormatCodes.h"
#include "Packet.h"
#include "PuxCodecBase.h"

#include <memory>
#include <span>
#include <vector>

namespace Pux {

// A codec that decodes through a decoder plug-in: the packet path shared by all of them (extended header,
// masks, the plug-in call, the copy into the caller's buffer) with hooks for what the keyed codecs add.
// As it stands it is the whole of the Ijpeg and Mxpeg codecs, which carry only format, size, unlock bytes
// and the check switch, and have no encoder.
class PluginCodec : public PuxCodecBase {
public:
    const char* getName() const override { return name_; }
    uint32_t getFourCC() const override { return fourCC_; }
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

protected:
    // `formatCodes` turns the instance's format code into the FourCC that getParam reports.
    PluginCodec(const char* name, uint32_t fourCC, std::vector<uint32_t> pixelFormats,
                std::span<const FormatCode> formatCodes, std::unique_ptr<DecoderPluginLibrary> decoder);

    const DecoderPluginLibrary* decoder() const { return decoder_.get(); }
    // A new instance for the mode, with every setting zero.
    static CodecInstance* newInstance(uint32_t mode);

    // Takes the FourCC of setParam into the instance's format code: PUX_OK, or the class's refusal.
    virtual int takeFormat(CodecInstance& instance, uint32_t fourCC) const;

    // What InitDecoder is given: a zeroed record unless the class says more.
    virtual DecoderInitInfo initInfoFor(const CodecInstance& instance) const;
    // Flags of the frame record beyond the masks, from the mode and the caller's request word.
    virtual void addRequestFlags(const CodecInstance& instance, uint32_t request, DecoderFrameInfo& info) const;
    // Takes the key prefix of a keyed packet: PUX_OK to go on, else the call's result.
    virtual int takeKeyPrefix(CodecInstance& instance, Packet& packet, uint8_t* output,
                              DecoderFrameInfo& info) const;
    // Whether an incomplete picture (status 27) is completed from the rest of the data.
    virtual bool feedsSecondPart() const { return false; }
    // Statuses returned at once, before any picture is taken.
    virtual bool isFailure(int32_t status) const { return status == DECODER_STATUS_FAILURE; }
    // Called after the plug-in returned, picture or not.
    virtual void afterDecoding(CodecInstance& instance, const DecoderFrameInfo& info) const;

private:
    bool ensurePluginInstance(CodecInstance& instance) const;
    int decodeParts(CodecInstance& instance, uint8_t* output, Packet packet,
                    const DecoderFrameInfo& prepared) const;

    const char* name_;
    uint32_t fourCC_;
    std::vector<uint32_t> pixelFormats_;
    std::span<const FormatCode> formatCodes_;
    std::unique_ptr<DecoderPluginLibrary> decoder_;
};

} // namespace Pux
