/*
 * Opens a preview service on a logged-in device, lets the SDK hand decoded pictures to a static
 * callback, and prints frame rates once a second from the thread that called run. Each stream
 * carries a pointer to its Camera as user data, which is how the callback finds the counter and
 * picture to update. Both are shared between threads, so the counter is atomic and the picture has
 * a mutex. The callback is registered before the start, and pictures are written after the stop
 * and the close.
 */
#include "LivePreview.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "KyvCodeName.h"
#include "PngWriter.h"

namespace {

constexpr int32_t kPreviewService = 1;
constexpr int32_t kSetVideoCallback = 3;
constexpr int32_t kStart = 6;
constexpr int32_t kStop = 7;
// Pictures come as blue, green, red, 3 bytes a pixel.
constexpr uint32_t kRgb3 = uint32_t('R') | uint32_t('G') << 8 | uint32_t('B') << 16 | uint32_t('3') << 24;
// The picture kept is one from well into the stream, not its very first.
constexpr long kPictureFrame = 10;

} // namespace

LivePreview::LivePreview(KyvHandle device, int cameras) : device_(device) {
    // Numbers start at 0, so 3 cameras become 0, 1 and 2. Appending to a deque moves no element,
    // which Camera needs because its atomic and mutex cannot be moved, and which keeps the
    // addresses given to the SDK valid.
    for (int number = 0; number < cameras; ++number)
        cameras_.emplace_back().number = number;
}

// Runs on the SDK's video callback thread: count, and copy one picture; anything slower would hold up the
// other cameras.
void LivePreview::onVideoFrame(KyvHandle, KyvUserDefinedData userData, KyvFrameData* frame) {
    auto* camera = static_cast<Camera*>(userData);
    if (camera == nullptr || frame == nullptr || frame->videoLoss != 0)
        return;
    // Equality holds for the tenth frame alone, so a camera pays for one copy; frames marked as
    // video loss do not count.
    if (++camera->frames == kPictureFrame)
        keepPicture(*camera, *frame);
}

void LivePreview::keepPicture(Camera& camera, const KyvFrameData& frame) {
    // Widening to size_t first carries the whole product in that type; 1920 by 1080 needs 6220800
    // bytes. A frame with less data or another format leaves the picture empty.
    const size_t size = size_t(frame.width) * frame.height * 3;
    if (frame.fourCC != kRgb3 || frame.data == nullptr || frame.dataSize < size)
        return;
    std::lock_guard lock(camera.pictureMutex);
    const auto* bytes = static_cast<const uint8_t*>(frame.data);
    camera.picture.assign(bytes, bytes + size);
    camera.width = frame.width;
    camera.height = frame.height;
}

int32_t LivePreview::onServiceEvent(KyvHandle, KyvHandle, int32_t event, void* data, int32_t code) {
    // data is read as text for these two events alone; for others it stays unprinted.
    const bool mediaKind =
        event == KYVCODE_M_LIVE_PREVIEW_OVER_STREAM || event == KYVCODE_M_LIVE_PREVIEW_NO_STREAM;
    std::printf("preview event %d %s%s%s, code %d\n", event, kyvCodeName(event), mediaKind && data ? " " : "",
                mediaKind && data ? static_cast<const char*>(data) : "", code);
    return 0;
}

bool LivePreview::run(int seconds, const std::string& pictureFolder) {
    KyvHandle service = nullptr;
    int result = kyvOpenService(&service, device_, kPreviewService, onServiceEvent);
    std::printf("%-20s -> %d %s\n", "kyvOpenService 1", result, kyvCodeName(result));
    if (result != KYVCODE_S_OKAY)
        return false;
    kyvControl(service, kSetVideoCallback, reinterpret_cast<intptr_t>(&LivePreview::onVideoFrame), 0);

    // The same array goes to the start and to the stop, and its user data points into cameras_, so
    // neither may be resized in between.
    std::vector<KyvPreviewInfo> streams(cameras_.size());
    for (size_t i = 0; i < cameras_.size(); ++i) {
        streams[i].cameraUid = cameras_[i].number;
        streams[i].decodeMode = KYV_PREVIEW_DECODE_VIDEO;
        streams[i].userDefinedData = &cameras_[i];
        streams[i].outputFormat = kRgb3;
    }
    result = kyvControl(service, kStart, static_cast<intptr_t>(streams.size()),
                        reinterpret_cast<intptr_t>(streams.data()));
    std::printf("%-20s -> %d %s (%zu cameras)\n", "kyvControl 6 start", result, kyvCodeName(result),
                streams.size());

    std::vector<long> lastCounts(cameras_.size(), 0);
    const auto begin = std::chrono::steady_clock::now();
    for (int second = 1; second <= seconds; ++second) {
        // Waking at times counted from begin keeps delays from adding up: the third wake is due at
        // begin plus 3 seconds, however long the first two lines took.
        std::this_thread::sleep_until(begin + std::chrono::seconds(second));
        printRates(second, lastCounts);
    }

    result = kyvControl(service, kStop, static_cast<intptr_t>(streams.size()),
                        reinterpret_cast<intptr_t>(streams.data()));
    std::printf("%-20s -> %d %s\n", "kyvControl 7 stop", result, kyvCodeName(result));
    result = kyvCloseService(device_, service);
    std::printf("%-20s -> %d %s\n", "kyvCloseService", result, kyvCodeName(result));
    writePictures(pictureFolder);
    return true;
}

void LivePreview::printRates(int second, std::vector<long>& lastCounts) {
    std::printf("second %2d:", second);
    for (size_t i = 0; i < cameras_.size(); ++i) {
        // Read once, so a frame arriving during the print falls into the next difference. A count
        // of 55 after 30 prints 25 fps.
        const long count = cameras_[i].frames.load();
        std::printf("  camera %d %3ld fps", cameras_[i].number, count - lastCounts[i]);
        lastCounts[i] = count;
    }
    std::printf("\n");
    std::fflush(stdout);
}

void LivePreview::writePictures(const std::string& folder) {
    for (Camera& camera : cameras_) {
        std::lock_guard lock(camera.pictureMutex);
        const std::string path = folder + "/camera-" + std::to_string(camera.number) + ".png";
        if (camera.picture.empty())
            std::printf("camera %d: no picture\n", camera.number);
        else if (PngWriter::write(path, camera.width, camera.height, camera.picture, true))
            std::printf("camera %d: %dx%d picture written to %s\n", camera.number, camera.width,
                        camera.height, path.c_str());
        else
            std::printf("camera %d: could not write %s\n", camera.number, path.c_str());
    }
}
