#pragma once

#include <cstdlib>
#include <ctime>

namespace searchtest {

// The zone is set before any test reads a time: Asia/Taipei, UTC+8 without daylight saving, so that the
// recorder's wall-clock seconds differ from the true ones.
inline const bool kTaipei = [] {
    setenv("TZ", "Asia/Taipei", 1);
    tzset();
    return true;
}();

} // namespace searchtest
