#pragma once

#include <string>

namespace emulator {

// The recorder's current time as a time text in the form of its OS kind: the form's name, then
// two words ("LINUX" and "IOS": seconds since 1970 and microseconds; "WINDOWS": the low and the
// high word of the file time).
class ServerTime {
public:
    static std::string nowText(const std::string& form);
};

} // namespace emulator
