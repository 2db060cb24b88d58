// Recorded-media playback end to end: 8 streams of the recorder emulator's recording, 640x480 H.264 at 25
// frames per second on loopback, flags 0xA07 (decoded to YUY2, handed over by the playback callback thread)
// at speed 0 for 20 seconds, into a callback that only counts. Reports frames delivered against frames due,
// the largest lateness of a frame against its stream's play clock (of all frames, and of those due after the
// first second, when the start of the 8 streams on the one delivery thread is over), and the process's CPU
// seconds per delivered frame beside decoding the same access units to YUY2 with libavcodec and libswscale
// directly in the same run. The lateness of each stream's first frame is printed too: it shows what the start
// of the streams costs. Meant to run pinned to two cores: taskset -c 0,1 bin/playback_bench
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchRecorder.h"
#include "CpuTime.h"
#include "QuorSDK.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using benchcpu::processCpuSeconds;
using benchcpu::threadCpuSeconds;

constexpr int kStreams = 8;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFramesPerSecond = 25;
constexpr int kSeconds = 20;
constexpr int kRecordedBefore = 300;
constexpr uint32_t kClientFlags = 0xA07;

uint32_t fourCC(const char* text) {
    uint32_t value = 0;
    std::memcpy(&value, text, sizeof value);
    return value;
}

int64_t unixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One H.264 camera: the 8 streams play its recording side by side, so that the emulator encodes one clip.
// Its recorder records the camera from ten minutes before it started.
std::vector<std::string> emulatorOptions() {
    return {"--cameras", "1", "--codec", "0=h264", "--video",
            std::to_string(kWidth) + "x" + std::to_string(kHeight) + "@" + std::to_string(kFramesPerSecond),
            "--lifetime", "600", "--recording-start", std::to_string(unixSeconds() - 600)};
}

// One playback stream's deliveries and its play clock.
struct Stream {
    std::atomic<long> frames{0};
    std::atomic<long> wrong{0};
    std::atomic<int64_t> latestMicroseconds{0};
    // The same for frames due after the first second, once every stream has started.
    std::atomic<int64_t> latestSteadyMicroseconds{0};
    // The lateness of the stream's first frame; -1 until it came.
    std::atomic<int64_t> firstMicroseconds{-1};
    Clock::time_point started;
    int64_t firstSecond = 0;
    std::mutex capturedMutex;
    std::vector<Bytes> captured;
};

constexpr int64_t kStartMicroseconds = 1000000;

void noteLateness(std::atomic<int64_t>& latest, int64_t lateness) {
    int64_t seen = latest.load();
    while (lateness > seen && !latest.compare_exchange_weak(seen, lateness)) {
    }
}

// Counts, and notes how late the frame is against the play clock that started at play.
int32_t countFrame(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    auto* stream = static_cast<Stream*>(userData);
    const KyvFrameData& frame = record->header;
    if (frame.frameType != KYV_FRAME_TYPE_KEY && frame.frameType != KYV_FRAME_TYPE_PREDICTED)
        return 0;
    if (frame.fourCC != fourCC("YUY2") || frame.dataSize != uint32_t(kWidth * kHeight * 2))
        ++stream->wrong;
    const int64_t due = (int64_t(frame.time.high) - stream->firstSecond) * 1000000 + frame.time.low;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - stream->started).count();
    noteLateness(stream->latestMicroseconds, now - due);
    int64_t none = -1;
    stream->firstMicroseconds.compare_exchange_strong(none, now - due);
    if (due >= kStartMicroseconds)
        noteLateness(stream->latestSteadyMicroseconds, now - due);
    if (due < int64_t(kSeconds) * 1000000)
        ++stream->frames;
    return 0;
}

// Keeps the undecoded access units of one second.
int32_t captureFrame(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    auto* stream = static_cast<Stream*>(userData);
    const KyvFrameData& frame = record->header;
    if ((frame.frameType != KYV_FRAME_TYPE_KEY && frame.frameType != KYV_FRAME_TYPE_PREDICTED) || frame.data == nullptr)
        return 0;
    std::lock_guard lock(stream->capturedMutex);
    const auto* bytes = static_cast<const uint8_t*>(frame.data);
    if (stream->captured.size() < size_t(kFramesPerSecond))
        stream->captured.emplace_back(bytes, bytes + frame.dataSize);
    return 0;
}

// A playback service with one stream per entry of `streams`, all of camera 0 over the same recorded seconds.
struct Playback {
    KyvHandle device;
    KyvHandle service = nullptr;
    std::vector<KyvPlaybackInfo> infos;

    Playback(KyvHandle device, KyvPlaybackMediaCallback callback, std::vector<Stream>& streams, int seconds,
             uint32_t flags)
        : device(device), infos(streams.size()) {
        kyvOpenService(&service, device, 2, nullptr);
        kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK, reinterpret_cast<intptr_t>(callback), 0);
        const int64_t begin = unixSeconds() - kRecordedBefore;
        for (size_t index = 0; index < infos.size(); ++index) {
            KyvPlaybackInfo& info = infos[index];
            info.cameraId = 0;
            std::snprintf(info.path, sizeof info.path, "/tmp");
            info.beginTime = KyvTime{KYV_TIME_LINUX, uint32_t(begin), 0};
            info.endTime = KyvTime{KYV_TIME_LINUX, uint32_t(begin + seconds), 0};
            info.gopCount = 10;
            info.userData = &streams[index];
            info.flags = flags;
            info.outputFormat = fourCC("YUY2");
            streams[index].firstSecond = begin;
        }
        kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, intptr_t(infos.size()),
                   reinterpret_cast<intptr_t>(infos.data()));
    }
    void play(std::vector<Stream>& streams) {
        for (size_t index = 0; index < infos.size(); ++index) {
            streams[index].started = Clock::now();
            kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, reinterpret_cast<intptr_t>(infos[index].streamHandle), 0);
        }
    }
    ~Playback() {
        kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, intptr_t(infos.size()),
                   reinterpret_cast<intptr_t>(infos.data()));
        kyvCloseService(device, service);
    }
};

