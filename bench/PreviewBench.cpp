// Live preview end to end: 36 cameras of the recorder emulator, 640x480 Motion-JPEG at 25 frames per second
// on loopback, every stream decoded to YUY2 by the SDK and delivered to a callback that only counts. Reports
// frames delivered against frames sent and the SDK process's CPU seconds per delivered frame, and, in the
// same run, the CPU time of decoding the same frames directly with libjpeg-turbo (to planar YUV, then packed
// to YUY2). Meant to run pinned to two cores: taskset -c 0,1 bin/preview_bench
// Beside it, while those streams run: the gaps between the pictures of one paced stream (a frame pool of
// 15 or more decodes by the frames' times, 40 ms apart at 25 frames per second), and how long a video
// pause or resume call (option 10) takes.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CpuTime.h"
#include "BenchRecorder.h"
#include "QuorSDK.h"
#include "Yuy2Packer.h"

namespace {

using benchcpu::processCpuSeconds;
using benchcpu::threadCpuSeconds;

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kCameras = 36;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFramesPerSecond = 25;
constexpr auto kWarmUp = std::chrono::seconds(5);
constexpr auto kWindow = std::chrono::seconds(20);
constexpr uint32_t kYuy2 = uint32_t('Y') | uint32_t('U') << 8 | uint32_t('Y') << 16 | uint32_t('2') << 24;

std::atomic<long> delivered{0};
std::atomic<long> wrongPictures{0};
std::mutex capturedMutex;
std::vector<Bytes> captured;

void countPicture(KyvHandle, KyvUserDefinedData, KyvFrameData* frame) {
    if (frame->fourCC != kYuy2 || frame->dataSize != uint32_t(kWidth * kHeight * 2))
        ++wrongPictures;
    ++delivered;
}

// Keeps the compressed frames of one camera for the reference decode.
void captureFrame(KyvHandle, KyvUserDefinedData, KyvFrameData* frame) {
    std::lock_guard lock(capturedMutex);
    if (captured.size() < size_t(kFramesPerSecond) && frame->data != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(frame->data);
        captured.emplace_back(bytes, bytes + frame->dataSize);
    }
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Decoding streams of cameras 0 to `cameras` - 1.
std::vector<KyvPreviewInfo> streamsOfCameras(int cameras, int32_t decodeMode) {
    std::vector<KyvPreviewInfo> streams(static_cast<size_t>(cameras));
    for (int i = 0; i < cameras; ++i) {
        streams[size_t(i)].cameraUid = i;
        streams[size_t(i)].decodeMode = decodeMode;
    }
    return streams;
}

// Starts and stops streams of one preview service.
struct Preview {
    KyvHandle device;
    KyvHandle service = nullptr;
    std::vector<KyvPreviewInfo> streams;

    Preview(KyvHandle device, KyvPreviewFrameCallback callback, std::vector<KyvPreviewInfo> started)
        : device(device), streams(std::move(started)) {
        kyvOpenService(&service, device, 1, nullptr);
        kyvControl(service, 3, reinterpret_cast<intptr_t>(callback), 0);
        kyvControl(service, 6, static_cast<intptr_t>(streams.size()),
                   reinterpret_cast<intptr_t>(streams.data()));
    }
    ~Preview() {
        kyvControl(service, 7, static_cast<intptr_t>(streams.size()),
                   reinterpret_cast<intptr_t>(streams.data()));
        kyvCloseService(device, service);
    }
};

benchrecorder::Recorder& recorder() {
    return *benchrecorder::current();
}

double referenceCpuPerFrame = 0;

// libjpeg-turbo alone on the frames the emulator sends, on this thread.
void TurboJpegDecode(benchmark::State& state) {
    benchrecorder::Recorder& r = recorder();
    if (r.device == nullptr) {
        state.SkipWithError("no recorder");
        return;
    }
    {
        Preview capture(r.device, captureFrame, streamsOfCameras(1, KYV_PREVIEW_DECODE_NONE));
        waitUntil(
            [] {
                std::lock_guard lock(capturedMutex);
                return captured.size() >= size_t(kFramesPerSecond);
            },
            std::chrono::seconds(30));
    }
    std::vector<Bytes> frames;
    {
        std::lock_guard lock(capturedMutex);
        frames = captured;
    }
    if (frames.empty()) {
        state.SkipWithError("no frames captured");
        return;
    }
    tjhandle decompressor = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decompressor, frames[0].data(), frames[0].size(), &width, &height, &subsampling,
                            &colourspace) != 0 ||
        width != kWidth || height != kHeight || subsampling == TJSAMP_GRAY) {
        tjDestroy(decompressor);
        state.SkipWithError("unexpected frames");
        return;
    }
    // The recorder's chroma: as many rows as luma rows, or half as many.
    const int chromaWidth = tjPlaneWidth(1, kWidth, subsampling);
    const int chromaHeight = tjPlaneHeight(1, kHeight, subsampling);
    const int rowsPerChromaRow = kHeight / chromaHeight;
    const int chromaShift = chromaWidth < kWidth ? 1 : 0;
    Bytes y(size_t(kWidth) * kHeight), cb(size_t(chromaWidth) * chromaHeight), cr(cb.size()),
        yuy2(size_t(kWidth) * kHeight * 2);
    unsigned char* planes[3] = {y.data(), cb.data(), cr.data()};
    int strides[3] = {kWidth, chromaWidth, chromaWidth};
    size_t next = 0;
    long decoded = 0;
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state) {
        const Bytes& jpeg = frames[next++ % frames.size()];
        if (tjDecompressToYUVPlanes(decompressor, jpeg.data(), jpeg.size(), planes, kWidth, strides, kHeight,
                                    0) != 0) {
            state.SkipWithError(tjGetErrorStr2(decompressor));
            break;
        }
        for (int row = 0; row < kHeight; ++row) {
            Quor::JpegRow samples;
            samples.y = y.data() + size_t(row) * kWidth;
            samples.cb = cb.data() + size_t(row / rowsPerChromaRow) * chromaWidth;
            samples.cr = cr.data() + size_t(row / rowsPerChromaRow) * chromaWidth;
            samples.chromaShift = chromaShift;
            Quor::packYuy2Row(yuy2.data() + size_t(row) * kWidth * 2, kWidth, samples);
        }
        benchmark::DoNotOptimize(yuy2.data());
        ++decoded;
    }
    tjDestroy(decompressor);
    referenceCpuPerFrame = (threadCpuSeconds() - cpuStart) / double(decoded > 0 ? decoded : 1);
    state.counters["cpu_ms_per_frame"] = referenceCpuPerFrame * 1e3;
}

