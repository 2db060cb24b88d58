// Feeds packets to keyed H.264 and MPEG-4 handles that also expect the extended header, with the keys and
// unlock bytes taken from the input. Each packet is decoded twice on one handle, so that the mask state
// carried between packets is exercised too.
#include "PuxCodec51.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Settings taken from the front of the input.
struct FuzzSettings {
    uint8_t codec;
    uint32_t key0;
    uint32_t key1;
    uint8_t unlockA;
    uint8_t unlockB;
    uint8_t sideData;
};

// Room for any picture the plug-ins accept.
constexpr size_t outputSize = size_t(4096) * 4096 * 2;

uint32_t fourCC(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

void applySettings(PuxCodecHandle* handle, const FuzzSettings& settings) {
    static const uint8_t sideDataBlock[396] = {};
    PuxCodecParam param{};
    param.size = sizeof param;
    PUX_GetParam(handle, &param);
    param.key0 = settings.key0;
    param.key1 = settings.key1;
    param.unlockA = settings.unlockA;
    param.unlockB = settings.unlockB;
    param.sideData = (settings.sideData & 1) ? sideDataBlock : nullptr;
    PUX_SetParam(handle, &param);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int initialised = PUX_CodecInit();
    static std::vector<uint8_t> output(outputSize);
    FuzzSettings settings;
    if (initialised != PUX_OK || size < sizeof settings) {
        return 0;
    }
    std::memcpy(&settings, data, sizeof settings);
    PuxCodecHandle* handle =
        PUX_AcquireCodec4CC((settings.codec & 1) ? fourCC("264W") : fourCC("MP4W"), PUX_MODE_DECODER);
    if (handle == nullptr) {
        return 0;
    }
    applySettings(handle, settings);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint8_t> packet(data + sizeof settings, data + size);
        int32_t length = int32_t(packet.size());
        uint32_t request = 0;
        PUX_DecodeFrame(handle, output.data(), packet.data(), &length, &request);
    }
    PUX_ReleaseCodec(handle);
    return 0;
}
