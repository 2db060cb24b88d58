#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "EmulatorTest.h"

// The pieces of the recorder's answers that the emulator tests read, and the requests they build from its
// times.

// The native-endian 32-bit word at that offset of a binary record.
inline uint32_t word(const std::string& bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The native-endian 16-bit half word at that offset of a binary record.
inline uint16_t half(const std::string& bytes, size_t offset) {
    uint16_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// An entry of a day index: its hour of the day, its key and its seconds within that hour.
struct IndexEntry {
    uint32_t hour;
    uint32_t key;
    uint16_t begin;
    uint16_t end;

    bool operator==(const IndexEntry&) const = default;
};

// The entries of a day index, read through its hour table; none when the index is too short for the table.
inline std::vector<IndexEntry> entriesOf(const std::string& index, size_t headerSize) {
    std::vector<IndexEntry> entries;
    for (size_t hour = 0; hour < 24 && index.size() >= headerSize + 24 * 16; ++hour) {
        const size_t block = headerSize + hour * 16;
        for (uint32_t i = 0; i < word(index, block + 12); ++i) {
            const size_t at = word(index, block + 4) + i * 8;
            entries.push_back(
                {word(index, block), word(index, at), half(index, at + 4), half(index, at + 6)});
        }
    }
    return entries;
}

// The recorder's text of a time: "LINUX-<seconds>-0".
inline std::string timeText(long long seconds) {
    return "LINUX-" + std::to_string(seconds) + "-0";
}

// The backup service's query of the size of the cameras' recordings from `start` to `end` (Request 43).
inline std::string periodQuery(const std::string& cameras, long long start, long long end) {
    return document("name=\"2\" uid=\"7\"", "<Request name=\"43\"><Item name=\"17\">" + cameras +
                                                "</Item><Item name=\"28\" type=\"80\">" + timeText(start) +
                                                "</Item><Item name=\"28\" type=\"25\">" + timeText(end) +
                                                "</Item></Request>");
}
