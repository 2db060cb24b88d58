/*
 * Gives the SDK a separate callback for each service number, because the callback's own arguments
 * carry no such number. The template makes one function per number with that number built in, and
 * the table of them is put together at compile time.
 */
#include "core/ServiceMessageHandlers.h"

#include <array>
#include <utility>

#include "core/DVRConnectManager.h"
#include "core/DVRConnectManagerIpCamSearchCallback.h"

namespace {

constexpr int kRelayedServiceCount = 12;

template <int Service>
int32_t onServiceMessage(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code) {
    DVRConnectManager::relayNotification(Service, device, service, event, data, code);
    return 0;
}

template <int... Services>
constexpr std::array<KyvMessageHandler, sizeof...(Services) + 1>
handlerTable(std::integer_sequence<int, Services...>) {
    // The pack covers 0 to 11, so the search callback lands at index 12.
    return {&onServiceMessage<Services>..., &DVRConnectManagerIpCamSearchCallback};
}

constexpr auto kHandlers = handlerTable(std::make_integer_sequence<int, kRelayedServiceCount>());

} // namespace

KyvMessageHandler serviceMessageHandler(int service) {
    // Numbers such as -1 or 13 give a null handler.
    return service >= 0 && service < static_cast<int>(kHandlers.size()) ? kHandlers[static_cast<size_t>(service)]
                                                                         : nullptr;
}
