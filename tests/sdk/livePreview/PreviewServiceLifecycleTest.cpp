/*
 * Opens and closes preview services in various orders and checks what happens to their streams and
 * to the threads they share. Services of one process use the same callback threads, and their
 * pictures all land in one FrameLog, so tests tell streams apart by handle, user data or channel.
 * Thread counts are always taken against a baseline of threads already running. Streams are
 * started with control command 6 and stopped with command 7, both of which take a number of
 * requests and a pointer to them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FakePreviewStream.h"
#include "KyvCode.h"
#include "LivePreviewSession.h"
#include "QuorSDK.h"
#include "ThreadCensus.h"
#include "Utility.h"

using namespace livetest;
using namespace std::chrono_literals;

namespace {

const std::vector<std::string> kCameras160At10 = {"--cameras", "5", "--video", "160x120@10"};

// Starts a decoding stream of a camera, waits for its first pictures and stops it.
void runOneStream(KyvHandle service, int32_t camera) {
    KyvPreviewInfo request = previewOf(camera, KYV_PREVIEW_DECODE_VIDEO);
    request.audioEnable = 1;
    request.posEnable = 1;
    // The log keeps growing from one call to the next, so the wait is for two pictures more than
    // are there already.
    const size_t before = FrameLog::video().count();
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service, 6, 1, reinterpret_cast<intptr_t>(&request)));
    ASSERT_TRUE(FrameLog::video().waitForCount(before + 2));
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service, 7, 1, reinterpret_cast<intptr_t>(&request)));
}

TEST(PreviewServiceLifecycleTest, ClosingTheLastServiceEndsTheSharedThreadsAndOpeningOneStartsNewOnes) {
    LivePreviewSession session(kCameras160At10);
    ASSERT_TRUE(session.ready());
    // A first round makes what stays for the SDK's lifetime (the connection groups' threads).
    runOneStream(session.service(), 1);
    EXPECT_EQ(KYVCODE_S_OKAY, session.closeOwnService());
    // Taken after the first round, so that threads which stay for good are part of the baseline
    // and do not count as new.
    const testsupport::ThreadIds before = testsupport::baselineThreadIds();

    KyvHandle service = session.openAnotherService();
    ASSERT_NE(nullptr, service);
    // The three threads come with the service itself; no stream has been started on it yet.
    EXPECT_EQ(3u, testsupport::threadsStartedSince(before).size())
        << "the video, audio and POS callback threads";
    runOneStream(service, 1);
    EXPECT_EQ(KYVCODE_S_OKAY, session.closeService(service));
    // This covers the three callback threads and whatever else the stream started in between.
    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEnd(before));
}

// One processor: both streams share one connection group as well, whose thread is not what is looked at.
struct OneProcessor {
    // The override lasts as long as the object. It is declared before the session in the test, so
    // it is destroyed after it, and the session lives entirely under the single processor; 0 takes
    // the override back.
    OneProcessor() { Quor::setCpuCountOverride(1); }
    ~OneProcessor() { Quor::setCpuCountOverride(0); }
};

TEST(PreviewServiceLifecycleTest, ASecondServicesStreamIsDecodedAndDeliveredByTheThreadsAlreadyRunning) {
    const OneProcessor oneProcessor;
    LivePreviewSession session(kFourCameras);
    ASSERT_TRUE(session.ready());
    KyvPreviewInfo first = previewOf(1, KYV_PREVIEW_DECODE_VIDEO);
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(first));
    // Two pictures show that the first stream's decoding and delivery are running before the
    // baseline is taken.
    ASSERT_TRUE(FrameLog::video().waitForCount(2));
    const testsupport::ThreadIds before = testsupport::baselineThreadIds();

    KyvHandle other = session.openAnotherService();
    ASSERT_NE(nullptr, other);
    KyvPreviewInfo second = previewOf(2, KYV_PREVIEW_DECODE_VIDEO);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(other, 6, 1, reinterpret_cast<intptr_t>(&second)));
    // A mere count would not do, because the first stream goes on filling the same log. A picture
    // with the second stream's handle has to turn up.
    ASSERT_TRUE(waitFor([&] {
        for (const ReceivedFrame& frame : FrameLog::video().frames())
            if (frame.stream == second.streamHandle)
                return true;
        return false;
    }));
    EXPECT_TRUE(testsupport::threadsStartedSince(before).empty())
        << testsupport::threadsStartedSince(before).size()
        << " threads started for the second service: decoding and callback threads are the process's";
    EXPECT_EQ(KYVCODE_S_OKAY, kyvControl(other, 7, 1, reinterpret_cast<intptr_t>(&second)));
    EXPECT_EQ(KYVCODE_S_OKAY, session.closeService(other));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(first));
}

TEST(PreviewServiceLifecycleTest, ClosingOneOfTwoServicesLeavesTheOthersStreamsRunning) {
    LivePreviewSession session(kCameras160At10);
    ASSERT_TRUE(session.ready());
    KyvHandle other = session.openAnotherService();
    ASSERT_NE(nullptr, other);
    KyvPreviewInfo request = previewOf(2, KYV_PREVIEW_DECODE_VIDEO);
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
    ASSERT_TRUE(FrameLog::video().waitForCount(2));

    EXPECT_EQ(KYVCODE_S_OKAY, session.closeService(other));
    // Counted after the other service has closed, so the ten further pictures can only come from a
    // stream that survived it.
    const size_t before = FrameLog::video().count();
    EXPECT_TRUE(FrameLog::video().waitForCount(before + 10));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(request));
}

TEST(PreviewServiceLifecycleTest, StreamsStillRunningAreStoppedWhenTheirServiceCloses) {
    LivePreviewSession session(kCameras160At10);
    ASSERT_TRUE(session.ready());
    // Two unlike streams, one with decoded video and one with audio and decode mode 0, are started
    // by a single call.
    std::vector<KyvPreviewInfo> requests = {previewOf(1, KYV_PREVIEW_DECODE_VIDEO), previewOf(2, 0)};
    requests[1].audioEnable = 1;
    ASSERT_EQ(KYVCODE_S_OKAY, session.control(6, 2, reinterpret_cast<intptr_t>(requests.data())));
    ASSERT_TRUE(FrameLog::video().waitForCount(4));
    // The streams are deliberately not stopped first; closing the service has to do that.
    EXPECT_EQ(KYVCODE_S_OKAY, session.closeOwnService());
    const size_t after = FrameLog::video().count();
    // At 10 pictures a second, a stream still running would add about five in this time.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(after, FrameLog::video().count());
}

TEST(PreviewServiceLifecycleTest, PicturesOfTwoServicesEachReachTheStreamThatProducedThem) {
    LivePreviewSession session(kCameras160At10);
    ASSERT_TRUE(session.ready());
    KyvHandle other = session.openAnotherService();
    ASSERT_NE(nullptr, other);
    // The checks below need only the records, handles and user data, not the picture data.
    FrameLog::video().setKeptData(0);
    KyvPreviewInfo first = previewOf(1, KYV_PREVIEW_DECODE_VIDEO, reinterpret_cast<KyvUserDefinedData>(101));
    KyvPreviewInfo second = previewOf(3, KYV_PREVIEW_DECODE_VIDEO, reinterpret_cast<KyvUserDefinedData>(303));
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(first));
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(other, 6, 1, reinterpret_cast<intptr_t>(&second)));
    ASSERT_TRUE(FrameLog::video().waitForCount(40));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(first));
    EXPECT_EQ(KYVCODE_S_OKAY, kyvControl(other, 7, 1, reinterpret_cast<intptr_t>(&second)));

    std::set<int> cameras;
    for (const ReceivedFrame& frame : FrameLog::video().frames()) {
        // The picture's channel is its camera: it must come through that camera's stream.
        const KyvPreviewInfo& producer = frame.record.channel == 1 ? first : second;
        EXPECT_EQ(producer.streamHandle, frame.stream) << frame.record.channel;
        EXPECT_EQ(producer.userDefinedData, frame.userData) << frame.record.channel;
        cameras.insert(frame.record.channel);
    }
    EXPECT_EQ((std::set<int>{1, 3}), cameras);
    EXPECT_EQ(KYVCODE_S_OKAY, session.closeService(other));
}

TEST(PreviewServiceLifecycleTest, ARecorderThatGoesAwayMidStreamIsReportedAndEverythingStillEnds) {
    LivePreviewSession session(kCameras160At10);
    ASSERT_TRUE(session.ready());
    KyvPreviewInfo request = previewOf(4, KYV_PREVIEW_DECODE_VIDEO);
    // With sound and POS enabled too, the loss of the recorder hits all three kinds of media at
    // once.
    request.audioEnable = 1;
    request.posEnable = 1;
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
    ASSERT_TRUE(FrameLog::video().waitForCount(3));

    session.emulator().kill();
    EXPECT_TRUE(ServiceEvents::instance().waitFor(KYVCODE_M_NETWORK_ERROR));
    // Runs on another thread so that the wait for it can be limited: a release that hangs on the
    // dead connection fails the check after kSessionPatience.
    auto released = std::async(std::launch::async, [&] { return session.releaseDevice(); });
    ASSERT_EQ(std::future_status::ready, released.wait_for(kSessionPatience));
    EXPECT_EQ(KYVCODE_S_OKAY, released.get());
    // The SDK is released only after the device has been, and under the same time limit.
    auto ended = std::async(std::launch::async, [] { return kyvRelease(); });
    ASSERT_EQ(std::future_status::ready, ended.wait_for(kSessionPatience));
    EXPECT_EQ(KYVCODE_S_OKAY, ended.get());
}

} // namespace
