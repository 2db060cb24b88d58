// Decoding baseline 4:2:0 JPEGs to YUY2: the JDec20 plug-in against libjpeg-turbo (TurboJPEG to planar
// YUV, then packed to YUY2), in the same run. Prints the time ratios at the end.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <map>
#include <string>
#include <turbojpeg.h>
#include <vector>

#include "DecoderPlugin.h"
#include "Yuy2Packer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Clamps before the cast, because converting a double outside 0 to 255 to uint8_t is undefined.
// The fraction is dropped, not rounded.
uint8_t clampByte(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// A camera-like scene: sky gradient, buildings with windows, a textured ground, sensor noise.
Bytes scene(int width, int height) {
    Bytes rgb(static_cast<size_t>(width) * height * 3);
    // The fixed seed gives the same noise, and so the same picture for a given size, in each run.
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Takes the top byte because the low bits of such a generator repeat with short
            // periods. The cast to int comes before the subtraction, so the result spans -6 to 6
            // instead of wrapping.
            const double noise = static_cast<int>((seed >> 24) % 13) - 6;
            const double gy = static_cast<double>(y) / height;
            double r = 120 + 100 * gy, g = 150 + 60 * gy, b = 230 - 80 * gy;
            const int block = (x * 7 / width);
            // Blocks 0 to 6 give remainders 0, 2, 4, 1, 3, 0, 2, so roofs start between 0.25 and
            // 0.65 of the height, always above the ground at 0.75.
            const double roof = height * (0.25 + 0.1 * ((block * 37) % 5));
            if (y > roof && y < height * 0.75) {
                const bool window = (x / 12) % 3 != 0 && (y / 16) % 2 == 0;
                r = window ? 220 : 90 + block * 15;
                g = window ? 210 : 80 + block * 10;
                b = window ? 140 : 70 + block * 5;
            } else if (y >= height * 0.75) {
                const double texture = 30 * std::sin(x * 0.35) * std::cos(y * 0.21) + 15 * std::sin(x * 1.7 + y);
                r = 100 + texture;
                g = 110 + texture;
                b = 90 + texture;
            }
            uint8_t* pixel = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            pixel[0] = clampByte(r + noise);
            pixel[1] = clampByte(g + noise);
            pixel[2] = clampByte(b + noise);
        }
    }
    return rgb;
}

// Compresses the scene at quality 85. With a null buffer and size 0 TurboJPEG allocates the output
// itself, so the bytes are copied out before tjFree releases them.
Bytes encode(int width, int height) {
    const Bytes rgb = scene(width, height);
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(compressor, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 85, 0);
    Bytes result(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(compressor);
    return result;
}

// Encodes each size once, on first use, so both decoders get identical bytes. The returned
// reference stays valid when other sizes are added, since a std::map does not move its elements.
const Bytes& picture(int width, int height) {
    static std::map<std::pair<int, int>, Bytes> pictures;
    Bytes& jpeg = pictures[{width, height}];
    if (jpeg.empty()) {
        jpeg = encode(width, height);
    }
    return jpeg;
}

// Members are initialised in declaration order, so library must stay ahead of the pointers looked
// up in it.
struct Plugin {
    void* library = dlopen(JDEC20_PATH, RTLD_NOW);
    InitDecoderFunction init = reinterpret_cast<InitDecoderFunction>(dlsym(library, "InitDecoder"));
    DecodeFrameFunction decode = reinterpret_cast<DecodeFrameFunction>(dlsym(library, "DecodeFrame"));
    FreeDecoderFunction release = reinterpret_cast<FreeDecoderFunction>(dlsym(library, "FreeDecoder"));
};

// The plug-in is loaded once, and one decoder serves all iterations of a run. Loading, encoding
// and setup stay outside the timed loop.
void JDec20(benchmark::State& state) {
    static Plugin plugin;
    const Bytes& jpeg = picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    void* decoder = plugin.init(nullptr);
    DecoderFrameInfo info{};
    for (auto _ : state) {
        // Passed by pointer, so it is set anew from the full size before each decode.
        int32_t length = static_cast<int32_t>(jpeg.size());
        uint8_t* out = plugin.decode(decoder, jpeg.data(), &length, &info);
        benchmark::DoNotOptimize(out);
        if (!out || info.status != 0) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError("decode failed");
            break;
        }
    }
    plugin.release(decoder);
    // Counts YUY2 output at 2 bytes a pixel, not JPEG input: 640x480 is 614400 bytes an iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * state.range(1) * 2);
}

