#pragma once

#include "DcxSession.h"
#include "DecoderPlugin.h"
#include "Yuy2PictureOutput.h"

#include <memory>

// An MPEG-4 Part 2 decoder instance of the MDec10 plug-in.
class Mpeg4Decoder {
public:
    // The instance over the given core, or null; info.status tells which.
    static Mpeg4Decoder* create(const DcxFunctions& core, DecoderInitInfo& info);

    uint8_t* decode(const uint8_t* data, int32_t* length, DecoderFrameInfo& info);
    int setDownscaleStatus(int32_t status);

private:
    explicit Mpeg4Decoder(std::unique_ptr<DcxSession> session);
    bool decodePicture(const uint8_t* data, int32_t* length, DecoderFrameInfo& info);

    std::unique_ptr<DcxSession> session_;
    Yuy2PictureOutput output_;
};
