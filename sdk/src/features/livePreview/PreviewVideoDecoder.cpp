#include "PreviewVideoDecoder.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "ChainHandler.h"
#include "DecodedPicturePool.h"
#include "EntryPictureBuffer.h"
#include "KyvCode.h"
#include "PreviewFrame.h"
#include "SdkLog.h"
#include "TimeUtility.h"
#include "Utility.h"
#include "VideoFramePool.h"
#include "generic/mediaCodec/VideoOutputFormat.h"

namespace Quor {

namespace {

using Clock = std::chrono::steady_clock;

// The warm-up of paced decoding lasts until the idle counter, in milliseconds, reaches this: 50 ms at a
// stream's start, 10 ms after the queue ran empty.
constexpr int32_t kWarmedUp = 50;
constexpr int32_t kIdleRestart = 40;

// Microseconds since 1970 for the forms that count real time.
bool toMicroseconds(const KyvTime& time, int64_t& out) {
    if (time.type != KYV_TIME_LINUX && time.type != KYV_TIME_WINDOWS)
        return false;
    out = getTimeSeconds(time) * kMicrosecondsPerSecond + getTimeMicroseconds(time);
    return true;
}

} // namespace

PreviewVideoDecoder::PreviewVideoDecoder(VideoFramePool& frames, DecodedPicturePool& pictures,
                                         ChainHandler& link, int32_t timeForm, const Service* logObject)
    : frames_(frames), pictures_(pictures), link_(link), logObject_(logObject),
      outputFormat_(VideoOutputFormat::kYuy2), lastTakenTime_{timeForm, 0, 0},
      lastDecodedTime_{timeForm, 0, 0}, now_{timeForm, 0, 0} {}

void PreviewVideoDecoder::setDecodingSemaphore(Semaphore* semaphore) {
    frames_.setDecodingSemaphore(semaphore);
}

void PreviewVideoDecoder::setOutputFormat(uint32_t requested) {
    uint32_t format = VideoOutputFormat::choose(requested);
    outputFormat_.store(format);
    codec_.setFrameInfo(0, 0, 1, 0, 0, 0, 0, 0, format);
}

// A step that finds nothing waits for the next announced frame; one that took a frame asks for another step
// at once, which either takes the next frame or finds the queue empty (and so restarts the warm-up of paced
// decoding).
int PreviewVideoDecoder::decodeVideoFrame() {
    nextStep_ = Clock::time_point::max();
    if (frames_.decodingSemaphore() == nullptr) {
        SDK_LOG(0, logObject_, "videoPacket(%08X) : < videoPacketSem is NULL >", ownerId());
        return 0;
    }
    if (!frames_.claimPendingFrame()) {
        if (frames_.size() >= kPacedPoolSize) {
            idleCount_ = kIdleRestart;
            pacingStarted_ = false;
        }
        return 0;
    }
    FrameEntry* entry = chooseFrame();
    if (entry == nullptr)
        return 0;
    nextStep_ = Clock::time_point::min();
    if (!admit(*entry->record)) {
        frames_.release(entry);
        return 0;
    }
    return decode(*entry);
}

FrameEntry* PreviewVideoDecoder::chooseFrame() {
    if (frames_.size() < kPacedPoolSize)
        return takeAtOnce();
    if (!pacingStarted_)
        return takeAfterWarmUp();
    return takePaced();
}

FrameEntry* PreviewVideoDecoder::takeAtOnce() {
    FrameEntry* entry = frames_.takeOldest();
    if (entry != nullptr)
        SDK_LOG(1, logObject_, "videoPacket(%08X) decodeVideoFrame: Smooth, high = %u low = %u\n", ownerId(),
                entry->record->time.high, entry->record->time.low);
    return entry;
}

// The warm-up is one sleep for the milliseconds the idle counter still lacks.
FrameEntry* PreviewVideoDecoder::takeAfterWarmUp() {
    if (idleCount_ < kWarmedUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kWarmedUp - idleCount_));
        idleCount_ = kWarmedUp;
    }
    FrameEntry* entry = frames_.takeOldest();
    if (entry == nullptr)
        return nullptr;
    lastTakenTime_ = entry->record->time;
    SDK_LOG(2, logObject_, "videoPacket(%08X) decodeVideoFrame: high = %d low = %d ", ownerId(),
            static_cast<int>(lastTakenTime_.high), static_cast<int>(lastTakenTime_.low));
    pacingStarted_ = true;
    return entry;
}

