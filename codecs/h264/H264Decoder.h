#pragma once

#include "DcxSession.h"
#include "DecoderPlugin.h"
#include "Yuy2PictureOutput.h"

#include <memory>

// An H.264 decoder instance of the HDec10 plug-in.
class H264Decoder {
public:
    // The instance over the given core, or null; info.status tells which.
    static H264Decoder* create(const DcxFunctions& core, DecoderInitInfo& info);

    uint8_t* decode(const uint8_t* data, int32_t* length, DecoderFrameInfo& info);

    // A key frame that gives no picture is fed again this many times before the call gives up.
    static constexpr int maxRetries = 4;

private:
    explicit H264Decoder(std::unique_ptr<DcxSession> session);
    void prepareCall(const DecoderFrameInfo& info);
    bool decodePicture(const uint8_t* data, int32_t* length, DecoderFrameInfo& info);

    std::unique_ptr<DcxSession> session_;
    Yuy2PictureOutput output_;
    int retries_ = 0;
};
