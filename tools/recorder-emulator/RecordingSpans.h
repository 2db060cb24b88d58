#pragma once

#include <utility>
#include <vector>

#include "EmulatorOptions.h"
#include "RecordingRoutes.h"

namespace emulator {

// The runs of seconds in which a camera is recorded: from the recording start until now, without its gaps.
class RecordingSpans {
public:
    using Span = std::pair<long long, long long>; // [first, end)

    RecordingSpans(const EmulatorOptions& options, const RecordingRoutes& recordings)
        : options_(options), recordings_(recordings) {}

    // The recorded runs of the camera within [from, to), in order.
    std::vector<Span> within(int camera, long long from, long long to) const;
    bool anyWithin(int camera, long long from, long long to) const { return !within(camera, from, to).empty(); }

private:
    const EmulatorOptions& options_;
    const RecordingRoutes& recordings_;
};

} // namespace emulator
