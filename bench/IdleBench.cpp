// What the SDK costs while nothing is delivered, against the recorder emulator: the process's CPU time (user
// and system, from /proc/self/stat) over 10 seconds in each of four idle states, as a percentage of one core.
// Logged in only; a live-preview service with 4 decoding streams whose video is paused; that service closed
// with the device still logged in; a playback stream paused. Run by hand: bin/idle_bench
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchRecorder.h"
#include "QuorSDK.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPreviewStreams = 4;
constexpr auto kMeasured = std::chrono::seconds(10);
// Time for a state to settle before it is measured (the paused segment ends, threads go idle).
constexpr auto kSettle = std::chrono::seconds(3);
constexpr auto kRunning = std::chrono::seconds(3);

int64_t unixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

uint32_t fourCC(const char* text) {
    uint32_t value = 0;
    std::memcpy(&value, text, sizeof value);
    return value;
}

// utime + stime of the whole process, in seconds.
double processCpuSeconds() {
    std::ifstream file("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: the fields are counted from behind its closing parenthesis.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long userTicks = 0;
    unsigned long long systemTicks = 0;
    // Fields 3 to 13 precede utime (14) and stime (15).
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            userTicks = std::stoull(field);
        else if (index == 15)
            systemTicks = std::stoull(field);
    }
    return double(userTicks + systemTicks) / double(sysconf(_SC_CLK_TCK));
}

void measure(const char* name) {
    std::this_thread::sleep_for(kSettle);
    const double before = processCpuSeconds();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(kMeasured);
    const double cpu = processCpuSeconds() - before;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-48s %6.2f %% of one core (%.3f s CPU in %.1f s)\n", name, 100.0 * cpu / wall, cpu, wall);
    std::fflush(stdout);
}

std::atomic<long> pictures{0};

void countPicture(KyvHandle, KyvUserDefinedData, KyvFrameData*) {
    ++pictures;
}

int32_t countPlaybackFrame(KyvHandle, KyvUserDefinedData, KyvFramePackageHeader*) {
    return 0;
}

void previewCases(KyvHandle device) {
    KyvHandle service = nullptr;
    if (kyvOpenService(&service, device, 1, nullptr) != KYVCODE_S_OKAY) {
        std::printf("no preview service\n");
        return;
    }
    std::vector<KyvPreviewInfo> streams(kPreviewStreams);
    for (int i = 0; i < kPreviewStreams; ++i) {
        streams[size_t(i)].cameraUid = i;
        streams[size_t(i)].decodeMode = KYV_PREVIEW_DECODE_VIDEO;
    }
    kyvControl(service, 3, reinterpret_cast<intptr_t>(countPicture), 0);
    kyvControl(service, 6, kPreviewStreams, reinterpret_cast<intptr_t>(streams.data()));
    std::this_thread::sleep_for(kRunning);
    for (KyvPreviewInfo& stream : streams)
        kyvControl(service, 10, reinterpret_cast<intptr_t>(stream.streamHandle), 1);
    std::printf("(%ld pictures delivered before the pause)\n", pictures.load());
    measure("preview service, 4 decoding streams paused");
    kyvControl(service, 7, kPreviewStreams, reinterpret_cast<intptr_t>(streams.data()));
    kyvCloseService(device, service);
    measure("preview service closed, device logged in");
}

void playbackCase(KyvHandle device) {
    KyvHandle service = nullptr;
    if (kyvOpenService(&service, device, 2, nullptr) != KYVCODE_S_OKAY) {
        std::printf("no playback service\n");
        return;
    }
    kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK,
               reinterpret_cast<intptr_t>(countPlaybackFrame), 0);
    KyvPlaybackInfo info{};
    const int64_t begin = unixSeconds() - 300;
    info.cameraId = 0;
    std::snprintf(info.path, sizeof info.path, "/tmp");
    info.beginTime = KyvTime{KYV_TIME_LINUX, uint32_t(begin), 0};
    info.endTime = KyvTime{KYV_TIME_LINUX, uint32_t(begin + 60), 0};
    info.gopCount = 10;
    info.flags = 0xA07;
    info.outputFormat = fourCC("YUY2");
    kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, reinterpret_cast<intptr_t>(&info));
    const auto handle = reinterpret_cast<intptr_t>(info.streamHandle);
    kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, handle, 0);
    std::this_thread::sleep_for(kRunning);
    // Flag 0 pauses; any other flag does nothing.
    if (kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE, handle, 0) != KYVCODE_S_OKAY)
        std::printf("the playback stream did not pause\n");
    measure("playback stream paused");
    kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, reinterpret_cast<intptr_t>(&info));
    kyvCloseService(device, service);
}

} // namespace

int main() {
    benchrecorder::Recorder recorder({"--cameras", std::to_string(kPreviewStreams), "--video", "640x480@25",
                                      "--lifetime", "600", "--recording-start",
                                      std::to_string(unixSeconds() - 600)});
    if (recorder.device == nullptr) {
        std::printf("no recorder\n");
        return 1;
    }
    measure("logged in only");
    previewCases(recorder.device);
    playbackCase(recorder.device);
    return 0;
}
