/*
 * Adds encoder settings and stream keys to the plug-in codec. setParam stores them in the
 * instance; while decoding, takeKeyPrefix compares the packet's key with the instance's, strips
 * the prefix and descrambles the payload before the plug-in sees it. The prefix layout, the
 * descrambling and the encoder itself come from the derived class through virtual calls.
 */
#include "KeyedPluginCodec.h"

#include <algorithm>
#include <cstring>

namespace Pux {

namespace {

constexpr int32_t defaultQuality = 70;
constexpr int32_t defaultKeyFrameInterval = 10;
constexpr int32_t defaultWidth = 320;
constexpr int32_t defaultHeight = 240;

} // namespace

CodecInstance* KeyedPluginCodec::newKeyedInstance(uint32_t mode, uint32_t formatCode) {
    CodecInstance* instance = newInstance(mode);
    if (instance != nullptr) {
        instance->quality = defaultQuality;
        instance->keyFrameInterval = defaultKeyFrameInterval;
        instance->width = defaultWidth;
        instance->height = defaultHeight;
        instance->formatCode = formatCode;
    }
    return instance;
}

int KeyedPluginCodec::getParam(const CodecInstance& instance, PuxCodecParam& param) const {
    PluginCodec::getParam(instance, param);
    param.quality = instance.quality;
    param.keyFrameInterval = instance.keyFrameInterval;
    param.encoderPreset = instance.preset;
    param.reservedEncoderWord = instance.reservedWord;
    param.key0 = instance.key0;
    param.key1 = instance.key1;
    return PUX_OK;
}

void KeyedPluginCodec::closeInstance(CodecInstance* instance) {
    // The encoder has to go first, because the base class deletes the instance.
    closeEncoder(*instance);
    PluginCodec::closeInstance(instance);
}

int KeyedPluginCodec::setParam(CodecInstance& instance, const PuxCodecParam& param) {
    closeEncoder(instance);
    // A refused format does not stop the call: the other settings are still stored, and the
    // refusal is returned at the end.
    const int result = takeFormat(instance, param.pixelFormat);
    instance.width = param.width;
    instance.height = param.height;
    instance.quality = param.quality;
    instance.keyFrameInterval = param.keyFrameInterval;
    instance.preset = param.encoderPreset;
    instance.reservedWord = param.reservedEncoderWord;
    instance.key0 = param.key0;
    instance.key1 = param.key1;
    instance.unlockA = param.unlockA;
    instance.unlockB = param.unlockB;
    takeSideData(instance, param.sideData);
    return result;
}

// Only the presence of the pointer is kept, so the caller's side data need not outlive the call.
void KeyedPluginCodec::takeSideData(CodecInstance& instance, const void* sideData) const {
    instance.sideInfoEnabled = sideData != nullptr;
    instance.sideInfoParam = nullptr;
}

int KeyedPluginCodec::checkEncodeArguments(const CodecInstance& instance, const uint8_t* input,
                                           const uint8_t* output, const int32_t* outputSize,
                                           const int32_t* keyFrame) {
    if (instance.decoder) {
        return PUX_BAD_HANDLE;
    }
    return input != nullptr && output != nullptr && outputSize != nullptr && keyFrame != nullptr ? PUX_OK
                                                                                                 : PUX_BAD_ARGUMENT;
}

int KeyedPluginCodec::encodeFrameEx(CodecInstance& instance, const uint8_t* input, uint8_t* output, int32_t,
                                    int32_t* outputSize, int32_t* keyFrame) {
    return encodeFrame(instance, input, output, outputSize, keyFrame);
}

// Asked for once, when the first decode creates the plug-in's decoder, so the keys and side-data
// settings must be in place by then.
DecoderInitInfo KeyedPluginCodec::initInfoFor(const CodecInstance& instance) const {
    DecoderInitInfo init{};
    // Keyed packets are checked and descrambled here, so the plug-in is given no key.
    if (!(instance.mode & PUX_MODE_KEYED)) {
        init.key0 = instance.key0;
        init.key1 = instance.key1;
    }
    init.sideInfoEnabled = instance.sideInfoEnabled ? 1 : 0;
    init.sideInfoParam = const_cast<void*>(instance.sideInfoParam);
    init.threadCount = instance.threadCount;
    return init;
}

int KeyedPluginCodec::takeKeyPrefix(CodecInstance& instance, Packet& packet, uint8_t* output,
                                    DecoderFrameInfo& info) const {
    if (!(instance.mode & PUX_MODE_KEYED)) {
        return PUX_OK;
    }
    KeyPrefix prefix;
    if (!findKeyPrefix(packet, prefix)) {
        return PUX_BAD_EXTENDED_HEADER;
    }
    // A seed of 0, which a packet without a prefix also has, skips the key comparison.
    if (prefix.seed != 0 && prefix.key != instance.key0) {
        // On a wrong key the caller gets a zeroed picture at two bytes per pixel: 320 by 240
        // clears 153600 bytes, which the output must hold. Negative dimensions count as 0, since a
        // cast to size_t would make them huge.
        const size_t pictureSize = size_t(std::max(instance.width, 0)) * size_t(std::max(instance.height, 0)) * 2;
        std::memset(output, 0, pictureSize);
        // Either result ends decodeFrame before the plug-in is called; key1 decides whether the
        // key counts as wrong or as not given.
        return instance.key1 != 0 ? PUX_KEY_MISMATCH : PUX_KEY_MISSING;
    }
    // The prefix goes first, so that descramble starts at the payload. It works in place and
    // changes the caller's input buffer.
    packet.skip(prefix.size);
    if (instance.key0 != 0 && instance.key1 != 0) {
        descramble(instance, packet, prefix.seed);
    }
    info.flags |= DECODE_SCRAMBLED;
    return PUX_OK;
}

void KeyedPluginCodec::afterDecoding(CodecInstance& instance, const DecoderFrameInfo& info) const {
    // The check value follows the plug-in's side data, narrowed to one byte, only until the
    // instance is marked verified.
    if (!instance.verified) {
        instance.checkValue = uint8_t(info.sideInfo);
    }
}

} // namespace Pux
