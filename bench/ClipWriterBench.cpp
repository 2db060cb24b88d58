// The clip writer library on 1000 pictures of 704 x 480 (create, 1000 frames, finish at 25 frames a second),
// against the same pictures converted with libswscale, encoded with libavcodec's MJPEG encoder at the same
// quantiser and muxed into an AVI file with libavformat directly, in the same run.
// Run: bin/clip_writer_bench (target: the library at most 1.3x the direct path's wall time).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "ClipWriterLib.h"

namespace {

constexpr int kWidth = 704;
constexpr int kHeight = 480;
constexpr int kPictures = 1000;
constexpr int kRate = 25;
constexpr int kQuantiser = 3;

// A diagonal grey ramp with four equal bytes per pixel: pixel index plus row, modulo 256. Byte
// 2816, the first of row 1, gets 704 + 1 = 705, which wraps to 193.
std::vector<uint8_t> benchPicture() {
    std::vector<uint8_t> picture(static_cast<size_t>(kWidth) * kHeight * 4);
    for (size_t at = 0; at < picture.size(); ++at) {
        picture[at] = static_cast<uint8_t>((at / 4 + at / (kWidth * 4)) & 0xFF);
    }
    return picture;
}

// The process id keeps simultaneous runs apart, and the name keeps the two sides of one run apart.
std::string clipPath(const char* name) {
    return "/tmp/clip_writer_bench_" + std::to_string(getpid()) + "_" + name + ".avi";
}

void throughTheLibrary(benchmark::State& state) {
    std::vector<uint8_t> picture = benchPicture();
    const std::string path = clipPath("library");
    // Widens the path byte by byte, which is right only while the path is plain ASCII.
    std::u16string text(path.begin(), path.end());
    for (auto _ : state) {
        // Creating and finishing the clip are inside the timed loop, as they are in the direct
        // path. The frame rate is passed only with the finishing call.
        newAVIObject();
        createAVI(reinterpret_cast<unsigned short*>(text.data()), static_cast<int>(text.size()), kWidth, kHeight, 0,
                  0, 0);
        for (int index = 0; index < kPictures; ++index) {
            addFrame(picture.data());
        }
        deleteAVIObject(kRate);
    }
    unlink(path.c_str());
}

void directly(benchmark::State& state) {
    const std::vector<uint8_t> picture = benchPicture();
    const std::string path = clipPath("direct");
    for (auto _ : state) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        context->width = kWidth;
        context->height = kHeight;
        context->pix_fmt = AV_PIX_FMT_YUVJ420P;
        // One tick is one picture, so the plain index serves as timestamp: picture 50 is at 2 s.
        context->time_base = AVRational{1, kRate};
        context->flags |= AV_CODEC_FLAG_QSCALE;
        // The flag above selects a fixed quantiser, and libavcodec expects it in lambda units: 118
        // * 3 = 354. The value is repeated on the frame below, where the encoder reads it per
        // picture.
        context->global_quality = FF_QP2LAMBDA * kQuantiser;
        avcodec_open2(context, codec, nullptr);
        AVFormatContext* format = nullptr;
        avformat_alloc_output_context2(&format, nullptr, "avi", path.c_str());
        AVStream* stream = avformat_new_stream(format, nullptr);
        avcodec_parameters_from_context(stream->codecpar, context);
        stream->time_base = context->time_base;
        avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (avformat_write_header(format, nullptr) < 0) {
            state.SkipWithError("header");
            break;
        }
        SwsContext* scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR0, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                            SWS_POINT, nullptr, nullptr, nullptr);
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
        // The two 1s select full range for source and target. The target must be full range
        // because the encoder was opened with YUVJ420P, while the scaler was made for plain
        // YUV420P.
        sws_setColorspaceDetails(scaler, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
        AVFrame* frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_YUVJ420P;
        frame->width = kWidth;
        frame->height = kHeight;
        frame->quality = context->global_quality;
        av_frame_get_buffer(frame, 0);
        AVPacket* packet = av_packet_alloc();
        // Starts at the last row, byte 2816 * 479 = 1348864, and walks upwards with a negative
        // stride, so the picture is flipped vertically while it is converted.
        const uint8_t* rows[1] = {picture.data() + static_cast<ptrdiff_t>(kWidth) * 4 * (kHeight - 1)};
        const int strides[1] = {-kWidth * 4};
        for (int index = 0; index < kPictures; ++index) {
            // The encoder may still hold a reference to the buffer of the previous picture. In
            // that case this gives the frame a new buffer before it is overwritten.
            av_frame_make_writable(frame);
            sws_scale(scaler, rows, strides, 0, kHeight, frame->data, frame->linesize);
            frame->pts = index;
            avcodec_send_frame(context, frame);
            while (avcodec_receive_packet(context, packet) == 0) {
                packet->stream_index = stream->index;
                // Writing the header may have changed the stream's time base, so timestamps are
                // converted from the encoder's.
                av_packet_rescale_ts(packet, context->time_base, stream->time_base);
                av_interleaved_write_frame(format, packet);
            }
        }
        // The trailer completes the AVI file and still needs the open output. Freeing the format
        // context does not close that output, so it is closed in between.
        av_write_trailer(format);
        avio_closep(&format->pb);
        avformat_free_context(format);
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scaler);
        avcodec_free_context(&context);
    }
    unlink(path.c_str());
}

} // namespace

// One iteration is a whole clip of 1000 pictures. Wall time is used because work done on encoder
// threads would not show in the main thread's CPU time.
BENCHMARK(throughTheLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(directly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
