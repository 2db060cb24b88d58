/*
 * Collects the events posted to the tests' message handler in one static list and lets tests wait
 * for and read them. The handler appends under a mutex and wakes the waiters, which search the
 * whole list again. Since the list is shared by all services and tests, readers filter by service
 * handle and a test clears it before it starts.
 */
#include "ToolEvents.h"

#include <chrono>

#include "KyvCode.h"

namespace tooltest {

using namespace std::chrono_literals;

namespace {

// Far beyond any honest wait, so that a loaded machine never trips it.
constexpr auto kPatience = 60s;

bool carriesProgressText(int32_t event) {
    return event == KYVCODE_M_TOOL_DOWNLOAD_PROGRESS || event == KYVCODE_M_TOOL_UPLOAD_PROGRESS ||
           event == KYVCODE_M_TOOL_UPGRADE_PROGRESS;
}

} // namespace

std::mutex ToolEvents::mutex_;
std::condition_variable ToolEvents::changed_;
std::vector<ToolEvent> ToolEvents::events_;

int32_t ToolEvents::handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code) {
    ToolEvent posted{device, service, event, code, reinterpret_cast<intptr_t>(data), {}};
    // The data pointer is read as a C string only for progress events; for others just its value
    // is kept.
    if (data != nullptr && carriesProgressText(event))
        posted.text = static_cast<const char*>(data);
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(posted));
    }
    changed_.notify_all();
    return 0;
}

// Returns copies, so the caller can read them without the lock while more events arrive. Log
// messages are left out.
std::vector<ToolEvent> ToolEvents::of(KyvHandle service) {
    std::lock_guard lock(mutex_);
    std::vector<ToolEvent> found;
    for (const ToolEvent& posted : events_)
        if (posted.service == service && posted.event != KYVCODE_M_LOG)
            found.push_back(posted);
    return found;
}

// Events posted before the call count too, back to the last clear. The condition runs with the
// mutex held, so it must not call back into ToolEvents. False means the patience ran out.
bool ToolEvents::waitFor(KyvHandle service, const std::function<bool(const ToolEvent&)>& found) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] {
        for (const ToolEvent& posted : events_)
            if (posted.service == service && found(posted))
                return true;
        return false;
    });
}

bool ToolEvents::waitForEvent(KyvHandle service, int32_t event) {
    return waitFor(service, [event](const ToolEvent& posted) { return posted.event == event; });
}

void ToolEvents::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

std::vector<std::string> ToolEvents::summary(KyvHandle service) {
    std::vector<std::string> lines;
    for (const ToolEvent& posted : of(service)) {
        if (carriesProgressText(posted.event))
            lines.push_back(std::to_string(posted.event) + ":" + posted.text);
        else
            lines.push_back(std::to_string(posted.event) + "(" + std::to_string(posted.code) + ")");
    }
    return lines;
}

} // namespace tooltest
