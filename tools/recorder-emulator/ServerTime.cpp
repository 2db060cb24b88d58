#include "ServerTime.h"

#include <chrono>
#include <cstdint>

namespace emulator {

namespace {

constexpr uint64_t kFileTimeAt1970 = 116444736000000000ULL;

} // namespace

std::string ServerTime::nowText(const std::string& form) {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t microseconds =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
    uint32_t high, low;
    if (form == "WINDOWS") {
        const uint64_t fileTime = kFileTimeAt1970 + microseconds * 10;
        high = static_cast<uint32_t>(fileTime & 0xFFFFFFFF);
        low = static_cast<uint32_t>(fileTime >> 32);
    } else {
        high = static_cast<uint32_t>(microseconds / 1000000);
        low = static_cast<uint32_t>(microseconds % 1000000);
    }
    return form + "-" + std::to_string(high) + "-" + std::to_string(low);
}

} // namespace emulator
