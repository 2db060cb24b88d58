/*
 * Walks a day index hour by hour, turns each entry's seconds within the hour into absolute times
 * and files it as a hit under the window with the same key. Index reads the bytes and Sorting
 * matches, clips and counts. The counts have a separate array because a window's hitCount is the
 * capacity of its hits on the way in; it is overwritten with the number found only at the end.
 */
#include "DayIndexSorter.h"

#include <memory>
#include <new>

#include "KyvCode.h"

namespace Quor::eventsearch {

namespace {

constexpr uint32_t kSecondsPerHour = 3600;

class Index {
public:
    Index(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // Subtracts instead of adding so that a huge offset cannot wrap: with a size of 100, offset 96
    // and length 8 fail because only 4 bytes remain. word and half check nothing themselves, so
    // this comes first.
    bool holds(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }
    uint32_t word(size_t offset) const { return half(offset) | static_cast<uint32_t>(half(offset + 2)) << 16; }
    uint16_t half(size_t offset) const {
        return static_cast<uint16_t>(data_[offset] | static_cast<uint16_t>(data_[offset + 1]) << 8);
    }

private:
    const uint8_t* data_;
    size_t size_;
};

class Sorting {
public:
    Sorting(const KyvEventSearchInfo& request, uint32_t* counters) : request_(request), counters_(counters) {}

    // maximumHits limits the hits of all windows together, while hitCount limits each window.
    bool full() const { return total_ >= request_.maximumHits; }

    void place(uint32_t key, uint32_t begin, uint32_t end) {
        const uint32_t index = windowOf(key);
        if (index == request_.windowCount)
            return;
        KyvEventSearchWindow& window = request_.windows[index];
        // Dropped only when both ends lie before the window or both after it; an entry that just
        // touches an edge stays.
        if ((begin < window.beginTime.high && end < window.beginTime.high) ||
            (begin > window.endTime.high && end > window.endTime.high))
            return;
        if (window.hits == nullptr || counters_[index] >= window.hitCount)
            return;
        KyvEventSearchHit& hit = window.hits[counters_[index]];
        hit.key = key;
        hit.cameraId = request_.cameraId;
        hit.secondaryId = request_.secondaryId;
        // Clips the hit to the window: for a window from 1000 to 2000, an entry from 900 to 1200
        // gives a hit from the window's own beginTime to 1200.
        hit.beginTime = begin >= window.beginTime.high ? KyvTime{window.beginTime.type, begin, 0} : window.beginTime;
        hit.endTime = end <= window.endTime.high ? KyvTime{window.endTime.type, end, 0} : window.endTime;
        ++counters_[index];
        ++total_;
    }

private:
    // The first window with the key wins, so a later one with the same key gets no hits;
    // windowCount means no match.
    uint32_t windowOf(uint32_t key) const {
        for (uint32_t i = 0; i < request_.windowCount; ++i)
            if (request_.windows[i].key == key)
                return i;
        return request_.windowCount;
    }

    const KyvEventSearchInfo& request_;
    uint32_t* counters_;
    uint32_t total_ = 0;
};

} // namespace

int DayIndexSorter::sort(const KyvEventSearchInfo& request, int32_t is64BitServer) {
    if (is64BitServer != 0 && is64BitServer != 1)
        return KYVCODE_E_INVALID_PARAMETER;
    // The trailing parentheses zero the counts.
    std::unique_ptr<uint32_t[]> counters(new (std::nothrow) uint32_t[request.windowCount]());
    if (!counters)
        return KYVCODE_E_OUT_OF_MEMORY;
    const size_t headerSize = is64BitServer == 1 ? 24 : 16;
    const Index index(request.indexBuffer->buffer, request.indexBuffer->size);
    Sorting sorting(request, counters.get());
    const uint32_t dayStart = index.holds(0, 4) ? index.word(0) : 0;
    for (int hour = 0; hour < kHours && !sorting.full(); ++hour) {
        const size_t block = headerSize + static_cast<size_t>(hour) * kHourBlockSize;
        if (!index.holds(block, kHourBlockSize))
            break;
        // Hour number 5 adds 18000 seconds to the day's start; an entry with 90 and 150 then runs
        // from 18090 to 18150 seconds into the day.
        const uint32_t hourStart = dayStart + index.word(block) * kSecondsPerHour;
        const size_t offset = index.word(block + 4);
        const uint32_t count = index.word(block + 12);
        for (uint32_t entry = 0; entry < count && !sorting.full(); ++entry) {
            const size_t at = offset + static_cast<size_t>(entry) * kEntrySize;
            // An overlarge count ends at the first entry past the buffer; the next hour is still
            // read.
            if (!index.holds(at, kEntrySize))
                break;
            sorting.place(index.word(at), hourStart + index.half(at + 4), hourStart + index.half(at + 6));
        }
    }
    for (uint32_t i = 0; i < request.windowCount; ++i)
        request.windows[i].hitCount = counters[i];
    return KYVCODE_S_OKAY;
}

} // namespace Quor::eventsearch
