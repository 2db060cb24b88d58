#pragma once

#include <atomic>
#include <cstdint>

#include "QuorSDK.h"
#include "Service.h"

namespace Quor {

class Device;

// The recorded-media playback service as its streams see it: the abort-wait flag that ends their state
// waits, the client's media callback, and the open-connection counter that spreads media connections over
// receive-thread groups. Opening takes a reference on the process's media control thread, closing gives it
// back.
class RecordedMediaPlaybackService : public Service {
public:
    RecordedMediaPlaybackService(KyvMessageHandler messageHandler, Device* device);
    ~RecordedMediaPlaybackService() override;

    int openService() override;
    int closeService() override;
    // One counter for the whole process: every playback service's media connections count in it.
    int connectionCount() const override;
    void incrementConnectionCount() override;
    void decrementConnectionCount() override;

    int32_t abortWait() const { return abortWait_.load(); }
    void setAbortWait(int32_t value) { abortWait_.store(value); }
    KyvPlaybackMediaCallback mediaCallback() const { return mediaCallback_.load(); }
    void setMediaCallback(KyvPlaybackMediaCallback callback) { mediaCallback_.store(callback); }

private:
    std::atomic<int32_t> abortWait_{0};
    std::atomic<KyvPlaybackMediaCallback> mediaCallback_{nullptr};
    bool holdsThread_ = false;
};

} // namespace Quor
