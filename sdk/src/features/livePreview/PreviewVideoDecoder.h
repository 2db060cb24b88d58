#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "DecoderPlugin.h"
#include "FrameEntry.h"
#include "QuorSDK.h"
#include "TimeUtility.h"
#include "VideoDecodingStream.h"
#include "generic/mediaCodec/QuorNewUltraVideoCodec.h"

namespace Quor {

class ChainHandler;
class DecodedPicturePool;
class Service;
class VideoFramePool;

// The decoding side of one live video stream. Each step takes at most one compressed frame from the
// stream's pool, at once or, with a pool of kPacedPoolSize entries or more, spaced like the frames' time
// stamps; drops predicted frames whose reference is missing; decodes into the shared picture pool.
class PreviewVideoDecoder : public VideoDecodingStream {
public:
    static constexpr int32_t kPacedPoolSize = 15;

    // link: the stream's chain link; its upper handler receives the stream's events. timeForm: the
    // device's time form. logObject picks the log module (may be null).
    PreviewVideoDecoder(VideoFramePool& frames, DecodedPicturePool& pictures, ChainHandler& link,
                        int32_t timeForm, const Service* logObject);
    PreviewVideoDecoder(const PreviewVideoDecoder&) = delete;
    PreviewVideoDecoder& operator=(const PreviewVideoDecoder&) = delete;

    int decodeVideoFrame() override;
    void setDecodingSemaphore(Semaphore* semaphore) override;
    std::chrono::steady_clock::time_point nextStepTime() const override { return nextStep_; }

    // "YUY2" or "RGB3"; anything else becomes "YUY2". Set before the stream is bound to a thread.
    void setOutputFormat(uint32_t requested);
    uint32_t outputFormat() const { return outputFormat_.load(); }
    // While set, only key frames are decoded.
    void setKeyFrameOnly(bool keyFrameOnly) { keyFrameOnly_.store(keyFrameOnly); }

private:
    FrameEntry* chooseFrame();
    FrameEntry* takeAtOnce();
    FrameEntry* takeAfterWarmUp();
    FrameEntry* takePaced();
    // Whether the frame is due; when not, notes when it will be.
    bool isDue(const KyvTime& frameTime);
    bool admit(const KyvFrameData& record);
    int decode(FrameEntry& compressed);
    int deliverVideoLoss(FrameEntry& compressed, FrameEntry& picture);
    void logDecodeEnd(bool key, bool decoded, const TimeOfDay& enter);
    bool fillPicture(FrameEntry& picture, const uint8_t* pixels, const DecoderFrameInfo& info,
                     uint32_t format, bool key);
    void refusePicture(FrameEntry& picture, bool key);
    uint32_t ownerId() const;

    VideoFramePool& frames_;
    DecodedPicturePool& pictures_;
    ChainHandler& link_;
    const Service* logObject_;
    QuorNewUltraVideoCodec codec_;
    std::atomic<uint32_t> outputFormat_;
    std::atomic<bool> keyFrameOnly_{false};

    // Touched by the serving decoding thread only.
    bool haveKeyFrame_ = false;
    int32_t lastDecodedSequence_ = 0;
    bool keyFrameDecoded_ = false;
    bool lastDecodeSucceeded_ = false;
    int32_t idleCount_ = 0;
    bool pacingStarted_ = false;
    KyvTime lastTakenTime_;
    KyvTime lastDecodedTime_;
    KyvTime now_;
    std::chrono::steady_clock::time_point nextStep_ = std::chrono::steady_clock::time_point::max();
};

} // namespace Quor
