#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "DeviceState.h"
#include "EmulatorOptions.h"
#include "RecordingSpans.h"
#include "RouteTable.h"
#include "SettingDocument.h"

namespace emulator {

// "RecordedMedia" (Action 17, Request 53): which days of the asked time's month (or, switched to slots of a
// day, which hours of its day) hold recordings of the camera, one digit each in Item 26. The control path
// "/emulator/recorded-media" switches between month and day slots and can choose the answer's text.
class RecordedMediaRoutes {
public:
    static constexpr const char* kPath = "RecordedMedia";

    RecordedMediaRoutes(const EmulatorOptions& options, const DeviceState& state, const RecordingRoutes& recordings);

    void install(RouteTable& routes);

private:
    void serve(Exchange& exchange);
    void configure(Exchange& exchange);
    std::string answer(const SettingDocument& document) const;
    // One digit per day of the month of `time` (number = days + 1), or per hour of its day (number 24).
    std::string digits(int camera, long long time, bool daySlots) const;
    bool recorded(int camera, long long from, long long to) const;

    const EmulatorOptions& options_;
    const DeviceState& state_;
    const RecordingSpans spans_;
    // Guards the two settings below.
    mutable std::mutex mutex_;
    bool daySlots_ = false;
    std::optional<std::string> chosenAnswer_;
};

} // namespace emulator
