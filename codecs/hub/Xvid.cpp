#include "Xvid.h"

#include "FourCC.h"
#include "StreamKeys.h"

#include <cstring>

namespace Pux {

namespace {

constexpr FormatCode decoderFormats[] = {{fourCC("I420"), 2}, {fourCC("YUY2"), 8}, {fourCC("RGB3"), 512}};
constexpr FormatCode encoderFormats[] = {
    {fourCC("I420"), 2}, {fourCC("YV12"), 4}, {fourCC("YUY2"), 8}, {fourCC("RGB3"), 512}, {fourCC("YVU9"), 65536}};
constexpr FormatCode reportedFormats[] = {{fourCC("I420"), 2},   {fourCC("YV12"), 4},    {fourCC("YUY2"), 8},
                                          {fourCC("RGB3"), 512}, {fourCC("RGB2"), 1024}, {fourCC("YVU9"), 65536}};
constexpr uint32_t yuy2Code = 8;
constexpr int32_t firstUnsupportedPreset = 2;

} // namespace

Xvid::Xvid(std::unique_ptr<DecoderPluginLibrary> decoder)
    : KeyedPluginCodec("XviD", fourCC("XVID"),
                       {fourCC("RGB2"), fourCC("RGB3"), fourCC("YUY2"), fourCC("YVU9"), fourCC("YV12"),
                        fourCC("I420")},
                       reportedFormats, std::move(decoder)) {}

int Xvid::openInstance(uint32_t mode, CodecInstance*& instance) {
    instance = newKeyedInstance(mode, yuy2Code);
    return instance != nullptr ? PUX_OK : PUX_NO_MEMORY;
}

int Xvid::setParam(CodecInstance& instance, const PuxCodecParam& param) {
    const int result = KeyedPluginCodec::setParam(instance, param);
    if (result == PUX_OK && param.encoderPreset >= firstUnsupportedPreset) {
        return PUX_BAD_PRESET;
    }
    return result;
}

int Xvid::setDownscaleStatus(CodecInstance& instance, int32_t status) {
    if (!decoder() || !decoder()->setDownscaleStatus) {
        return PUX_LIBRARY_MISSING;
    }
    return decoder()->setDownscaleStatus(instance.plugin, status);
}

int Xvid::takeFormat(CodecInstance& instance, uint32_t fourCC) const {
    const std::span<const FormatCode> table =
        instance.decoder ? std::span<const FormatCode>(decoderFormats) : std::span<const FormatCode>(encoderFormats);
    return codeOfFourCC(table, fourCC, instance.formatCode) ? PUX_OK : PUX_UNSUPPORTED;
}

void Xvid::takeSideData(CodecInstance& instance, const void* sideData) const {
    instance.sideInfoEnabled = sideData != nullptr;
    instance.sideInfoParam = nullptr;
    if (sideData != nullptr) {
        std::memcpy(instance.sideDataBlock.data(), sideData, instance.sideDataBlock.size());
        instance.sideInfoParam = instance.sideDataBlock.data();
    }
}

bool Xvid::findKeyPrefix(const Packet& packet, KeyPrefix& prefix) const {
    return findMpeg4KeyPrefix(packet, prefix);
}

void Xvid::descramble(const CodecInstance& instance, Packet& packet, uint32_t seed) const {
    applyKeystream2(packet.data, packet.size, instance.key1, seed);
}

} // namespace Pux
