#pragma once

#include <cstdint>
#include <string>

namespace emulator {

// The recorder's current time in the form of its OS kind: the form (0 "LINUX", 1 "WINDOWS", 2 "IOS"),
// then two words ("LINUX" and "IOS": seconds since 1970 and microseconds; "WINDOWS": the low and the
// high word of the file time).
class ServerTime {
public:
    // 1970-01-01 as a file time: 100-nanosecond steps since 1601.
    static constexpr uint64_t kFileTimeAt1970 = 116444736000000000ULL;

    struct Words {
        int32_t form;
        uint32_t high;
        uint32_t low;
    };

    static Words now(const std::string& form);
    // The time this many microseconds after 1970 began.
    static Words at(const std::string& form, uint64_t microseconds);
    // The time text of these words: the form's name, then the two words, "-" between them.
    static std::string text(const std::string& form, const Words& words);
    // The time text: the form's name and the two words, "-" between them.
    static std::string nowText(const std::string& form);
};

} // namespace emulator
