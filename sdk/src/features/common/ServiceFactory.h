#pragma once

#include <cstdint>
#include <memory>

#include "QuorSDK.h"
#include "Service.h"

namespace Quor {

class Device;

// The service types a caller opens with kyvOpenService and the classes behind them.
class ServiceFactory {
public:
    static constexpr int32_t kFirstServiceType = 1;
    static constexpr int32_t kLastServiceType = 12;

    static bool isServiceType(int32_t serviceType);
    // The class id of the type's class; -1 for a type outside 1..12.
    static int32_t classIdOf(int32_t serviceType);
    // A new service of the type on the device; null for a type outside 1..12 and for a type whose
    // class is not available.
    static std::unique_ptr<Service> createService(int32_t serviceType, KyvMessageHandler messageHandler,
                                                  Device* device);
};

} // namespace Quor