// The SDK: 36 decoding streams into a counting callback.
void SdkPreview(benchmark::State& state) {
    benchrecorder::Recorder& r = recorder();
    if (r.device == nullptr) {
        state.SkipWithError("no recorder");
        return;
    }
    for (auto _ : state) {
        Preview preview(r.device, countPicture, streamsOfCameras(kCameras, KYV_PREVIEW_DECODE_VIDEO));
        std::this_thread::sleep_for(kWarmUp);
        const long sentBefore = r.emulator.stateValue("frames");
        const long deliveredBefore = delivered.load();
        const double cpuBefore = processCpuSeconds();
        std::this_thread::sleep_for(kWindow);
        const long sent = r.emulator.stateValue("frames") - sentBefore;
        const long got = delivered.load() - deliveredBefore;
        const double cpu = processCpuSeconds() - cpuBefore;
        const double cpuPerFrame = cpu / double(got > 0 ? got : 1);
        state.counters["frames_sent"] = double(sent);
        state.counters["frames_delivered"] = double(got);
        state.counters["delivered_per_sent"] = double(got) / double(sent > 0 ? sent : 1);
        state.counters["cpu_ms_per_frame"] = cpuPerFrame * 1e3;
        state.counters["wrong_pictures"] = double(wrongPictures.load());
        if (referenceCpuPerFrame > 0)
            state.counters["cpu_vs_turbojpeg"] = cpuPerFrame / referenceCpuPerFrame;
        std::printf("frames sent %ld, delivered %ld (%.4f), CPU %.3f s = %.3f ms per delivered frame", sent,
                    got, double(got) / double(sent > 0 ? sent : 1), cpu, cpuPerFrame * 1e3);
        if (referenceCpuPerFrame > 0)
            std::printf(", libjpeg-turbo alone %.3f ms per frame, ratio %.2f", referenceCpuPerFrame * 1e3,
                        cpuPerFrame / referenceCpuPerFrame);
        std::printf("\n");
    }
}

