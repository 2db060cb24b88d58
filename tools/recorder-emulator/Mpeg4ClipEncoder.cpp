/*
 * Compresses a list of RGB pictures into one self-contained MPEG-4 clip with libavcodec. encode()
 * opens a context, converts each picture into one reused YUV frame, sends it and drains the
 * packets at once, then flushes the encoder. A failed step gives an empty clip, not a shortened
 * one.
 */
#include "Mpeg4ClipEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <memory>

#include "FrameHeaderWriter.h"
#include "Yuv420Converter.h"

namespace emulator {

namespace {

struct ContextFreer {
    // The libavcodec call wants the pointer's address and sets the pointer to null; here that
    // touches only this copy.
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Context = std::unique_ptr<AVCodecContext, ContextFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

// A fresh encoder per clip, so that every clip starts with an I picture and its stream headers.
Context openMpeg4Encoder(const VideoFormat& format, int clipLength) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (codec == nullptr)
        return nullptr;
    Context context(avcodec_alloc_context3(codec));
    if (!context)
        return nullptr;
    context->width = format.width;
    context->height = format.height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, format.framesPerSecond};
    context->framerate = AVRational{format.framesPerSecond, 1};
    context->gop_size = clipLength;
    // Without B pictures the packets come out in the order of the pictures.
    context->max_b_frames = 0;
    context->thread_count = 1;
    context->flags |= AV_CODEC_FLAG_QSCALE;
    // Together with the flag above this fixes the quantiser; the value is in lambda units, 4 x 118
    // = 472.
    context->global_quality = FF_QP2LAMBDA * Mpeg4ClipEncoder::kQuantiser;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

Frame makeInputFrame(const VideoFormat& format) {
    Frame frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = format.width;
    frame->height = format.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    return frame;
}

// Takes every packet the encoder has ready; false on an encoder error.
bool drain(AVCodecContext& context, AVPacket& packet, std::vector<ClipFrame>& clip) {
    for (;;) {
        const int result = avcodec_receive_packet(&context, &packet);
        // The first means that the encoder wants more input, the second that the flush is
        // complete; both are ordinary ends.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        clip.push_back({std::vector<uint8_t>(packet.data, packet.data + packet.size),
                        (packet.flags & AV_PKT_FLAG_KEY) != 0});
        av_packet_unref(&packet);
    }
}

} // namespace

uint32_t Mpeg4ClipEncoder::fourCC() const {
    return FrameHeaderWriter::fourCC("XVID");
}

std::vector<ClipFrame> Mpeg4ClipEncoder::encode(const std::vector<std::vector<uint8_t>>& pictures) {
    const Yuv420Converter converter(format_.width, format_.height);
    Context context = openMpeg4Encoder(format_, static_cast<int>(pictures.size()));
    Frame input = makeInputFrame(format_);
    Packet packet(av_packet_alloc());
    if (!context || !input || !packet)
        return {};
    std::vector<ClipFrame> clip;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        // The encoder may still refer to the buffer of the last picture; in that case this gives
        // the frame a new one.
        if (av_frame_make_writable(input.get()) < 0 ||
            !converter.convert(pictures[index], input->data, input->linesize))
            return {};
        input->pts = static_cast<int64_t>(index);
        input->quality = context->global_quality;
        input->pict_type = index == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(context.get(), input.get()) < 0 || !drain(*context, *packet, clip))
            return {};
    }
    // A null frame starts the flush, which hands out packets still held back.
    if (avcodec_send_frame(context.get(), nullptr) < 0 || !drain(*context, *packet, clip))
        return {};
    // Also refuses an empty list of pictures, for which clip.front() must not be read.
    if (clip.size() != pictures.size() || clip.empty() || !clip.front().key)
        return {};
    return clip;
}

} // namespace emulator
