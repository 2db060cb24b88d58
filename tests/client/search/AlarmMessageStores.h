#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <string>
#include <vector>

#include "QuorSDK.h"

// What the alarm log's tests put into the emulators' alarm-message stores and read back.
namespace searchtest {

constexpr const char* kAlarmMessagePath = "/Quor/AlarmMessageService";
constexpr int kAlarmPageRequest = 38;
constexpr int kAlarmStopRequest = 39;
constexpr int kAlarmResetRequest = 51;

// The workstation's wall clock read as UTC seconds, as the refresh counts.
inline long long wallClockNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), now.time(), QTimeZone::utc()).toSecsSinceEpoch();
}

// `count` messages of the last hours, newest first as a recorder answers a reverse search: message i is
// i minutes older than the first, on camera i % 4 (none for i % 5 == 4), text "<prefix> i".
inline std::vector<std::string> recentAlarmMessages(const std::string& prefix, int count) {
    const long long newest = wallClockNow() - 3600;
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        const std::string camera = i % 5 == 4 ? "" : "14:" + std::to_string(i % 4) + "\t";
        lines.push_back(camera + "117:LINUX-" + std::to_string(newest - 60LL * i) + "-0\t26:" + prefix + " " +
                        std::to_string(i));
    }
    return lines;
}

// The seconds of an Item 28 time text "LINUX-S-U".
inline long long itemSeconds(const std::string& text) {
    const size_t from = text.find('-') + 1;
    return std::stoll(text.substr(from, text.rfind('-') - from));
}

} // namespace searchtest
