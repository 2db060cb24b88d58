/*
 * Keeps the count in one atomic, so threads can change and read it without a lock.
 */
#include "PreviewStreamCount.h"

#include <atomic>

namespace Quor {

namespace {

std::atomic<int32_t> count{0};

} // namespace

void PreviewStreamCount::increment() {
    count.fetch_add(1);
}

void PreviewStreamCount::decrement() {
    count.fetch_sub(1);
}

int32_t PreviewStreamCount::value() {
    return count.load();
}

} // namespace Quor
