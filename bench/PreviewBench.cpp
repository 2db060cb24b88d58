// Live preview end to end: 36 cameras of the recorder emulator, 640x480 Motion-JPEG at 25 frames per second
// on loopback, every stream decoded to YUY2 by the SDK and delivered to a callback that only counts. Reports
// frames delivered against frames sent and the SDK process's CPU seconds per delivered frame, and, in the
// same run before and after it, the CPU time of decoding the same frames directly with libjpeg-turbo (to
// planar YUV, then packed to YUY2 as the plug-in delivers them); the ratio is to the mean of both. Meant to
// run pinned to two cores: taskset -c 0,1 bin/preview_bench
// Beside it, while those streams run: the gaps between the pictures of one paced stream (a frame pool of
// 15 or more decodes by the frames' times, 40 ms apart at 25 frames per second), and how long a video
// pause or resume call (option 10) takes.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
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
#include "JpegPlugin.h"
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

// The frames of one camera as the emulator sends them, captured once for both reference runs.
std::vector<Bytes> capturedFrames(benchrecorder::Recorder& r) {
    {
        std::lock_guard lock(capturedMutex);
        if (captured.size() >= size_t(kFramesPerSecond))
            return captured;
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
    std::lock_guard lock(capturedMutex);
    return captured;
}

// libjpeg-turbo to planar YUV, packed to YUY2 with the plug-in's packer: the picture the plug-in delivers.
class TurboReference {
public:
    TurboReference() : decompressor_(tjInitDecompress()) {}
    ~TurboReference() { tjDestroy(decompressor_); }
    TurboReference(const TurboReference&) = delete;
    TurboReference& operator=(const TurboReference&) = delete;

    // False when the frames are not the expected colour pictures.
    bool prepare(const Bytes& first) {
        int width = 0, height = 0, colourspace = 0;
        if (tjDecompressHeader3(decompressor_, first.data(), first.size(), &width, &height, &subsampling_,
                                &colourspace) != 0 ||
            width != kWidth || height != kHeight || subsampling_ == TJSAMP_GRAY)
            return false;
        chromaWidth_ = tjPlaneWidth(1, kWidth, subsampling_);
        chromaHeight_ = tjPlaneHeight(1, kHeight, subsampling_);
        y_.resize(size_t(kWidth) * kHeight);
        cb_.resize(size_t(chromaWidth_) * chromaHeight_);
        cr_.resize(cb_.size());
        yuy2_.resize(size_t(kWidth) * kHeight * 2);
        return true;
    }

    bool decode(const Bytes& jpeg) {
        unsigned char* planes[3] = {y_.data(), cb_.data(), cr_.data()};
        int strides[3] = {kWidth, chromaWidth_, chromaWidth_};
        if (tjDecompressToYUVPlanes(decompressor_, jpeg.data(), jpeg.size(), planes, kWidth, strides, kHeight,
                                    0) != 0)
            return false;
        // The recorder's chroma: as many rows as luma rows, or half as many.
        const int rowsPerChromaRow = kHeight / chromaHeight_;
        for (int row = 0; row < kHeight; ++row) {
            Quor::JpegRow samples;
            samples.y = y_.data() + size_t(row) * kWidth;
            samples.cb = cb_.data() + size_t(row / rowsPerChromaRow) * chromaWidth_;
            samples.cr = cr_.data() + size_t(row / rowsPerChromaRow) * chromaWidth_;
            samples.chromaShift = chromaWidth_ < kWidth ? 1 : 0;
            Quor::packYuy2Row(yuy2_.data() + size_t(row) * kWidth * 2, kWidth, samples);
        }
        return true;
    }

    const Bytes& picture() const { return yuy2_; }
    const char* error() const { return tjGetErrorStr2(decompressor_); }

private:
    tjhandle decompressor_;
    int subsampling_ = 0;
    int chromaWidth_ = 0;
    int chromaHeight_ = 0;
    Bytes y_, cb_, cr_, yuy2_;
};

// The largest byte difference between the reference picture and the plug-in's of the same frame, or -1 when
// the plug-in's differs in size (the comparison would not be fair).
int differenceFromPlugin(const Bytes& jpeg, const Bytes& reference) {
    Quor::JpegPlugin plugin;
    DecoderFrameInfo info{};
    info.fullDecode = 1;
    const uint8_t* picture = plugin.decodeFrame(jpeg.data(), int32_t(jpeg.size()), info);
    if (picture == nullptr || info.width != kWidth || info.height != kHeight)
        return -1;
    int largest = 0;
    for (size_t i = 0; i < reference.size(); ++i)
        largest = std::max(largest, std::abs(int(picture[i]) - int(reference[i])));
    return largest;
}

// CPU per frame of the reference before and after the SDK's run, and of the SDK.
double referenceCpuPerFrame[2] = {0, 0};
double sdkCpuPerFrame = 0;

// libjpeg-turbo alone on the frames the emulator sends, on this thread; run before and after the SDK so
// that a change of the machine's load during the SDK's run shows.
void TurboJpegDecode(benchmark::State& state, int run) {
    benchrecorder::Recorder& r = recorder();
    if (r.device == nullptr) {
        state.SkipWithError("no recorder");
        return;
    }
    const std::vector<Bytes> frames = capturedFrames(r);
    TurboReference reference;
    if (frames.empty() || !reference.prepare(frames[0])) {
        state.SkipWithError("no frames captured, or not the expected pictures");
        return;
    }
    if (!reference.decode(frames[0])) {
        state.SkipWithError(reference.error());
        return;
    }
    const int difference = differenceFromPlugin(frames[0], reference.picture());
    if (difference < 0) {
        state.SkipWithError("the plug-in's picture differs in size or format");
        return;
    }
    size_t next = 0;
    long decoded = 0;
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state) {
        if (!reference.decode(frames[next++ % frames.size()])) {
            state.SkipWithError(reference.error());
            break;
        }
        benchmark::DoNotOptimize(reference.picture().data());
        ++decoded;
    }
    referenceCpuPerFrame[run] = (threadCpuSeconds() - cpuStart) / double(decoded > 0 ? decoded : 1);
    state.counters["cpu_ms_per_frame"] = referenceCpuPerFrame[run] * 1e3;
    state.counters["largest_difference_from_plugin"] = difference;
    std::printf("libjpeg-turbo %s the SDK: %.3f ms per frame (%dx%d YUY2 as the plug-in delivers, largest byte "
                "difference %d)\n",
                run == 0 ? "before" : "after", referenceCpuPerFrame[run] * 1e3, kWidth, kHeight, difference);
    if (run == 1 && sdkCpuPerFrame > 0 && referenceCpuPerFrame[0] > 0) {
        const double mean = (referenceCpuPerFrame[0] + referenceCpuPerFrame[1]) / 2;
        state.counters["sdk_vs_turbojpeg"] = sdkCpuPerFrame / mean;
        std::printf("SDK %.3f ms per frame; libjpeg-turbo before %.3f, after %.3f, mean %.3f; ratio %.2f\n",
                    sdkCpuPerFrame * 1e3, referenceCpuPerFrame[0] * 1e3, referenceCpuPerFrame[1] * 1e3,
                    mean * 1e3, sdkCpuPerFrame / mean);
    }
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
        const benchcpu::ContextSwitches switchesBefore = benchcpu::processContextSwitches();
        std::this_thread::sleep_for(kWindow);
        const long sent = r.emulator.stateValue("frames") - sentBefore;
        const long got = delivered.load() - deliveredBefore;
        const double cpu = processCpuSeconds() - cpuBefore;
        const benchcpu::ContextSwitches switchesAfter = benchcpu::processContextSwitches();
        const double cpuPerFrame = cpu / double(got > 0 ? got : 1);
        state.counters["frames_sent"] = double(sent);
        state.counters["frames_delivered"] = double(got);
        state.counters["delivered_per_sent"] = double(got) / double(sent > 0 ? sent : 1);
        state.counters["cpu_ms_per_frame"] = cpuPerFrame * 1e3;
        state.counters["wrong_pictures"] = double(wrongPictures.load());
        sdkCpuPerFrame = cpuPerFrame;
        const double frames = double(got > 0 ? got : 1);
        const double waits = double(switchesAfter.voluntary - switchesBefore.voluntary) / frames;
        const double preemptions = double(switchesAfter.involuntary - switchesBefore.involuntary) / frames;
        state.counters["switches_per_frame"] = waits + preemptions;
        std::printf("frames sent %ld, delivered %ld (%.4f), wrong pictures %ld, CPU %.3f s = %.3f ms per "
                    "delivered frame\n",
                    sent, got, double(got) / double(sent > 0 ? sent : 1), wrongPictures.load(), cpu,
                    cpuPerFrame * 1e3);
        std::printf("context switches per delivered frame: %.2f (%.2f waits, %.2f preemptions)\n",
                    waits + preemptions, waits, preemptions);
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

// A fixed count (about 3 s) so that each reference runs once and prints once.
constexpr int kReferenceFrames = 10000;

BENCHMARK_CAPTURE(TurboJpegDecode, before, 0)->Unit(benchmark::kMicrosecond)->Iterations(kReferenceFrames);
BENCHMARK(SdkPreview)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(TurboJpegDecode, after, 1)->Unit(benchmark::kMicrosecond)->Iterations(kReferenceFrames);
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
