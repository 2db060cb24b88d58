#pragma once

#include <vector>

#include "PreviewCallbackThread.h"
#include "generic/http_Socket/Semaphore.h"

namespace Quor {

class DecodedPicturePool;

// Delivers the video of every live stream of the process: the compressed frames of the streams that do
// not decode, and the decoded pictures of the process-wide queue, each through the callback and handle of
// the stream that produced it (not of the stream whose turn it is), so that one camera's picture never shows
// in another's place.
class PreviewVideoCallbackThread final : public PreviewCallbackThread {
public:
    // Posts above this are refused; the thread then still finds the count above 0.
    static constexpr int32_t kMaximumFramePosts = 128;

    // The process-wide thread with one user more, made and started when none runs.
    static PreviewVideoCallbackThread* acquire();
    // Null when none runs.
    static PreviewVideoCallbackThread* instance();
    // One user less; 1 when that ended the thread.
    static int release();

    PreviewVideoCallbackThread();
    ~PreviewVideoCallbackThread() override;

    // Announces every video frame queued for this thread anywhere in the process.
    Semaphore& frameSemaphore() { return frameSemaphore_; }

protected:
    void onAdded(PreviewCallbackStream* stream) override;
    void onRemoved(PreviewCallbackStream* stream) override;
    bool deliverPass(const std::vector<PreviewCallbackStream*>& streams) override;
    Semaphore& announcements() override { return frameSemaphore_; }

private:
    bool deliverPicture(const std::vector<PreviewCallbackStream*>& streams, PreviewCallbackStream& taker);

    DecodedPicturePool& pictures_;
    Semaphore frameSemaphore_{0, kMaximumFramePosts};
};

} // namespace Quor
