// The audio ring buffer: which blocks it takes, where they land and what comes out, with no sound device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QtMessageCapture.h"
#include "interface/preview_playback/common/AudioRingBuffer.h"

namespace {

// The positions written out in the cases hold for a capacity of 44100: 200 + 44000 - 44100 = 100.
constexpr int kCapacity = AudioRingBuffer::kCapacity;

// A block whose bytes tell where in it they stand.
std::vector<char> block(int length, int seed = 0) {
    // A negative length gives an empty block, so the cases can still hand the negative number
    // itself to queue().
    std::vector<char> bytes(static_cast<size_t>(std::max(length, 0)));
    for (size_t i = 0; i < bytes.size(); ++i) {
        // 251 is prime, so the pattern does not line up with round block lengths and a shifted or
        // swapped piece shows. With seed 7 the block starts 7, 8, 9.
        bytes[i] = static_cast<char>((i + static_cast<size_t>(seed)) % 251);
    }
    return bytes;
}

// Drains up to `length` bytes; what came out, in order, and in how many parts.
struct Drained {
    std::vector<char> bytes;
    // Counts the calls the ring made to the output: one for a contiguous stretch, two when the
    // bytes run past the end.
    int parts = 0;
};

Drained drainAll(AudioRingBuffer& ring, int length) {
    Drained drained;
    ring.drain(length, [&drained](const char* bytes, qint64 count) {
        drained.bytes.insert(drained.bytes.end(), bytes, bytes + count);
        ++drained.parts;
        // Answering the full count tells the ring that everything offered was taken; a smaller
        // answer would leave the rest queued.
        return count;
    });
    return drained;
}

// One step on the ring: a block queued (with the answer expected), or bytes drained.
struct Step {
    enum Kind { kQueue, kDrain } kind;
    int length;
    // Read for kQueue steps alone; the test loop skips it for a drain.
    bool queued = true;
};

Step queue(int length, bool queued = true) { return {Step::kQueue, length, queued}; }
Step drain(int length) { return {Step::kDrain, length}; }

struct RingCase {
    std::string name;
    std::vector<Step> steps;
    // Ranges up to and including kCapacity: a block that ends exactly at the end leaves the
    // position there, and the next byte queued wraps it.
    int writePosition;
    int readPosition;
    int fill;
    // Blocks refused for lack of room are reported; empty and negative ones are refused without a
    // message.
    int fullMessages;
};

void PrintTo(const RingCase& ringCase, std::ostream* out) { *out << ringCase.name; }

class RingBlocks : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingBlocks, TakesOrRefusesEachBlockWhole) {
    const RingCase& ringCase = GetParam();
    AudioRingBuffer ring;
    const testsupport::QtMessageCapture debug;
    for (size_t i = 0; i < ringCase.steps.size(); ++i) {
        const Step& step = ringCase.steps[i];
        if (step.kind == Step::kDrain) {
            drainAll(ring, step.length);
            continue;
        }
        const std::vector<char> bytes = block(step.length);
        EXPECT_EQ(ring.queue(bytes.data(), step.length), step.queued) << "step " << i;
    }
    // A refused block must change nothing. In "FullUntilThePlayerMovesData" the refused byte
    // leaves the ring full, draining 2 moves the read position to 2, and the next byte lands at
    // the front: write position 1, fill 44099.
    EXPECT_EQ(ring.writePosition(), ringCase.writePosition);
    EXPECT_EQ(ring.readPosition(), ringCase.readPosition);
    // Writing may not catch up with the read position from behind. With write at 100 and read at
    // 200, a block of 100 is refused though 100 bytes are free, while 99 fit and make the fill
    // 44099.
    EXPECT_EQ(ring.fill(), ringCase.fill);
    EXPECT_EQ(debug.messages().count(QStringLiteral("FULL")), ringCase.fullMessages);
}

