/*
 * Checks how a pool of decoding threads shares out streams and when its threads end. dispatch
 * binds a stream to one thread and hands it that thread's semaphore, removeContext undoes this,
 * and releaseThreads ends the threads that serve nothing. The fixture's streams merely count their
 * steps; the last test sends frames through a real frame pool and decoder into a picture pool.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "ChainHandler.h"
#include "LiveVideoFrames.h"
#include "Utility.h"
#include "WaitUntil.h"
#include "features/livePreview/DecodedPicturePool.h"
#include "features/livePreview/PreviewVideoDecoder.h"
#include "features/livePreview/PreviewVideoDecodingThread.h"
#include "features/livePreview/PreviewVideoThreadManagement.h"
#include "features/livePreview/VideoDecodingStream.h"
#include "features/livePreview/VideoFramePool.h"
#include "generic/http_Socket/Semaphore.h"

using namespace Quor;
using namespace livetest;
using namespace std::chrono_literals;
using ThreadPool = PreviewVideoThreadManagement<PreviewVideoDecodingThread>;

namespace {

constexpr auto kPatience = 30s;

bool eventually(const std::function<bool()>& condition) {
    return testsupport::waitUntil(condition, kPatience);
}

// A stream that counts the decoding steps its thread runs.
class CountingStream : public VideoDecodingStream {
public:
    // Runs on the decoding thread again and again while the stream is bound. The pause keeps that
    // loop from using up a core.
    int decodeVideoFrame() override {
        steps.fetch_add(1);
        std::this_thread::sleep_for(1ms);
        return 0;
    }
    // Keeps the pointer so a test can tell which thread the stream belongs to; removing the stream
    // sets it to null.
    void setDecodingSemaphore(Semaphore* given) override { semaphore.store(given); }

    // Asks for a step counted after this call began, so steps from an earlier binding prove
    // nothing.
    bool isServed() {
        int before = steps.load();
        return eventually([&] { return steps.load() > before; });
    }

    std::atomic<int> steps{0};
    std::atomic<Semaphore*> semaphore{nullptr};
};

class DecodingThreads : public ::testing::Test {
protected:
    void SetUp() override { setCpuCountOverride(4); }
    // All eight streams are unbound first, because releaseThreads returns 1 only when no thread is
    // still busy.
    void TearDown() override {
        for (CountingStream& stream : streams)
            unbind(stream);
        EXPECT_EQ(pool.releaseThreads(), 1);
        setCpuCountOverride(0);
    }

    void bind(CountingStream& stream) { ASSERT_EQ(pool.dispatch(&stream), 1); }

    // Does nothing for a stream on no thread, so it can be run over streams never bound.
    void unbind(CountingStream& stream) {
        if (PreviewVideoDecodingThread* thread = pool.findThread(&stream))
            thread->removeContext(&stream);
    }

    std::vector<int32_t> streamCounts() {
        std::vector<int32_t> counts;
        for (int32_t i = 0; i < pool.threadCount(); ++i)
            counts.push_back(pool.threadAt(i)->streamCount());
        return counts;
    }

    ThreadPool pool;
    // Members are destroyed in reverse order, so the streams go before the pool. The threads must
    // have let go of them in TearDown.
    std::array<CountingStream, 8> streams;
};

} // namespace

TEST_F(DecodingThreads, StreamsGoToTheThreadServingTheFewest) {
    ASSERT_EQ(pool.startThreads(getCpuCount()), 1);
    ASSERT_EQ(pool.threadCount(), 4);
    for (int i = 0; i < 6; ++i)
        bind(streams[i]);
    // Ties go to the lowest index: streams 0 to 3 take threads 0 to 3, then 4 and 5 take threads 0
    // and 1.
    EXPECT_EQ(streamCounts(), (std::vector<int32_t>{2, 2, 1, 1}));
    const int expectedThread[6] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        PreviewVideoDecodingThread* thread = pool.threadAt(expectedThread[i]);
        EXPECT_EQ(pool.findThread(&streams[i]), thread);
        EXPECT_EQ(streams[i].semaphore.load(), &thread->decodingSemaphore());
        EXPECT_TRUE(streams[i].isServed());
    }
}

TEST_F(DecodingThreads, StoppingStreamsMovesNoOtherStream) {
    pool.startThreads(getCpuCount());
    for (int i = 0; i < 6; ++i)
        bind(streams[i]);
    PreviewVideoDecodingThread* first = pool.threadAt(0);
    // Thread 0 serves streams 0 and 4, so this empties it; thread 1 still keeps its two.
    first->removeContext(&streams[0]);
    first->removeContext(&streams[4]);
    EXPECT_EQ(streamCounts(), (std::vector<int32_t>{0, 2, 1, 1}));
    EXPECT_EQ(streams[0].semaphore.load(), nullptr);
    EXPECT_FALSE(first->hasContext(&streams[4]));
    // The thread may turn idle a little after the removal, hence the wait.
    EXPECT_TRUE(eventually([&] { return !first->isActive(); }));

    bind(streams[6]);
    EXPECT_EQ(pool.findThread(&streams[6]), first);
    EXPECT_TRUE(streams[6].isServed());
}

TEST_F(DecodingThreads, ReleasingEndsIdleThreadsAndKeepsBusyOnesForLaterStreams) {
    pool.startThreads(getCpuCount());
    for (int i = 0; i < 3; ++i)
        bind(streams[i]);
    PreviewVideoDecodingThread* busy = pool.threadAt(2);
    unbind(streams[0]);
    unbind(streams[1]);

    // Threads 0, 1 and 3 serve nothing and end. Thread 2 still has a stream, so the result is 0
    // and the survivor moves to index 0.
    EXPECT_EQ(pool.releaseThreads(), 0);
    ASSERT_EQ(pool.threadCount(), 1);
    EXPECT_EQ(pool.threadAt(0), busy);
    EXPECT_TRUE(streams[2].isServed());
    // While a thread is left over, no new ones are added and the call returns 0.
    EXPECT_EQ(pool.startThreads(getCpuCount()), 0);
    EXPECT_EQ(pool.threadCount(), 1);

    bind(streams[3]);
    bind(streams[4]);
    EXPECT_EQ(pool.findThread(&streams[3]), busy);
    EXPECT_EQ(pool.findThread(&streams[4]), busy);
    EXPECT_EQ(busy->streamCount(), 3);

    for (CountingStream& stream : streams)
        unbind(stream);
    EXPECT_EQ(pool.releaseThreads(), 1);
    EXPECT_EQ(pool.threadCount(), 0);
    EXPECT_EQ(pool.startThreads(getCpuCount()), 1);
    EXPECT_EQ(pool.threadCount(), 4);
}

TEST_F(DecodingThreads, WithoutThreadsNoStreamIsBound) {
    EXPECT_EQ(pool.dispatch(&streams[0]), 0);
    EXPECT_EQ(streams[0].semaphore.load(), nullptr);
    EXPECT_EQ(pool.findThread(&streams[0]), nullptr);
}

TEST(DecodingThreadPool, StreamsDecodeOnTheirThreadIntoTheSharedPictures) {
    ScriptedPlugins plugins;
    Semaphore callbackSemaphore{0, 128};
    DecodedPicturePool pictures;
    pictures.create();
    pictures.setCallbackSemaphore(&callbackSemaphore);
    ChainHandler link;
    VideoFramePool frames{&link, nullptr};
    frames.resize(5);
    frames.setDecoding(true);
    PreviewVideoDecoder decoder{frames, pictures, link, KYV_TIME_LINUX, nullptr};
    ThreadPool pool;
    pool.startThreads(2);
    // Has to come before the first push: the frame pool queues frames for decoding only once it
    // has a decoding semaphore.
    ASSERT_EQ(pool.dispatch(&decoder), 1);

    std::vector<int> lumas;
    for (uint8_t sequence = 0; sequence < 20; ++sequence) {
        // Frames 0 and 10 are key frames. The luma equals the sequence number, so a picture shows
        // which frame it came from.
        VideoFrame frame =
            sequence % 10 == 0 ? keyFrame(sequence, sequence) : predictedFrame(sequence, sequence);
        ASSERT_TRUE(eventually([&] { return frames.queueSize() < 5; }));
        ASSERT_EQ(pushFrame(frames, frame), VideoFramePool::Outcome::kQueued);
        // Waits for this frame's picture before the next push, so the queue cannot fill up.
        ASSERT_TRUE(eventually([&] {
            if (FrameEntry* picture = pictures.takeForDelivery(nullptr)) {
                lumas.push_back(static_cast<const uint8_t*>(picture->record->data)[0]);
                pictures.release(picture);
            }
            return lumas.size() == sequence + 1u;
        }));
    }
    pool.findThread(&decoder)->removeContext(&decoder);
    EXPECT_EQ(pool.releaseThreads(), 1);
    EXPECT_EQ(lumas.front(), 0);
    EXPECT_EQ(lumas.back(), 19);
}
