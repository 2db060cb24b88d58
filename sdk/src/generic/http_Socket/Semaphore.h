#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Quor {

// Counting semaphore with a maximum count: a release past the maximum fails, so a pending
// hand-over is never counted twice. The count lives in one word that waiters sleep on (a futex):
// a release with nobody waiting makes no system call, and a woken waiter takes no lock, which
// spares the frame hand-overs of many streams two system calls each.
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
    bool tryTake();
    // Sleeps while the count is 0, until woken, interrupted or past the deadline (null: none). False once
    // the deadline has passed.
    bool sleepWhileEmpty(const std::chrono::steady_clock::time_point* deadline);

    static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) &&
                      std::atomic<int32_t>::is_always_lock_free,
                  "the count is the futex word");
    std::atomic<int32_t> count_;
    std::atomic<int32_t> waiters_{0};
    const int32_t maximum_;
};

} // namespace Quor
