/*
 * Runs a caller's packet through a decoder plug-in and copies the picture out. decodeFrame checks
 * the arguments, creates the plug-in's decoder on first use, takes the extended header and key
 * prefix off the front of the packet, and leaves the rest to decodeParts, which calls the plug-in.
 * Derived codecs change single steps through virtual hooks. The plug-in's decoder belongs to the
 * CodecInstance and lives until closeInstance.
 */
#include "PluginCodec.h"

#include "ExtendedHeader.h"
#include "FourCC.h"

#include <cstring>
#include <new>

namespace Pux {

namespace {

constexpr uint32_t defaultPictureFormatCode = 1; // "YUY2" for Ijpeg and Mxpeg

} // namespace

// The name and the format table are kept as a pointer and a span, not copied, so both must outlive
// the codec.
PluginCodec::PluginCodec(const char* name, uint32_t fourCC, std::vector<uint32_t> pixelFormats,
                         std::span<const FormatCode> formatCodes, std::unique_ptr<DecoderPluginLibrary> decoder)
    : name_(name), fourCC_(fourCC), pixelFormats_(std::move(pixelFormats)), formatCodes_(formatCodes),
      decoder_(std::move(decoder)) {}

CodecInstance* PluginCodec::newInstance(uint32_t mode) {
    auto* instance = new (std::nothrow) CodecInstance;
    if (instance != nullptr) {
        instance->mode = mode;
        instance->decoder = (mode & PUX_MODE_DECODER) != 0;
    }
    return instance;
}

int PluginCodec::openInstance(uint32_t mode, CodecInstance*& instance) {
    // Only decoding needs the plug-in library; an instance for another mode opens without it.
    if ((mode & PUX_MODE_DECODER) && !decoder_) {
        return PUX_LIBRARY_MISSING;
    }
    instance = newInstance(mode);
    if (instance == nullptr) {
        return PUX_NO_MEMORY;
    }
    instance->formatCode = defaultPictureFormatCode;
    return PUX_OK;
}

void PluginCodec::closeInstance(CodecInstance* instance) {
    // A plug-in decoder exists only if decoder_ created it, so decoder_ is not null here. An
    // instance that never decoded has none to free.
    if (instance->plugin != nullptr) {
        decoder_->freeDecoder(instance->plugin);
    }
    delete instance;
}

int PluginCodec::getParam(const CodecInstance& instance, PuxCodecParam& param) const {
    param.name = name_;
    param.pixelFormat = fourCCOfCode(formatCodes_, instance.formatCode);
    param.bitsPerPixel = bitsPerPixelOf(param.pixelFormat);
    param.width = instance.width;
    param.height = instance.height;
    param.sideData = instance.sideInfoParam;
    param.checkValue = instance.checkValue;
    param.unlockA = instance.unlockA;
    param.unlockB = instance.unlockB;
    return PUX_OK;
}

int PluginCodec::takeFormat(CodecInstance& instance, uint32_t fourCC) const {
    codeOfFourCC(formatCodes_, fourCC, instance.formatCode);
    return PUX_OK;
}

int PluginCodec::setParam(CodecInstance& instance, const PuxCodecParam& param) {
    takeFormat(instance, param.pixelFormat);
    instance.width = param.width;
    instance.height = param.height;
    instance.unlockA = param.unlockA;
    instance.unlockB = param.unlockB;
    // Only whether side data was given is kept here, not the pointer.
    instance.sideInfoEnabled = param.sideData != nullptr;
    return PUX_OK;
}

int PluginCodec::encodeFrame(CodecInstance&, const uint8_t*, uint8_t*, int32_t*, int32_t*) {
    return PUX_UNSUPPORTED;
}

int PluginCodec::encodeFrameEx(CodecInstance&, const uint8_t*, uint8_t*, int32_t, int32_t*, int32_t*) {
    return PUX_UNSUPPORTED;
}

DecoderInitInfo PluginCodec::initInfoFor(const CodecInstance&) const {
    return DecoderInitInfo{};
}

void PluginCodec::addRequestFlags(const CodecInstance&, uint32_t, DecoderFrameInfo&) const {}

int PluginCodec::takeKeyPrefix(CodecInstance&, Packet&, uint8_t*, DecoderFrameInfo&) const {
    return PUX_OK;
}

void PluginCodec::afterDecoding(CodecInstance&, const DecoderFrameInfo&) const {}

// Creates the plug-in's decoder at the first decode rather than at opening, so that initInfoFor
// sees what setParam stored. If creation fails, the pointer stays null and the next decode tries
// again.
bool PluginCodec::ensurePluginInstance(CodecInstance& instance) const {
    if (instance.plugin == nullptr && decoder_) {
        DecoderInitInfo init = initInfoFor(instance);
        instance.plugin = decoder_->initDecoder(&init);
    }
    return instance.plugin != nullptr;
}

int PluginCodec::decodeFrame(CodecInstance& instance, uint8_t* output, uint8_t* input, int32_t* inputLength,
                             uint32_t request) {
    if (!instance.decoder) {
        return PUX_BAD_HANDLE;
    }
    // An empty input may come with a null pointer; a null pointer with a length may not.
    if (output == nullptr || inputLength == nullptr || *inputLength < 0 || (input == nullptr && *inputLength > 0)) {
        return PUX_BAD_ARGUMENT;
    }
    if (!ensurePluginInstance(instance)) {
        return PUX_BAD_HANDLE;
    }
    DecoderFrameInfo info{};
    info.fullDecode = 1;
    info.outputFormat = instance.formatCode;
    addRequestFlags(instance, request, info);
    Packet packet{input, size_t(*inputLength)};
    // The extended header lies in front of the key prefix, so it is taken first; each step moves
    // the packet on past what it took.
    if (instance.mode & PUX_MODE_EXTENDED_HEADER) {
        const int result = takeExtendedHeader(instance, packet, instance.sideInfoEnabled);
        if (result != PUX_OK) {
            return result;
        }
        selectMasks(instance, info);
    }
    // Anything but PUX_OK ends the call here, so the plug-in never sees a packet whose prefix was
    // refused.
    const int result = takeKeyPrefix(instance, packet, output, info);
    if (result != PUX_OK) {
        return result;
    }
    return decodeParts(instance, output, packet, info);
}

// A picture that arrives in two parts is finished from the rest of the packet with the same masks.
int PluginCodec::decodeParts(CodecInstance& instance, uint8_t* output, Packet packet,
                             const DecoderFrameInfo& prepared) const {
    for (;;) {
        // Each pass starts from a fresh copy, because the plug-in writes its status and picture
        // size into the record.
        DecoderFrameInfo info = prepared;
        // Goes in as the bytes on offer and comes back as the bytes used. The cast fits, since the
        // size began as the caller's int32_t and only shrinks.
        int32_t length = int32_t(packet.size);
        const uint8_t* picture = decoder_->decodeFrame(instance.plugin, packet.data, &length, &info);
        // The loop goes on only if some bytes were used and some are left, so it must end: of 1000
        // bytes with 400 used, 600 go into the next pass, while 0 or 1000 used stops it.
        const bool progressed = length > 0 && size_t(length) < packet.size;
        if (info.status == DECODER_STATUS_INCOMPLETE && feedsSecondPart() && progressed) {
            packet.skip(size_t(length));
            continue;
        }
        if (isFailure(info.status)) {
            return info.status;
        }
        // Some calls give no picture; the output and the stored size then stay as they were.
        if (picture != nullptr && info.width > 0 && info.height > 0) {
            // Copies two bytes per pixel, 153600 for 320 by 240. The output's size is not passed
            // in, so the caller must provide room for the size the stream declares.
            std::memcpy(output, picture, size_t(info.width) * size_t(info.height) * 2);
            // The instance takes over the decoded size, so getParam reports the stream's real
            // dimensions after a picture.
            instance.width = info.width;
            instance.height = info.height;
        }
        afterDecoding(instance, info);
        // For a keyed instance a delivered picture means the key was accepted, and that result
        // replaces the plug-in's own status.
        if ((instance.mode & PUX_MODE_KEYED) && picture != nullptr) {
            return PUX_KEY_MATCH;
        }
        return info.status;
    }
}

} // namespace Pux
