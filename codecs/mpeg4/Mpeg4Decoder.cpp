/*
 * Runs MPEG-4 pictures through a DcxSession and hands the result to the YUY2 output. create opens
 * the session first and builds the decoder around it, so an instance has a session from the start.
 * decode checks its arguments, lets decodePicture run the session, and delivers only a complete
 * picture.
 */
#include "Mpeg4Decoder.h"

#include <new>

Mpeg4Decoder::Mpeg4Decoder(std::unique_ptr<DcxSession> session) : session_(std::move(session)) {}

Mpeg4Decoder* Mpeg4Decoder::create(const DcxFunctions& core, DecoderInitInfo& info) {
    DcxSessionSettings settings;
    settings.codecId = DCX_CODEC_MPEG4;
    settings.flags = DCX_FLAG_EMU_EDGE | DCX_FLAG_LOW_DELAY;
    settings.key0 = info.key0;
    settings.key1 = info.key1;
    settings.sideDataEnabled = info.sideInfoEnabled != 0;
    // Side data is allocated only when it is enabled and a parameter was given as well.
    settings.allocateSideData = info.sideInfoEnabled != 0 && info.sideInfoParam;
    settings.sideDataParam = info.sideInfoParam;
    std::unique_ptr<DcxSession> session = DcxSession::open(core, settings, info.status);
    if (!session) {
        return nullptr;
    }
    // If this allocation fails, the session is still owned by a unique_ptr and is closed on
    // return.
    auto* decoder = new (std::nothrow) Mpeg4Decoder(std::move(session));
    info.status = decoder ? DECODER_STATUS_OK : DECODER_STATUS_FAILURE;
    return decoder;
}

uint8_t* Mpeg4Decoder::decode(const uint8_t* data, int32_t* length, DecoderFrameInfo& info) {
    // A length of 0 passes even with null data; a positive length needs a buffer.
    if (!length || *length < 0 || (*length > 0 && !data)) {
        info.status = DECODER_STATUS_FAILURE;
        return nullptr;
    }
    if (!decodePicture(data, length, info)) {
        return nullptr;
    }
    // The coded size can exceed the shown one; the buffer takes the larger of both.
    DcxCodecContext& context = session_->context();
    uint8_t* picture = output_.deliver(session_->picture(), context.width, context.height, context.codedWidth,
                                       context.codedHeight, info);
    if (picture) {
        info.status = session_->keyStatus();
    }
    return picture;
}

// The session's result replaces *length even on failure, so the caller must set it again before
// each call.
bool Mpeg4Decoder::decodePicture(const uint8_t* data, int32_t* length, DecoderFrameInfo& info) {
    int32_t gotPicture = 0;
    *length = session_->decode(data, *length, gotPicture);
    if (*length < 0 || gotPicture == 0) {
        info.status = DECODER_STATUS_FAILURE;
        return false;
    }
    // Copied before the completeness test, so an incomplete picture still delivers its side
    // information.
    session_->copySideInfo(info.sideInfo);
    if (gotPicture == DCX_GOT_INCOMPLETE) {
        info.status = DECODER_STATUS_INCOMPLETE;
        return false;
    }
    return true;
}

int Mpeg4Decoder::setDownscaleStatus(int32_t status) {
    if (status == 0) {
        return DECODER_STATUS_DOWNSCALE_OFF;
    }
    session_->context().downscale = 0;
    return 0;
}
