// libFuzzer target over the media stream protocol as a preview connection drives it. The input is a script
// of connection events with the recorder's bytes: connected, a response head, body bytes, request again.
// Every part payload goes through frame validation into an entry, as in a preview packet.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "DeviceInfo.h"
#include "FuzzSupport.h"
#include "FuzzedPreviewPacket.h"
#include "KyvCode.h"

namespace {

int statusOf(uint8_t choice) {
    static const int kStatuses[] = {200, 200, 200, 401, 404, 503};
    return kStatuses[choice % (sizeof kStatuses / sizeof kStatuses[0])];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Quor::Fuzz::Script script(data, size);
    Quor::DeviceInfo record;
    record.ip = "127.0.0.1";
    record.port = 80;
    record.is64BitServer = script.byte() & 1;
    Quor::Fuzz::FuzzedPreviewPacket packet(record);
    char request[4096];
    while (!script.done()) {
        std::memset(request, 0, sizeof request);
        int requestLength = 0;
        int64_t requestTime = 0;
        switch (script.byte() % 4) {
        case 0:
            packet.onHttpEvent(KYVCODE_M_NETWORK_FIRST_WRITE_READY, nullptr, 0, request, &requestLength,
                               &requestTime);
            break;
        case 1: {
            const int status = statusOf(script.byte());
            int contentLength = static_cast<int16_t>(script.word());
            packet.onHttpEvent(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, status, nullptr, &contentLength,
                               nullptr);
            break;
        }
        case 2: {
            size_t got = 0;
            const uint8_t* bytes = script.bytes(script.word() % 4096, got);
            packet.onHttpEvent(KYVCODE_M_NETWORK_HTTP_CONTENT, reinterpret_cast<const char*>(bytes),
                               static_cast<int>(got), request, &requestLength, &requestTime);
            break;
        }
        default:
            packet.onHttpEvent(KYVCODE_M_NETWORK_REQUEST_AGAIN, nullptr, 0, request, &requestLength,
                               &requestTime);
            break;
        }
    }
    return 0;
}
