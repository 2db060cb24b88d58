#pragma once

// The search services of a device logged into the recorder emulator: the events they post, the emulator's
// search stores and chosen answers, and the requests it received.

#include <cstdint>
#include <string>
#include <vector>

#include "../Setting/ServiceAgainstEmulator.h"
#include "QuorSDK.h"

namespace servicetest {

struct SearchEvent {
    KyvHandle service = nullptr;
    int32_t event = 0;
    int32_t code = 0;
    void* data = nullptr;
    // Read during the call: the alarm status record's words, the first camera of a camera event.
    std::vector<int32_t> values;
    std::string address;
    uint32_t count = 0;
};

class SearchAgainstEmulator : public ServiceAgainstEmulator {
protected:
    void SetUp() override;

    static int32_t handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code);
    static std::vector<SearchEvent> eventsOf(KyvHandle service, int32_t event);
    // Waits until `count` events of the kind have been posted for the service.
    static bool waitFor(KyvHandle service, int32_t event, size_t count = 1);

    // A service whose events go to `handler`.
    KyvHandle openSearch(int32_t serviceType);
    // Appends entries to the emulator's store of the path (one line each).
    void seed(const std::string& path, const std::vector<std::string>& lines);
    // The emulator answers every Request of that name on the path with this status and body.
    void chooseAnswer(const std::string& path, int32_t requestName, int status, const std::string& body = {});
    // Pushes a notification Notify 20 with the items to the service under its serial id and the Action.
    void notify(KyvHandle service, int32_t actionName, const std::string& items);
    // The recorded request bodies of the path whose Request has this name.
    std::vector<std::string> requestsNamed(const std::string& path, int32_t requestName) const;
    // Waits until the emulator has received `count` such requests.
    bool waitForRequests(const std::string& path, int32_t requestName, size_t count) const;

    // The text of the first Item of the name (and, when given, the attribute text) in a request body;
    // "(none)" when there is no such Item, "" for an Item without text.
    static std::string itemText(const std::string& body, int32_t itemName, const std::string& attribute = {});
};

} // namespace servicetest
