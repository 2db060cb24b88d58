#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace emulator {

// The connections on which recorded media of each camera was asked for: a test reads them to tell a
// stream that reused its connection from one that opened a new one.
class MediaConnectionCount {
public:
    void note(uint64_t connection, int camera);
    int count(int camera) const;
    // Those of them still open.
    int openCount(int camera) const;
    // One "media-connections-<camera> <count>" and one "open-media-connections-<camera> <count>" line for
    // each of the cameras 0 to `cameras` - 1.
    std::string stateLines(int cameras) const;

private:
    mutable std::mutex mutex_;
    std::set<std::pair<int, uint64_t>> seen_;
};

} // namespace emulator
