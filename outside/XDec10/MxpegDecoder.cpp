/*
 * Turns MxPEG packets into YUY2 pictures through libavcodec. A decoder from create goes through
 * decode once per packet: receivePicture pads the input and fetches a frame, Yuy2Packer checks and
 * packs it, and masks are drawn into the packed picture. The libavcodec context carries picture
 * state between packets, so they must arrive in stream order. The returned picture stays the
 * decoder's own and is overwritten or freed by later calls.
 */
#include "MxpegDecoder.h"

#include <cstring>
#include <new>

#include "MaskBlanking.h"
#include "Yuy2Packer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace xdec {

MxpegDecoder* MxpegDecoder::create(DecoderInitInfo* info) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MXPEG);
    if (codec == nullptr) {
        if (info)
            info->status = DECODER_STATUS_CODEC_MISSING;
        return nullptr;
    }
    MxpegDecoder* decoder = new (std::nothrow) MxpegDecoder;
    // The chain stops at the first failed allocation; the members not reached stay null, which the
    // destructor accepts, so one delete cleans up after every failure.
    bool ready = decoder && (decoder->context_ = avcodec_alloc_context3(codec)) &&
                 (decoder->packet_ = av_packet_alloc()) && (decoder->frame_ = av_frame_alloc());
    if (ready) {
        // Frame threading would delay pictures, while receivePicture expects one for the packet
        // just sent.
        decoder->context_->thread_count = 1;
        ready = avcodec_open2(decoder->context_, codec, nullptr) == 0;
    }
    if (!ready) {
        delete decoder;
        decoder = nullptr;
    }
    if (info)
        info->status = ready ? DECODER_STATUS_OK : DECODER_STATUS_FAILURE;
    return decoder;
}

MxpegDecoder::~MxpegDecoder() {
    avcodec_free_context(&context_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
}

bool MxpegDecoder::receivePicture(const uint8_t* data, int32_t length) {
    // libavcodec reads a little past the end of a packet; the padding must be there and zero.
    size_t padded = size_t(length) + AV_INPUT_BUFFER_PADDING_SIZE;
    if (paddedInput_.size() < padded)
        paddedInput_.resize(padded);
    std::memcpy(paddedInput_.data(), data, size_t(length));
    // Cleared for each packet, since the buffer never shrinks and may hold bytes of a longer
    // earlier packet here.
    std::memset(paddedInput_.data() + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    packet_->data = paddedInput_.data();
    packet_->size = length;
    av_frame_unref(frame_);
    if (avcodec_send_packet(context_, packet_) < 0)
        return false;
    return avcodec_receive_frame(context_, frame_) == 0;
}

// Grows only; the old picture goes first, so that a failed growth leaves no stale buffer behind.
void MxpegDecoder::reservePicture(size_t size) {
    if (picture_.size() >= size)
        return;
    std::vector<uint8_t>().swap(picture_);
    picture_.resize(size);
}

uint8_t* MxpegDecoder::decode(const uint8_t* data, int32_t length, DecoderFrameInfo& info) {
    try {
        if (data == nullptr || length <= 0 || !receivePicture(data, length) ||
            !Yuy2Packer::canPack(*frame_)) {
            info.status = DECODER_STATUS_FAILURE;
            return nullptr;
        }
        // Two bytes a pixel, counted in size_t: 640 x 480 needs 614400 bytes.
        reservePicture(size_t(frame_->width) * frame_->height * 2);
    } catch (const std::bad_alloc&) {
        info.status = DECODER_STATUS_NO_MEMORY;
        return nullptr;
    }
    Yuy2Packer::pack(*frame_, picture_.data(), (info.flags & DECODE_BOTTOM_UP) != 0);
    // With a grid mask the record's width and height still hold its columns and rows here.
    Quor::applyMasks(picture_.data(), frame_->width, frame_->height, info, info.width, info.height);
    info.width = frame_->width;
    info.height = frame_->height;
    info.status = DECODER_STATUS_OK;
    return picture_.data();
}

} // namespace xdec
