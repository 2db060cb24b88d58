/*
 * Pins down which frames a VideoFramePool accepts, refuses or throws out. An accepted frame is
 * copied into one of a fixed number of entries, queued in order and announced on the semaphore
 * that matches the decoding setting. A reader takes an entry and releases it to make it available
 * again. The fixture has a semaphore but no reader, so its queue fills up; the later tests set up
 * their pools by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "LiveVideoFrames.h"
#include "features/livePreview/VideoFramePool.h"
#include "generic/http_Socket/Semaphore.h"

using namespace Quor;
using namespace livetest;
using Outcome = VideoFramePool::Outcome;

namespace {

// A stream whose decoding thread takes nothing: every frame stays queued.
class StoppedConsumer : public ::testing::Test {
protected:
    void SetUp() override {
        pool.resize(5);
        pool.setDecoding(true);
        // Without this semaphore the pool would answer kNoConsumer instead of queuing the frames.
        pool.setDecodingSemaphore(&decodingSemaphore);
    }

    void queueAll(const std::vector<VideoFrame>& frames) {
        for (const VideoFrame& frame : frames)
            ASSERT_EQ(pushFrame(pool, frame), Outcome::kQueued) << int(frame.sequence);
    }

    // Counts the posts by taking them, so a second call straight afterwards would return 0.
    int announcements() {
        int count = 0;
        while (decodingSemaphore.waitFor(std::chrono::milliseconds(0)))
            ++count;
        return count;
    }

    Semaphore decodingSemaphore{0, 128};
    VideoFramePool pool{this, nullptr};
};

VideoFrame K(uint8_t sequence) {
    return keyFrame(sequence);
}
VideoFrame P(uint8_t sequence) {
    return predictedFrame(sequence);
}

struct RoomCase {
    const char* name;
    std::vector<VideoFrame> queued;
    VideoFrame incoming;
    Outcome outcome;
    std::vector<int> afterwards;
};

} // namespace

// Losing a P frame spoils the frames after it up to the next key frame. An incoming P frame may
// therefore displace only a P frame directly before a key frame: P1 in K0 P1 K2 P3 P4, but nothing
// in K0 P1 P2 P3 P4, where P5 gets kNoEntry. An incoming key frame takes the same P frame if there
// is one, else the newest P frame, else the oldest key frame.
TEST_F(StoppedConsumer, FullPoolMakesRoomOnlyFromDataNoDecoderNeeds) {
    const std::vector<RoomCase> cases = {
        {"P frame, no key frame after a P frame",
         {K(0), P(1), P(2), P(3), P(4)},
         P(5),
         Outcome::kNoEntry,
         {0, 1, 2, 3, 4}},
        {"P frame, key frame right after a P frame",
         {K(0), P(1), K(2), P(3), P(4)},
         P(5),
         Outcome::kQueued,
         {0, 2, 3, 4, 5}},
        {"P frame, the P frame before the key frame is the oldest",
         {P(1), K(2), P(3), P(4), P(5)},
         P(6),
         Outcome::kQueued,
         {2, 3, 4, 5, 6}},
        {"key frame, only P frames", {P(1), P(2), P(3), P(4), P(5)}, K(6), Outcome::kQueued, {1, 2, 3, 4, 6}},
        {"key frame, only key frames",
         {K(0), K(1), K(2), K(3), K(4)},
         K(5),
         Outcome::kQueued,
         {1, 2, 3, 4, 5}},
        {"key frame, key frame at the head only",
         {K(0), P(1), P(2), P(3), P(4)},
         K(5),
         Outcome::kQueued,
         {0, 1, 2, 3, 5}},
        {"key frame, key frame right after a P frame",
         {K(0), P(1), K(2), P(3), P(4)},
         K(5),
         Outcome::kQueued,
         {0, 2, 3, 4, 5}},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Also clears the last sequence number. Otherwise P(1), which opens the third case, would
        // be measured against the 5 queued last in the second.
        pool.resize(5);
        queueAll(c.queued);
        EXPECT_EQ(pushFrame(pool, c.incoming), c.outcome);
        EXPECT_EQ(drainSequences(pool), c.afterwards);
    }
}

TEST_F(StoppedConsumer, ReclaimedEntryIsTheOneOfTheDroppedFrame) {
    // Frames 0 to 4 fill entries 0 to 4. P(5) displaces P(1) and takes over entry 1, which
    // therefore comes last.
    queueAll({K(0), P(1), K(2), P(3), P(4)});
    ASSERT_EQ(pushFrame(pool, P(5)), Outcome::kQueued);
    std::vector<int> indexes;
    while (FrameEntry* entry = pool.takeOldest()) {
        indexes.push_back(entry->index);
        pool.release(entry);
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 2, 3, 4, 1}));
}

TEST_F(StoppedConsumer, PFramesOutOfSequenceAreDroppedUntilTheNextKeyFrame) {
    // Room for 20 frames rules out a full pool as the reason for a refusal.
    pool.resize(20);
    CapturedLog log;
    queueAll({K(9), P(10), P(11)});
    // The comparison is with the last frame queued, 11, not the last one offered, so 14 is refused
    // although it follows 13. Key frame 30 then starts a new run.
    for (uint8_t sequence : {13, 14, 15, 16, 12 + 5})
        EXPECT_EQ(pushFrame(pool, P(sequence)), Outcome::kOutOfSequence) << int(sequence);
    queueAll({K(30), P(31)});
    std::string text = log.text();
    EXPECT_EQ(occurrences(text, "P Frame No. is not sequence"), 5u) << text;
    EXPECT_NE(text.find("P Frame No. is not sequence POP_13, QSize : 3"), std::string::npos) << text;
    EXPECT_EQ(drainSequences(pool), (std::vector<int>{9, 10, 11, 30, 31}));
}

TEST_F(StoppedConsumer, WithAnEmptyQueueAPFrameFollowsTheLastFrameQueued) {
    queueAll({K(9), P(10)});
    drainSequences(pool);
    EXPECT_EQ(pushFrame(pool, P(11)), Outcome::kQueued);
    drainSequences(pool);
    EXPECT_EQ(pushFrame(pool, P(13)), Outcome::kOutOfSequence);
    queueAll({K(255)});
    // The number does not wrap: a P frame numbered 0 is not taken as the successor of 255.
    EXPECT_EQ(pushFrame(pool, P(0)), Outcome::kOutOfSequence);
}

TEST_F(StoppedConsumer, AfterAFrameOfDisagreeingSizesPFramesWaitForAGoodKeyFrame) {
    CapturedLog log;
    VideoFrame badKey = K(0);
    // Makes the trailer's size one more than the head's, 3 against 2 in the log.
    badKey.trailerError = 1;
    EXPECT_EQ(pushFrame(pool, badKey), Outcome::kWrongSize);
    // P(1) is intact but depends on the refused key frame, so it is refused too.
    EXPECT_EQ(pushFrame(pool, P(1)), Outcome::kWrongSize);
    queueAll({K(2), P(3)});
    VideoFrame badPredicted = P(4);
    badPredicted.trailerError = -1;
    EXPECT_EQ(pushFrame(pool, badPredicted), Outcome::kWrongSize);
    // An intact P(4) right after the damaged one is still refused; only the good key frame K(5)
    // lifts the block.
    EXPECT_EQ(pushFrame(pool, P(4)), Outcome::kWrongSize);
    queueAll({K(5)});
    std::string text = log.text();
    EXPECT_NE(text.find("WRONG SIZE I\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WRONG SIZE P\n"), std::string::npos) << text;
    EXPECT_NE(text.find("< get wrong data frame size of I frame >"), std::string::npos) << text;
    EXPECT_NE(text.find("I head = 2\n I tail = 3\n n      = 78\n"), std::string::npos) << text;
    EXPECT_EQ(drainSequences(pool), (std::vector<int>{2, 3, 5}));
}

TEST_F(StoppedConsumer, FrameWithoutDataIsAcceptedWhateverItsTrailerHolds) {
    VideoFrame empty = K(0);
    empty.data.clear();
    // Without data the sizes are not held against each other, so even a difference of 77 passes.
    empty.trailerError = 77;
    ASSERT_EQ(pushFrame(pool, empty), Outcome::kQueued);
    FrameEntry* entry = pool.takeOldest();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->record->dataSize, 0u);
    pool.release(entry);
}

TEST_F(StoppedConsumer, EntryHoldsACopyOfTheFrameInABufferThatOnlyGrows) {
    pool.setUserData(reinterpret_cast<KyvUserDefinedData>(0x5eed));
    VideoFrame frame = K(7);
    frame.data.assign(100, 0xA5);
    frame.time = stampAt(40);
    queueAll({frame});
    FrameEntry* entry = pool.takeOldest();
    ASSERT_NE(entry, nullptr);
    const KyvFrameData& record = *entry->record;
    EXPECT_EQ(record.data, entry->buffer);
    EXPECT_EQ(std::memcmp(entry->buffer, frame.data.data(), 100), 0);
    // A frame of 100 bytes reserves 105. The later one of 50 bytes lands in the same entry 0 and
    // leaves that capacity unchanged.
    EXPECT_EQ(entry->capacity, 105u);
    EXPECT_EQ(record.dataSize, 100u);
    EXPECT_EQ(record.frameType, static_cast<uint32_t>(KYV_FRAME_TYPE_KEY));
    EXPECT_EQ(record.sequence, 7);
    EXPECT_EQ(record.time.high, frame.time.high);
    EXPECT_EQ(record.time.low, frame.time.low);
    EXPECT_EQ(entry->userData, reinterpret_cast<KyvUserDefinedData>(0x5eed));
    pool.release(entry);

    frame.data.assign(50, 1);
    queueAll({frame});
    entry = pool.takeOldest();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->index, 0);
    EXPECT_EQ(entry->capacity, 105u);
    pool.release(entry);
}

TEST_F(StoppedConsumer, EveryQueuedFrameIsAnnouncedAndPendingPostsAreBoundedByThePool) {
    // K(5) displaces K(0) and K(6) displaces K(1), yet each of the seven pushes posts once.
    queueAll({K(0), K(1), K(2), K(3), K(4), K(5), K(6)});
    EXPECT_EQ(announcements(), 7);
    drainSequences(pool);
    // Claims are counted apart from the posts taken above and stop at the pool size. The limit of
    // 100 keeps a failure from looping forever.
    int claims = 0;
    while (pool.claimPendingFrame() && claims < 100)
        ++claims;
    EXPECT_EQ(claims, 5);
}

TEST(VideoFramePool, WithoutConsumerFramesAreDroppedAndTheirEntriesStayFree) {
    VideoFramePool pool{nullptr, nullptr};
    pool.resize(0);
    EXPECT_EQ(pool.size(), VideoFramePool::kDefaultSize);
    pool.setDecoding(true);
    {
        CapturedLog log;
        for (uint8_t sequence = 0; sequence < 7; ++sequence)
            EXPECT_EQ(pushFrame(pool, keyFrame(sequence)), Outcome::kNoConsumer);
        EXPECT_EQ(occurrences(log.text(), "< videoPacketSem is NULL >"), 7u);
    }
    // With decoding off the pool needs the callback semaphore instead, so the message names that
    // one.
    pool.setDecoding(false);
    {
        CapturedLog log;
        EXPECT_EQ(pushFrame(pool, keyFrame(0)), Outcome::kNoConsumer);
        EXPECT_EQ(occurrences(log.text(), "< videoPacketEncodeCallBackSem is NULL >"), 1u);
    }
    Semaphore callbackSemaphore{0, 128};
    pool.setCallbackSemaphore(&callbackSemaphore);
    // These five find room only if the refused frames above left their entries free.
    for (uint8_t sequence = 0; sequence < 5; ++sequence)
        EXPECT_EQ(pushFrame(pool, keyFrame(sequence)), Outcome::kQueued);
    EXPECT_EQ(pool.queueSize(), 5);
}

TEST(VideoFramePool, PoolNeverSizedHasNoRoom) {
    Semaphore semaphore{0, 128};
    VideoFramePool pool{nullptr, nullptr};
    // Decoding and its semaphore are both set, so the missing resize alone explains kNoEntry.
    pool.setDecoding(true);
    pool.setDecodingSemaphore(&semaphore);
    EXPECT_EQ(pushFrame(pool, keyFrame(0)), Outcome::kNoEntry);
}

TEST(VideoFramePool, CompressedDeliveryTakesAnnouncedFramesOldestFirst) {
    Semaphore callbackSemaphore{0, 128};
    VideoFramePool pool{nullptr, nullptr};
    pool.resize(5);
    pool.setCallbackSemaphore(&callbackSemaphore);
    EXPECT_EQ(pool.takeForDelivery(), nullptr);
    for (const VideoFrame& frame : {keyFrame(0), predictedFrame(1), predictedFrame(2)})
        ASSERT_EQ(pushFrame(pool, frame), Outcome::kQueued);
    std::vector<int> delivered;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (FrameEntry* entry = pool.takeForDelivery()) {
            delivered.push_back(entry->record->sequence);
            pool.release(entry);
        }
    }
    EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2}));
    // Frames 3 to 7 need all five entries, so each delivered one must have been given back. Frame
    // 3 also continues from 2 although the queue is empty.
    for (uint8_t sequence = 3; sequence < 8; ++sequence)
        EXPECT_EQ(pushFrame(pool, predictedFrame(sequence)), Outcome::kQueued);
}
