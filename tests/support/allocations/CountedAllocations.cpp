/*
 * Replaces the global allocation operators with ones that count calls, track the largest size and
 * can refuse large requests. The new forms all go through allocate(), and the delete forms hand
 * the memory back to free.
 */
#include "CountedAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized atomics, ready for allocations made while other static objects are still
// being constructed.
std::atomic<long> count{0};
std::atomic<std::size_t> largest{0};
std::atomic<std::size_t> refusedAbove{0};

void* allocate(std::size_t size) noexcept {
    count.fetch_add(1, std::memory_order_relaxed);
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`: asking 300 over 100 while another thread stores 200 tries
    // again, but if it stored 400 the loop ends.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    const std::size_t limit = refusedAbove.load(std::memory_order_relaxed);
    // Checked after the bookkeeping, so refused requests still show in the count and the largest
    // size.
    if (limit != 0 && size > limit)
        return nullptr;
    // malloc(0) may return null, which would look like a failure; new must give a real pointer.
    return std::malloc(size != 0 ? size : 1);
}

void* allocateOrThrow(std::size_t size) {
    if (void* memory = allocate(size))
        return memory;
    throw std::bad_alloc();
}

} // namespace

namespace testsupport {

long allocationCount() {
    return count.load();
}

std::size_t largestAllocation() {
    return largest.load();
}

void resetLargestAllocation() {
    largest.store(0);
}

void refuseAllocationsAbove(std::size_t bytes) {
    refusedAbove.store(bytes);
}

} // namespace testsupport

void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