// The oldest frame is taken when the time since the last picture has reached its distance from the frame
// taken before, or at once when a third of the pool is queued.
FrameEntry* PreviewVideoDecoder::takePaced() {
    if (frames_.queueSize() == 0) {
        SDK_LOG(2, logObject_, "videoPacket(%08X) decodeVideoFrame: No Video Frame Entry ", ownerId());
        return nullptr;
    }
    const int32_t threshold = frames_.pacingThreshold();
    bool due = false;
    int32_t queued = 0;
    FrameEntry* entry = frames_.takeOldestIf([&](const KyvFrameData& oldest, int32_t count) {
        queued = count;
        if (count >= threshold)
            return true;
        due = isDue(oldest.time);
        return due;
    });
    if (entry == nullptr)
        return nullptr;
    lastTakenTime_ = entry->record->time;
    if (due)
        SDK_LOG(2, logObject_, "videoPacket(%08X) decodeVideoFrame: count = %d, high = %d low = %d ",
                ownerId(), queued, static_cast<int>(lastTakenTime_.high),
                static_cast<int>(lastTakenTime_.low));
    return entry;
}

// Frames of a time form that does not count real time are not paced.
bool PreviewVideoDecoder::isDue(const KyvTime& frameTime) {
    getCurrentTime(now_);
    int64_t frame;
    int64_t taken;
    int64_t now;
    int64_t decoded;
    if (!toMicroseconds(frameTime, frame) || !toMicroseconds(lastTakenTime_, taken) ||
        !toMicroseconds(now_, now) || !toMicroseconds(lastDecodedTime_, decoded))
        return true;
    const int64_t remaining = (frame - taken) - (now - decoded);
    if (remaining <= 0)
        return true;
    nextStep_ = Clock::now() + std::chrono::microseconds(remaining);
    return false;
}

// Key frames always decode. A predicted frame decodes only right after a decoded frame of its chain: the key
// frame and every frame since decoded, and its number the next one.
bool PreviewVideoDecoder::admit(const KyvFrameData& record) {
    if (record.frameType == KYV_FRAME_TYPE_KEY) {
        haveKeyFrame_ = true;
        lastDecodedSequence_ = record.sequence;
        return true;
    }
    if (record.frameType != KYV_FRAME_TYPE_PREDICTED || !haveKeyFrame_ || !keyFrameDecoded_ ||
        !lastDecodeSucceeded_ || keyFrameOnly_.load())
        return false;
    if (record.sequence != lastDecodedSequence_ + 1) {
        SDK_LOG(1, logObject_, "videoPacket(%08X) : Decode P Frame No. is not sequence POP_%d, QSize : %d",
                ownerId(), record.sequence, frames_.queueSize());
        haveKeyFrame_ = false;
        return false;
    }
    lastDecodedSequence_ = record.sequence;
    return true;
}

int PreviewVideoDecoder::decode(FrameEntry& compressed) {
    FrameEntry* picture = pictures_.acquire();
    if (picture == nullptr) {
        frames_.release(&compressed);
        return 0;
    }
    const KyvFrameData& record = *compressed.record;
    const bool key = record.frameType == KYV_FRAME_TYPE_KEY;
    *picture->record = record;
    picture->userData = frames_.userData();
    picture->producer = &link_;
    TimeOfDay enter;
    getTimeOfDay(enter);
    SDK_LOG(0, logObject_, "videoPacket(%08X) : < decode %c:%d >", ownerId(), key ? 'I' : 'P',
            record.sequence);
    if (record.videoLoss == 1)
        return deliverVideoLoss(compressed, *picture);

    const uint32_t format = outputFormat();
    const uint8_t* pixels = nullptr;
    DecoderFrameInfo info{};
    int result = 1;
    EntryPictureBuffer room(*picture);
    if (record.dataSize <= INT32_MAX)
        result = codec_.decodePictureInto(record.fourCC, compressed.buffer,
                                          static_cast<int32_t>(record.dataSize), room, pixels, info, format);
    // The record belongs to the network thread again from here on.
    frames_.release(&compressed);
    // Decoded, but the picture had no room.
    const bool noRoom = result == QuorNewUltraVideoCodec::kNoRoom;
    const bool decoded = noRoom || (result == 0 && pixels != nullptr);
    logDecodeEnd(key, decoded, enter);
    if (!decoded) {
        pictures_.release(picture);
        lastDecodeSucceeded_ = false;
        if (key)
            keyFrameDecoded_ = false;
        return 0;
    }
    lastDecodeSucceeded_ = true;
    if (key)
        keyFrameDecoded_ = true;
    if (!pictures_.hasCallbackSemaphore()) {
        SDK_LOG(0, logObject_, "videoPacket(%08X) : < videoPacketCallBackSem is NULL >", ownerId());
        pictures_.release(picture);
        return 0;
    }
    if (noRoom) {
        refusePicture(*picture, key);
        return 0;
    }
    if (!fillPicture(*picture, pixels, info, format, key))
        return 0;
    getCurrentTime(lastDecodedTime_);
    pictures_.publish(picture);
    return 1;
}

