/*
 * Blocks and wakes threads on one atomic count word through the futex system call. A wait first
 * tries to take a count without entering the kernel. If there is none it sleeps, then tries again,
 * since being woken does not reserve a count. A post raises the word and wakes at most one
 * sleeper.
 */
#include "Semaphore.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace Quor {

namespace {

using Clock = std::chrono::steady_clock;

int32_t* futexWord(std::atomic<int32_t>& word) {
    return reinterpret_cast<int32_t*>(&word);
}

// steady_clock counts CLOCK_MONOTONIC, the clock of a bitset wait's absolute deadline.
timespec monotonicTime(Clock::time_point time) {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(nanoseconds);
    timespec result{};
    result.tv_sec = static_cast<time_t>(seconds.count());
    result.tv_nsec = static_cast<long>((nanoseconds - seconds).count());
    return result;
}

} // namespace

// A maximum below 1 becomes 1, so an initial count of 5 with maximum 0 starts at 1 of 1.
Semaphore::Semaphore(int32_t initialCount, int32_t maximumCount)
    : count_(std::clamp(initialCount, 0, std::max(maximumCount, 1))), maximum_(std::max(maximumCount, 1)) {}

int Semaphore::post() {
    int32_t count = count_.load(std::memory_order_relaxed);
    do {
        // A failed exchange reloads the count, so the maximum is tested again before each retry.
        if (count >= maximum_)
            return -1;
    } while (!count_.compare_exchange_weak(count, count + 1, std::memory_order_seq_cst,
                                           std::memory_order_relaxed));
    // A waiter announces itself before it looks at the count, so either it sees this count or it is counted
    // here.
    if (waiters_.load(std::memory_order_seq_cst) > 0)
        ::syscall(SYS_futex, futexWord(count_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    return 0;
}

bool Semaphore::tryTake() {
    int32_t count = count_.load(std::memory_order_relaxed);
    while (count > 0)
        if (count_.compare_exchange_weak(count, count - 1, std::memory_order_acquire,
                                         std::memory_order_relaxed))
            return true;
    return false;
}

bool Semaphore::sleepWhileEmpty(const Clock::time_point* deadline) {
    timespec until{};
    if (deadline != nullptr) {
        if (*deadline <= Clock::now())
            return false;
        until = monotonicTime(*deadline);
    }
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    // The kernel sleeps only if the word is still 0, so a post made after the failed take ends
    // this call at once.
    const long result = ::syscall(SYS_futex, futexWord(count_), FUTEX_WAIT_BITSET_PRIVATE, 0,
                                  deadline != nullptr ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
    // errno is read before another call can change it. A wake, a signal or a changed word is no
    // time-out and sends the caller back to tryTake.
    const bool timedOut = result != 0 && errno == ETIMEDOUT;
    waiters_.fetch_sub(1, std::memory_order_seq_cst);
    return !timedOut;
}

void Semaphore::wait() {
    while (!tryTake())
        sleepWhileEmpty(nullptr);
}

bool Semaphore::waitFor(std::chrono::milliseconds timeout) {
    return waitUntil(Clock::now() + timeout);
}

bool Semaphore::waitUntil(Clock::time_point deadline) {
    if (deadline == Clock::time_point::max()) {
        wait();
        return true;
    }
    // A count that arrives just as the deadline passes is still taken by the last tryTake.
    while (!tryTake())
        if (!sleepWhileEmpty(&deadline))
            return tryTake();
    return true;
}

void Semaphore::drain() {
    count_.exchange(0, std::memory_order_acq_rel);
}

} // namespace Quor
