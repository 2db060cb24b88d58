/*
 * Drives the recorded media snapshot command through a ServiceHarness and checks its return code,
 * its callbacks and the requests that reach the recorder. Each test builds an array of one-second
 * windows, passes its address and length to control(), and reads what was delivered from the
 * shared MediaLog. The user data number given to a window comes back in its record, which ties the
 * two together. Delays, a recording gap or a stopped emulator bring about the cases that a plain
 * run does not show.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "KyvCode.h"
#include "ServiceTestSupport.h"
#include "VideoDecoder.h"
#include "WaitUntil.h"

using playbacktest::MediaLog;
using playbacktest::address;
using playbacktest::ServiceHarness;

namespace {

using namespace std::chrono_literals;
constexpr uint32_t kStart = ServiceHarness::kStart;

KyvUserDefinedData userData(intptr_t value) {
    return reinterpret_cast<KyvUserDefinedData>(value);
}

// Covers one second of camera 3, from `second` to `second + 1`. With the default flags 0x1 the
// first test gets a YUY2 picture back, with flags 0 the recorded H264 key frame.
KyvSnapshotInfo window(const ServiceHarness& harness, uint32_t second, intptr_t user, uint32_t flags = 0x1) {
    KyvSnapshotInfo info{};
    info.cameraId = 3;
    info.beginTime = harness.timeAt(second);
    info.endTime = harness.timeAt(second + 1);
    info.flags = flags;
    info.userData = userData(user);
    info.outputFormat = playbacktest::fourCC("YUY2");
    return info;
}

// Counts the list requests that name `second`. The text matches a begin or an end time: a list
// from 1002 to 1003 counts for both seconds. Windows counted this way must therefore not touch
// each other.
size_t listsOf(const ServiceHarness& harness, uint32_t second) {
    size_t count = 0;
    for (const std::string& target : harness.playbackRequests())
        if (target.find("LINUX-" + std::to_string(second) + "-0/") != std::string::npos &&
            target.find(".m3u8") != std::string::npos)
            ++count;
    return count;
}

} // namespace

TEST(PlaybackSnapshot, EachWindowGivesOneCallbackInOrderAndAnUndecodedWindowItsKeyFrame) {
    // The gap is written in absolute seconds and has to cover the window at kStart + 5, so it must
    // change together with kStart.
    ServiceHarness harness({"--recording-gap", "3=1005-1006"});
    ASSERT_TRUE(harness.ready());
    KyvSnapshotInfo windows[4] = {window(harness, kStart + 2, 11), window(harness, kStart + 5, 12),
                                  window(harness, kStart + 8, 13), window(harness, kStart + 9, 14, 0)};
    // The records are read straight after this call without a wait, so the command must have made
    // its callbacks before it returns.
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_SNAPSHOT, 4, address(windows)));
    const std::vector<MediaLog::Record> records = MediaLog::instance().records();
    ASSERT_EQ(4u, records.size());
    for (size_t index = 0; index < records.size(); ++index)
        EXPECT_EQ(userData(static_cast<intptr_t>(11 + index)), records[index].userData) << index;
    EXPECT_EQ(static_cast<uint32_t>(KYV_FRAME_TYPE_KEY), records[0].type);
    EXPECT_EQ(kStart + 2, records[0].time.high);
    EXPECT_EQ(playbacktest::fourCC("YUY2"), records[0].fourCC);
    // YUY2 takes two bytes per pixel: 64 * 48 * 2 = 6144 bytes.
    EXPECT_EQ(64u * 48u * 2u, records[0].data.size());
    // The expected text takes its length from the captured head, so each captured byte has to be
    // zero.
    EXPECT_EQ(std::string(records[1].head.size(), '\0'), records[1].head) << "the window without recording: empty";
    EXPECT_EQ(kStart + 8, records[2].time.high);
    // Flags 0: the recorded key frame, its data field holding the data's address.
    EXPECT_EQ(playbacktest::fourCC("H264"), records[3].fourCC);
    ASSERT_TRUE(records[3].hasData);
    ASSERT_GT(records[3].data.size(), 4u);
    VideoDecoder decoder("H264");
    ASSERT_TRUE(decoder.opened());
    // The decoder is new and has seen no earlier frame, so a picture here proves that the record
    // needs no other.
    const std::optional<VideoDecoder::Picture> picture = decoder.decode(records[3].data);
    ASSERT_TRUE(picture.has_value()) << "the key frame decodes on its own";
    EXPECT_EQ(64, picture->width);
    EXPECT_EQ(48, picture->height);
}

TEST(PlaybackSnapshot, CancelEndsTheRunAfterTheCurrentWindowAndASecondRunIsRefused) {
    // The path spells out the begin and end of the first window, kStart + 2 and kStart + 3. Only
    // this list is held back, which keeps the run busy while the second run and the cancel are
    // issued.
    const std::string slowList = "/Quor/PB/list/LINUX-1002-0/LINUX-1003-0/3.0.m3u8";
    ServiceHarness harness({"--delay", slowList + "=600"});
    ASSERT_TRUE(harness.ready());
    KyvSnapshotInfo windows[3] = {window(harness, kStart + 2, 1), window(harness, kStart + 4, 2),
                                  window(harness, kStart + 6, 3)};
    // The command blocks until its run ends, so it needs its own thread. That thread uses
    // `harness` and `windows` by reference; `run` is declared after them, and its destructor waits
    // for the thread, so they outlive it even when an assertion leaves the test early.
    auto run = std::async(std::launch::async,
                          [&] { return harness.control(KYVOPT_RECORDED_MEDIA_SNAPSHOT, 3, address(windows)); });
    // Without this wait the single-window command below could arrive first and become the accepted
    // run.
    ASSERT_TRUE(testsupport::waitUntil([&] { return listsOf(harness, kStart + 2) > 0; }));
    KyvSnapshotInfo other = window(harness, kStart + 7, 9);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(KYVCODE_E_COMMAND_BUSY, harness.control(KYVOPT_RECORDED_MEDIA_SNAPSHOT, 1, address(&other)));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 300ms) << "refused at once";
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_SNAPSHOT_CANCEL));
    // A cancelled run still reports success. get() also makes sure the run is over before the
    // records are counted.
    EXPECT_EQ(KYVCODE_S_OKAY, run.get());
    const std::vector<MediaLog::Record> records = MediaLog::instance().records();
    ASSERT_EQ(1u, records.size()) << "the first window's callback only";
    EXPECT_EQ(userData(1), records[0].userData);
    EXPECT_EQ(static_cast<uint32_t>(KYV_FRAME_TYPE_KEY), records[0].type);
    // No list was requested for the later windows, so they were skipped and not merely left
    // without a callback.
    EXPECT_EQ(0u, listsOf(harness, kStart + 4));
    EXPECT_EQ(0u, listsOf(harness, kStart + 6));
}

TEST(PlaybackSnapshot, AStoppedRecorderFailsTheRunWithoutLeavingItBusy) {
    ServiceHarness harness;
    ASSERT_TRUE(harness.ready());
    // Stopping only after ready() lets the setup succeed, so the failure comes from the snapshot
    // command itself.
    harness.emulator().stop();
    KyvSnapshotInfo windows[2] = {window(harness, kStart + 2, 1), window(harness, kStart + 3, 2)};
    EXPECT_EQ(KYVCODE_E_NETWORK_CONNECT_FAILED, harness.control(KYVOPT_RECORDED_MEDIA_SNAPSHOT, 2, address(windows)));
    // The repeated call would return the busy code if the failed run had stayed registered.
    EXPECT_EQ(KYVCODE_E_NETWORK_CONNECT_FAILED, harness.control(KYVOPT_RECORDED_MEDIA_SNAPSHOT, 2, address(windows)));
    EXPECT_TRUE(MediaLog::instance().records().empty());
}

TEST(PlaybackSnapshot, AListThatNeverComesEndsEachWindowAfterTheDeviceTimeOut) {
    std::vector<std::string> options;
    for (uint32_t second : {kStart + 2, kStart + 3}) {
        const std::string list = "/Quor/PB/list/LINUX-" + std::to_string(second) + "-0/LINUX-" +
                                 std::to_string(second + 1) + "-0/3.0.m3u8";
        // Both lists are delayed far beyond the time-out, so neither window can get its answer in
        // time.
        options.insert(options.end(), {"--delay", list + "=20000"});
    }
    ServiceHarness harness(options, 1);
    ASSERT_TRUE(harness.ready());
    KyvSnapshotInfo windows[2] = {window(harness, kStart + 2, 1), window(harness, kStart + 3, 2)};
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_SNAPSHOT, 2, address(windows)));
    const auto took = std::chrono::steady_clock::now() - started;
    // Two windows that each wait one second give at least 2 s, so the second window is still tried
    // after the first has timed out.
    EXPECT_GE(took, 2s);
    EXPECT_LT(took, 8s);
    const std::vector<MediaLog::Record> records = MediaLog::instance().records();
    ASSERT_EQ(2u, records.size());
    for (size_t index = 0; index < records.size(); ++index) {
        // A window that timed out still gets its callback, with a zeroed head and its own user
        // data: index 0 carries 1, index 1 carries 2.
        EXPECT_EQ(std::string(records[index].head.size(), '\0'), records[index].head);
        EXPECT_EQ(userData(static_cast<intptr_t>(index + 1)), records[index].userData);
    }
}