// The camera has no signal: the record says so and carries no picture. Its compressed data goes back to the
// pool now, so the record points at no data.
int PreviewVideoDecoder::deliverVideoLoss(FrameEntry& compressed, FrameEntry& picture) {
    if (compressed.record->frameType == KYV_FRAME_TYPE_KEY)
        keyFrameDecoded_ = false;
    lastDecodeSucceeded_ = false;
    frames_.release(&compressed);
    picture.record->dataSize = 0;
    picture.record->data = nullptr;
    pictures_.publish(&picture);
    return 1;
}

void PreviewVideoDecoder::logDecodeEnd(bool key, bool decoded, const TimeOfDay& enter) {
    const char letter = key ? 'I' : 'P';
    if (decoded)
        SDK_LOG(1, logObject_, "videoPacket(%08X) : < %c frame decode successfuly >", ownerId(), letter);
    else
        SDK_LOG(4, logObject_, "videoPacket(%08X) : < %c frame decode failed >", ownerId(), letter);
    TimeOfDay out;
    getTimeOfDay(out);
    SDK_LOG(0, logObject_, "videoPacket(%08X) : < decode %c__enterTime.low : %d, high : %d >", ownerId(),
            letter, static_cast<int>(enter.microseconds), static_cast<int>(enter.seconds));
    SDK_LOG(0, logObject_, "videoPacket(%08X) : < decode %c__outTime.low : %d, high : %d >", ownerId(),
            letter, static_cast<int>(out.microseconds), static_cast<int>(out.seconds));
}

bool PreviewVideoDecoder::fillPicture(FrameEntry& picture, const uint8_t* pixels,
                                      const DecoderFrameInfo& info, uint32_t format, bool key) {
    const bool sized =
        info.width > 0 && info.width <= UINT16_MAX && info.height > 0 && info.height <= UINT16_MAX;
    const uint64_t bytes = sized ? VideoOutputFormat::pictureSize(format, static_cast<uint32_t>(info.width),
                                                                  static_cast<uint32_t>(info.height))
                                 : 0;
    if (!sized || bytes > UINT32_MAX ||
        !PreviewFrame::reserve(FrameEntry::Kind::kVideo, picture.buffer, picture.capacity,
                               static_cast<uint32_t>(bytes))) {
        refusePicture(picture, key);
        return false;
    }
    // A plug-in that decodes into the entry's buffer has already put the picture there.
    if (pixels != picture.buffer)
        std::memcpy(picture.buffer, pixels, bytes);
    const KyvFrameData compressed = *picture.record;
    PreviewFrame::describeDecodedPicture(compressed, static_cast<uint16_t>(info.width),
                                         static_cast<uint16_t>(info.height), format, picture.buffer,
                                         *picture.record);
    return true;
}

// No room for the picture: the stream's user hears of it and the chain waits for the next key frame.
void PreviewVideoDecoder::refusePicture(FrameEntry& picture, bool key) {
    if (key)
        SDK_LOG(1, logObject_, "videoPacket(%08X) : < I : Decode Memory Buffer Allocate Failed >", ownerId());
    if (ChainHandler* upper = link_.upperHandler())
        upper->upHandler(KYVCODE_M_LIVE_PREVIEW_ABORT, nullptr, KYVCODE_E_LIVE_PREVIEW_MALLOC_V_BUFFER_MEMORY_FAILED);
    pictures_.release(&picture);
    keyFrameDecoded_ = false;
    lastDecodeSucceeded_ = false;
}

uint32_t PreviewVideoDecoder::ownerId() const {
    return traceId(&link_);
}

} // namespace Quor
