#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "KyvCode.h"
#include "LivePreviewSession.h"
#include "QuorSDK.h"
#include "WaitUntil.h"
#include "features/livePreview/PreviewVideoDecodingThread.h"
#include "features/livePreview/VideoDecodingStream.h"
#include "generic/http_Socket/Semaphore.h"

using namespace Quor;
using namespace livetest;
using namespace std::chrono_literals;

namespace {

using SteadyClock = std::chrono::steady_clock;

// A stream that says when it wants its next step: never (until it announces a frame), or at a given time.
class ScheduledStream : public VideoDecodingStream {
public:
    // A time asked for is used up by the step that comes at or after it.
    int decodeVideoFrame() override {
        steps.fetch_add(1);
        if (SteadyClock::now() >= next.load())
            next.store(SteadyClock::time_point::max());
        return 0;
    }
    void setDecodingSemaphore(Semaphore* given) override { semaphore.store(given); }
    SteadyClock::time_point nextStepTime() const override { return next.load(); }

    std::atomic<int> steps{0};
    std::atomic<Semaphore*> semaphore{nullptr};
    std::atomic<SteadyClock::time_point> next{SteadyClock::time_point::max()};
};

class DecodingThreadWaits : public ::testing::Test {
protected:
    void SetUp() override {
        thread.addContext(&stream);
        stream.setDecodingSemaphore(&thread.decodingSemaphore());
        thread.resume();
        ASSERT_TRUE(testsupport::waitUntil([&] { return stream.steps.load() > 0; }));
    }
    void TearDown() override { thread.removeContext(&stream); }

    // The steps over a spell in which a polling thread would have stepped the stream many times.
    int stepsOverAQuietSpell() {
        const int before = stream.steps.load();
        std::this_thread::sleep_for(100ms);
        return stream.steps.load() - before;
    }

    ScheduledStream stream;
    PreviewVideoDecodingThread thread;
};

} // namespace

TEST_F(DecodingThreadWaits, AStreamWithNothingToDoIsSteppedAgainOnlyWhenItAnnouncesAFrame) {
    EXPECT_LE(stepsOverAQuietSpell(), 1);
    const int before = stream.steps.load();
    stream.semaphore.load()->post();
    EXPECT_TRUE(testsupport::waitUntil([&] { return stream.steps.load() > before; }));
    EXPECT_LE(stepsOverAQuietSpell(), 1);
}

TEST_F(DecodingThreadWaits, AStreamIsSteppedAgainAtTheTimeItAskedFor) {
    const int before = stream.steps.load();
    const SteadyClock::time_point asked = SteadyClock::now() + 30ms;
    stream.next.store(asked);
    // One announcement, so that the thread reads the new time.
    stream.semaphore.load()->post();
    ASSERT_TRUE(testsupport::waitUntil([&] { return stream.steps.load() > before + 1; }));
    EXPECT_GE(SteadyClock::now(), asked);
}

// The recorder goes on sending while the stream is paused only until its segment ends; after the resume the
// stream fetches a new one. Each wait is bounded, none is a measure of speed.
TEST(PreviewThreadWaits, ADecodingStreamDeliversAgainAfterPauseAndResumeAndStopsWhileIdle) {
    LivePreviewSession session({"--cameras", "1", "--video", "320x240@25"});
    ASSERT_TRUE(session.ready());
    FrameLog::video().clear();
    FrameLog::video().setKeptData(0);
    KyvPreviewInfo request = previewOf(0, KYV_PREVIEW_DECODE_VIDEO);
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
    ASSERT_TRUE(FrameLog::video().waitForCount(3));
    const auto handle = reinterpret_cast<intptr_t>(request.streamHandle);

    ASSERT_EQ(KYVCODE_S_OKAY, session.control(10, handle, 1));
    size_t last = FrameLog::video().count();
    for (Clock::time_point quietSince = Clock::now(); Clock::now() - quietSince < 1500ms;) {
        std::this_thread::sleep_for(50ms);
        if (FrameLog::video().count() != last) {
            last = FrameLog::video().count();
            quietSince = Clock::now();
        }
    }
    // Resume answers 1 and leaves the stream paused while the paused segment has not ended: ask again.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            session.control(10, handle, 0);
            return FrameLog::video().waitForCount(last + 1, std::chrono::seconds(1));
        },
        kSessionPatience, 10ms));
    EXPECT_TRUE(FrameLog::video().waitForCount(last + 3));

    // Paused again and quiet: the stop finds every thread of the stream waiting.
    ASSERT_EQ(KYVCODE_S_OKAY, session.control(10, handle, 1));
    std::this_thread::sleep_for(1500ms);
    std::future<int> stopping = std::async(std::launch::async, [&] { return session.stop(request); });
    ASSERT_EQ(stopping.wait_for(kSessionPatience), std::future_status::ready);
    EXPECT_EQ(KYVCODE_S_OKAY, stopping.get());
}
