/*
 * Feeds coded payloads to libavcodec and copies out the luma of the pictures. A null context_
 * stands for "no decoder", whatever step of the constructor failed, and decode then returns
 * nothing. The frame and the packet are allocated once and emptied after use, ready for the next
 * payload.
 */
#include "VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

VideoDecoder::VideoDecoder(const std::string& fourCC) {
    const AVCodecID id = fourCC == "H264"   ? AV_CODEC_ID_H264
                         : fourCC == "XVID" ? AV_CODEC_ID_MPEG4
                                            : AV_CODEC_ID_NONE;
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (codec == nullptr || frame_ == nullptr || packet_ == nullptr)
        return;
    context_ = avcodec_alloc_context3(codec);
    if (context_ == nullptr)
        return;
    // One thread: a picture comes out for the payload that completes it, not some payloads later.
    context_->thread_count = 1;
    // Freeing also nulls the pointer, so a failed open reads as not opened.
    if (avcodec_open2(context_, codec, nullptr) < 0)
        avcodec_free_context(&context_);
}

VideoDecoder::~VideoDecoder() {
    // The three free functions accept null, so a half-finished construction needs no special case.
    avcodec_free_context(&context_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

std::optional<VideoDecoder::Picture> VideoDecoder::decode(const std::string& payload) {
    if (context_ == nullptr || av_new_packet(packet_, static_cast<int>(payload.size())) < 0)
        return std::nullopt;
    std::copy(payload.begin(), payload.end(), packet_->data);
    const int sent = avcodec_send_packet(context_, packet_);
    av_packet_unref(packet_);
    if (sent < 0 || avcodec_receive_frame(context_, frame_) < 0)
        return std::nullopt;
    Picture picture;
    picture.width = frame_->width;
    picture.height = frame_->height;
    for (int row = 0; row < frame_->height; ++row) {
        // A stored row can be longer than the picture is wide, so rows are stepped by linesize and
        // cut to the width.
        const uint8_t* line = frame_->data[0] + static_cast<std::ptrdiff_t>(row) * frame_->linesize[0];
        picture.luma.insert(picture.luma.end(), line, line + frame_->width);
    }
    av_frame_unref(frame_);
    return picture;
}
