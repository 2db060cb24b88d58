// The reference of bench/live-wall-cpu.sh: cameras 0 to N-1 of a recorder received and decoded by the SDK as
// the client's live view asks for them (YUY2 pictures, a frame pool of 15 that paces decoding by the frames'
// times, video and sound decoded), each picture handed to a callback that only counts it. Nothing is drawn.
// Prints "live" once every camera has delivered a picture, the pictures of each second, and ends after the
// given seconds. The script reads the process's CPU time from /proc.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>
#include <vector>

#include "QuorSDK.h"

namespace {

constexpr int32_t kPreviewService = 1;
constexpr int32_t kSetVideoCallback = 3;
constexpr int32_t kStart = 6;
constexpr int32_t kStop = 7;
constexpr int32_t kClientFramePool = 15;
constexpr int kLoginTimeoutSeconds = 5;
constexpr int kMostCameras = 64;

std::deque<std::atomic<long>> delivered;

void countPicture(KyvHandle, KyvUserDefinedData userData, KyvFrameData* frame) {
    const auto camera = static_cast<size_t>(reinterpret_cast<intptr_t>(userData));
    if (frame != nullptr && frame->videoLoss == 0 && frame->data != nullptr && camera < delivered.size())
        ++delivered[camera];
}

long total() {
    long sum = 0;
    for (const std::atomic<long>& count : delivered)
        sum += count.load();
    return sum;
}

bool everyCameraDelivered() {
    for (const std::atomic<long>& count : delivered)
        if (count.load() == 0)
            return false;
    return true;
}

// Streams for the given seconds, printing "live" once and the pictures of every second.
void watch(int seconds) {
    bool live = false;
    long last = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (int second = 1; second <= seconds; ++second) {
        std::this_thread::sleep_until(begin + std::chrono::seconds(second));
        if (!live && everyCameraDelivered()) {
            live = true;
            std::printf("live\n");
        }
        const long now = total();
        std::printf("second %d: %ld pictures\n", second, now - last);
        std::fflush(stdout);
        last = now;
    }
}

bool preview(KyvHandle device, int cameras, int seconds) {
    KyvHandle service = nullptr;
    if (kyvOpenService(&service, device, kPreviewService, nullptr) != KYVCODE_S_OKAY)
        return false;
    kyvControl(service, kSetVideoCallback, reinterpret_cast<intptr_t>(&countPicture), 0);
    std::vector<KyvPreviewInfo> streams(static_cast<size_t>(cameras));
    for (int camera = 0; camera < cameras; ++camera) {
        KyvPreviewInfo& stream = streams[static_cast<size_t>(camera)];
        stream.cameraUid = camera;
        stream.frameBufferCount = kClientFramePool;
        stream.decodeMode = KYV_PREVIEW_DECODE_BOTH;
        stream.userDefinedData = reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(camera));
    }
    const int started = kyvControl(service, kStart, static_cast<intptr_t>(streams.size()),
                                   reinterpret_cast<intptr_t>(streams.data()));
    if (started == KYVCODE_S_OKAY)
        watch(seconds);
    kyvControl(service, kStop, static_cast<intptr_t>(streams.size()),
               reinterpret_cast<intptr_t>(streams.data()));
    kyvCloseService(device, service);
    std::printf("delivered %ld pictures\n", total());
    return started == KYVCODE_S_OKAY;
}

} // namespace

int main(int argc, char** argv) {
    const int cameras = argc == 7 ? std::atoi(argv[5]) : 0;
    const int seconds = argc == 7 ? std::atoi(argv[6]) : 0;
    if (cameras < 1 || cameras > kMostCameras || seconds < 1) {
        std::fprintf(stderr,
                     "usage: %s <recorder address> <port> <user> <password> <cameras 1-%d> <seconds>\n",
                     argv[0], kMostCameras);
        return 2;
    }
    delivered.resize(static_cast<size_t>(cameras));
    kyvInitialize();
    KyvHandle device = nullptr;
    const int login = kyvInitializeDevice(&device, argv[1], std::atoi(argv[2]), argv[3], argv[4], 1,
                                          kLoginTimeoutSeconds, nullptr);
    bool previewed = false;
    if (login == KYVCODE_S_OKAY) {
        previewed = preview(device, cameras, seconds);
        kyvReleaseDevice(device);
    } else {
        std::fprintf(stderr, "login failed: %d\n", login);
    }
    kyvRelease();
    return previewed ? 0 : 1;
}
