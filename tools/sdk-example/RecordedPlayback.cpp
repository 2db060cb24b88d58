/*
 * Plays a past period of one camera through a playback service, counting frames and keeping the
 * latest usable picture. run opens the service, registers onMedia, opens a stream whose user data
 * is this object, and starts it. From then on onMedia feeds frames_, ended_ and the picture while
 * printRates polls the two atomics. The stream is closed before writePicture saves what was kept.
 * frames_ and ended_ are not reset, so a second run needs a new object.
 */
#include "RecordedPlayback.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "KyvCodeName.h"
#include "PngWriter.h"

namespace {

constexpr int32_t kPlaybackService = 2;
constexpr uint32_t kClientFlags = 0xA07;
constexpr int64_t kFileTimeEpochSeconds = 11644473600LL;
constexpr int64_t kFileTimeUnitsPerSecond = 10000000LL;

// Copies the first four characters into an integer in memory order; on a little-endian machine
// "RGB3" gives 0x33424752, with R in the lowest byte.
uint32_t fourCC(const char* text) {
    uint32_t value = 0;
    std::memcpy(&value, text, sizeof value);
    return value;
}

void reportPlaybackCall(const char* call, int code) {
    std::printf("%-20s -> %d %s\n", call, code, kyvCodeName(code));
}

} // namespace

RecordedPlayback::RecordedPlayback(KyvHandle device, int camera) : device_(device), camera_(camera) {}

KyvTime RecordedPlayback::secondsAgo(int seconds) const {
    void* serverOs = nullptr;
    kyvGetDeviceInfo(&serverOs, device_, KYV_DEVICE_INFO_SERVER_OS);
    // When the device gives no server form, the time is built in the Linux form.
    const int32_t form = serverOs != nullptr ? *static_cast<const int32_t*>(serverOs) : KYV_TIME_LINUX;
    const int64_t unixSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() -
        seconds;
    if (form != KYV_TIME_WINDOWS)
        return KyvTime{form, static_cast<uint32_t>(unixSeconds), 0};
    // The file time: its low word first.
    const auto fileTime = static_cast<uint64_t>((unixSeconds + kFileTimeEpochSeconds) * kFileTimeUnitsPerSecond);
    // A file time counts 100-nanosecond units from the year 1601. Unix second 0 becomes
    // 11644473600 * 10000000 = 0x019DB1DED53E8000, so the fields get 0xD53E8000 and then
    // 0x019DB1DE.
    return KyvTime{form, static_cast<uint32_t>(fileTime), static_cast<uint32_t>(fileTime >> 32)};
}

int32_t RecordedPlayback::onMedia(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    auto* self = static_cast<RecordedPlayback*>(userData);
    const uint32_t type = record->header.frameType;
    // Records of types other than these three are ignored. Each counted frame is offered to
    // keepPicture, so a later one replaces the picture before it.
    if (type == KYV_FRAME_TYPE_END) {
        self->ended_.store(true);
    } else if (type == KYV_FRAME_TYPE_KEY || type == KYV_FRAME_TYPE_PREDICTED) {
        ++self->frames_;
        self->keepPicture(*record);
    }
    return 0;
}

int32_t RecordedPlayback::onServiceEvent(KyvHandle, KyvHandle, int32_t event, void*, int32_t code) {
    std::printf("playback event %d %s, code %d %s\n", event, kyvCodeName(event), code, kyvCodeName(code));
    return 0;
}

void RecordedPlayback::keepPicture(const KyvFramePackageHeader& record) {
    const KyvFrameData& frame = record.header;
    const size_t size = size_t(frame.width) * frame.height * 3;
    if (frame.fourCC != fourCC("RGB3") || frame.data == nullptr || frame.dataSize < size)
        return;
    // Bytes and dimensions change together under the lock that writePicture also takes, so the PNG
    // gets the size that belongs to its bytes.
    std::lock_guard lock(pictureMutex_);
    const auto* bytes = static_cast<const uint8_t*>(frame.data);
    picture_.assign(bytes, bytes + size);
    width_ = frame.width;
    height_ = frame.height;
}

bool RecordedPlayback::run(int seconds, int agoSeconds, const std::string& pictureFolder) {
    KyvHandle service = nullptr;
    int result = kyvOpenService(&service, device_, kPlaybackService, onServiceEvent);
    reportPlaybackCall("kyvOpenService 2", result);
    if (result != KYVCODE_S_OKAY)
        return false;
    // Passing the callback as an integer drops its type, so the compiler will not notice if
    // onMedia's signature stops matching what the SDK calls.
    kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK, reinterpret_cast<intptr_t>(&onMedia), 0);

    KyvPlaybackInfo stream{};
    stream.cameraId = camera_;
    // The stream keeps its GOPs in files of this folder.
    std::snprintf(stream.path, sizeof stream.path, "%s", std::filesystem::temp_directory_path().c_str());
    // agoSeconds reaches back to the beginning of the period: with 65 and 5 seconds, it runs from
    // 65 to 60 seconds ago.
    stream.beginTime = secondsAgo(agoSeconds);
    stream.endTime = secondsAgo(agoSeconds - seconds);
    stream.gopCount = 10;
    stream.userData = this;
    stream.flags = kClientFlags;
    stream.outputFormat = fourCC("RGB3");
    result = kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, reinterpret_cast<intptr_t>(&stream));
    reportPlaybackCall("kyvControl 16 open", result);
    bool played = false;
    if (result == KYVCODE_S_OKAY) {
        // streamHandle is not set in this function; the open call fills it in, so play must follow
        // a successful open.
        result = kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, reinterpret_cast<intptr_t>(stream.streamHandle), 0);
        reportPlaybackCall("kyvControl 18 play", result);
        printRates(seconds);
        result = kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, reinterpret_cast<intptr_t>(&stream));
        reportPlaybackCall("kyvControl 17 close", result);
        played = writePicture(pictureFolder);
    }
    reportPlaybackCall("kyvCloseService", kyvCloseService(device_, service));
    return played;
}

// A second longer than the period, so that the end of the data shows.
void RecordedPlayback::printRates(int seconds) {
    long last = 0;
    const auto begin = std::chrono::steady_clock::now();
    // Stops early once the end was signalled and no frame has come since the last line. With 5
    // seconds, at most 6 lines appear.
    for (int second = 1; second <= seconds + 1 && !(ended_.load() && frames_.load() == last); ++second) {
        std::this_thread::sleep_until(begin + std::chrono::seconds(second));
        const long count = frames_.load();
        std::printf("playback second %2d:  camera %d %3ld frames%s\n", second, camera_, count - last,
                    ended_.load() ? "  (end of the recording's period)" : "");
        std::fflush(stdout);
        last = count;
    }
}

bool RecordedPlayback::writePicture(const std::string& folder) {
    std::lock_guard lock(pictureMutex_);
    const std::string path = folder + "/playback-camera-" + std::to_string(camera_) + ".png";
    if (picture_.empty()) {
        std::printf("playback camera %d: no picture\n", camera_);
        return false;
    }
    if (!PngWriter::write(path, width_, height_, picture_, true)) {
        std::printf("playback camera %d: could not write %s\n", camera_, path.c_str());
        return false;
    }
    std::printf("playback camera %d: %dx%d picture written to %s\n", camera_, width_, height_, path.c_str());
    return true;
}
