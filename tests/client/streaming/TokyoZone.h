#pragma once

#include <cstdlib>
#include <ctime>

namespace streamingtest {

// The zone is set before any test reads a time: Asia/Tokyo, UTC+9 without daylight saving.
inline const bool kTokyo = [] {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    return true;
}();

} // namespace streamingtest