double referenceCpuPerFrame = 0;

std::vector<Bytes> captureOneSecond(KyvHandle device) {
    std::vector<Stream> streams(1);
    Playback capture(device, captureFrame, streams, 2, 0);
    capture.play(streams);
    const auto end = Clock::now() + std::chrono::seconds(30);
    for (;;) {
        {
            std::lock_guard lock(streams[0].capturedMutex);
            if (streams[0].captured.size() >= size_t(kFramesPerSecond) || Clock::now() > end)
                return streams[0].captured;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// libavcodec and libswscale alone on the access units the recorder sends, on this thread.
void LibavcodecDecode(benchmark::State& state) {
    if (benchrecorder::current()->device == nullptr) {
        state.SkipWithError("no recorder");
        return;
    }
    const std::vector<Bytes> units = captureOneSecond(benchrecorder::current()->device);
    if (units.size() < size_t(kFramesPerSecond)) {
        state.SkipWithError("no access units captured");
        return;
    }
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->thread_count = 1;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    SwsContext* scale = nullptr;
    Bytes yuy2(size_t(kWidth) * kHeight * 2);
    uint8_t* out[1] = {yuy2.data()};
    const int outStride[1] = {kWidth * 2};
    size_t next = 0;
    long decoded = 0;
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state) {
        // The GOP over and over, from its key frame.
        const Bytes& unit = units[next++ % units.size()];
        packet->data = const_cast<uint8_t*>(unit.data());
        packet->size = int(unit.size());
        if (avcodec_send_packet(context, packet) < 0 || avcodec_receive_frame(context, picture) < 0)
            continue;
        scale = sws_getCachedContext(scale, picture->width, picture->height, AVPixelFormat(picture->format), kWidth,
                                     kHeight, AV_PIX_FMT_YUYV422, SWS_BILINEAR, nullptr, nullptr, nullptr);
        sws_scale(scale, picture->data, picture->linesize, 0, picture->height, out, outStride);
        benchmark::DoNotOptimize(yuy2.data());
        ++decoded;
    }
    referenceCpuPerFrame = (threadCpuSeconds() - cpuStart) / double(decoded > 0 ? decoded : 1);
    state.counters["cpu_ms_per_frame"] = referenceCpuPerFrame * 1e3;
    sws_freeContext(scale);
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}

// The SDK: 8 playback streams with the clients' flags into a counting callback.
void SdkPlayback(benchmark::State& state) {
    if (benchrecorder::current()->device == nullptr) {
        state.SkipWithError("no recorder");
        return;
    }
    for (auto _ : state) {
        std::vector<Stream> streams(kStreams);
        Playback playback(benchrecorder::current()->device, countFrame, streams, kSeconds + 2, kClientFlags);
        const double cpuBefore = processCpuSeconds();
        playback.play(streams);
        std::this_thread::sleep_for(std::chrono::seconds(kSeconds + 1));
        const double cpu = processCpuSeconds() - cpuBefore;
        long delivered = 0;
        long wrong = 0;
        int64_t latest = 0;
        int64_t latestSteady = 0;
        int64_t latestFirst = 0;
        std::printf("first frame late (ms):");
        for (Stream& stream : streams) {
            std::printf(" %.1f", double(stream.firstMicroseconds.load()) / 1e3);
            latestFirst = std::max(latestFirst, stream.firstMicroseconds.load());
            delivered += stream.frames.load();
            wrong += stream.wrong.load();
            latest = std::max(latest, stream.latestMicroseconds.load());
            latestSteady = std::max(latestSteady, stream.latestSteadyMicroseconds.load());
        }
        std::printf("\n");
        const long due = long(kStreams) * kSeconds * kFramesPerSecond;
        const double cpuPerFrame = cpu / double(delivered > 0 ? delivered : 1);
        state.counters["frames_due"] = double(due);
        state.counters["frames_delivered"] = double(delivered);
        state.counters["latest_ms"] = double(latest) / 1e3;
        state.counters["latest_after_1s_ms"] = double(latestSteady) / 1e3;
        state.counters["latest_first_frame_ms"] = double(latestFirst) / 1e3;
        state.counters["cpu_ms_per_frame"] = cpuPerFrame * 1e3;
        state.counters["wrong_pictures"] = double(wrong);
        if (referenceCpuPerFrame > 0)
            state.counters["cpu_vs_libavcodec"] = cpuPerFrame / referenceCpuPerFrame;
        std::printf("frames due %ld, delivered %ld, latest %.1f ms (%.1f ms after the first second), CPU %.3f s = "
                    "%.3f ms per delivered frame",
                    due, delivered, double(latest) / 1e3, double(latestSteady) / 1e3, cpu, cpuPerFrame * 1e3);
        if (referenceCpuPerFrame > 0)
            std::printf(", libavcodec alone %.3f ms per frame, ratio %.2f", referenceCpuPerFrame * 1e3,
                        cpuPerFrame / referenceCpuPerFrame);
        std::printf("\n");
    }
}

BENCHMARK(LibavcodecDecode)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(SdkPlayback)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchrecorder::runBenchmarks(argc, argv, emulatorOptions());
}
