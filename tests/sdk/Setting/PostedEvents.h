#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "QuorSDK.h"

namespace servicetest {

struct PostedEvent {
    KyvHandle device = nullptr;
    KyvHandle service = nullptr;
    int32_t event = 0;
    int32_t code = 0;
    bool hasData = false;
    // The data read during the call: the text of 4000017 and of the format events, the values of the
    // status events.
    std::string text;
    std::vector<int32_t> values;
};

// Everything that reaches the message handler, in order.
class PostedEvents {
public:
    static int32_t handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code);

    static std::vector<PostedEvent> of(KyvHandle service, int32_t event);
    // Waits until `count` events of the kind have been posted for the service (device events: service null).
    static bool waitFor(KyvHandle device, KyvHandle service, int32_t event, size_t count);
    static void clear();

private:
    static std::mutex mutex_;
    static std::condition_variable changed_;
    static std::vector<PostedEvent> events_;
};

} // namespace servicetest
