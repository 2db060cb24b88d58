/*
 * Adds H.264 encoding, format codes and key handling to the shared keyed plug-in codec.
 * encodeFrame describes the caller's buffer as planes, opens the encoder if the instance has none,
 * encodes one picture and writes the resulting units one after another into the output. The open
 * encoder is kept in instance.encoder, and the instance's settings are read for it only when it is
 * opened; closeEncoder ends it.
 */
#include "H264.h"

#include "FourCC.h"
#include "H264Settings.h"
#include "StreamKeys.h"

#include <algorithm>
#include <cstdint>

namespace Pux {

namespace {

// RGB3 can be set but is missing from reportedFormats and has no case in describePicture, so
// encoding from it ends in PUX_UNSUPPORTED.
constexpr FormatCode acceptedFormats[] = {
    {fourCC("I420"), 1}, {fourCC("YV12"), 4}, {fourCC("YUY2"), 5}, {fourCC("RGB3"), 6}, {fourCC("YVU9"), 9}};
constexpr FormatCode reportedFormats[] = {
    {fourCC("I420"), 1}, {fourCC("YV12"), 4}, {fourCC("YUY2"), 5}, {fourCC("YVU9"), 9}};
constexpr uint32_t i420Code = 1;
constexpr uint32_t yv12Code = 4;
constexpr uint32_t yuy2Code = 5;
constexpr uint32_t yvu9Code = 9;
constexpr size_t outputBytesPerPixel = 4;
constexpr uint8_t defaultThreadCount = 1;

} // namespace

H264::H264(std::unique_ptr<DecoderPluginLibrary> decoder, std::unique_ptr<X264Calls> encoder)
    : KeyedPluginCodec("H264", fourCC("H264"),
                       {fourCC("YUY2"), fourCC("YVU9"), fourCC("YV12"), fourCC("I420")}, reportedFormats,
                       std::move(decoder)),
      encoder_(std::move(encoder)) {}

int H264::openInstance(uint32_t mode, CodecInstance*& instance) {
    // The mode decides which library is required: a decoder instance needs only the plug-in, an
    // encoder instance only the x264 library.
    if ((mode & PUX_MODE_DECODER) ? !decoder() : !encoder_) {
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

int H264::encodeFrame(CodecInstance& instance, const uint8_t* input, uint8_t* output, int32_t* outputSize,
                      int32_t* keyFrame) {
    const int checked = checkEncodeArguments(instance, input, output, outputSize, keyFrame);
    if (checked != PUX_OK) {
        return checked;
    }
    // The plane sizes and the output budget cast these to size_t, where a negative value would
    // become huge.
    if (instance.width <= 0 || instance.height <= 0) {
        return PUX_BAD_ARGUMENT;
    }
    ZdnH264Picture picture{};
    // Comes before the encoder is opened, so a format without a picture layout never creates one.
    if (!describePicture(instance, input, picture)) {
        return PUX_UNSUPPORTED;
    }
    if (instance.encoder == nullptr) {
        const int result = setUpEncoder(instance);
        if (result != PUX_OK) {
            return result;
        }
    }
    // *keyFrame carries the request in and the result out, so it is read before it is cleared
    // below.
    const bool keyFrameRequested = *keyFrame == 1;
    picture.type = keyFrameRequested ? ZDN_TYPE_IDR : ZDN_TYPE_AUTO;
    *outputSize = 0;
    *keyFrame = 0;
    auto* encoder = static_cast<ZdnH264Encoder*>(instance.encoder);
    ZdnH264Nal* nals = nullptr;
    int nalCount = 0;
    ZdnH264Picture coded{};
    if (encoder_->encoderEncode(encoder, &nals, &nalCount, &picture, &coded) < 0) {
        return PUX_FAILURE;
    }
    // The caller's output buffer must hold this much, as its real size is not passed in: 320 x 240
    // x 4 = 307200 bytes.
    const size_t budget = size_t(instance.width) * size_t(instance.height) * outputBytesPerPixel;
    if (!writeNals(nals, nalCount, output, budget, *outputSize)) {
        return PUX_FAILURE;
    }
    *keyFrame = keyFrameRequested ? 1 : 0;
    return PUX_OK;
}

int H264::setUpEncoder(CodecInstance& instance) const {
    ZdnH264Param defaults{};
    encoder_->paramDefault(&defaults);
    // The mapped quality feeds the settings at once but reaches the instance only after a
    // successful open.
    const int32_t quality = h264EffectiveQuality(instance.quality);
    ZdnH264Param param = h264Settings(instance, defaults, quality);
    instance.encoder = encoder_->encoderOpen(&param);
    if (instance.encoder == nullptr) {
        return PUX_FAILURE;
    }
    // Kept only once the encoder runs, so that a retry after a failure does not change it again.
    instance.quality = quality;
    return PUX_OK;
}

bool H264::describePicture(const CodecInstance& instance, const uint8_t* input, ZdnH264Picture& picture) {
    // The picture record has writable plane pointers, so the const of the caller's input is cast
    // away to fill it.
    auto* luma = const_cast<uint8_t*>(input);
    picture.colourSpace = int32_t(instance.formatCode);
    switch (instance.formatCode) {
    case yuy2Code:
        picture.planeCount = 1;
        picture.plane[0] = luma;
        // YUY2 is one packed plane with two bytes per pixel.
        picture.stride[0] = 2 * instance.width;
        return true;
    case yvu9Code:
        describePlanes(instance, luma, 4, picture);
        return true;
    // Both layouts get the same plane addresses in memory order; which chroma plane comes first is
    // told only by colourSpace.
    case yv12Code:
    case i420Code:
        describePlanes(instance, luma, 2, picture);
        return true;
    default:
        return false;
    }
}

// For 320 x 240 and a divisor of 2, luma takes 76800 bytes and each chroma plane 19200, so the
// planes start at 0, 76800 and 96000 with strides 320, 160 and 160. With a divisor of 4 a chroma
// plane takes 4800 bytes and its stride is 80.
void H264::describePlanes(const CodecInstance& instance, uint8_t* luma, int32_t chromaDivisor,
                          ZdnH264Picture& picture) {
    const size_t lumaSize = size_t(instance.width) * size_t(instance.height);
    const size_t chromaSize = lumaSize / size_t(chromaDivisor * chromaDivisor);
    picture.planeCount = 3;
    picture.plane[0] = luma;
    picture.plane[1] = luma + lumaSize;
    picture.plane[2] = luma + lumaSize + chromaSize;
    picture.stride[0] = instance.width;
    picture.stride[1] = picture.stride[2] = instance.width / chromaDivisor;
}

bool H264::writeNals(const ZdnH264Nal* nals, int count, uint8_t* output, size_t budget,
                     int32_t& outputSize) const {
    for (int i = 0; i < count; ++i) {
        // The room left shrinks with each unit written. It is capped at INT32_MAX because the
        // library takes it as an int, which a large picture's budget could exceed.
        int room = int(std::min(budget - size_t(outputSize), size_t(INT32_MAX)));
        const int written = encoder_->nalEncode(output + outputSize, &room, 1, &nals[i]);
        if (written < 0) {
            return false;
        }
        outputSize += written;
    }
    return true;
}

void H264::closeEncoder(CodecInstance& instance) const {
    if (instance.encoder != nullptr) {
        encoder_->encoderClose(static_cast<ZdnH264Encoder*>(instance.encoder));
        // Clearing the pointer makes a second close harmless and lets the next encodeFrame open a
        // new encoder.
        instance.encoder = nullptr;
    }
}

// An unknown FourCC is not an error: the instance keeps the format it had.
int H264::takeFormat(CodecInstance& instance, uint32_t fourCC) const {
    codeOfFourCC(acceptedFormats, fourCC, instance.formatCode);
    return PUX_OK;
}

// A call that gives no picture counts as a failure for this codec, while an incomplete one does
// not.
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
