/*
 * Blocks answering threads per camera until another thread releases them. One mutex guards all the
 * cameras' states, and one condition variable serves every camera.
 */
#include "GopHold.h"

#include <chrono>

namespace emulator {

namespace {

// A held answer looks for the emulator's stop this often.
constexpr std::chrono::milliseconds kStopCheck{100};

} // namespace

void GopHold::hold(int camera, int passing) {
    std::lock_guard lock(mutex_);
    Camera& held = cameras_[camera];
    held.held = true;
    held.passing = passing;
}

void GopHold::passOrWait(int camera, const Stopper& stopper) {
    std::unique_lock lock(mutex_);
    Camera& held = cameras_[camera];
    if (!held.held)
        return;
    if (held.passing > 0) {
        --held.passing;
        return;
    }
    ++held.waiting;
    // The timed wait lets the loop notice a stop that does not signal released_.
    while (held.held && !stopper.stopping())
        released_.wait_for(lock, kStopCheck);
    --held.waiting;
}

int GopHold::release(int camera) {
    int waited = 0;
    {
        std::lock_guard lock(mutex_);
        Camera& held = cameras_[camera];
        held.held = false;
        // Read under the lock, before the woken threads can lower the count.
        waited = held.waiting;
    }
    // Wakes the waiters of all cameras; those whose camera is still held go back to waiting.
    released_.notify_all();
    return waited;
}

int GopHold::waiting() const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [camera, held] : cameras_)
        count += held.waiting;
    return count;
}

} // namespace emulator
