/*
 * Runs one H.264 decoding session and hands its pictures out as YUY2. Each call to decode checks
 * its arguments, sets the per-call fields of the session's context, drives the core until a
 * picture or a final status comes, then copies the side info and converts the planes. The context
 * and the retry count live in the instance, so they carry over between calls.
 */
#include "H264Decoder.h"

#include <new>

H264Decoder::H264Decoder(std::unique_ptr<DcxSession> session) : session_(std::move(session)) {}

H264Decoder* H264Decoder::create(const DcxFunctions& core, DecoderInitInfo& info) {
    DcxSessionSettings settings;
    settings.codecId = DCX_CODEC_H264;
    settings.flags = DCX_FLAG_EMU_EDGE;
    settings.threadCount = info.threadCount;
    settings.key0 = info.key0;
    settings.key1 = info.key1;
    settings.sideDataEnabled = info.sideInfoEnabled != 0;
    settings.allocateSideData = info.sideInfoEnabled != 0;
    std::unique_ptr<DcxSession> session = DcxSession::open(core, settings, info.status);
    if (!session) {
        return nullptr;
    }
    auto* decoder = new (std::nothrow) H264Decoder(std::move(session));
    info.status = decoder ? DECODER_STATUS_OK : DECODER_STATUS_FAILURE;
    return decoder;
}

uint8_t* H264Decoder::decode(const uint8_t* data, int32_t* length, DecoderFrameInfo& info) {
    if (!length || *length < 0 || (*length > 0 && !data)) {
        info.status = DECODER_STATUS_FAILURE;
        return nullptr;
    }
    // The context outlives the call, so the discard level and the scrambled flag must be set anew
    // before the core runs.
    prepareCall(info);
    if (!decodePicture(data, length, info)) {
        return nullptr;
    }
    session_->copySideInfo(info.sideInfo);
    DcxCodecContext& context = session_->context();
    uint8_t* picture = output_.deliver(session_->picture(), context.width, context.height, context.width,
                                       context.height, info);
    // On null the status set by deliver stands; only a delivered picture has it replaced by the
    // key status.
    if (picture) {
        info.status = session_->keyStatus();
    }
    return picture;
}

void H264Decoder::prepareCall(const DecoderFrameInfo& info) {
    DcxCodecContext& context = session_->context();
    context.discardLevel = info.fullDecode ? DCX_DISCARD_NONE : DCX_DISCARD_ALL;
    if (info.flags & DECODE_SCRAMBLED) {
        context.streamFlags |= DCX_STREAM_SCRAMBLED;
    } else {
        context.streamFlags &= ~uint32_t{DCX_STREAM_SCRAMBLED};
    }
}

// Runs the core until it gives a picture or a verdict. The length passed in is fed again on each retry.
bool H264Decoder::decodePicture(const uint8_t* data, int32_t* length, DecoderFrameInfo& info) {
    // Each run overwrites *length with the core's result, so the input length is kept for the
    // retries.
    const int32_t passed = *length;
    for (;;) {
        int32_t gotPicture = 0;
        *length = session_->decode(data, passed, gotPicture);
        if (*length < 0) {
            info.status = DECODER_STATUS_FAILURE;
            return false;
        }
        if (gotPicture == DCX_GOT_INCOMPLETE) {
            info.status = DECODER_STATUS_INCOMPLETE;
            return false;
        }
        if (gotPicture == DCX_GOT_FAULT) {
            retries_ = 0;
            info.status = DECODER_STATUS_CORE_99;
            return false;
        }
        if (gotPicture != 0) {
            retries_ = 0;
            return true;
        }
        info.status = DECODER_STATUS_NO_PICTURE;
        // Counting from 0, a key frame without a picture runs five times: four retries, then the
        // fifth run finds retries_ at 4 and gives up with DECODER_STATUS_NO_PICTURE.
        if (!session_->picture().keyFrame || retries_ >= maxRetries) {
            retries_ = 0;
            return false;
        }
        ++retries_;
    }
}