// Times both steps, decoding to planes and packing to YUY2, with buffers allocated once before the
// loop.
void TurboJpeg(benchmark::State& state, int flags) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const Bytes& jpeg = picture(width, height);
    tjhandle decompressor = tjInitDecompress();
    // Rounds up so that an odd last column or row keeps its chroma sample: 5 pixels need 3.
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    Bytes y(static_cast<size_t>(width) * height), cb(static_cast<size_t>(chromaWidth) * chromaHeight),
        cr(cb.size()), yuy2(static_cast<size_t>(width) * height * 2);
    unsigned char* planes[3] = {y.data(), cb.data(), cr.data()};
    int strides[3] = {width, chromaWidth, chromaWidth};
    for (auto _ : state) {
        if (tjDecompressToYUVPlanes(decompressor, jpeg.data(), jpeg.size(), planes, width, strides, height, flags) != 0) {
            state.SkipWithError(tjGetErrorStr2(decompressor));
            break;
        }
        for (int row = 0; row < height; ++row) {
            Quor::JpegRow samples;
            samples.y = y.data() + static_cast<size_t>(row) * width;
            // Two luma rows share one chroma row: rows 0 and 1 read chroma row 0, rows 2 and 3
            // read row 1.
            samples.cb = cb.data() + static_cast<size_t>(row / 2) * chromaWidth;
            samples.cr = cr.data() + static_cast<size_t>(row / 2) * chromaWidth;
            samples.chromaShift = 1;
            Quor::packYuy2Row(yuy2.data() + static_cast<size_t>(row) * width * 2, width, samples);
        }
        benchmark::DoNotOptimize(yuy2.data());
    }
    tjDestroy(decompressor);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 2);
}

void TurboJpegAccurateDct(benchmark::State& state) { TurboJpeg(state, 0); }
void TurboJpegFastDct(benchmark::State& state) { TurboJpeg(state, TJFLAG_FASTDCT); }

// These arguments become part of the run names, such as JDec20/640/480, which printRatios looks
// up. A size changed here must change there too.
void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(JDec20)->Apply(sizes);
BENCHMARK(TurboJpegAccurateDct)->Apply(sizes);
BENCHMARK(TurboJpegFastDct)->Apply(sizes);

// Keeps each run's time and prints JDec20's time over libjpeg-turbo's per picture size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Single runs, or the median of repeated ones.
        for (const Run& run : runs) {
            // With repetitions the single runs are passed over and only their median is kept.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (single || median)) {
                // The run name carries no aggregate suffix, so a median is stored under the same
                // key as a single run.
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
    }
    // Below 1 means JDec20 is faster: 3 ms against 4 ms prints 0.75. A pair with a failed or
    // filtered-out run is left out.
    void printRatios() const {
        for (const char* size : {"640/480", "1920/1080"}) {
            const std::string suffix = std::string("/") + size;
            const auto ours = times_.find("JDec20" + suffix);
            for (const char* reference : {"TurboJpegAccurateDct", "TurboJpegFastDct"}) {
                const auto theirs = times_.find(reference + suffix);
                if (ours != times_.end() && theirs != times_.end()) {
                    std::printf("%s: JDec20 / %s = %.2f\n", size, reference, ours->second / theirs->second);
                }
            }
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the runs, which fill the reporter's times.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
