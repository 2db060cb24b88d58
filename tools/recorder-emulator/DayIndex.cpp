/*
 * Builds a camera's day index in memory, hour by hour: entriesOfHour gathers the recording runs
 * and events, and bytes writes them behind a fixed table of hours. hasEntries asks the same
 * gathering step, so both agree on what counts as an entry. Events and spans are held by reference
 * and must outlive the index.
 */
#include "DayIndex.h"

#include <algorithm>

namespace emulator {

namespace {

constexpr int kHours = 24;
constexpr std::size_t kHourBlockSize = 16;
constexpr long long kLongestOffset = 65535;

void putWord(std::string& bytes, std::size_t at, uint32_t value) {
    for (std::size_t byte = 0; byte < 4; ++byte)
        bytes[at + byte] = static_cast<char>((value >> (8 * byte)) & 0xFF);
}

void appendHalf(std::string& bytes, long long value) {
    // Clamping keeps an event that ends beyond 65535 seconds from wrapping round to a small
    // offset.
    const auto half = static_cast<uint16_t>(std::clamp(value, 0LL, kLongestOffset));
    bytes.push_back(static_cast<char>(half & 0xFF));
    bytes.push_back(static_cast<char>(half >> 8));
}

} // namespace

std::vector<DayIndex::Entry> DayIndex::entriesOfHour(int camera, long long hourStart) const {
    std::vector<Entry> entries;
    for (const auto& [first, end] : spans_.within(camera, hourStart, hourStart + kSecondsPerHour))
        entries.push_back({recordingKey_, first, end});
    // The beginning alone picks the hour: an event from 10:50 to 11:10 is listed only under hour
    // 10, with offsets 3000 and 4200.
    for (const RecordedEvent& event : events_)
        if (event.camera == camera && event.begin >= hourStart && event.begin < hourStart + kSecondsPerHour)
            entries.push_back({event.key, event.begin, event.end});
    return entries;
}

bool DayIndex::hasEntries(int camera, long long dayStart) const {
    for (int hour = 0; hour < kHours; ++hour)
        if (!entriesOfHour(camera, dayStart + hour * kSecondsPerHour).empty())
            return true;
    return false;
}

std::string DayIndex::bytes(int camera, long long dayStart) const {
    std::string index(headerSize_ + kHours * kHourBlockSize, '\0');
    putWord(index, 0, static_cast<uint32_t>(dayStart));
    for (int hour = 0; hour < kHours; ++hour) {
        const long long hourStart = dayStart + hour * kSecondsPerHour;
        const std::vector<Entry> entries = entriesOfHour(camera, hourStart);
        const std::size_t block = headerSize_ + static_cast<std::size_t>(hour) * kHourBlockSize;
        putWord(index, block, static_cast<uint32_t>(hour));
        // The size before appending is where this hour's entries start. With a 16-byte header the
        // first offset is 16 + 24 * 16 = 400; two entries there move the next hour's to 416. An
        // empty hour still gets an offset, with a count of 0.
        putWord(index, block + 4, static_cast<uint32_t>(index.size()));
        putWord(index, block + 12, static_cast<uint32_t>(entries.size()));
        for (const Entry& entry : entries) {
            index.append(4, '\0');
            putWord(index, index.size() - 4, entry.key);
            appendHalf(index, entry.begin - hourStart);
            appendHalf(index, entry.end - hourStart);
        }
    }
    return index;
}

} // namespace emulator
