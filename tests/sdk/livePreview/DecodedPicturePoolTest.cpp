/*
 * Tests how the pool hands out, queues, replaces and frees decoded pictures. An entry goes from
 * acquire to publish, then through takeForDelivery to release, and the fixture's helpers walk
 * these steps. The tests compare the entry's state, the pool's counters and the posts on the
 * callback semaphore at points along that path. The last test ends the shared resources while one
 * entry is still being filled.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "features/livePreview/DecodedPicturePool.h"
#include "generic/http_Socket/Semaphore.h"

using namespace Quor;

namespace {

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        pool.create();
        pool.setCallbackSemaphore(&callbackSemaphore);
    }

    // Gives back the entry after it is queued, so a test can see which slot was used. The sequence
    // is narrowed to eight bits, so only 0 to 255 come back unchanged.
    FrameEntry* publishPicture(int sequence) {
        FrameEntry* entry = pool.acquire();
        if (entry == nullptr)
            return nullptr;
        entry->record->sequence = static_cast<uint8_t>(sequence);
        pool.publish(entry);
        return entry;
    }

    // Empties the queue in delivery order. Each entry is released before the next is taken, so all
    // of them can be acquired again afterwards.
    std::vector<int> deliverAll() {
        std::vector<int> sequences;
        while (FrameEntry* entry = pool.takeForDelivery(nullptr)) {
            EXPECT_EQ(entry->state, FrameEntry::kDelivering);
            sequences.push_back(entry->record->sequence);
            pool.release(entry);
        }
        return sequences;
    }

    // Takes the posts off the semaphore without waiting, so a second call counts only later ones.
    int announcements() {
        int count = 0;
        while (callbackSemaphore.waitFor(std::chrono::milliseconds(0)))
            ++count;
        return count;
    }

    // Declared before the pool, so it is destroyed after the pool that was given its address.
    Semaphore callbackSemaphore{0, 128};
    DecodedPicturePool pool;
};

} // namespace

// With N as kPictureCount, sequences 0 to N-1 fill the pool. Sequence N then takes over entry 0,
// which held sequence 0, leaving 1 to N to deliver.
TEST_F(Pictures, SixtyFifthUndeliveredPictureReplacesTheOldest) {
    for (int i = 0; i < DecodedPicturePool::kPictureCount; ++i)
        ASSERT_NE(publishPicture(i), nullptr);
    EXPECT_EQ(pool.postedCount(), DecodedPicturePool::kPictureCount);
    FrameEntry* replaced = publishPicture(DecodedPicturePool::kPictureCount);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->index, 0);
    EXPECT_EQ(pool.queuedCount(), DecodedPicturePool::kPictureCount);
    EXPECT_EQ(pool.postedCount(), DecodedPicturePool::kPictureCount);
    // Replacing a picture still posts, so there are N + 1 posts for N queued pictures.
    EXPECT_EQ(announcements(), DecodedPicturePool::kPictureCount + 1);
    std::vector<int> delivered = deliverAll();
    ASSERT_EQ(delivered.size(), static_cast<size_t>(DecodedPicturePool::kPictureCount));
    EXPECT_EQ(delivered.front(), 1);
    EXPECT_EQ(delivered.back(), DecodedPicturePool::kPictureCount);
}

// N-1 entries are being filled and the last is being delivered, so acquire finds none until that
// last one is released.
TEST_F(Pictures, PicturesBeingFilledOrDeliveredAreNeverTaken) {
    std::vector<FrameEntry*> filling;
    for (int i = 0; i < DecodedPicturePool::kPictureCount - 1; ++i)
        filling.push_back(pool.acquire());
    publishPicture(1);
    FrameEntry* delivering = pool.takeForDelivery(nullptr);
    ASSERT_NE(delivering, nullptr);
    EXPECT_EQ(pool.acquire(), nullptr);
    pool.release(delivering);
    EXPECT_EQ(pool.acquire(), delivering);
}

TEST(DecodedPicturePool, HasNoRoomUntilCreated) {
    DecodedPicturePool pool;
    EXPECT_FALSE(pool.isCreated());
    EXPECT_EQ(pool.acquire(), nullptr);
    pool.create();
    EXPECT_NE(pool.acquire(), nullptr);
}

TEST_F(Pictures, ReleasingTheSharedResourcesDropsQueuedAndLaterPictures) {
    publishPicture(1);
    publishPicture(2);
    FrameEntry* filling = pool.acquire();
    ASSERT_NE(filling, nullptr);
    pool.releaseSharedResources();
    EXPECT_FALSE(pool.isCreated());
    EXPECT_FALSE(pool.hasCallbackSemaphore());
    EXPECT_EQ(pool.queuedCount(), 0);
    EXPECT_EQ(pool.postedCount(), 0);
    EXPECT_EQ(pool.acquire(), nullptr);
    // The entry was acquired before the release; publishing it now sets it free instead of queuing
    // it.
    pool.publish(filling);
    EXPECT_EQ(pool.queuedCount(), 0);
    EXPECT_EQ(filling->state, FrameEntry::kFree);
    pool.create();
    FrameEntry* first = pool.acquire();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->index, 0);
}
