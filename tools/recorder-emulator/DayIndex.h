#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EmulatorOptions.h"
#include "RecordingSpans.h"

namespace emulator {

// The bytes of one camera's index of one day, as the recorder keeps it (little-endian): a header starting
// with the day's first second, 24 hour blocks (hour, offset of the hour's first entry from the start of the
// index, 0, number of entries), then 8-byte entries (key, begin and end as uint16 seconds from the hour).
// An hour holds an entry of the recording key per run of recording within it, then the events that begin in
// it.
class DayIndex {
public:
    static constexpr long long kSecondsPerHour = 3600;

    static constexpr long long kSecondsPerDay = 86400;

    DayIndex(const std::vector<RecordedEvent>& events, const RecordingSpans& spans, bool is64BitServer,
             uint32_t recordingKey)
        : events_(events), spans_(spans), headerSize_(is64BitServer ? 24 : 16), recordingKey_(recordingKey) {}

    std::string bytes(int camera, long long dayStart) const;
    bool hasEntries(int camera, long long dayStart) const;

private:
    struct Entry {
        uint32_t key;
        long long begin;
        long long end;
    };

    std::vector<Entry> entriesOfHour(int camera, long long hourStart) const;

    const std::vector<RecordedEvent>& events_;
    const RecordingSpans& spans_;
    const std::size_t headerSize_;
    const uint32_t recordingKey_;
};

} // namespace emulator
