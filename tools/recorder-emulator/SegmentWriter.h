#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "Exchange.h"
#include "MediaTrack.h"

namespace emulator {

// Streams one segment of a camera's live media: a multipart/x-mixed-replace answer with one part per
// frame of the track, spread evenly over the second, closed by a part of length 0 and the closing
// boundary. The connection stays open for the next request.
class SegmentWriter {
public:
    static constexpr const char* kBoundary = "QuorMediaBoundary";

    // False when the connection failed or the emulator is stopping; `framesSent` counts the frames.
    static bool write(Exchange& exchange, const MediaTrack& track, int camera, long long sequence,
                      std::atomic<long>& framesSent);

private:
    // False when the emulator is stopping.
    static bool sleepUntil(Exchange& exchange, std::chrono::steady_clock::time_point due);
    static std::string part(const char* type, const std::string& payload);
};

} // namespace emulator
