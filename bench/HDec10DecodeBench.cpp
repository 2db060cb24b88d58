// Decoding a 1920x1080 H.264 stream to YUY2: through the HDec10 plug-in, and with libavcodec and libswscale
// directly, in the same run. Prints the time ratio per thread count.
#include "DecoderPlugin.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
// 50 pictures are 2 s of video at the 25 frames a second asked of ffmpeg below.
constexpr int frames = 50;

// The coded stream in memory, one entry per packet. encodeStream fills it once before the
// benchmarks start and both sides only read it, so neither file access nor splitting the stream is
// timed.
std::vector<std::vector<uint8_t>> accessUnits;

// Makes the stream with the ffmpeg program, splits it into packets with libavformat and removes
// the folder again whether that worked or not. False means that no packet came out, and main then
// stops.
bool encodeStream() {
    std::string folder = (std::filesystem::temp_directory_path() / "hdec10-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        return false;
    }
    const std::string path = folder + "/stream.h264";
    const std::string command =
        "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=s=" + std::to_string(width) + "x" +
        std::to_string(height) + ":r=25 -frames:v " + std::to_string(frames) +
        " -c:v libx264 -pix_fmt yuv420p -f h264 '" + path + "'";
    AVFormatContext* input = nullptr;
    if (std::system(command.c_str()) == 0 &&
        avformat_open_input(&input, path.c_str(), nullptr, nullptr) >= 0) {
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(input, packet) >= 0) {
            // The bytes are copied because the packet's buffer is released on the next line.
            accessUnits.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        avformat_close_input(&input);
    }
    std::filesystem::remove_all(folder);
    return !accessUnits.empty();
}

// A pointer left null means that the module or that function was not found. hdec10 checks the
// three functions before using them.
struct Plugin {
    void* module = nullptr;
    InitDecoderFunction initDecoder = nullptr;
    DecodeFrameFunction decodeFrame = nullptr;
    FreeDecoderFunction freeDecoder = nullptr;
};

Plugin loadPlugin() {
    Plugin plugin;
    // Looks beside the running executable, so the current working directory does not matter.
    const auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "HDec10.so";
    // RTLD_NOW resolves the symbols at loading, so a missing one shows here and not in the middle
    // of a measurement. RTLD_LOCAL keeps the plug-in's symbols from being used to resolve those of
    // libraries loaded later.
    plugin.module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin.module) {
        plugin.initDecoder = reinterpret_cast<InitDecoderFunction>(dlsym(plugin.module, "InitDecoder"));
        plugin.decodeFrame = reinterpret_cast<DecodeFrameFunction>(dlsym(plugin.module, "DecodeFrame"));
        plugin.freeDecoder = reinterpret_cast<FreeDecoderFunction>(dlsym(plugin.module, "FreeDecoder"));
    }
    return plugin;
}

// One pass over the stream per iteration, a fresh decoder each time, held-back pictures drained.
void hdec10(benchmark::State& state) {
    // Static, so the plug-in is loaded once, outside the timed loop, and stays loaded for all
    // repetitions.
    static const Plugin plugin = loadPlugin();
    if (!plugin.initDecoder || !plugin.decodeFrame || !plugin.freeDecoder) {
        state.SkipWithError("HDec10.so not loaded");
        return;
    }
    int64_t pictures = 0;
    for (auto _ : state) {
        DecoderInitInfo init{};
        init.threadCount = uint8_t(state.range(0));
        void* decoder = plugin.initDecoder(&init);
        DecoderFrameInfo info{};
        info.fullDecode = 1;
        for (const std::vector<uint8_t>& unit : accessUnits) {
            // The length is passed by address, so each call gets a fresh variable of its own.
            int32_t length = int32_t(unit.size());
            // A null result means that no picture is ready yet, which is normal while the decoder
            // holds pictures back. The comparison adds 1 or 0.
            pictures += plugin.decodeFrame(decoder, unit.data(), &length, &info) != nullptr;
        }
        // No data and length 0 ask for a held-back picture, until null says there are none left.
        // The length is set to 0 again before each call.
        for (int32_t length = 0; plugin.decodeFrame(decoder, nullptr, &length, &info); length = 0) {
            ++pictures;
        }
        plugin.freeDecoder(decoder);
    }
    state.SetItemsProcessed(pictures);
}

// The direct path's decoder with everything it needs. One is made per iteration, so opening and
// closing the decoder are timed here just as they are for the plug-in.
struct Reference {
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    SwsContext* scaler = nullptr;
    // YUY2 takes 2 bytes per pixel: 1920 * 1080 * 2 = 4147200 bytes. Every picture is written over
    // the last one, and receiveAll goes by the picture's own size, so the stream must not be
    // larger than these constants.
    std::vector<uint8_t> yuy2 = std::vector<uint8_t>(size_t(width) * height * 2);

