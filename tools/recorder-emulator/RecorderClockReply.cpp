/*
 * Answers the one setting request that asks for the time, working only from the number and seconds
 * it is given.
 */
#include "RecorderClockReply.h"

#include <string>

namespace emulator {

namespace {

constexpr int kClockRequest = 47;
constexpr int kOsTimeItem = 28;

} // namespace

std::optional<std::vector<SettingRecord>> recorderClockReply(const SettingDocument::Request& request,
                                                             long long recorderSeconds) {
    if (request.name != kClockRequest)
        return std::nullopt;
    // For 1700000000 seconds the text is "LINUX-1700000000-0"; the last word stays 0 because the
    // clock is passed in whole seconds.
    return std::vector<SettingRecord>{SettingRecord{0,
                                                    -1,
                                                    kOsTimeItem,
                                                    {{"type", "84"}, {"unit", "6"}},
                                                    "LINUX-" + std::to_string(recorderSeconds) + "-0"}};
}

} // namespace emulator
