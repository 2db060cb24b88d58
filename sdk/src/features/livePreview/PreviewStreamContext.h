#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "ChainHandler.h"
#include "PreviewCallbackStream.h"
#include "QuorSDK.h"

namespace Quor {

class HLSPacket;
class PreviewAudioPacket;
class PreviewPosPacket;
class PreviewVideoPacket;
class Service;
class VideoDecodingStream;

// One live stream of one camera, the object behind the stream handle: a copy of the request, the frame
// callbacks, and up to three packets (video, audio, POS) that fetch the camera's media. The callback and
// decoding threads reach the packets through it.
class PreviewStreamContext final : public ChainHandler, public PreviewCallbackStream {
public:
    // Writes the stream's handle into the caller's record and keeps a copy of it.
    PreviewStreamContext(Service& service, KyvPreviewInfo& request);
    ~PreviewStreamContext() override;

    // The stream receives no events: its packets report to the service.
    int upHandler(int32_t event, void* data, int32_t size) override;
    int downHandler(int32_t event, void* data, int32_t size) override;

    // Create the packet of that kind when missing and start it; the start command's result.
    int videoStart();
    int audioStart();
    int posStart();
    // Audio on keeps a running audio packet; off stops it. 1.
    int setAudio(int32_t enable);

    void setCallback(Media media, KyvPreviewFrameCallback callback);
    void setUserData(KyvUserDefinedData userData);
    bool audioOn() const { return audioSwitch_.load() != 0; }
    bool posOn() const { return request_.posEnable != 0; }

    PreviewVideoPacket* videoPacket() const { return videoPacket_.get(); }
    PreviewAudioPacket* audioPacket() const { return audioPacket_.load(); }
    PreviewPosPacket* posPacket() const { return posPacket_.get(); }
    // The packet that fetches media of that kind, or null.
    HLSPacket* packet(Media media) const;
    // The decoding side of the video, which a decoding thread serves; null before videoStart.
    VideoDecodingStream* decodingStream() const;
    // Tells every packet that its stream is going away: no request is written and nothing decoded.
    void markClosing();

    KyvHandle streamHandle() override { return this; }
    KyvUserDefinedData userData() const override { return userData_.load(); }
    KyvPreviewFrameCallback callback(Media media) const override;
    bool carries(Media media) const override;
    bool decodesVideo() const override { return decodeVideo_; }
    const void* pictureProducer() const override;
    void setVideoFrameSemaphore(Semaphore* semaphore) override;
    FrameEntry* takeFrame(Media media) override;
    void releaseFrame(Media media, FrameEntry* entry) override;

private:
    void linkBelowService(ChainHandler& packet);

    Service& service_;
    KyvPreviewInfo request_;
    std::atomic<KyvUserDefinedData> userData_;
    std::atomic<int32_t> audioSwitch_;
    // By media kind.
    std::array<std::atomic<KyvPreviewFrameCallback>, 3> callbacks_{};
    const bool decodeVideo_;
    const bool decodeAudio_;
    std::unique_ptr<PreviewVideoPacket> videoPacket_;
    // Made later on the application's thread (audio turned on) while the audio thread reads it.
    std::atomic<PreviewAudioPacket*> audioPacket_{nullptr};
    std::unique_ptr<PreviewPosPacket> posPacket_;
};

} // namespace Quor
