#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "PreviewCallbackStream.h"
#include "QuorSDK.h"
#include "Service.h"

namespace Quor {

class Device;
class PreviewStreamContext;

// Live preview (service type 1): starts, stops, switches and pauses the live streams of a recorder's
// cameras, whose frames reach the application through its three frame callbacks on the process-wide
// callback threads. A stream handle is the address of its stream; a handle counts only while it names a
// stream of this service.
class PreviewService final : public Service {
public:
    enum Option : int32_t {
        kSetUserData = KYVOPT_SET_USER_DEFINED_DATA,
        kSetVideoCallback = KYVOPT_PREVIEW_SET_VIDEO_CALLBACK,
        kSetAudioCallback = KYVOPT_PREVIEW_SET_AUDIO_CALLBACK,
        kSetPosCallback = KYVOPT_PREVIEW_SET_POS_CALLBACK,
        kStart = KYVOPT_PREVIEW_START,
        kStop = KYVOPT_PREVIEW_STOP,
        kSetStream = KYVOPT_PREVIEW_SET_STREAM,
        kSetAudio = KYVOPT_PREVIEW_SET_AUDIO,
        kVideoPause = KYVOPT_PREVIEW_VIDEO_PAUSE,
        kAudioPause = KYVOPT_PREVIEW_AUDIO_PAUSE,
        kPosPause = KYVOPT_PREVIEW_POS_PAUSE,
        kKeyFrameOnly = KYVOPT_PREVIEW_KEY_FRAME_ONLY,
        // Accepted and ignored; the public header gives it no name.
        kReserved = 14
    };

    PreviewService(KyvMessageHandler messageHandler, Device* device);
    ~PreviewService() override;

    static std::unique_ptr<Service> create(KyvMessageHandler messageHandler, Device* device);

    // Events of the streams' packets go to the application.
    int upHandler(int32_t event, void* data, int32_t size) override;
    int downHandler(int32_t event, void* data, int32_t size) override;
    int openService() override;
    // Stops the streams still running, then lets go of the shared threads.
    int closeService() override;
    int control(int32_t option, intptr_t parameter1, intptr_t parameter2) override;

private:
    using Media = PreviewCallbackStream::Media;
    using Stream = std::shared_ptr<PreviewStreamContext>;

    int setCallback(Media media, KyvPreviewFrameCallback callback);
    int start(int32_t count, KyvPreviewInfo* requests);
    int startStream(KyvPreviewInfo& request);
    int stop(int32_t count, KyvPreviewInfo* requests);
    int stopStream(const KyvPreviewInfo& request, int index);
    int finishStream(PreviewStreamContext& stream);
    int switchStream(KyvPreviewInfo* request);
    int setAudio(KyvHandle handle, intptr_t enable);
    int pause(Media media, KyvHandle handle, intptr_t pause);
    int setUserData(KyvHandle handle, KyvUserDefinedData userData);
    int setKeyFrameOnly(KyvHandle handle, intptr_t keyFrameOnly);

    // The stream of this service behind a handle, or null; never reads through the handle.
    Stream find(KyvHandle handle) const;
    void releaseSharedThreads();

    std::atomic<KyvPreviewFrameCallback> videoCallback_{nullptr};
    std::atomic<KyvPreviewFrameCallback> audioCallback_{nullptr};
    std::atomic<KyvPreviewFrameCallback> posCallback_{nullptr};
    const int32_t processorCount_;
    mutable std::mutex streamsMutex_;
    std::vector<Stream> streams_;
    bool threadsHeld_ = false;
};

} // namespace Quor
