/*
 * Checks the threads that hand queued audio and POS frames to the application's callbacks, using
 * fake streams in place of real connections. A test acquires the shared thread, adds its streams,
 * wakes the thread with resumeIfIdle(), and later removes the streams before it calls release().
 * That order matters, since release() ends the thread and returns 1 only when no user and no
 * stream is left. The recording callback writes into the process-wide Deliveries list, while each
 * fake stream counts the frames that were given back to it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "FakePreviewStream.h"
#include "QuorSDK.h"
#include "ThreadCensus.h"
#include "features/livePreview/PolledCallbackThread.h"

using namespace Quor;
using namespace livetest;
using namespace std::chrono_literals;
using FakeStream = FakePreviewStream;

namespace {

class PreviewCallbackThreadTest : public ::testing::Test {
protected:
    // The list outlives a single test, so deliveries of an earlier one would spoil the counts.
    void SetUp() override { Deliveries::instance().clear(); }
};

// The audio and the POS thread, served alike.
template <class CallbackThread> struct ThreadOf;
template <> struct ThreadOf<PreviewAudioCallbackThread> { static constexpr Media media = Media::kAudio; };
template <> struct ThreadOf<PreviewPosCallbackThread> { static constexpr Media media = Media::kPos; };

// Inherits the clearing of the list; each typed test below runs once with the audio thread and
// once with the POS thread.
template <class CallbackThread> class PacketCallbackThreadTest : public PreviewCallbackThreadTest {};
using PacketCallbackThreads = ::testing::Types<PreviewAudioCallbackThread, PreviewPosCallbackThread>;
TYPED_TEST_SUITE(PacketCallbackThreadTest, PacketCallbackThreads);

TYPED_TEST(PacketCallbackThreadTest,
           FramesQueuedBeforeAPassArriveOldestFirstWithTheStreamsHandleAndUserData) {
    constexpr Media media = ThreadOf<TypeParam>::media;
    int userData = 0;
    FakeStream stream(&userData);
    stream.setCallback(media, recordingCallback);
    // The frames are queued before the stream is added, so they are all waiting when the thread
    // first looks at it.
    for (int sequence = 1; sequence <= 3; ++sequence)
        stream.queueFrame(media, sequence);

    TypeParam* thread = TypeParam::acquire();
    thread->addContext(&stream);
    thread->resumeIfIdle();
    ASSERT_TRUE(Deliveries::instance().waitForCount(3));
    thread->removeContext(&stream);
    EXPECT_EQ(TypeParam::release(), 1);

    std::vector<Delivery> deliveries = Deliveries::instance().list();
    ASSERT_EQ(deliveries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(deliveries[size_t(i)].sequence, i + 1);
        EXPECT_EQ(deliveries[size_t(i)].stream, &stream);
        // The address of the local variable is what counts here: the pointer must come back
        // unchanged.
        EXPECT_EQ(deliveries[size_t(i)].userData, &userData);
    }
    EXPECT_EQ(stream.released(media), 3);
}

TYPED_TEST(PacketCallbackThreadTest, AStreamWithoutCallbackHasItsFramesTakenAndSetFree) {
    constexpr Media media = ThreadOf<TypeParam>::media;
    FakeStream silent(nullptr);
    FakeStream heard(nullptr);
    heard.setCallback(media, recordingCallback);
    // The silent stream gets the numbers 1 to 4 and the other 11 to 14, so a failing test shows
    // whose frame went astray.
    for (int sequence = 1; sequence <= 4; ++sequence) {
        silent.queueFrame(media, sequence);
        heard.queueFrame(media, sequence + 10);
    }

    TypeParam* thread = TypeParam::acquire();
    thread->addContext(&silent);
    thread->addContext(&heard);
    thread->resumeIfIdle();
    // Waits for released frames rather than for deliveries, because the silent stream never
    // produces a delivery.
    ASSERT_TRUE(waitFor([&] { return silent.released(media) == 4 && heard.released(media) == 4; }));
    thread->removeContext(&silent);
    thread->removeContext(&heard);
    EXPECT_EQ(TypeParam::release(), 1);
    for (const Delivery& delivery : Deliveries::instance().list())
        EXPECT_EQ(delivery.stream, &heard);
    EXPECT_EQ(Deliveries::instance().list().size(), 4u);
}

TEST_F(PreviewCallbackThreadTest, AThreadEndsOnlyWhenNoServiceAndNoStreamIsLeftAndALaterUserStartsANewOne) {
    // Taken before the first acquire(), so that the threads counted below are those started by
    // this test.
    const testsupport::ThreadIds before = testsupport::baselineThreadIds();
    PreviewAudioCallbackThread* first = PreviewAudioCallbackThread::acquire();
    EXPECT_EQ(PreviewAudioCallbackThread::acquire(), first);
    EXPECT_EQ(testsupport::threadsStartedSince(before).size(), 1u);

    FakeStream stream(nullptr);
    first->addContext(&stream);
    testing::internal::CaptureStdout();
    // Two acquires are given back here, but the stream is still added, so both calls return 0 and
    // the thread stays.
    EXPECT_EQ(PreviewAudioCallbackThread::release(), 0);
    EXPECT_EQ(PreviewAudioCallbackThread::release(), 0);
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("There are streams not to be closed\n"), std::string::npos);
    EXPECT_EQ(PreviewAudioCallbackThread::instance(), first);

    first->removeContext(&stream);
    // Nothing holds the thread once the stream is gone, so this further release() returns 1 and
    // clears the instance.
    EXPECT_EQ(PreviewAudioCallbackThread::release(), 1);
    EXPECT_EQ(PreviewAudioCallbackThread::instance(), nullptr);
    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEnd(before));

    PreviewAudioCallbackThread* second = PreviewAudioCallbackThread::acquire();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(testsupport::threadsStartedSince(before).size(), 1u);
    testing::internal::CaptureStdout();
    // A second user without any stream: the first release() reports that services remain, and the
    // next one ends the thread.
    PreviewAudioCallbackThread::acquire();
    EXPECT_EQ(PreviewAudioCallbackThread::release(), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("There are services existing\n"),
              std::string::npos);
    EXPECT_EQ(PreviewAudioCallbackThread::release(), 1);
    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEnd(before));
}

TEST_F(PreviewCallbackThreadTest, RemovingAStreamWaitsForTheCallbackInProgress) {
    // The callback below captures nothing, so what it shares with the test has to be static.
    static std::promise<void> entered;
    static std::promise<void> proceed;
    static std::shared_future<void> proceedSignal = proceed.get_future().share();
    FakeStream stream(nullptr);
    stream.setCallback(Media::kPos, [](KyvHandle, KyvUserDefinedData, KyvFrameData*) {
        entered.set_value();
        proceedSignal.wait();
    });
    // Just one frame, because the callback fulfils the promise entered, and doing that twice
    // throws.
    stream.queueFrame(Media::kPos, 1);

    PreviewPosCallbackThread* thread = PreviewPosCallbackThread::acquire();
    thread->addContext(&stream);
    thread->resumeIfIdle();
    entered.get_future().wait();
    // The removal is expected to block, so it runs on a thread of its own while this one holds the
    // key to the callback.
    auto removal = std::async(std::launch::async, [&] { thread->removeContext(&stream); });
    // A failed check must not leave the test here: the future's destructor would wait for a
    // removal that proceed has not yet let finish.
    EXPECT_EQ(removal.wait_for(200ms), std::future_status::timeout);
    proceed.set_value();
    EXPECT_EQ(removal.wait_for(kPatience), std::future_status::ready);
    // When the removal returns, the frame has not only been delivered but also given back.
    EXPECT_EQ(stream.released(Media::kPos), 1);
    EXPECT_EQ(PreviewPosCallbackThread::release(), 1);
}

} // namespace
