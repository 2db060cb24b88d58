// libFuzzer target over a notification as the notify channel hands it on: the input is one part of the
// channel's stream. Its uid is read, the text copied into the work item for the device's routing, and the
// copy read as a settings service reads the notifications addressed to it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "FuzzSupport.h"
#include "KyvCode.h"
#include "NotifyPacket.h"
#include "NotifyWork.h"
#include "Service.h"
#include "features/Setting/SettingNotification.h"

namespace {

using Quor::Fuzz::require;

// The events a settings service posts for a notification, with the data each kind carries.
int32_t checkEvent(KyvHandle, KyvHandle, int32_t event, void* data, int32_t) {
    switch (event) {
    case KYVCODE_M_DEVICE_FORMAT_PROGRESS:
    case KYVCODE_M_DEVICE_FORMAT_COMPLETE:
    case KYVCODE_M_DEVICE_FORMAT_ABORT:
        require(data == nullptr || std::strlen(static_cast<const char*>(data)) < 32);
        break;
    case KYVCODE_M_DEVICE_STATUS:
    case KYVCODE_M_EMAIL_TEST_RESULT:
    case KYVCODE_M_CAMEARA_CONNECT_STATUS:
        require(data != nullptr);
        break;
    default:
        require(event == KYVCODE_M_NETWORK_ERROR && data == nullptr);
        break;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view part(reinterpret_cast<const char*>(data), size);
    const int32_t uid = Quor::NotifyPacket::uidOf(part);
    require(uid >= -1);
    const Quor::NotifyWork work(nullptr, uid, part.data(), static_cast<int32_t>(size));
    require(work.isComplete() && work.size() == static_cast<int32_t>(size));
    require(std::memcmp(work.text(), part.data(), size) == 0 && work.text()[size] == '\0');
    Quor::Service service(checkEvent, nullptr, Quor::ServiceClassId::kSetting);
    Quor::SettingNotification(service, 21).deliver(KYVCODE_M_NETWORK_HTTP_CONTENT, work.text(), work.size());
    return 0;
}
