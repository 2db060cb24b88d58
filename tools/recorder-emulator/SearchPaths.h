#pragma once

#include <algorithm>
#include <iterator>
#include <string>

namespace emulator {

// The paths of the recorder's searches, each with a store of its own.
inline constexpr const char* kEventLogSearchPath = "/Quor/EventLogSearchService";
inline constexpr const char* kPosSearchPath = "/Quor/PosSearchService";
inline constexpr const char* kAlarmSearchPath = "/Quor/AlarmMessageService";
inline constexpr const char* kCameraSearchPath = "/Quor/IPCamSearchService";
inline constexpr const char* kSearchPaths[] = {kEventLogSearchPath, kPosSearchPath, kAlarmSearchPath,
                                               kCameraSearchPath};

inline bool isSearchPath(const std::string& path) {
    return std::find(std::begin(kSearchPaths), std::end(kSearchPaths), path) != std::end(kSearchPaths);
}

} // namespace emulator
