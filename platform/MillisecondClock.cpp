/*
 * Cuts a steady clock to 32 bits; unsigned subtraction still gives short intervals across a wrap.
 */
#include "MillisecondClock.h"

#include <chrono>

namespace platform {

uint32_t millisecondsNow() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace platform
