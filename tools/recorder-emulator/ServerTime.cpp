/*
 * Splits a time in microseconds since 1970 into two 32-bit words laid out by the form's name, and
 * joins such words into a text.
 */
#include "ServerTime.h"

#include <chrono>
#include <cstdint>

namespace emulator {

ServerTime::Words ServerTime::now(const std::string& form) {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return at(form,
              static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count()));
}

ServerTime::Words ServerTime::at(const std::string& form, uint64_t microseconds) {
    if (form == "WINDOWS") {
        const uint64_t fileTime = kFileTimeAt1970 + microseconds * 10;
        // The low half goes first, so for this form the field `high` holds the low word.
        return Words{1, static_cast<uint32_t>(fileTime & 0xFFFFFFFF), static_cast<uint32_t>(fileTime >> 32)};
    }
    // 2500000 microseconds give 2 and 500000; a name other than the two tested gets form 0.
    return Words{form == "IOS" ? 2 : 0, static_cast<uint32_t>(microseconds / 1000000),
                 static_cast<uint32_t>(microseconds % 1000000)};
}

std::string ServerTime::nowText(const std::string& form) {
    return text(form, now(form));
}

std::string ServerTime::text(const std::string& form, const Words& words) {
    return form + "-" + std::to_string(words.high) + "-" + std::to_string(words.low);
}

} // namespace emulator
