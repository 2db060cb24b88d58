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
    // Builds the class behind a type; each service class offers one and the type table names it.
    using Creator = std::unique_ptr<Service> (*)(KyvMessageHandler messageHandler, Device* device);

    static constexpr int32_t kFirstServiceType = KYV_SERVICE_LIVE_PREVIEW;
    static constexpr int32_t kLastServiceType = KYV_SERVICE_IPCAM_SEARCH;

    static bool isServiceType(int32_t serviceType);
    // The class id of the type's class; -1 for a type outside 1..12.
    static int32_t classIdOf(int32_t serviceType);
    // A new service of the type on the device; null for a type outside 1..12, for a type whose class is
    // not available and when the class could not be allocated.
    static std::unique_ptr<Service> createService(int32_t serviceType, KyvMessageHandler messageHandler,
                                                  Device* device);
    // Whether a class stands behind the type (some classes come later).
    static bool isAvailable(int32_t serviceType);
    // Puts another class behind a type of 1..12 until it is replaced again (null restores the table's
    // class); returns the replacement that was in place, null for none. Lets tests stand a class of their
    // own in for a type.
    static Creator replaceCreator(int32_t serviceType, Creator creator);
};

} // namespace Quor
