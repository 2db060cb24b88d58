/*
 * Remembers which connections asked for each camera's media, as ordered camera and connection
 * pairs behind one mutex, and reports totals and those still open.
 */
#include "MediaConnectionCount.h"

#include "OpenConnections.h"

namespace emulator {

void MediaConnectionCount::note(uint64_t connection, int camera) {
    std::lock_guard lock(mutex_);
    seen_.emplace(camera, connection);
}

int MediaConnectionCount::count(int camera) const {
    std::lock_guard lock(mutex_);
    // Pairs sort by camera first, so a camera's connections are adjacent and start at the lowest
    // possible connection number.
    auto first = seen_.lower_bound({camera, 0});
    int counted = 0;
    for (auto at = first; at != seen_.end() && at->first == camera; ++at)
        ++counted;
    return counted;
}

int MediaConnectionCount::openCount(int camera) const {
    std::lock_guard lock(mutex_);
    int counted = 0;
    for (auto at = seen_.lower_bound({camera, 0}); at != seen_.end() && at->first == camera; ++at)
        counted += OpenConnections::isOpen(at->second) ? 1 : 0;
    return counted;
}

std::string MediaConnectionCount::stateLines(int cameras) const {
    std::string lines;
    // No lock is taken here, because count and openCount each lock the same non-recursive mutex.
    for (int camera = 0; camera < cameras; ++camera)
        lines += "media-connections-" + std::to_string(camera) + " " + std::to_string(count(camera)) +
                 "\nopen-media-connections-" + std::to_string(camera) + " " + std::to_string(openCount(camera)) + "\n";
    return lines;
}

} // namespace emulator
