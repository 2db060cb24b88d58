#pragma once

#include <optional>
#include <string>

#include "DayIndex.h"
#include "DeviceState.h"
#include "EmulatorOptions.h"
#include "RecordingSpans.h"
#include "RouteTable.h"

namespace emulator {

// The recorder's day indexes under "/Quor/PB/S/": "B/E/C.S.m3u8" lists the index of every day of the period
// B to E as "/Quor/PB/S/DAY/<day start>/C.S.idx", which answers that day's index of camera C. Every request
// needs a logged-in session.
class EventIndexRoutes {
public:
    EventIndexRoutes(const EmulatorOptions& options, const DeviceState& state, const RecordingRoutes& recordings);

    void install(RouteTable& routes);

private:
    struct Target {
        bool dayIndex = false;
        long long begin = 0;
        long long end = 0;
        int camera = 0;
        std::string cameraText;
    };

    void serve(Exchange& exchange);
    std::optional<Target> parse(const std::string& path) const;
    std::string indexList(const Target& target) const;

    const EmulatorOptions& options_;
    const DeviceState& state_;
    const RecordingSpans spans_;
    const DayIndex index_;
};

} // namespace emulator
