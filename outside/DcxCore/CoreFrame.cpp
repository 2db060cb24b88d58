/*
 * Holds one decoded picture and publishes plane pointers to it in the caller's record. take()
 * moves the picture into decoded_ and, for other layouts than 8-bit 4:2:0, scales it into
 * converted_. The record owns no pixels: its pointers lead into one of these two frames, so
 * clear() resets them together with decoded_.
 */
#include "CoreFrame.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

// Either allocation can fail; allocated() must be checked before the object is used.
CoreFrame::CoreFrame() : DcxPrivate{Kind::frame}, decoded_(av_frame_alloc()), converted_(av_frame_alloc()) {}

CoreFrame::~CoreFrame() {
    sws_freeContext(scaler_);
    av_frame_free(&converted_);
    av_frame_free(&decoded_);
}

void CoreFrame::clear(DcxFrame& record) {
    av_frame_unref(decoded_);
    for (int plane = 0; plane < 3; ++plane) {
        record.data[plane] = nullptr;
        record.linesize[plane] = 0;
    }
    record.keyFrame = 0;
}

bool CoreFrame::isPlanar420(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

bool CoreFrame::take(AVFrame* picture, DcxFrame& record) {
    // av_frame_move_ref needs an empty target, or the old buffers would leak. It also leaves the
    // record empty if the conversion fails.
    clear(record);
    av_frame_move_ref(decoded_, picture);
    const AVFrame* planar = decoded_;
    if (!isPlanar420(decoded_->format)) {
        if (!convertToPlanar420()) {
            return false;
        }
        planar = converted_;
    }
    for (int plane = 0; plane < 3; ++plane) {
        record.data[plane] = planar->data[plane];
        record.linesize[plane] = planar->linesize[plane];
    }
    // Read from decoded_ because scaling fills only the pixels of converted_.
    record.keyFrame = decoded_->key_frame;
    return true;
}

// Streams in 4:2:2, 4:4:4 or with more than 8 bits per sample still reach the caller as 8-bit 4:2:0, converted
// the way ffmpeg converts them by default.
bool CoreFrame::convertToPlanar420() {
    const int width = decoded_->width;
    const int height = decoded_->height;
    // The buffer is reused while the size stays the same. The data test forces a new attempt after
    // a failed allocation, when the size may already match.
    if (converted_->width != width || converted_->height != height || !converted_->data[0]) {
        av_frame_unref(converted_);
        converted_->format = AV_PIX_FMT_YUV420P;
        converted_->width = width;
        converted_->height = height;
        if (av_frame_get_buffer(converted_, 0) < 0) {
            return false;
        }
    }
    scaler_ = sws_getCachedContext(scaler_, width, height, static_cast<AVPixelFormat>(decoded_->format),
                                   width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler_) {
        return false;
    }
    return sws_scale(scaler_, decoded_->data, decoded_->linesize, 0, height, converted_->data,
                     converted_->linesize) == height;
}
