#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

namespace Quor {

// The storage names of the live playback packets: eight upper-case hexadecimal digits each, unique in the
// process (an address of 64 bits does not fit in eight digits, so its low half alone could repeat).
class StorageNames {
public:
    // A name no live packet uses, starting from `preferred`.
    static std::string take(uint32_t preferred);
    static void give(const std::string& name);

private:
    static std::mutex& mutex();
    static std::set<uint32_t>& taken();
};

} // namespace Quor
