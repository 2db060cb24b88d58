/*
 * Holds a stop flag that is set once and never cleared, and wakes everyone sleeping on it.
 */
#include "Stopper.h"

#include <chrono>

namespace emulator {

void Stopper::requestStop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

bool Stopper::stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool Stopper::sleepFor(int milliseconds) {
    std::unique_lock lock(mutex_);
    // With the stop already requested, this returns false without waiting.
    return !changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping_; });
}

} // namespace emulator
