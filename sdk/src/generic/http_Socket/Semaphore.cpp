#include "Semaphore.h"

#include <algorithm>

namespace Quor {

Semaphore::Semaphore(int32_t initialCount, int32_t maximumCount)
    : count_(std::clamp(initialCount, 0, std::max(maximumCount, 1))), maximum_(std::max(maximumCount, 1)) {}

int Semaphore::post() {
    {
        std::lock_guard lock(mutex_);
        if (count_ >= maximum_)
            return -1;
        ++count_;
    }
    posted_.notify_one();
    return 0;
}

void Semaphore::wait() {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return count_ > 0; });
    --count_;
}

bool Semaphore::waitFor(std::chrono::milliseconds timeout) {
    return waitUntil(std::chrono::steady_clock::now() + timeout);
}

bool Semaphore::waitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (!posted_.wait_until(lock, deadline, [this] { return count_ > 0; }))
        return false;
    --count_;
    return true;
}

void Semaphore::drain() {
    std::lock_guard lock(mutex_);
    count_ = 0;
}

} // namespace Quor
