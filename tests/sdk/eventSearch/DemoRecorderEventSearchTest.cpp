// The event search over the demo's recorder (the emulator with the demo's options, as scripts/demo starts
// it): its day index files the recording as recording (key 4) and the motion it saw as motion (key 2).
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <iterator>
#include <vector>

#include "../Setting/ServiceAgainstEmulator.h"
#include "DemoRecorderOptions.h"
#include "KyvCode.h"
#include "SearchEvents.h"

namespace {

constexpr uint32_t kVideoLossKey = 1;
constexpr uint32_t kMotionKey = 2;
constexpr uint32_t kRecordingKey = 4;
// The demo recorder's camera 1 saw motion 300 and 240 seconds before its start (recorder-events.txt).
constexpr long long kFirstMotionAgo = 300;
constexpr long long kSecondMotionAgo = 240;

class DemoRecorderEventSearch : public servicetest::ServiceAgainstEmulator {
protected:
    void SetUp() override {
        ServiceAgainstEmulator::SetUp();
        eventsearchtest::SearchEvents::clear();
    }
};

TEST_F(DemoRecorderEventSearch, ListsTheRecordingAsRecordingAndTheMotionAsMotion) {
    const long long start = std::time(nullptr);
    startRecorder(testsupport::demoRecorderOptions());
    KyvHandle service = open(KYV_SERVICE_RECORDED_MEDIA_PLAYBACK);
    ASSERT_NE(service, nullptr);
    ASSERT_EQ(KYVCODE_S_OKAY,
              kyvControl(service, KYVOPT_RECORDED_MEDIA_SET_SEARCH_CALL_BACK,
                         reinterpret_cast<intptr_t>(&eventsearchtest::SearchEvents::callback), 0));

    // Ten minutes up to the emulator's start, for the three kinds, within one day of the index.
    const long long end = start - start % 60;
    const long long begin = std::max(end - 600, end - end % 86400);
    std::vector<uint8_t> buffer(819200, 0);
    KyvEventSearchBuffer descriptor{static_cast<uint32_t>(buffer.size()), buffer.data()};
    std::vector<KyvEventSearchHit> hits(3 * 20);
    const uint32_t keys[] = {kRecordingKey, kMotionKey, kVideoLossKey};
    std::vector<KyvEventSearchWindow> windows;
    for (size_t index = 0; index < std::size(keys); ++index) {
        windows.push_back({keys[index],
                           {KYV_TIME_LINUX, static_cast<uint32_t>(begin), 0},
                           {KYV_TIME_LINUX, static_cast<uint32_t>(end), 0},
                           20,
                           &hits[index * 20]});
    }
    KyvEventSearchInfo request{};
    request.cameraId = 0;
    request.windowCount = static_cast<uint32_t>(windows.size());
    request.indexBuffer = &descriptor;
    request.maximumHits = 60;
    request.windows = windows.data();
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service, KYVOPT_RECORDED_MEDIA_START_SEARCH,
                                         reinterpret_cast<intptr_t>(&request), 0));
    ASSERT_TRUE(eventsearchtest::SearchEvents::waitForCount(1));
    ASSERT_EQ(eventsearchtest::SearchEvents::all().front().event, 1);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service, KYVOPT_RECORDED_MEDIA_GET_SEARCH_RESULT,
                                         reinterpret_cast<intptr_t>(&request), 0));

    // The camera recorded all along: its runs, hour by hour, cover the window.
    ASSERT_GE(windows[0].hitCount, 1u);
    EXPECT_EQ(windows[0].hits[0].key, kRecordingKey);
    EXPECT_EQ(windows[0].hits[0].beginTime.high, static_cast<uint32_t>(begin));
    EXPECT_EQ(windows[0].hits[windows[0].hitCount - 1].endTime.high, static_cast<uint32_t>(end));
    // The two motions, each under the motion key; the video loss was another camera's.
    std::vector<long long> motions;
    for (uint32_t hit = 0; hit < windows[1].hitCount; ++hit) {
        EXPECT_EQ(windows[1].hits[hit].key, kMotionKey);
        motions.push_back(windows[1].hits[hit].beginTime.high);
    }
    const bool motionsInWindow = end - begin == 600;
    if (motionsInWindow) {
        ASSERT_EQ(motions.size(), 2u);
        EXPECT_NEAR(motions[0], start - kFirstMotionAgo, 2);
        EXPECT_NEAR(motions[1], start - kSecondMotionAgo, 2);
    }
    EXPECT_EQ(windows[2].hitCount, 0u);
}

} // namespace
