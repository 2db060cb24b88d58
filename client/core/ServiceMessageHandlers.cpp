#include "core/ServiceMessageHandlers.h"

#include <array>
#include <utility>

namespace {

constexpr int kServiceCount = 13;

template <int Service> int32_t onServiceMessage(KyvHandle, KyvHandle, int32_t, void*, int32_t) {
    return 0;
}

template <int... Services>
constexpr std::array<KyvMessageHandler, sizeof...(Services)>
handlerTable(std::integer_sequence<int, Services...>) {
    return {&onServiceMessage<Services>...};
}

constexpr auto kHandlers = handlerTable(std::make_integer_sequence<int, kServiceCount>());

} // namespace

KyvMessageHandler serviceMessageHandler(int service) {
    return service >= 0 && service < kServiceCount ? kHandlers[static_cast<size_t>(service)] : nullptr;
}
