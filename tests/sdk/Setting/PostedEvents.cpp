/*
 * Records what is posted to one static message handler, so that a test can wait for events and
 * look them up afterwards. The handler turns the untyped data into text or numbers according to
 * the event code, then appends the entry to a shared list under a mutex and wakes the waiters. The
 * list lasts for the whole process, so it has to be cleared between tests.
 */
#include "PostedEvents.h"

#include <chrono>

#include "KyvCode.h"

namespace servicetest {

using namespace std::chrono_literals;

namespace {

// Far beyond any honest wait, so that a loaded machine never trips it.
constexpr auto kPatience = 60s;

bool carriesText(int32_t event) {
    return event == KYVCODE_M_NETWORK_ERROR || event == KYVCODE_M_DEVICE_FORMAT_PROGRESS ||
           event == KYVCODE_M_DEVICE_FORMAT_COMPLETE || event == KYVCODE_M_DEVICE_FORMAT_ABORT;
}

size_t valueCountOf(int32_t event) {
    if (event == KYVCODE_M_DEVICE_STATUS)
        return 4;
    return event == KYVCODE_M_EMAIL_TEST_RESULT || event == KYVCODE_M_CAMEARA_CONNECT_STATUS ? 1 : 0;
}

} // namespace

std::mutex PostedEvents::mutex_;
std::condition_variable PostedEvents::changed_;
std::vector<PostedEvent> PostedEvents::events_;

int32_t PostedEvents::handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code) {
    PostedEvent posted{device, service, event, code, data != nullptr, {}, {}};
    if (data != nullptr && carriesText(event))
        posted.text = static_cast<const char*>(data);
    // For events without numbers valueCountOf gives 0, so the copied range is empty;
    // KYVCODE_M_DEVICE_STATUS copies four values.
    if (data != nullptr)
        posted.values.assign(static_cast<const int32_t*>(data),
                             static_cast<const int32_t*>(data) + valueCountOf(event));
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(posted));
    }
    changed_.notify_all();
    return 0;
}

std::vector<PostedEvent> PostedEvents::of(KyvHandle service, int32_t event) {
    std::lock_guard lock(mutex_);
    std::vector<PostedEvent> found;
    for (const PostedEvent& posted : events_)
        if (posted.service == service && posted.event == event)
            found.push_back(posted);
    return found;
}

// Both handles must match, unlike in of(), which ignores the device. The count covers the list
// since the last clear, so events posted before the call count too.
bool PostedEvents::waitFor(KyvHandle device, KyvHandle service, int32_t event, size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] {
        size_t found = 0;
        for (const PostedEvent& posted : events_)
            found += posted.device == device && posted.service == service && posted.event == event ? 1 : 0;
        return found >= count;
    });
}

void PostedEvents::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

} // namespace servicetest
