#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// waitUntil for a condition that the GUI thread's events bring about: handles the pending events before
// each look at the condition. The patience is waitUntil's, room for a machine twice as loaded as a busy one.
bool waitWithEvents(const std::function<bool()>& condition,
                    std::chrono::milliseconds patience = std::chrono::seconds(60),
                    std::chrono::milliseconds interval = std::chrono::milliseconds(10));

// Handles the GUI thread's events for this long: for what should or should not happen meanwhile.
void handleEventsFor(std::chrono::milliseconds time);

} // namespace testsupport
