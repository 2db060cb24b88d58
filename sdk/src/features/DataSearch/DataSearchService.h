#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "QuorSDK.h"
#include "Service.h"
#include "features/DataSearch/EventLogSearch.h"
#include "features/DataSearch/PosSearch.h"

namespace Quor {

class Device;

// Searches of a recorder's event log and POS text log (service type 3), paged by notifications; one of
// each kind can run at a time. One mutex serialises all work of both searches, HTTP exchanges included,
// and events are posted with it held: a message handler must not call this service's control.
class DataSearchService : public Service {
public:
    DataSearchService(KyvMessageHandler messageHandler, Device* device);
    // Ends the running searches with 4040006.
    ~DataSearchService() override;

    static std::unique_ptr<Service> create(KyvMessageHandler messageHandler, Device* device);

    int openService() override;
    int closeService() override;
    // 42 and 44 start (parameter1: the request record), 43 and 45 stop; any other option gives 0.
    int control(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    void onNotify(int32_t event, const char* data, int32_t size) override;

private:
    void abortSearches(int32_t code);

    std::mutex mutex_;
    EventLogSearch eventLog_;
    PosSearch pos_;
};

} // namespace Quor
