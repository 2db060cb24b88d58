#pragma once

#include <string>

namespace searchtest {

// The camera whose recorded events the event search tests give the emulator.
constexpr int kCamera = 1;
constexpr long long kDay = 86400;

// The emulator's "--event" value of an event of kCamera: kind, camera, begin and end as recorder seconds.
inline std::string event(int kind, long long begin, long long end) {
    return std::to_string(kind) + "," + std::to_string(kCamera) + "," + std::to_string(begin) + "," +
           std::to_string(end);
}

} // namespace searchtest
