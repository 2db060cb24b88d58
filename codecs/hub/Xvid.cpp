/*
 * Encodes pictures through the Xvid library and gives the keyed base class the MPEG-4 parts of
 * decoding: the prefix search and the descrambling. The encoder is created late, by the first
 * encodeFrame of an instance, from the settings stored there; later frames reuse it until
 * closeEncoder destroys it. Per-handle state stays in the CodecInstance, while the codec object
 * holds the loaded libraries.
 */
#include "Xvid.h"

#include "FourCC.h"
#include "StreamKeys.h"
#include "XvidSettings.h"

#include <cstring>

namespace Pux {

namespace {

constexpr FormatCode decoderFormats[] = {{fourCC("I420"), 2}, {fourCC("YUY2"), 8}, {fourCC("RGB3"), 512}};
constexpr FormatCode encoderFormats[] = {
    {fourCC("I420"), 2}, {fourCC("YV12"), 4}, {fourCC("YUY2"), 8}, {fourCC("RGB3"), 512}, {fourCC("YVU9"), 65536}};
// RGB2 is only reported: neither table above lists it, so takeFormat has no code for it in either
// direction.
constexpr FormatCode xvidReportedFormats[] = {{fourCC("I420"), 2},    {fourCC("YV12"), 4},
                                              {fourCC("YUY2"), 8},    {fourCC("RGB3"), 512},
                                              {fourCC("RGB2"), 1024}, {fourCC("YVU9"), 65536}};
constexpr uint32_t xvidYuy2Code = 8;
constexpr int32_t firstUnsupportedPreset = 2;
constexpr uint32_t xvidI420Code = 2;
constexpr uint32_t xvidYv12Code = 4;
constexpr uint32_t rgb3Code = 512;
constexpr uint32_t xvidYvu9Code = 65536;

// Motion and frame flags of the presets; presets beyond the first two, refused by setParam, use the first.
constexpr int32_t fastMotionFlags = 0x01000000;
constexpr int32_t fastFrameFlags = 0x20;
constexpr int32_t betterMotionFlags = 0x01000011;
constexpr int32_t betterFrameFlags = 0x26;

constexpr int32_t quantizerRaise = 5;
constexpr int32_t largestRetryQuantizer = 15;
constexpr int32_t retryQuantizerLimit = 20;

// Bytes of the first line of a picture in the instance's format.
int32_t firstStride(uint32_t formatCode, int32_t width) {
    // For a width of 320 this gives 320 for the planar formats, whose first plane has one byte per
    // pixel, 960 for RGB3 and 640 for the rest, which is YUY2 here.
    switch (formatCode) {
    case xvidI420Code:
    case xvidYv12Code:
    case xvidYvu9Code:
        return width;
    case rgb3Code:
        return 3 * width;
    default:
        return 2 * width;
    }
}

} // namespace

Xvid::Xvid(std::unique_ptr<DecoderPluginLibrary> decoder, std::unique_ptr<XvidCalls> encoder)
    : KeyedPluginCodec(
          "XviD", fourCC("XVID"),
          {fourCC("RGB2"), fourCC("RGB3"), fourCC("YUY2"), fourCC("YVU9"), fourCC("YV12"), fourCC("I420")},
          xvidReportedFormats, std::move(decoder)),
      encoder_(std::move(encoder)) {}

int Xvid::openInstance(uint32_t mode, CodecInstance*& instance) {
    instance = newKeyedInstance(mode, xvidYuy2Code);
    return instance != nullptr ? PUX_OK : PUX_NO_MEMORY;
}

int Xvid::setParam(CodecInstance& instance, const PuxCodecParam& param) {
    const int result = KeyedPluginCodec::setParam(instance, param);
    // The base class handles the record first, so its errors win and PUX_BAD_PRESET is reported
    // only for a record it accepted.
    if (result == PUX_OK && param.encoderPreset >= firstUnsupportedPreset) {
        return PUX_BAD_PRESET;
    }
    return result;
}

int Xvid::setDownscaleStatus(CodecInstance& instance, int32_t status) {
    // The library can be present without this call, so both are tested.
    if (!decoder() || !decoder()->setDownscaleStatus) {
        return PUX_LIBRARY_MISSING;
    }
    return decoder()->setDownscaleStatus(instance.plugin, status);
}

int Xvid::encodeFrame(CodecInstance& instance, const uint8_t* input, uint8_t* output, int32_t* outputSize,
                      int32_t* keyFrame) {
    const int checked = checkEncodeArguments(instance, input, output, outputSize, keyFrame);
    if (checked != PUX_OK) {
        return checked;
    }
    if (!encoder_) {
        return PUX_LIBRARY_MISSING;
    }
    // Size, quality, key interval and keys are handed over at creation, so a later change reaches
    // the encoder only after closeEncoder. Preset and format code are read again for each frame.
    if (instance.encoder == nullptr) {
        const int result = setUpEncoder(instance);
        if (result != PUX_OK) {
            return result;
        }
    }
    ZdnXvidFrame frame{};
    frame.version = ZDN_XVID_VERSION;
    frame.input.colourSpace = int32_t(instance.formatCode);
    frame.input.plane[0] = const_cast<uint8_t*>(input);
    frame.input.stride[0] = firstStride(instance.formatCode, instance.width);
    // keyFrame works both ways: bit 0 asks for an intra frame on entry, and the variable reports
    // on return whether one was made. It must therefore be read before it is cleared below.
    frame.type = (*keyFrame & 1) ? ZDN_XVID_TYPE_INTRA : ZDN_XVID_TYPE_AUTO;
    frame.quantizer = instance.frameQuantizer;
    const bool better = instance.preset == 1;
    frame.motionFlags = better ? betterMotionFlags : fastMotionFlags;
    frame.frameFlags = better ? betterFrameFlags : fastFrameFlags;
    frame.bitstream = output;
    frame.length = -1;
    *keyFrame = 0;
    *outputSize = 0;
    const int result = encodeWithinPictureSize(instance, frame);
    // A positive result is the byte count. A result of 0 returns PUX_OK with outputSize 0, so the
    // caller has to look at the size as well as the code.
    if (result <= 0) {
        return xvidResultCode(result);
    }
    *keyFrame = (frame.outFlags & ZDN_XVID_KEYFRAME) ? 1 : 0;
    *outputSize = result;
    return PUX_OK;
}

int Xvid::encodeWithinPictureSize(const CodecInstance& instance, ZdnXvidFrame& frame) const {
    const int64_t pictureSize = int64_t(instance.width) * int64_t(instance.height);
    ZdnXvidStats stats{};
    stats.version = ZDN_XVID_VERSION;
    int result = encoder_->encore(instance.encoder, ZDN_XVID_ENCODER_ENCODE, &frame, &stats);
    // Only intra frames are retried. A quantizer of 6 goes to 11, then 16 is cut to 15, and the
    // next raise reaches 20 and ends the loop; a start at 15 is never retried. The last result is
    // returned even if still too large. The raise stays in this frame record, so the next picture
    // starts from the instance's quantizer again.
    while (result > pictureSize && stats.type == ZDN_XVID_TYPE_INTRA) {
        frame.quantizer += quantizerRaise;
        if (frame.quantizer > largestRetryQuantizer) {
            if (frame.quantizer >= retryQuantizerLimit) {
                break;
            }
            frame.quantizer = largestRetryQuantizer;
        }
        // Without this, a frame sent as AUTO would leave the type of the retry to the encoder.
        frame.type = ZDN_XVID_TYPE_INTRA;
        result = encoder_->encore(instance.encoder, ZDN_XVID_ENCODER_ENCODE, &frame, &stats);
    }
    return result;
}

int Xvid::setUpEncoder(CodecInstance& instance) const {
    // The creation record points into this object, so it has to live until the create call
    // returns.
    XvidSettings settings(instance, encoder_->pluginSingle);
    instance.frameQuantizer = xvidFrameQuantizer(instance.quality);
    const int result = encoder_->encore(nullptr, ZDN_XVID_ENCODER_CREATE, &settings.create, nullptr);
    if (result < 0) {
        return xvidResultCode(result);
    }
    instance.encoder = settings.create.handle;
    // A create call that reports success but yields no handle counts as a failure.
    return instance.encoder != nullptr ? xvidResultCode(result) : PUX_FAILURE;
}

void Xvid::closeEncoder(CodecInstance& instance) const {
    // An encoder exists only if the library was loaded, so this test also covers a null encoder_.
    // Clearing the handle makes repeated calls harmless and lets the next encodeFrame create a new
    // encoder.
    if (instance.encoder != nullptr) {
        encoder_->encore(instance.encoder, ZDN_XVID_ENCODER_DESTROY, nullptr, nullptr);
        instance.encoder = nullptr;
    }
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
        // Reads the whole block's size from the caller's address, which must hold that many bytes.
        // The copy frees the caller from keeping its block after the call.
        std::memcpy(instance.sideDataBlock.data(), sideData, instance.sideDataBlock.size());
        instance.sideInfoParam = instance.sideDataBlock.data();
    }
}

bool Xvid::findKeyPrefix(const Packet& packet, KeyPrefix& prefix) const {
    return findMpeg4KeyPrefix(packet, prefix);
}

void Xvid::descramble(const CodecInstance& instance, Packet& packet, uint32_t seed) const {
    // key1 serves as the tap word, and everything in the packet's range is changed in place.
    applyKeystream2(packet.data, packet.size, instance.key1, seed);
}

} // namespace Pux