// "Behind the read position": 200 bytes in and out put both positions at 200; 44000 more wrap the write
// position round to 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, RingBlocks,
    ::testing::Values(
        RingCase{"WholeRingIntoEmptyThenFull", {queue(kCapacity), queue(1, false)}, kCapacity, 0, kCapacity, 1},
        RingCase{"FullUntilThePlayerMovesData", {queue(kCapacity), queue(1, false), drain(2), queue(1)}, 1, 2,
                 kCapacity - 1, 1},
        RingCase{"OverlongIntoEmpty", {queue(kCapacity + 1, false)}, 0, 0, 0, 1},
        RingCase{"OverlongAfterWrap", {queue(200), drain(200), queue(kCapacity + 1, false)}, 200, 200, 0, 1},
        RingCase{"MeetingTheReadPositionFromBehind", {queue(200), drain(200), queue(44000), queue(100, false)}, 100,
                 200, 44000, 1},
        RingCase{"OneShortOfTheReadPosition", {queue(200), drain(200), queue(44000), queue(99)}, 199, 200, 44099, 0},
        RingCase{"EmptyAndNegativeBlocks", {queue(0, false), queue(-5, false)}, 0, 0, 0, 0},
        RingCase{"ToTheEndExactly", {queue(100), drain(100), queue(kCapacity - 100)}, kCapacity, 100, kCapacity - 100,
                 0},
        RingCase{"PastTheEndSplits", {queue(44000), drain(44000), queue(300)}, 200, 44000, 300, 0},
        RingCase{"PastTheEndIntoUnreadBytes", {queue(44000), drain(100), queue(200, false)}, 44000, 100, 43900, 1}),
    [](const auto& info) { return info.param.name; });

TEST(RingBytes, ABlockPastTheEndComesOutWholeInTwoParts) {
    AudioRingBuffer ring;
    const std::vector<char> filler = block(44000);
    ASSERT_TRUE(ring.queue(filler.data(), 44000));
    // Emptying the ring leaves both positions at 44000, 100 bytes before the end, so the next 300
    // bytes split into 100 and 200.
    ASSERT_EQ(drainAll(ring, 44000).bytes, filler);

    // The seed sets these bytes apart from the filler still lying in the ring: position 0 held 0
    // and now gets 117.
    const std::vector<char> wrapping = block(300, 17);
    ASSERT_TRUE(ring.queue(wrapping.data(), 300));
    const Drained drained = drainAll(ring, 300);
    EXPECT_EQ(drained.bytes, wrapping);
    EXPECT_EQ(drained.parts, 2);
    EXPECT_EQ(ring.readPosition(), 200);
    EXPECT_EQ(ring.fill(), 0);
}

TEST(RingBytes, BlocksComeOutInTheOrderTheyWentIn) {
    AudioRingBuffer ring;
    std::vector<char> expected;
    for (int seed = 0; seed < 3; ++seed) {
        const std::vector<char> bytes = block(320, seed * 7);
        ASSERT_TRUE(ring.queue(bytes.data(), 320));
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    // Asking for more than the 960 queued bytes yields just those.
    EXPECT_EQ(drainAll(ring, kCapacity).bytes, expected);
}

TEST(RingBytes, BytesTheOutputDidNotTakeStayQueued) {
    AudioRingBuffer ring;
    const std::vector<char> bytes = block(1000);
    ASSERT_TRUE(ring.queue(bytes.data(), 1000));

    // An output that fails with -1 has taken nothing, so drain() reports 0 and must not move the
    // read position backwards.
    EXPECT_EQ(ring.drain(1000, [](const char*, qint64) { return qint64{-1}; }), 0);
    EXPECT_EQ(ring.fill(), 1000);
    EXPECT_EQ(ring.readPosition(), 0);

    // One short answer has to end the drain: a second call for the remaining 600 bytes would add
    // another 400 to the result.
    EXPECT_EQ(ring.drain(1000, [](const char*, qint64) { return qint64{400}; }), 400);
    EXPECT_EQ(ring.fill(), 600);
    const Drained rest = drainAll(ring, 1000);
    EXPECT_EQ(rest.bytes, std::vector<char>(bytes.begin() + 400, bytes.end()));
}

TEST(RingBytes, ClearDropsEverythingAndStartsAtZero) {
    AudioRingBuffer ring;
    const std::vector<char> bytes = block(500);
    ASSERT_TRUE(ring.queue(bytes.data(), 500));
    // Moves the read position to 100, so clear() has both positions to reset.
    drainAll(ring, 100);
    ring.clear();
    EXPECT_EQ(ring.fill(), 0);
    EXPECT_EQ(ring.writePosition(), 0);
    EXPECT_EQ(ring.readPosition(), 0);
    EXPECT_TRUE(drainAll(ring, kCapacity).bytes.empty());
}

TEST(RingBytes, AMissingBlockIsRefused) {
    AudioRingBuffer ring;
    EXPECT_FALSE(ring.queue(nullptr, 10));
    EXPECT_EQ(ring.fill(), 0);
}

} // namespace