    explicit Reference(int threads) {
        const AVCodec* h264 = avcodec_find_decoder(AV_CODEC_ID_H264);
        codec = avcodec_alloc_context3(h264);
        codec->thread_count = threads;
        avcodec_open2(codec, h264, nullptr);
    }
    ~Reference() {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }

    // Takes pictures until the decoder has none to give, either because it wants more input or
    // because it is drained. Each one is converted to YUY2, since the plug-in's side is measured
    // with that conversion too.
    int64_t receiveAll() {
        int64_t received = 0;
        while (avcodec_receive_frame(codec, picture) == 0) {
            // The first call makes the scaler. Later calls return the same one as long as size and
            // format stay the same, so its set-up is paid once per pass.
            scaler = sws_getCachedContext(scaler, picture->width, picture->height,
                                          AVPixelFormat(picture->format), picture->width, picture->height,
                                          AV_PIX_FMT_YUYV422, SWS_POINT, nullptr, nullptr, nullptr);
            uint8_t* planes[1] = {yuy2.data()};
            const int strides[1] = {picture->width * 2};
            sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, planes, strides);
            av_frame_unref(picture);
            ++received;
        }
        return received;
    }
};

void libavcodecAndSwscale(benchmark::State& state) {
    int64_t pictures = 0;
    for (auto _ : state) {
        Reference reference(int(state.range(0)));
        for (const std::vector<uint8_t>& unit : accessUnits) {
            // The decoder reads a little past the end of the data, and av_new_packet allocates the
            // zeroed padding for that, which the stored vectors lack.
            av_new_packet(reference.packet, int(unit.size()));
            std::copy(unit.begin(), unit.end(), reference.packet->data);
            avcodec_send_packet(reference.codec, reference.packet);
            // The decoder keeps a reference of its own where it needs one, so the packet can be
            // emptied and used again.
            av_packet_unref(reference.packet);
            pictures += reference.receiveAll();
        }
        // A null packet starts draining, and the decoder then gives out the pictures it held back
        // for reordering or threading. It accepts no further input after that, which a fresh
        // Reference per iteration allows for.
        avcodec_send_packet(reference.codec, nullptr);
        pictures += reference.receiveAll();
    }
    state.SetItemsProcessed(pictures);
}

// The arguments 1 and 4 are thread counts. Wall time is measured because CPU time of the main
// thread would leave out the decoder's own threads.
BENCHMARK(hdec10)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(5);
BENCHMARK(libavcodecAndSwscale)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(5);

// Keeps the time per iteration of every repetition for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Leaves out the aggregates the library adds for repetitions, and runs without any
            // iteration.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // The key joins function name and argument, as in "hdec10/4", so the thread counts
                // stay apart. main builds the same keys.
                times[run.run_name.function_name + "/" + run.run_name.args].push_back(
                    run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median time per iteration of a benchmark ("hdec10/1"), or 0.
    double medianOf(const std::string& name) {
        const auto found = times.find(name);
        if (found == times.end() || found->second.empty()) {
            return 0;
        }
        std::vector<double>& values = found->second;
        // Puts only the middle value in place: with five repetitions that is index 2, the third
        // smallest.
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> times;
};

} // namespace

int main(int argc, char** argv) {
    // Repetitions of both sides take turns, so that a change of machine load hits both alike.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Has to be in the list before Initialize reads it, and behind the program name, which stays
    // first.
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (!encodeStream()) {
        std::fprintf(stderr, "could not make the 1920x1080 H.264 stream with ffmpeg\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These texts must match the Arg values of both benchmarks, or medianOf finds nothing and
    // returns 0.
    for (const char* threads : {"1", "4"}) {
        const double plugin = reporter.medianOf(std::string("hdec10/") + threads);
        const double reference = reporter.medianOf(std::string("libavcodecAndSwscale/") + threads);
        // No line is printed for a thread count when either side has no result, for instance
        // because the plug-in did not load.
        if (plugin > 0 && reference > 0) {
            // Both medians are milliseconds per pass over the same stream, so 22 ms against 20 ms
            // prints 1.100, just on the target.
            std::printf("threads %s: HDec10 / (libavcodec + libswscale) = %.3f (target at most 1.1)\n",
                        threads, plugin / reference);
        }
    }
    benchmark::Shutdown();
    return 0;
}
