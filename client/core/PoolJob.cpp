/*
 * Wraps a call in a runnable and marks its hand-over between threads for ThreadSanitizer.
 */
#include "core/PoolJob.h"

#include <QThreadPool>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// Both are nothing without the sanitizer.
void markHandOver([[maybe_unused]] PoolJob* job) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(job);
#endif
}

void markTakeOver([[maybe_unused]] PoolJob* job) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(job);
#endif
}

} // namespace

void PoolJob::start(QThreadPool& pool, std::function<void()> call) {
    auto* job = new PoolJob(std::move(call));
    // Must come before the pool's start(): from then on the job may run and be deleted at once.
    markHandOver(job);
    pool.start(job);
}

void PoolJob::run() {
    markTakeOver(this);
    call_();
}
