#include "MjpegPictureEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace clipwriter {

namespace {

// A fixed quantiser: each picture is coded on its own, so there is no rate to control.
constexpr int kQuantiser = 3;

} // namespace

MjpegPictureEncoder::~MjpegPictureEncoder() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    sws_freeContext(scaler_);
    avcodec_free_context(&context_);
}

bool MjpegPictureEncoder::open(int width, int height) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (codec == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    context_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (context_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
        return false;
    }
    context_->width = width;
    context_->height = height;
    context_->pix_fmt = AV_PIX_FMT_YUVJ420P;
    // The real rate is known only when the clip is finished; the pictures do not depend on it.
    context_->time_base = AVRational{1, 25};
    context_->flags |= AV_CODEC_FLAG_QSCALE;
    context_->global_quality = FF_QP2LAMBDA * kQuantiser;
    if (avcodec_open2(context_, codec, nullptr) < 0) {
        return false;
    }
    frame_->format = AV_PIX_FMT_YUVJ420P;
    frame_->width = width;
    frame_->height = height;
    frame_->quality = context_->global_quality;
    if (av_frame_get_buffer(frame_, 0) < 0) {
        return false;
    }
    // Full-range 4:2:0 as JPEG stores it; the scaler names that layout by its range.
    scaler_ = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV420P, SWS_POINT,
                             nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
        return false;
    }
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(scaler_, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
    width_ = width;
    height_ = height;
    return true;
}

bool MjpegPictureEncoder::encode(const unsigned char* picture, QByteArray& jpeg) {
    if (scaler_ == nullptr || picture == nullptr || av_frame_make_writable(frame_) < 0) {
        return false;
    }
    // The last row first with a negative stride: the picture comes out upright.
    const int stride = width_ * 4;
    const uint8_t* rows[1] = {picture + static_cast<ptrdiff_t>(stride) * (height_ - 1)};
    const int strides[1] = {-stride};
    sws_scale(scaler_, rows, strides, 0, height_, frame_->data, frame_->linesize);
    frame_->pts = pictureNumber_++;
    if (avcodec_send_frame(context_, frame_) < 0 || avcodec_receive_packet(context_, packet_) < 0) {
        return false;
    }
    jpeg = QByteArray(reinterpret_cast<const char*>(packet_->data), packet_->size);
    av_packet_unref(packet_);
    return true;
}

bool MjpegPictureEncoder::copyParameters(AVCodecParameters* parameters) const {
    return context_ != nullptr && avcodec_parameters_from_context(parameters, context_) >= 0;
}

} // namespace clipwriter
