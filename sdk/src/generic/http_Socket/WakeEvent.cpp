/*
 * Wraps a Linux eventfd counter: a post adds one and makes the handle readable, and a single read
 * in drain takes the whole count back to zero.
 */
#include "WakeEvent.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace Quor {

WakeEvent::WakeEvent() : handle_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeEvent::~WakeEvent() {
    if (handle_ >= 0)
        ::close(handle_);
}

void WakeEvent::post() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(handle_, &one, sizeof one);
}

void WakeEvent::drain() {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = ::read(handle_, &count, sizeof count);
}

} // namespace Quor
