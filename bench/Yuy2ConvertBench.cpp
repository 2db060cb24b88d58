// The two YUY2 converters of the search panels on full 1920 x 1080 pictures, each against libswscale's
// conversion of the same picture in the same run: RGB888 against YUYV422 to RGB24, the bottom-up BGR32 one
// against YUYV422 to BGR0 (libswscale writes top-down; the row order costs nothing either way).
// Run: bin/yuy2_convert_bench (target: each converter at most 2x libswscale's time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "interface/search/Yuy2Converters.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::vector<uint8_t> picture() {
    std::vector<uint8_t> yuy2(static_cast<size_t>(kWidth) * kHeight * 2);
    for (size_t at = 0; at < yuy2.size(); ++at) {
        yuy2[at] = static_cast<uint8_t>((at * 2654435761u) >> 24);
    }
    return yuy2;
}

void ours(benchmark::State& state, bool (*convert)(int, int, const uint8_t*, uint8_t*), int pixelBytes) {
    const std::vector<uint8_t> source = picture();
    std::vector<uint8_t> destination(static_cast<size_t>(kWidth) * kHeight * pixelBytes);
    for (auto _ : state) {
        convert(kWidth, kHeight, source.data(), destination.data());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

void swscale(benchmark::State& state, AVPixelFormat format, int pixelBytes) {
    const std::vector<uint8_t> source = picture();
    std::vector<uint8_t> destination(static_cast<size_t>(kWidth) * kHeight * pixelBytes);
    SwsContext* context = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUYV422, kWidth, kHeight, format, SWS_POINT,
                                         nullptr, nullptr, nullptr);
    if (context == nullptr) {
        state.SkipWithError("no libswscale context");
        return;
    }
    const uint8_t* sourcePlanes[1] = {source.data()};
    const int sourceStrides[1] = {kWidth * 2};
    uint8_t* destinationPlanes[1] = {destination.data()};
    const int destinationStrides[1] = {kWidth * pixelBytes};
    for (auto _ : state) {
        sws_scale(context, sourcePlanes, sourceStrides, 0, kHeight, destinationPlanes, destinationStrides);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
}

void BM_Rgb888Ours(benchmark::State& state) {
    ours(state, convertYuy2ToRgb888, 3);
}
void BM_Rgb888Swscale(benchmark::State& state) {
    swscale(state, AV_PIX_FMT_RGB24, 3);
}
void BM_Bgr32BottomUpOurs(benchmark::State& state) {
    ours(state, convertYuy2ToBgr32BottomUp, 4);
}
void BM_Bgr32Swscale(benchmark::State& state) {
    swscale(state, AV_PIX_FMT_BGR0, 4);
}

BENCHMARK(BM_Rgb888Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rgb888Swscale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bgr32BottomUpOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bgr32Swscale)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