std::mutex pacedMutex;
std::vector<Clock::time_point> pacedArrivals;

void recordPacedPicture(KyvHandle, KyvUserDefinedData, KyvFrameData*) {
    std::lock_guard lock(pacedMutex);
    pacedArrivals.push_back(Clock::now());
}

double medianMilliseconds(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// One stream with a frame pool of 20 among the 36 busy ones: the median gap between its pictures.
void PacedPictureGap(benchmark::State& state) {
    benchrecorder::Recorder& r = recorder();
    if (r.device == nullptr) {
        state.SkipWithError("no recorder");
        return;
    }
    for (auto _ : state) {
        Preview busy(r.device, countPicture, streamsOfCameras(kCameras - 1, KYV_PREVIEW_DECODE_VIDEO));
        std::vector<KyvPreviewInfo> pacedStream = streamsOfCameras(1, KYV_PREVIEW_DECODE_VIDEO);
        pacedStream[0].frameBufferCount = 20;
        Preview paced(r.device, recordPacedPicture, pacedStream);
        std::this_thread::sleep_for(kWarmUp);
        {
            std::lock_guard lock(pacedMutex);
            pacedArrivals.clear();
        }
        std::this_thread::sleep_for(kWindow);
        std::vector<double> gaps;
        {
            std::lock_guard lock(pacedMutex);
            for (size_t i = 1; i < pacedArrivals.size(); ++i)
                gaps.push_back(
                    std::chrono::duration<double, std::milli>(pacedArrivals[i] - pacedArrivals[i - 1])
                        .count());
        }
        const double median = medianMilliseconds(gaps);
        state.counters["pictures"] = double(gaps.size() + 1);
        state.counters["median_gap_ms"] = median;
        std::printf("paced stream: %zu pictures, median gap %.1f ms (frames %.1f ms apart)\n",
                    gaps.size() + 1, median, 1000.0 / kFramesPerSecond);
    }
}

// Option 10 on a running stream among the 36: pause, then resume, 50 times; the median and the longest call.
void VideoPauseCall(benchmark::State& state) {
    benchrecorder::Recorder& r = recorder();
    if (r.device == nullptr) {
        state.SkipWithError("no recorder");
        return;
    }
    for (auto _ : state) {
        Preview preview(r.device, countPicture, streamsOfCameras(kCameras, KYV_PREVIEW_DECODE_VIDEO));
        std::this_thread::sleep_for(kWarmUp);
        const auto handle = reinterpret_cast<intptr_t>(preview.streams[0].streamHandle);
        std::vector<double> calls;
        for (int round = 0; round < 50; ++round)
            for (intptr_t pause : {1, 0}) {
                const Clock::time_point start = Clock::now();
                kyvControl(preview.service, 10, handle, pause);
                calls.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        const double longest = *std::max_element(calls.begin(), calls.end());
        state.counters["median_call_ms"] = medianMilliseconds(calls);
        state.counters["longest_call_ms"] = longest;
        std::printf("option 10: %zu calls, median %.3f ms, longest %.3f ms\n", calls.size(),
                    medianMilliseconds(calls), longest);
    }
}

BENCHMARK(TurboJpegDecode)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(SdkPreview)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(PacedPictureGap)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(VideoPauseCall)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchrecorder::runBenchmarks(
        argc, argv,
        {"--cameras", std::to_string(kCameras), "--video",
         std::to_string(kWidth) + "x" + std::to_string(kHeight) + "@" + std::to_string(kFramesPerSecond),
         "--lifetime", "600"});
}
