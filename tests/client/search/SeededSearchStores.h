#pragma once

#include <string>
#include <vector>

// What the log viewers' tests put into the emulator's search stores: one entry a line, tab-separated Items
// "NAME:TEXT" (kind 120, camera 14, time 117, text 26).
namespace searchtest {

// The event log: 45 entries of 2 January 2024 from 03:04:05 (the recorder's wall clock), entry i i minutes
// later with 250 + i µs, of the kinds system, network, operation and event in turn, on camera i % 4 but for
// entry 1, which names no camera.
constexpr long long kFirstLogEntry = 1704164645;
constexpr int kLogEntries = 45;
constexpr int kLogEntryWithoutCamera = 1;

inline long long logEntrySeconds(int entry) {
    return kFirstLogEntry + 60LL * entry;
}

inline std::vector<std::string> eventLogEntries() {
    static const char* const kinds[] = {"SYSTEM", "NETWORK", "OPERATION", "EVENT"};
    std::vector<std::string> lines;
    for (int entry = 0; entry < kLogEntries; ++entry) {
        const std::string camera = entry == kLogEntryWithoutCamera ? "" : "\t14:" + std::to_string(entry % 4);
        lines.push_back(std::string("120:") + kinds[entry % 4] + camera + "\t117:LINUX-" +
                        std::to_string(logEntrySeconds(entry)) + "-" + std::to_string(250 + entry) +
                        "\t26:abc entry " + std::to_string(entry));
    }
    return lines;
}

// The POS lines: twelve of camera 2 from 2024/01/02 03:04:05, a minute apart, each with the word "café" and a
// comma; 25 of camera 1 from 2024/01/03 10:00:00 ("door 0" ...).
constexpr long long kTillLines = 1704164645;
constexpr long long kDoorLines = 1704276000;
constexpr int kTill = 2;
constexpr int kDoor = 1;

inline std::string posLine(int camera, long long seconds, const std::string& text) {
    return "120:1\t14:" + std::to_string(camera) + "\t117:LINUX-" + std::to_string(seconds) + "-0\t26:" + text;
}

inline std::vector<std::string> posLines() {
    std::vector<std::string> lines;
    for (int line = 0; line < 12; ++line)
        lines.push_back(posLine(kTill, kTillLines + 60 * line, "1 café au lait, 2.50 #" + std::to_string(line)));
    for (int line = 0; line < 25; ++line)
        lines.push_back(posLine(kDoor, kDoorLines + 60 * line, "door " + std::to_string(line)));
    return lines;
}

} // namespace searchtest
