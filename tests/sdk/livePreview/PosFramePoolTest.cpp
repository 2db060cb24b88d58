/*
 * Tests a pool that holds one POS text at a time. Each test pushes wire bytes, takes the entry for
 * delivery and releases it, and the pool refuses new frames from the push until that release. The
 * checks cover the outcome of a push and the text, type and sizes in the delivered record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FrameHeaderLayout.h"
#include "PreviewMediaFrames.h"
#include "QuorSDK.h"
#include "features/livePreview/PosFramePool.h"

using Quor::FrameEntry;
using Quor::PosFramePool;
using Outcome = PosFramePool::Outcome;

namespace {

using livetest::MediaFrame;

// Has the same name as the livetest helper, hence the qualified call, and adds the type so that a
// test can send a wrong one.
MediaFrame posFrame(const std::string& text, uint32_t type = KYV_FRAME_TYPE_POS) {
    MediaFrame frame = livetest::posFrame(text);
    frame.type = type;
    return frame;
}

class PosFramePoolTest : public ::testing::Test {
protected:
    // The wire bytes are gone when this returns, so a text read from an entry later has to come
    // from the pool's own memory.
    Outcome push(const MediaFrame& frame) {
        std::vector<uint8_t> bytes = livetest::wireBytes(frame);
        return pool.push(bytes.data(), bytes.size(), Quor::kFrameHeaderLayout32);
    }

    // Takes the length from dataSize, so the data needs no terminating zero.
    static std::string textOf(const FrameEntry& entry) {
        return std::string(static_cast<const char*>(entry.record->data), entry.record->dataSize);
    }

    PosFramePool pool{this, nullptr};
};

TEST_F(PosFramePoolTest, ASecondFrameBeforeTheFirstIsDeliveredIsDropped) {
    ASSERT_EQ(push(posFrame("1 x TEA 2.00")), Outcome::kQueued);
    EXPECT_EQ(push(posFrame("2 x CAKE 5.00")), Outcome::kBusy);

    FrameEntry* entry = pool.takeForDelivery();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(textOf(*entry), "1 x TEA 2.00");
    EXPECT_EQ(pool.takeForDelivery(), nullptr);
    // Still busy while the callback has it.
    EXPECT_EQ(push(posFrame("3 x SOUP 9.00")), Outcome::kBusy);
    pool.release(entry);

    ASSERT_EQ(push(posFrame("TOTAL 2.00")), Outcome::kQueued);
    entry = pool.takeForDelivery();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(textOf(*entry), "TOTAL 2.00");
    EXPECT_EQ(entry->record->frameType, uint32_t(KYV_FRAME_TYPE_POS));
    // The text has 10 bytes, so the total is 82.
    EXPECT_EQ(entry->record->totalLength, entry->record->dataSize + 72);
    pool.release(entry);
}

TEST_F(PosFramePoolTest, OnlyPosFramesWithConsistentSizesAreTaken) {
    MediaFrame wrongSize = posFrame("CASH");
    wrongSize.trailerError = -1;
    EXPECT_EQ(push(wrongSize), Outcome::kWrongSize);
    EXPECT_EQ(push(posFrame("CASH", KYV_FRAME_TYPE_AUDIO)), Outcome::kWrongType);
    EXPECT_EQ(pool.takeForDelivery(), nullptr);
    // An empty text is a valid frame. That it is queued, not refused as busy, also shows that the
    // two rejected frames did not occupy the pool.
    EXPECT_EQ(push(posFrame("")), Outcome::kQueued);
    FrameEntry* entry = pool.takeForDelivery();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->record->dataSize, 0u);
    pool.release(entry);
}

// The texts have 4, 3000 and 2 bytes. The last would show leftover x characters if dataSize kept
// the longer length.
TEST_F(PosFramePoolTest, ALongerTextGrowsTheBufferAndAShorterOneReusesIt) {
    for (const std::string& text : {std::string("VOID"), std::string(3000, 'x'), std::string("OK")}) {
        ASSERT_EQ(push(posFrame(text)), Outcome::kQueued);
        FrameEntry* entry = pool.takeForDelivery();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(textOf(*entry), text);
        pool.release(entry);
    }
}

} // namespace
