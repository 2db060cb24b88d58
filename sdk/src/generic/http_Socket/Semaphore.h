#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Quor {

// Counting semaphore with a maximum count: a release past the maximum fails, so a pending
// hand-over is never counted twice.
class Semaphore {
public:
    // The counts are clamped to a maximum of at least 1 and an initial count within [0, maximum].
    Semaphore(int32_t initialCount, int32_t maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Releases one count: 0, or -1 when the count is already at its maximum.
    int post();
    void wait();
    // False when no count arrived within the timeout.
    bool waitFor(std::chrono::milliseconds timeout);
    // False when no count arrived by the deadline.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);
    // Takes every count there is, without waiting.
    void drain();

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    int32_t count_;
    const int32_t maximum_;
};

} // namespace Quor
