/*
 * Encodes a list of raw pictures into one self-contained H.264 clip with libx264. encode() opens
 * an encoder for the clip, converts each picture into a single reused I420 buffer, feeds it in and
 * collects the coded frames, then flushes what is left. An empty result stands for failure at any
 * step.
 */
#include "H264ClipEncoder.h"

#include <x264.h>

#include <memory>

#include "FrameHeaderWriter.h"
#include "Yuv420Converter.h"

namespace emulator {

namespace {

struct EncoderCloser {
    void operator()(x264_t* encoder) const { x264_encoder_close(encoder); }
};
using Encoder = std::unique_ptr<x264_t, EncoderCloser>;

// Frees only the planes that x264 allocated; the picture struct itself lives on the stack of
// encode().
struct PictureCleaner {
    void operator()(x264_picture_t* picture) const { x264_picture_clean(picture); }
};

// A fresh encoder per clip, so that every clip is a stream of its own that starts with an IDR picture.
Encoder openX264Encoder(const VideoFormat& format, int clipLength) {
    x264_param_t param;
    if (x264_param_default_preset(&param, "veryfast", "zerolatency") < 0)
        return nullptr;
    param.i_width = format.width;
    param.i_height = format.height;
    param.i_csp = X264_CSP_I420;
    param.i_fps_num = static_cast<uint32_t>(format.framesPerSecond);
    param.i_fps_den = 1;
    // A key frame interval as long as the clip, with scene cut detection off, keeps x264 from
    // placing further key frames inside the clip.
    param.i_keyint_max = clipLength;
    param.i_scenecut_threshold = 0;
    param.i_bframe = 0;
    param.i_threads = 1;
    // Puts the parameter sets into the stream in front of the key frame, so the clip decodes
    // without separate headers.
    param.b_repeat_headers = 1;
    param.b_annexb = 1;
    param.i_log_level = X264_LOG_ERROR;
    // A constant quantiser leaves out bitrate control, so frame sizes follow the picture content.
    param.rc.i_rc_method = X264_RC_CQP;
    param.rc.i_qp_constant = H264ClipEncoder::kQuantiser;
    return Encoder(x264_encoder_open(&param));
}

// Feeds one picture (null: flushes) and appends the coded picture that comes out, if any; false on an
// encoder error.
bool encodeInto(x264_t* encoder, x264_picture_t* input, std::vector<ClipFrame>& clip) {
    x264_nal_t* nals = nullptr;
    int nalCount = 0;
    x264_picture_t output;
    // The result is the total size of the payloads in bytes: negative on an error, 0 when no
    // picture came out yet.
    const int size = x264_encoder_encode(encoder, &nals, &nalCount, input, &output);
    if (size < 0)
        return false;
    // The NAL units of one picture lie back to back in memory.
    if (size > 0 && nalCount > 0)
        clip.push_back(
            {std::vector<uint8_t>(nals[0].p_payload, nals[0].p_payload + size), output.b_keyframe != 0});
    return true;
}

} // namespace

uint32_t H264ClipEncoder::fourCC() const {
    return FrameHeaderWriter::fourCC("H264");
}

std::vector<ClipFrame> H264ClipEncoder::encode(const std::vector<std::vector<uint8_t>>& pictures) {
    const Yuv420Converter converter(format_.width, format_.height);
    Encoder encoder = openX264Encoder(format_, static_cast<int>(pictures.size()));
    x264_picture_t input;
    if (!encoder || x264_picture_alloc(&input, X264_CSP_I420, format_.width, format_.height) < 0)
        return {};
    // Takes ownership only after the allocation succeeded, so each return below frees the planes
    // once.
    const std::unique_ptr<x264_picture_t, PictureCleaner> inputOwner(&input);
    std::vector<ClipFrame> clip;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        if (!converter.convert(pictures[index], input.img.plane, input.img.i_stride))
            return {};
        // Timestamps count frames, in step with the frame rate set as a fraction over 1.
        input.i_pts = static_cast<int64_t>(index);
        input.i_type = index == 0 ? X264_TYPE_IDR : X264_TYPE_P;
        if (!encodeInto(encoder.get(), &input, clip))
            return {};
    }
    while (x264_encoder_delayed_frames(encoder.get()) > 0)
        if (!encodeInto(encoder.get(), nullptr, clip))
            return {};
    // Callers can match frames to pictures by index, so a clip with a missing frame or without a
    // key frame in front is given up whole.
    if (clip.size() != pictures.size() || clip.empty() || !clip.front().key)
        return {};
    return clip;
}

} // namespace emulator
