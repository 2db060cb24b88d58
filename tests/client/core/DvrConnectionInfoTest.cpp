// A recorder entry: empty when new, and lock objects that every copy shares and the last copy frees.
#include <gtest/gtest.h>

#include <QVariant>

#include <optional>

#include "core/DvrConnectionInfo.h"

namespace {

TEST(DvrConnectionInfo, ANewEntryIsEmptyAndWithoutLocks) {
    const DvrConnectionInfo entry;

    EXPECT_TRUE(entry.servername.isEmpty() && entry.ip.isEmpty() && entry.password.isEmpty());
    EXPECT_TRUE(entry.dvrId.isNull());
    EXPECT_EQ(entry.port, 0);
    EXPECT_EQ(entry.keyid, 0u);
    EXPECT_FALSE(entry.connected || entry.canCheck || entry.connectCompleted);
    for (const DvrConnectionInfo::HandlePair& pair : entry.handles) {
        EXPECT_EQ(pair.handle, nullptr);
        EXPECT_EQ(pair.mutex, nullptr);
    }
    EXPECT_EQ(entry.deviceHandleMutex, nullptr);
    EXPECT_EQ(entry.previewCount, nullptr);
    EXPECT_EQ(entry.playbackCount, nullptr);
}

// The semaphores start with all permits free, 32 for preview and 64 for playback. Each of the 13
// handle mutexes must be separate from the device mutex and from its neighbour, so that holding
// one does not block the other.
TEST(DvrConnectionInfo, CreatedLocksAreDistinctWithTheirUserCounts) {
    DvrConnectionInfo entry;
    entry.createLocks();

    EXPECT_EQ(entry.previewCount->available(), 32);
    EXPECT_EQ(entry.playbackCount->available(), 64);
    for (int i = 0; i < 13; ++i) {
        ASSERT_NE(entry.handles[i].mutex, nullptr);
        EXPECT_NE(entry.handles[i].mutex, entry.deviceHandleMutex);
        if (i > 0) {
            EXPECT_NE(entry.handles[i].mutex, entry.handles[i - 1].mutex);
        }
    }
}

TEST(DvrConnectionInfo, CopiesShareTheLocksAndTheLastCopyKeepsThemAlive) {
    // The optional lets the test destroy the original in the middle, so that only the copies can
    // keep the locks alive.
    std::optional<DvrConnectionInfo> original(std::in_place);
    original->createLocks();
    original->servername = QStringLiteral("Lobby");
    DvrConnectionInfo copy;
    copy = *original;
    // The variant holds one more copy, and each value() call below hands out a further one. All of
    // them must still point to the same locks.
    const QVariant carried = QVariant::fromValue(*original);
    original.reset();

    ASSERT_TRUE(copy.deviceHandleMutex->tryLock());
    // The mutex is already held through the other copy, so a failed tryLock proves that both share
    // it.
    EXPECT_FALSE(carried.value<DvrConnectionInfo>().deviceHandleMutex->tryLock());
    copy.deviceHandleMutex->unlock();
    ASSERT_TRUE(copy.previewCount->tryAcquire());
    // One of the 32 permits was taken through the other copy, which leaves 31 here.
    EXPECT_EQ(carried.value<DvrConnectionInfo>().previewCount->available(), 31);
    copy.previewCount->release();
    EXPECT_EQ(carried.value<DvrConnectionInfo>().servername, QStringLiteral("Lobby"));
}

// A second createLocks() gives the entry new objects and must not touch those of an earlier copy,
// whose holders may still be using them.
TEST(DvrConnectionInfo, NewLocksLeaveEarlierCopiesTheirOwn) {
    DvrConnectionInfo entry;
    entry.createLocks();
    const DvrConnectionInfo earlier = entry;

    entry.createLocks();

    EXPECT_NE(entry.deviceHandleMutex, earlier.deviceHandleMutex);
    ASSERT_TRUE(earlier.handles[5].mutex->tryLock());
    earlier.handles[5].mutex->unlock();
}

} // namespace
