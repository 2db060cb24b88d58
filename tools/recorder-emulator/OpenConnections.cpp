/*
 * Keeps one process-wide set of serials behind a mutex, so that different threads may add, remove
 * and ask; shutting a serial that is not in it changes nothing.
 */
#include "OpenConnections.h"

#include <mutex>
#include <set>

namespace emulator {

namespace {

std::mutex serialsMutex;
std::set<uint64_t> openSerials;

} // namespace

void OpenConnections::opened(uint64_t serial) {
    std::lock_guard lock(serialsMutex);
    openSerials.insert(serial);
}

void OpenConnections::shut(uint64_t serial) {
    std::lock_guard lock(serialsMutex);
    openSerials.erase(serial);
}

bool OpenConnections::isOpen(uint64_t serial) {
    std::lock_guard lock(serialsMutex);
    return openSerials.count(serial) != 0;
}

} // namespace emulator
