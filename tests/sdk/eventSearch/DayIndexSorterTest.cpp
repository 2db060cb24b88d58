// Option 40's sorting of a day index into the caller's windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "KyvCode.h"
#include "features/eventSearch/DayIndexSorter.h"

using Quor::eventsearch::DayIndexSorter;

namespace {

constexpr uint32_t kDayStart = 1735689600; // 2025-01-01 00:00:00

// `begin` and `end` are seconds from the start of `hour`. `end` may pass 3600: hour 10 with 3590
// to 3620 ends 20 seconds into hour 11.
struct Entry {
    uint32_t hour;
    uint32_t key;
    uint16_t begin;
    uint16_t end;
};

// Writes the lowest byte first: 0x0A0B0C0D becomes 0D 0C 0B 0A. The four bytes must already exist.
void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A day index as the recorder writes it, its entries in hour order.
std::vector<uint8_t> dayIndex(size_t headerSize, const std::vector<Entry>& entries) {
    // The header is followed by 24 hour blocks of 16 bytes and then by the entries of 8 bytes
    // each. The entries therefore start at byte 400 after a 16-byte header and at byte 408 after a
    // 24-byte one.
    std::vector<uint8_t> bytes(headerSize + 24 * 16, 0);
    putWord(bytes, 0, kDayStart);
    for (uint32_t hour = 0; hour < 24; ++hour) {
        const size_t block = headerSize + hour * 16;
        putWord(bytes, block, hour);
        // The offset counts from the start of the buffer and is taken before the hour's own
        // entries are added. An hour without entries points to where the next entries will go,
        // with a count of 0.
        putWord(bytes, block + 4, static_cast<uint32_t>(bytes.size()));
        uint32_t count = 0;
        for (const Entry& entry : entries) {
            if (entry.hour != hour)
                continue;
            const size_t at = bytes.size();
            bytes.resize(at + 8);
            putWord(bytes, at, entry.key);
            bytes[at + 4] = static_cast<uint8_t>(entry.begin);
            bytes[at + 5] = static_cast<uint8_t>(entry.begin >> 8);
            bytes[at + 6] = static_cast<uint8_t>(entry.end);
            bytes[at + 7] = static_cast<uint8_t>(entry.end >> 8);
            ++count;
        }
        putWord(bytes, block + 12, count);
    }
    return bytes;
}

// The second word is 7, not 0, so a test can tell a time copied from the window from one worked
// out from an entry.
KyvTime at(uint32_t secondsOfDay) {
    return {KYV_TIME_LINUX, kDayStart + secondsOfDay, 7};
}

// Windows with room for `capacity` hits each, over one index.
class Sorting {
public:
    Sorting(std::vector<uint8_t> index, uint32_t capacity) : index_(std::move(index)), capacity_(capacity) {
        // `buffer_` points into `index_`, so `index_` must not change size afterwards, and a
        // copied `Sorting` would still point at the bytes of the original.
        buffer_ = {static_cast<uint32_t>(index_.size()), index_.data()};
    }
    void addWindow(uint32_t key, uint32_t begin, uint32_t end) {
        windows_.push_back({key, at(begin), at(end), capacity_, nullptr});
        hits_.emplace_back(capacity_);
    }
    int sort(int32_t is64BitServer, uint32_t maximumHits = 100) {
        for (size_t i = 0; i < windows_.size(); ++i) {
            // `hitCount` carries the capacity in and the number of hits out, so it has to be set
            // again before each call. The hit pointers are also filled in here, once all the
            // windows have been added.
            windows_[i].hitCount = capacity_;
            windows_[i].hits = hits_[i].data();
        }
        KyvEventSearchInfo request{};
        request.cameraId = 3;
        request.secondaryId = 1;
        request.windowCount = static_cast<uint32_t>(windows_.size());
        request.indexBuffer = &buffer_;
        request.maximumHits = maximumHits;
        request.windows = windows_.data();
        return DayIndexSorter::sort(request, is64BitServer);
    }
    const KyvEventSearchWindow& window(size_t i) const { return windows_[i]; }
    const KyvEventSearchHit& hit(size_t window, size_t i) const { return hits_[window][i]; }
    KyvEventSearchBuffer& buffer() { return buffer_; }

private:
    std::vector<uint8_t> index_;
    uint32_t capacity_;
    KyvEventSearchBuffer buffer_{};
    std::vector<KyvEventSearchWindow> windows_;
    std::vector<std::vector<KyvEventSearchHit>> hits_;
};

// The kind of server decides the size of the index header, so the two values must be changed
// together.
struct HeaderSize {
    int32_t is64BitServer;
    size_t bytes;
};

class DayIndexSorterTest : public ::testing::TestWithParam<HeaderSize> {
protected:
    Sorting sorting(const std::vector<Entry>& entries, uint32_t capacity) const {
        return Sorting(dayIndex(GetParam().bytes, entries), capacity);
    }
    int32_t server() const { return GetParam().is64BitServer; }
};

TEST_P(DayIndexSorterTest, EntriesOfOtherKeysGiveNoHit) {
    Sorting s = sorting({{10, 3, 0, 100}}, 4);
    s.addWindow(1, 0, 86400);
    s.addWindow(2, 0, 86400);
    ASSERT_EQ(KYVCODE_S_OKAY, s.sort(server()));
    EXPECT_EQ(0u, s.window(0).hitCount);
    EXPECT_EQ(0u, s.window(1).hitCount);
}

// The entry runs from second 39590 to 39620 of the day, and the window begins at 39600. The hit
// therefore starts at the window's begin and ends 20 seconds later.
TEST_P(DayIndexSorterTest, AnEntryAcrossTheWindowBeginIsCutToTheWindow) {
    Sorting s = sorting({{10, 1, 3590, 3620}}, 4);
    s.addWindow(1, 11 * 3600, 12 * 3600);
    ASSERT_EQ(KYVCODE_S_OKAY, s.sort(server()));
    ASSERT_EQ(1u, s.window(0).hitCount);
    const KyvEventSearchHit& hit = s.hit(0, 0);
    EXPECT_EQ(1u, hit.key);
    EXPECT_EQ(3, hit.cameraId);
    EXPECT_EQ(1, hit.secondaryId);
    // The window's own begin (second word and all); the entry's end with second word 0.
    EXPECT_EQ(kDayStart + 11 * 3600, hit.beginTime.high);
    EXPECT_EQ(7u, hit.beginTime.low);
    EXPECT_EQ(kDayStart + 11 * 3600 + 20, hit.endTime.high);
    EXPECT_EQ(0u, hit.endTime.low);
    EXPECT_EQ(KYV_TIME_LINUX, hit.endTime.type);
}

// The window covers seconds 39600 to 43200. The entry of hour 9 ends at 32500 and that of hour 12
// starts at 43201, one second too late, so only the entry of hour 11 is left.
TEST_P(DayIndexSorterTest, EntriesWhollyOutsideTheWindowAreSkipped) {
    Sorting s = sorting({{9, 1, 0, 100}, {12, 1, 1, 50}, {11, 1, 0, 3599}}, 4);
    s.addWindow(1, 11 * 3600, 12 * 3600);
    ASSERT_EQ(KYVCODE_S_OKAY, s.sort(server()));
    ASSERT_EQ(1u, s.window(0).hitCount);
    EXPECT_EQ(kDayStart + 11 * 3600, s.hit(0, 0).beginTime.high);
    EXPECT_EQ(kDayStart + 11 * 3600 + 3599, s.hit(0, 0).endTime.high);
}

TEST_P(DayIndexSorterTest, HitsStopAtTheWindowCapacityAndAtTheMaximum) {
    std::vector<Entry> entries;
    for (uint16_t i = 0; i < 30; ++i)
        entries.push_back({5, 1, static_cast<uint16_t>(i * 10), static_cast<uint16_t>(i * 10 + 5)});
    // Three entries meet a capacity of 2, and the second hit begins at second 10 of the hour, so
    // the earliest entries are the ones kept.
    Sorting small = sorting({entries.begin(), entries.begin() + 3}, 2);
    small.addWindow(1, 0, 86400);
    ASSERT_EQ(KYVCODE_S_OKAY, small.sort(server()));
    EXPECT_EQ(2u, small.window(0).hitCount);
    EXPECT_EQ(kDayStart + 5 * 3600 + 10, small.hit(0, 1).beginTime.high);

    Sorting many = sorting(entries, 25);
    many.addWindow(1, 0, 86400);
    // The window has room for 25 hits, but the maximum is 20. Index 20 is the first place past the
    // maximum, and comparing its bytes before and after shows that it was not written.
    const KyvEventSearchHit before = many.hit(0, 20);
    ASSERT_EQ(KYVCODE_S_OKAY, many.sort(server(), 20));
    EXPECT_EQ(20u, many.window(0).hitCount);
    EXPECT_EQ(0, std::memcmp(&before, &many.hit(0, 20), sizeof before));
}

TEST_P(DayIndexSorterTest, OffsetsAndCountsReachingPastTheBufferReadNothingOutsideIt) {
    std::vector<uint8_t> index = dayIndex(GetParam().bytes, {{0, 1, 0, 10}, {1, 1, 0, 10}});
    const size_t header = GetParam().bytes;
    putWord(index, header + 0 * 16 + 12, 1000000);   // hour 0: far too many entries
    // So close to the top of 32 bits that adding two entries of 8 bytes wraps round to 0; a bounds
    // check on a wrapped sum would let it through.
    putWord(index, header + 1 * 16 + 4, 0xFFFFFFF0); // hour 1: offset past the end
    // A copy of exactly the index's size, so that AddressSanitizer sees any read behind it.
    std::vector<uint8_t> exact(index);
    Sorting s(exact, 4);
    s.addWindow(1, 0, 86400);
    ASSERT_EQ(KYVCODE_S_OKAY, s.sort(server()));
    // Hour 0 reads the entries up to the buffer's end (its own and hour 1's), hour 1 none.
    EXPECT_EQ(2u, s.window(0).hitCount);

    // An index cut inside the hour table: only whole blocks are read.
    Sorting cut(std::vector<uint8_t>(index.begin(), index.begin() + static_cast<long>(header + 16 + 7)), 4);
    // The cut leaves hour 0's block whole and 7 bytes of hour 1's. Hour 0 still claims its
    // entries, but its offset lies 384 bytes behind the header and the buffer ends after 23, so
    // there is no hit.
    cut.addWindow(1, 0, 86400);
    ASSERT_EQ(KYVCODE_S_OKAY, cut.sort(server()));
    EXPECT_EQ(0u, cut.window(0).hitCount);
}

// Each test above runs twice, once for each header size, and the suffix of its name tells which
// one failed.
INSTANTIATE_TEST_SUITE_P(HeaderSizes, DayIndexSorterTest,
                         ::testing::Values(HeaderSize{0, 16}, HeaderSize{1, 24}),
                         [](const auto& info) { return info.param.is64BitServer == 1 ? "Header24" : "Header16"; });

// The index is well formed and has the 16-byte header of kind 0, so the refusal comes from the
// value 2 alone.
TEST(DayIndexSorter, UnknownServerKindIsRefused) {
    Sorting s(dayIndex(16, {}), 1);
    s.addWindow(1, 0, 86400);
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, s.sort(2));
}

} // namespace
