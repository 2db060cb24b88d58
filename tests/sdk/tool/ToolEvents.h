#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "QuorSDK.h"

namespace tooltest {

struct ToolEvent {
    KyvHandle device = nullptr;
    KyvHandle service = nullptr;
    int32_t event = 0;
    int32_t code = 0;
    intptr_t data = 0;
    // The progress text of the progress events, read during the call.
    std::string text;
};

// Everything that reaches the message handler of the tool tests, in order.
class ToolEvents {
public:
    static int32_t handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code);

    static std::vector<ToolEvent> of(KyvHandle service);
    // Waits until an event posted for the service satisfies `found`.
    static bool waitFor(KyvHandle service, const std::function<bool(const ToolEvent&)>& found);
    static bool waitForEvent(KyvHandle service, int32_t event);
    static void clear();

    // The service's events as "event" or "event:text" (progress) or "event(code)" lines, in order.
    static std::vector<std::string> summary(KyvHandle service);

private:
    static std::mutex mutex_;
    static std::condition_variable changed_;
    static std::vector<ToolEvent> events_;
};

} // namespace tooltest
