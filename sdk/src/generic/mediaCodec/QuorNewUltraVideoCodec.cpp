/*
 * Decodes video frames through decoder plug-ins chosen by four-character code. The decode
 * functions go through prepare, which opens a decoder when none is open and replaces it when the
 * code changes. decodeYuy2 is the common path to the plug-in's own picture; decodePicture hands
 * that on or converts it to BGR, decodeInto copies it, and decodePictureInto lets a capable
 * plug-in write straight into the caller's buffer. frameInfo_ carries the settings into a plug-in
 * call and the picture's size and status back out.
 */
#include "QuorNewUltraVideoCodec.h"

#include <cstring>
#include <mutex>
#include <new>

#include "FourCC.h"
#include "SdkLog.h"
#include "VideoDecoderPlugins.h"
#include "VideoOutputFormat.h"
#include "YuvToRgbTables.h"

namespace Quor {

namespace {

constexpr uint32_t kXvid = makeFourCC("XVID");

} // namespace

QuorNewUltraVideoCodec::~QuorNewUltraVideoCodec() {
    QuorNewUltraVideoCodec::close();
}

void* QuorNewUltraVideoCodec::init(uint32_t fourCC, uint32_t outputFormat) {
    std::lock_guard lock(VideoDecoderPlugins::codecMutex());
    frameInfo_.fullDecode = 1;
    initInfo_.threadCount = 1;
    fourCC_ = fourCC;
    frameInfo_.outputFormat = outputFormat;
    int index = VideoDecoderPlugins::pluginIndexOf(fourCC);
    if (index == VideoDecoderPlugins::kUnknown) {
        SDK_LOG(5, nullptr, "Codec Type unknown %08X\n", fourCC);
        return nullptr;
    }
    VideoDecoderPlugin plugin = VideoDecoderPlugins::plugin(index);
    if (!plugin.isLoaded())
        return nullptr;
    handle_ = plugin.initDecoder(&initInfo_);
    // plugin_ is recorded only along with a handle, so that close() frees the instance with the
    // functions of the library that made it.
    if (handle_)
        plugin_ = plugin;
    return handle_;
}

// Takes effect with the next plug-in call, which is given frameInfo_. It needs an open decoder,
// and close() wipes the values, so a change of codec loses them.
int QuorNewUltraVideoCodec::setFrameInfo(int32_t width, int32_t height, uint8_t fullDecode, int32_t sideInfo,
                                         uint16_t maskWidth, uint16_t maskHeight, uint16_t maskX,
                                         uint16_t maskY, uint32_t outputFormat) {
    if (handle_ == nullptr)
        return 1;
    frameInfo_.width = width;
    frameInfo_.height = height;
    frameInfo_.fullDecode = fullDecode;
    frameInfo_.sideInfo = sideInfo;
    frameInfo_.maskWidth = maskWidth;
    frameInfo_.maskHeight = maskHeight;
    frameInfo_.mask.rect.maskX = maskX;
    frameInfo_.mask.rect.maskY = maskY;
    frameInfo_.outputFormat = outputFormat;
    return 0;
}

void QuorNewUltraVideoCodec::close() {
    std::lock_guard lock(VideoDecoderPlugins::codecMutex());
    if (handle_) {
        // An instance whose library has been unloaded since cannot be freed any more; it is abandoned.
        VideoDecoderPlugin loaded = VideoDecoderPlugins::plugin(VideoDecoderPlugins::pluginIndexOf(fourCC_));
        if (loaded.library == plugin_.library)
            plugin_.freeDecoder(handle_);
    }
    handle_ = nullptr;
    plugin_ = VideoDecoderPlugin{};
    initInfo_ = DecoderInitInfo{};
    frameInfo_ = DecoderFrameInfo{};
    bgrBuffer_.reset();
    bgrSize_ = 0;
}

// After a failed init fourCC_ already holds the new code, so the second test does not start
// another attempt; the next call tries again. init and close take the codec mutex themselves, and
// it is not held here.
bool QuorNewUltraVideoCodec::prepare(uint32_t fourCC, uint32_t outputFormat) {
    if (handle_ == nullptr)
        init(fourCC, outputFormat);
    if (fourCC != fourCC_) {
        close();
        init(fourCC, outputFormat);
    }
    return handle_ != nullptr;
}

const uint8_t* QuorNewUltraVideoCodec::decodeYuy2(uint32_t fourCC, const uint8_t* data, int32_t length,
                                                  uint32_t outputFormat) {
    if (!prepare(fourCC, outputFormat) || data == nullptr || length <= 0)
        return nullptr;
    // consumed goes in as the bytes available and comes back as the bytes used. With 1000 bytes
    // and 300 used by an incomplete picture, the second call starts at offset 300 with 700 left.
    int32_t consumed = length;
    const uint8_t* picture = plugin_.decodeFrame(handle_, data, &consumed, &frameInfo_);
    // An MPEG-4 packet may hold a second picture behind an incomplete first one.
    if (fourCC == kXvid && frameInfo_.status == DECODER_STATUS_INCOMPLETE && consumed > 0 &&
        consumed < length) {
        int32_t rest = length - consumed;
        picture = plugin_.decodeFrame(handle_, data + consumed, &rest, &frameInfo_);
    }
    if (picture == nullptr || frameInfo_.width <= 0 || frameInfo_.height <= 0)
        return nullptr;
    return picture;
}

// For kRgb3 the picture lies in bgrBuffer_, which the next conversion overwrites or replaces and
// close() frees; for other formats it is the pointer the plug-in returned.
int QuorNewUltraVideoCodec::decodePicture(uint32_t fourCC, const uint8_t* data, int32_t length,
                                          const uint8_t*& picture, DecoderFrameInfo& frameInfo,
                                          uint32_t outputFormat) {
    const uint8_t* yuy2 = decodeYuy2(fourCC, data, length, outputFormat);
    if (yuy2 == nullptr)
        return 1;
    frameInfo = frameInfo_;
    if (outputFormat == VideoOutputFormat::kRgb3) {
        yuy2 = convertToBgr24(yuy2);
        if (yuy2 == nullptr)
            return 1;
    }
    picture = yuy2;
    return 0;
}

int QuorNewUltraVideoCodec::decodePictureInto(uint32_t fourCC, const uint8_t* data, int32_t length,
                                              PictureBuffer& target, const uint8_t*& picture,
                                              DecoderFrameInfo& frameInfo, uint32_t outputFormat) {
    // prepare must come before the plug-in test, since it is what fills plugin_. The fallback
    // leaves target alone and points picture elsewhere, so callers read the result through
    // picture.
    if (outputFormat != VideoOutputFormat::kYuy2 || !prepare(fourCC, outputFormat) ||
        plugin_.decodeFrameInto == nullptr)
        return decodePicture(fourCC, data, length, picture, frameInfo, outputFormat);
    if (data == nullptr || length <= 0)
        return 1;
    const int result = decodeIntoTarget(data, length, target);
    if (result != 0)
        return result;
    frameInfo = frameInfo_;
    picture = target.data();
    return 0;
}

// A target too small is grown to the size the plug-in reports and the picture decoded again from the same
// frame record, so that the masks' grid size is the one the first call was given.
int QuorNewUltraVideoCodec::decodeIntoTarget(const uint8_t* data, int32_t length, PictureBuffer& target) {
    const DecoderFrameInfo request = frameInfo_;
    int32_t consumed = length;
    int outcome =
        plugin_.decodeFrameInto(handle_, data, &consumed, &frameInfo_, target.data(), target.capacity(), 0);
    if (outcome == DECODER_STATUS_BUFFER_TOO_SMALL && frameInfo_.width > 0 && frameInfo_.height > 0) {
        const uint64_t bytes = VideoOutputFormat::pictureSize(VideoOutputFormat::kYuy2,
                                                              static_cast<uint32_t>(frameInfo_.width),
                                                              static_cast<uint32_t>(frameInfo_.height));
        // kNoRoom lets the caller tell a buffer that could not grow from a failed decode, which
        // gives 1.
        if (!target.reserve(bytes))
            return kNoRoom;
        frameInfo_ = request;
        // The first call may have changed consumed, and reserve may have moved the buffer, so
        // length, address and capacity are all passed afresh.
        consumed = length;
        outcome =
            plugin_.decodeFrameInto(handle_, data, &consumed, &frameInfo_, target.data(), target.capacity(), 0);
    }
    return outcome == DECODER_STATUS_OK && frameInfo_.width > 0 && frameInfo_.height > 0 ? 0 : 1;
}

const uint8_t* QuorNewUltraVideoCodec::convertToBgr24(const uint8_t* yuy2) {
    size_t needed =
        VideoOutputFormat::pictureSize(VideoOutputFormat::kRgb3, frameInfo_.width, frameInfo_.height);
    // The buffer is replaced only by a larger one. The old one goes first, so a failed allocation
    // leaves no buffer and a size of 0, and the next call tries again.
    if (!bgrBuffer_ || bgrSize_ < needed) {
        bgrBuffer_.reset();
        bgrSize_ = 0;
        bgrBuffer_.reset(new (std::nothrow) uint8_t[needed]());
        if (!bgrBuffer_)
            return nullptr;
        bgrSize_ = needed;
    }
    convertYuy2ToBgr24(frameInfo_.width, frameInfo_.height, yuy2, bgrBuffer_.get());
    return bgrBuffer_.get();
}

// A null or too small destination is found only after decoding, when the decoder has already taken
// the frame in.
int QuorNewUltraVideoCodec::decodeInto(uint32_t fourCC, const uint8_t* data, int32_t length,
                                       uint8_t* destination, size_t capacity, uint32_t outputFormat) {
    const uint8_t* yuy2 = decodeYuy2(fourCC, data, length, outputFormat);
    if (yuy2 == nullptr || destination == nullptr)
        return 1;
    size_t size =
        VideoOutputFormat::pictureSize(VideoOutputFormat::kYuy2, frameInfo_.width, frameInfo_.height);
    if (size > capacity)
        return 1;
    std::memcpy(destination, yuy2, size);
    return 0;
}

} // namespace Quor
