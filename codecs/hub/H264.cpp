#include "H264.h"

#include "FourCC.h"
#include "StreamKeys.h"

namespace Pux {

namespace {

constexpr FormatCode acceptedFormats[] = {
    {fourCC("I420"), 1}, {fourCC("YV12"), 4}, {fourCC("YUY2"), 5}, {fourCC("RGB3"), 6}, {fourCC("YVU9"), 9}};
constexpr FormatCode reportedFormats[] = {
    {fourCC("I420"), 1}, {fourCC("YV12"), 4}, {fourCC("YUY2"), 5}, {fourCC("YVU9"), 9}};
constexpr uint32_t yuy2Code = 5;
constexpr uint8_t defaultThreadCount = 1;

} // namespace

H264::H264(std::unique_ptr<DecoderPluginLibrary> decoder)
    : KeyedPluginCodec("H264", fourCC("H264"),
                       {fourCC("YUY2"), fourCC("YVU9"), fourCC("YV12"), fourCC("I420")}, reportedFormats,
                       std::move(decoder)) {}

int H264::openInstance(uint32_t mode, CodecInstance*& instance) {
    // The encoder library is not part of this build yet.
    if (!(mode & PUX_MODE_DECODER) || !decoder()) {
        return PUX_LIBRARY_MISSING;
    }
    instance = newKeyedInstance(mode, yuy2Code);
    if (instance == nullptr) {
        return PUX_NO_MEMORY;
    }
    instance->threadCount = defaultThreadCount;
    return PUX_OK;
}

int H264::getParam(const CodecInstance& instance, PuxCodecParam& param) const {
    KeyedPluginCodec::getParam(instance, param);
    param.threadCount = instance.threadCount;
    return PUX_OK;
}

int H264::setParam(CodecInstance& instance, const PuxCodecParam& param) {
    const int result = KeyedPluginCodec::setParam(instance, param);
    instance.threadCount = param.threadCount;
    return result;
}

int H264::takeFormat(CodecInstance& instance, uint32_t fourCC) const {
    codeOfFourCC(acceptedFormats, fourCC, instance.formatCode);
    return PUX_OK;
}

bool H264::isFailure(int32_t status) const {
    return status == DECODER_STATUS_FAILURE || status == DECODER_STATUS_NO_PICTURE;
}

bool H264::findKeyPrefix(const Packet& packet, KeyPrefix& prefix) const {
    return findH264KeyPrefix(packet, prefix);
}

void H264::descramble(const CodecInstance& instance, Packet& packet, uint32_t seed) const {
    applyKeystream4(packet.data, packet.size, instance.key0, seed);
}

} // namespace Pux
