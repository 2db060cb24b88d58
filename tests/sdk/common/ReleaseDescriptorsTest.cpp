// kyvRelease gives back every descriptor the library opened: after whole cycles of initialising, logging in,
// live preview, playback and releasing, the process holds exactly the descriptors it held before.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"

namespace {

// Each open descriptor with what it refers to ("anon_inode:[eventfd]", "socket:[...]", a path).
std::map<int, std::string> openDescriptors() {
    // Walking the folder needs a descriptor of its own, which is listed there too. It is left out
    // because it is closed again before the function returns.
    std::map<int, std::string> open;
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr)
        return open;
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        // The names "." and ".." are not numbers and would turn into descriptor 0, hence the check
        // of the first character before anything is stored.
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd == own)
            continue;
        char target[256] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        // readlink adds no terminating zero, so the text is built from the returned length. If the
        // link cannot be read, the descriptor is still listed, with an empty text.
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        open[fd] = length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
    }
    ::closedir(folder);
    return open;
}

// Lists the descriptors whose number was not open before, as the text of a failure. Numbers alone
// are compared, so one that was closed and reused for something else does not appear.
std::string describeNew(const std::map<int, std::string>& before, const std::map<int, std::string>& after) {
    std::string listed;
    for (const auto& [fd, target] : after)
        if (before.find(fd) == before.end())
            listed += std::to_string(fd) + " " + target + "\n";
    return listed;
}

// Counted in the callbacks while the test thread polls them, hence atomic.
std::atomic<int> previewFrames{0};
std::atomic<int> playbackFrames{0};

void onVideo(KyvHandle, KyvUserDefinedData, KyvFrameData*) {
    ++previewFrames;
}

// Counts key and predicted frames only, so records of other types do not help to satisfy the wait
// for three frames.
int32_t onMedia(KyvHandle, KyvUserDefinedData, KyvFramePackageHeader* record) {
    if (record->header.frameType == KYV_FRAME_TYPE_KEY ||
        record->header.frameType == KYV_FRAME_TYPE_PREDICTED)
        ++playbackFrames;
    return 0;
}

KyvTime secondsAgo(uint32_t seconds) {
    return KyvTime{KYV_TIME_LINUX, static_cast<uint32_t>(std::time(nullptr)) - seconds, 0};
}

// One whole use of the library, as a client makes it.
void useTheLibrary(uint16_t port, const std::string& folder) {
    // A failing ASSERT leaves just this function. The closing calls after it are then skipped, so
    // the descriptor check of that cycle may fail as a mere consequence; the first failure is the
    // one to look at.
    ASSERT_EQ(KYVCODE_S_OKAY, kyvInitialize());
    KyvHandle device = nullptr;
    ASSERT_EQ(KYVCODE_S_OKAY,
              kyvInitializeDevice(&device, "127.0.0.1", port, "admin", "admin", 1, 10, nullptr));

    KyvHandle preview = nullptr;
    ASSERT_EQ(KYVCODE_S_OKAY, kyvOpenService(&preview, device, KYV_SERVICE_LIVE_PREVIEW, nullptr));
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(preview, KYVOPT_PREVIEW_SET_VIDEO_CALLBACK,
                                         reinterpret_cast<intptr_t>(&onVideo), 0));
    KyvPreviewInfo camera{};
    camera.decodeMode = KYV_PREVIEW_DECODE_VIDEO;
    // The counter is global and keeps its value between cycles. Without the reset, the second
    // cycle would pass its wait on the frames of the first.
    previewFrames = 0;
    ASSERT_EQ(KYVCODE_S_OKAY,
              kyvControl(preview, KYVOPT_PREVIEW_START, 1, reinterpret_cast<intptr_t>(&camera)));
    EXPECT_TRUE(testsupport::waitUntil([] { return previewFrames >= 3; }));
    EXPECT_EQ(KYVCODE_S_OKAY,
              kyvControl(preview, KYVOPT_PREVIEW_STOP, 1, reinterpret_cast<intptr_t>(&camera)));
    EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(device, preview));

    KyvHandle playback = nullptr;
    ASSERT_EQ(KYVCODE_S_OKAY,
              kyvOpenService(&playback, device, KYV_SERVICE_RECORDED_MEDIA_PLAYBACK, nullptr));
    kyvControl(playback, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK,
               reinterpret_cast<intptr_t>(&onMedia), 0);
    KyvPlaybackInfo stream{};
    // copy adds no terminating zero. The structure starts zeroed and one byte is held back, so the
    // path stays terminated even if it is cut.
    folder.copy(stream.path, sizeof stream.path - 1);
    // The minute asked for lies wholly in the past, from 120 to 60 seconds ago.
    stream.beginTime = secondsAgo(120);
    stream.endTime = secondsAgo(60);
    stream.gopCount = 10;
    stream.flags = KYV_PLAYBACK_FLAG_DECODE_VIDEO | KYV_PLAYBACK_FLAG_DECODED_QUEUE;
    playbackFrames = 0;
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(playback, KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1,
                                         reinterpret_cast<intptr_t>(&stream)));
    // The stream handle is read from the structure that was passed to the open call, so playing
    // has to come after it.
    EXPECT_EQ(KYVCODE_S_OKAY, kyvControl(playback, KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY,
                                         reinterpret_cast<intptr_t>(stream.streamHandle), 0));
    EXPECT_TRUE(testsupport::waitUntil([] { return playbackFrames >= 3; }));
    EXPECT_EQ(KYVCODE_S_OKAY, kyvControl(playback, KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1,
                                         reinterpret_cast<intptr_t>(&stream)));
    EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(device, playback));

    // Things are ended in the reverse order of their start: both services are closed by now, then
    // the device goes, and the library last.
    EXPECT_EQ(KYVCODE_S_OKAY, kyvReleaseDevice(device));
    EXPECT_EQ(KYVCODE_S_OKAY, kyvRelease());
}

} // namespace

TEST(ReleaseDescriptors, EveryCycleEndsWithTheDescriptorsItStartedWith) {
    testsupport::RecorderEmulatorProcess emulator({"--cameras", "1"});
    ASSERT_TRUE(emulator.started());
    const testsupport::ScratchFolder folder;
    // Taken after the emulator and the folder exist, so whatever descriptors they hold in this
    // process are in both lists.
    const std::map<int, std::string> before = openDescriptors();
    // Each cycle is compared with the same first list, so a descriptor lost per cycle would show
    // as 1, 2 and 3 too many, while one kept from the first use would show as a constant 1.
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        useTheLibrary(emulator.port(), folder.path());
        const std::map<int, std::string> after = openDescriptors();
        EXPECT_EQ(before.size(), after.size()) << "left open:\n" << describeNew(before, after);
    }
}
