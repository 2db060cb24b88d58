/*
 * Pins how a fixed pool of media entries moves between free, queued and handed out. An entry is
 * taken and filled, pushed, popped in arrival order, and then given back directly or by the time
 * it carries. The state field alone does not tell a queued entry from a popped one or from one
 * still being filled, since all of them are in use. Several tests therefore give such entries the
 * same time and check that a release by time picks the popped one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MediaQueue.h"
#include "../recordedMediaPlayback/PlaybackTestSupport.h"

using Quor::MediaFrameEntry;
using Quor::MediaQueue;

namespace {

// Looks at the whole capacity, not just at the bytes a record used, so leftovers of a longer
// earlier record would be found.
bool allZero(const MediaFrameEntry& entry) {
    return std::all_of(entry.buffer.get(), entry.buffer.get() + entry.capacity, [](uint8_t b) { return b == 0; });
}

// Each test gets a fresh queue without entries, so it has to allocate before it can take one. The
// service counts the log lines, and these counts add up within a test.
class MediaQueueTest : public ::testing::Test {
protected:
    playbacktest::CountingService service_;
    playbacktest::PlaybackLog log_;
    // Holds the address of service_, which is declared earlier and is therefore built before the
    // queue and destroyed after it.
    MediaQueue queue_{&service_};
};

} // namespace

TEST_F(MediaQueueTest, OnlyTheFirstAllocationMakesEntries) {
    EXPECT_EQ(nullptr, queue_.findAvailableMediaFrameEntry());
    EXPECT_EQ(1, service_.logLinesWith("entry not allocate or entryCount = 0"));
    EXPECT_EQ(nullptr, queue_.peekFrameEntryFromQueue());
    EXPECT_EQ(2, service_.logLinesWith("entry not allocate or entryCount = 0"));

    EXPECT_EQ(1, queue_.allocateEntries(3, 100));
    // The second call also reports success but changes nothing: there are still 3 entries of 100
    // bytes, not 5 of 200.
    EXPECT_EQ(1, queue_.allocateEntries(5, 200));
    ASSERT_EQ(3, queue_.entryCount());
    for (int32_t index = 0; index < 3; ++index) {
        const MediaFrameEntry* entry = queue_.entry(index);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(100u, entry->capacity);
        EXPECT_EQ(MediaFrameEntry::kFree, entry->state);
        EXPECT_TRUE(allZero(*entry));
    }
    EXPECT_EQ(nullptr, queue_.entry(3));
}

TEST_F(MediaQueueTest, EntriesLeaveInTheOrderTheyCame) {
    ASSERT_EQ(1, queue_.allocateEntries(3, 100));
    MediaFrameEntry* a = queue_.entry(0);
    MediaFrameEntry* b = queue_.entry(1);
    a->state = b->state = MediaFrameEntry::kInUse;
    queue_.pushFrameEntry(a);
    queue_.pushFrameEntry(b);
    EXPECT_EQ(a, queue_.popFrameEntry());
    EXPECT_EQ(MediaFrameEntry::kInUse, a->state) << "a popped entry stays in use until it is given back";
    EXPECT_EQ(b, queue_.peekFrameEntryFromQueue());
    EXPECT_EQ(b, queue_.peekFrameEntryFromQueue()) << "peek leaves the entry queued";
    EXPECT_EQ(queue_.entry(2), queue_.findAvailableMediaFrameEntry());
    // With entry 2 marked, the next search finds nothing: b is still queued, and a, though popped,
    // has not been given back.
    queue_.entry(2)->state = MediaFrameEntry::kInUse;
    EXPECT_EQ(nullptr, queue_.findAvailableMediaFrameEntry());
    EXPECT_EQ(1, service_.logLinesWith("=> No entry"));

    // Unlike a pop, this takes the oldest entry off the queue and frees it in one step. As a was
    // popped before, b was the last one queued, and the next call finds the queue empty and logs
    // it.
    EXPECT_EQ(b, queue_.retrieveOldestFrameEntry());
    EXPECT_EQ(MediaFrameEntry::kFree, b->state);
    EXPECT_EQ(nullptr, queue_.retrieveOldestFrameEntry());
    EXPECT_EQ(1, service_.logLinesWith("There is no buffer to be released. Strange!!!"));

    // Before the reset a is in use and queued, while entry 2 is in use without being queued. The
    // reset has to empty the queue and also free entries that are not in it.
    queue_.pushFrameEntry(a);
    queue_.reset();
    EXPECT_EQ(nullptr, queue_.peekFrameEntryFromQueue());
    for (int32_t index = 0; index < 3; ++index)
        EXPECT_EQ(MediaFrameEntry::kFree, queue_.entry(index)->state);
}

TEST_F(MediaQueueTest, ReleaseByTimeComparesTheTwoWordsOnly) {
    ASSERT_EQ(1, queue_.allocateEntries(2, 16));
    struct Case {
        KyvTime released;
        int result;
    };
    const Case cases[] = {
        {{KYV_TIME_WINDOWS, 7, 9}, 1}, // the form differs: still this entry
        {{KYV_TIME_LINUX, 7, 8}, 0},
        {{KYV_TIME_LINUX, 6, 9}, 0},
    };
    // Each pass sets up entry 1 afresh, so a release in one case does not affect the next. Against
    // 7.9 the second case differs in the low word and the third in the high word, and either is
    // enough to leave the entry and its bytes alone.
    for (const Case& c : cases) {
        MediaFrameEntry* entry = queue_.entry(1);
        entry->state = MediaFrameEntry::kInUse;
        entry->time = KyvTime{KYV_TIME_LINUX, 7, 9};
        std::fill(entry->buffer.get(), entry->buffer.get() + entry->capacity, uint8_t{0xAB});
        EXPECT_EQ(c.result, queue_.releaseFrameEntryByTime(c.released)) << c.released.high << "." << c.released.low;
        if (c.result == 1) {
            EXPECT_EQ(MediaFrameEntry::kFree, entry->state);
            EXPECT_TRUE(allZero(*entry));
            EXPECT_EQ(0u, entry->time.high);
            EXPECT_EQ(0u, entry->time.low);
            EXPECT_EQ(KYV_TIME_LINUX, entry->time.type) << "the form stays";
        } else {
            EXPECT_EQ(MediaFrameEntry::kInUse, entry->state);
            EXPECT_EQ(0xAB, entry->buffer[0]);
        }
    }
    // Entry 1 is still in use under 7.9 after the last case, so a time of 0.0 could at most fit
    // entry 0, which is free.
    EXPECT_EQ(0, queue_.releaseFrameEntryByTime(KyvTime{0, 0, 0})) << "free entries are never released";
}

TEST_F(MediaQueueTest, ReleaseByTimeGivesBackTheHandedOutEntryNotAQueuedOneOfTheSameTime) {
    ASSERT_EQ(1, queue_.allocateEntries(2, 16));
    const KyvTime shared{KYV_TIME_LINUX, 7, 9};
    MediaFrameEntry* video = queue_.entry(0);
    MediaFrameEntry* audio = queue_.entry(1);
    for (MediaFrameEntry* entry : {video, audio}) {
        entry->state = MediaFrameEntry::kInUse;
        entry->time = shared;
        std::fill(entry->buffer.get(), entry->buffer.get() + entry->capacity, uint8_t{0xAB});
        queue_.pushFrameEntry(entry);
    }
    // This pop is the one thing that sets the two entries apart: both are in use with the same
    // time, but video has left the queue and audio has not.
    ASSERT_EQ(video, queue_.popFrameEntry());

    EXPECT_EQ(1, queue_.releaseFrameEntryByTime(shared));
    EXPECT_EQ(MediaFrameEntry::kFree, video->state);
    EXPECT_EQ(MediaFrameEntry::kInUse, audio->state) << "the queued record of the same time is still to be played";
    EXPECT_EQ(0xAB, audio->buffer[0]);
    EXPECT_EQ(0, queue_.releaseFrameEntryByTime(shared)) << "nothing handed out is left under that time";
    // Once audio is popped as well, the same release that was refused a moment ago succeeds.
    EXPECT_EQ(audio, queue_.popFrameEntry());
    EXPECT_EQ(1, queue_.releaseFrameEntryByTime(shared));
}

TEST_F(MediaQueueTest, TakingAnEntryMarksItInUseSoTheNextTakeGetsAnother) {
    EXPECT_EQ(nullptr, queue_.takeAvailableMediaFrameEntry()) << "before the allocation";
    ASSERT_EQ(1, queue_.allocateEntries(2, 16));
    Quor::MediaFrameEntry* first = queue_.takeAvailableMediaFrameEntry();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(Quor::MediaFrameEntry::kInUse, first->state);
    EXPECT_EQ(1, queue_.freeEntryCount());
    Quor::MediaFrameEntry* second = queue_.takeAvailableMediaFrameEntry();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(0, queue_.freeEntryCount());
    EXPECT_EQ(nullptr, queue_.takeAvailableMediaFrameEntry()) << "none left";
}

// The receiver writes a new record's time into its entry before pushing it; a release of an older frame of
// the same time must not free (and zero) the entry still being filled, wherever it lies in the array.
TEST_F(MediaQueueTest, ReleaseByTimeNeverFreesTheEntryBeingFilled) {
    ASSERT_EQ(1, queue_.allocateEntries(2, 16));
    const KyvTime shared{KYV_TIME_LINUX, 7, 9};
    // These steps arrange the array: first takes entry 0 and played entry 1, then first is given
    // back. The next take gets entry 0 again, so a search from the front meets the entry being
    // filled before the handed-out one.
    MediaFrameEntry* first = queue_.takeAvailableMediaFrameEntry();
    queue_.pushFrameEntry(first);
    MediaFrameEntry* played = queue_.takeAvailableMediaFrameEntry();
    played->time = shared;
    queue_.pushFrameEntry(played);
    ASSERT_EQ(first, queue_.popFrameEntry());
    queue_.giveBackEntry(first);
    ASSERT_EQ(played, queue_.popFrameEntry());

    MediaFrameEntry* filling = queue_.takeAvailableMediaFrameEntry();
    ASSERT_EQ(first, filling) << "the free entry before the handed-out one in the array";
    EXPECT_EQ(MediaFrameEntry::kInUse, filling->state);
    filling->time = shared;
    filling->buffer[0] = 0xAB;

    // Both entries are now in use under 7.9 and neither is queued, so state, time and queue
    // membership together still do not decide. The queue also has to know that only played was
    // popped.
    EXPECT_EQ(1, queue_.releaseFrameEntryByTime(shared));
    EXPECT_EQ(MediaFrameEntry::kFree, played->state);
    EXPECT_EQ(MediaFrameEntry::kInUse, filling->state);
    EXPECT_EQ(0xAB, filling->buffer[0]) << "the record being filled is kept";
    EXPECT_EQ(0, queue_.releaseFrameEntryByTime(shared)) << "nothing handed out is left under that time";

    queue_.giveBackEntry(filling);
    EXPECT_EQ(2, queue_.freeEntryCount()) << "a fill that failed gives its entry back";
    // The same time is now released because the entry went through push and pop; taking it alone
    // did not make it releasable.
    MediaFrameEntry* again = queue_.takeAvailableMediaFrameEntry();
    again->time = shared;
    queue_.pushFrameEntry(again);
    ASSERT_EQ(again, queue_.popFrameEntry());
    EXPECT_EQ(1, queue_.releaseFrameEntryByTime(shared)) << "once pushed and handed out it is released as before";
}
