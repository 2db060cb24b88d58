// Where and when decoded frames reach the media callback with and without the decoded queue (flag 0x4): the
// seek's frame of a paused stream, and the play time after a pause.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "KyvCode.h"
#include "ServiceTestSupport.h"
#include "WaitUntil.h"

using playbacktest::address;
using playbacktest::MediaLog;
using playbacktest::ServiceHarness;

namespace {

using namespace std::chrono_literals;
constexpr uint32_t kQueueStart = ServiceHarness::kStart;

struct DeliveryCase {
    const char* name;
    uint32_t flags;
    bool queued;
};

bool isVideoRecord(const MediaLog::Record& record) {
    return record.type == KYV_FRAME_TYPE_KEY || record.type == KYV_FRAME_TYPE_PREDICTED;
}

// The video records of the stream, oldest first.
std::vector<MediaLog::Record> videoRecordsOf(KyvHandle stream) {
    std::vector<MediaLog::Record> video;
    for (const MediaLog::Record& record : MediaLog::instance().records())
        if (record.stream == stream && isVideoRecord(record))
            video.push_back(record);
    return video;
}

bool sameFrameTime(const KyvTime& a, const KyvTime& b) {
    return a.high == b.high && a.low == b.low;
}

class PlaybackDelivery : public ::testing::TestWithParam<DeliveryCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.ready());
        MediaLog::instance().clear();
        info = harness.info(kQueueStart, kQueueStart + 20, GetParam().flags);
        ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&info)));
    }
    void TearDown() override {
        if (info.streamHandle != nullptr)
            harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, address(&info));
    }
    int streamControl(int32_t option, intptr_t parameter = 0) {
        return harness.control(option, address(info.streamHandle), parameter);
    }
    size_t videoCount() { return videoRecordsOf(info.streamHandle).size(); }

    ServiceHarness harness{{}, 15};
    KyvPlaybackInfo info{};
};

// Paused, the seek shows the key frame of the GOP that holds the time: without the queue it is handed over on
// the caller's thread before the seek returns; with it, it is queued before the seek returns and reaches the
// callback on the playback callback thread, which may be after.
TEST_P(PlaybackDelivery, ThePausedSeeksFrameComesOnTheThreadItsFlagsSay) {
    ASSERT_EQ(KYVCODE_S_OKAY, streamControl(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY));
    ASSERT_TRUE(testsupport::waitUntil([&] { return videoCount() >= 5; }, 30s));
    ASSERT_EQ(KYVCODE_S_OKAY, streamControl(KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE));
    // Frames decoded before the pause may still be on their way: the seek's is the first of its second.
    const KyvTime target = harness.timeAt(kQueueStart + 3);
    ASSERT_EQ(KYVCODE_S_OKAY, streamControl(KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK, address(&target)));
    const auto seekFrame = [&] {
        for (const MediaLog::Record& record : videoRecordsOf(info.streamHandle))
            if (sameFrameTime(record.time, target))
                return record;
        return MediaLog::Record{};
    };
    if (!GetParam().queued) {
        const MediaLog::Record frame = seekFrame();
        ASSERT_NE(nullptr, frame.stream) << "handed over before the seek returned";
        EXPECT_EQ(std::this_thread::get_id(), frame.thread);
        return;
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return seekFrame().stream != nullptr; }, 30s))
        << "the paused stream's seek frame never came";
    EXPECT_NE(std::this_thread::get_id(), seekFrame().thread);
    EXPECT_EQ(static_cast<uint32_t>(KYV_FRAME_TYPE_KEY), seekFrame().type);
}

// The play time names a frame that reached the callback (or is reaching it), also right after a pause, when
// frames decoded before it still come out of the queue.
TEST_P(PlaybackDelivery, ThePlayTimeAfterAPauseNamesAFrameThatCame) {
    ASSERT_EQ(KYVCODE_S_OKAY, streamControl(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY));
    ASSERT_TRUE(testsupport::waitUntil([&] { return videoCount() >= 10; }, 30s));
    ASSERT_EQ(KYVCODE_S_OKAY, streamControl(KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE));
    KyvTime played{};
    ASSERT_EQ(KYVCODE_S_OKAY, streamControl(KYVOPT_RECORDED_MEDIA_PLAYBACK_GET_PLAY_TIME, address(&played)));
    ASSERT_NE(0u, played.high);
    const auto came = [&] {
        for (const MediaLog::Record& record : videoRecordsOf(info.streamHandle))
            if (sameFrameTime(record.time, played))
                return true;
        return false;
    };
    EXPECT_TRUE(testsupport::waitUntil(came, 30s))
        << "the play time " << played.high << "." << played.low << " names a frame that never came";
}

INSTANTIATE_TEST_SUITE_P(Flags, PlaybackDelivery,
                         ::testing::Values(DeliveryCase{"WithoutTheQueue", 0xA03, false},
                                           DeliveryCase{"WithTheQueue", 0xA07, true}),
                         [](const ::testing::TestParamInfo<DeliveryCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
