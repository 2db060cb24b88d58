#pragma once

#include <vector>

#include "PreviewCallbackThread.h"
#include "PreviewFrameAnnouncement.h"
#include "ProcessWideCallbackThread.h"

namespace Quor {

// Delivers the frames of one kind of every live stream of the process, oldest first (not newest first:
// sound and POS text keep their order), as their packets announce them.
template <PreviewCallbackStream::Media kMedia>
class PolledCallbackThread final : public PreviewCallbackThread {
public:
    // The process-wide thread with one user more, made and started when none runs.
    static PolledCallbackThread* acquire() {
        // The thread waits on it: it must outlive the thread at exit.
        PreviewFrameAnnouncement::of(kMedia);
        return Instance::acquire();
    }
    // Null when none runs.
    static PolledCallbackThread* instance() { return Instance::instance(); }
    // One user less; 1 when that ended the thread.
    static int release() { return Instance::release(); }

    PolledCallbackThread() : PreviewCallbackThread(kMedia) { start(); }
    ~PolledCallbackThread() override { end(); }

protected:
    bool deliverPass(const std::vector<PreviewCallbackStream*>& streams) override {
        bool delivered = false;
        for (PreviewCallbackStream* stream : streams)
            delivered = deliverOwnFrame(*stream, kMedia) || delivered;
        return delivered;
    }
    Semaphore& announcements() override { return PreviewFrameAnnouncement::of(kMedia); }

private:
    using Instance = ProcessWideCallbackThread<PolledCallbackThread>;
};

using PreviewAudioCallbackThread = PolledCallbackThread<PreviewCallbackStream::Media::kAudio>;
using PreviewPosCallbackThread = PolledCallbackThread<PreviewCallbackStream::Media::kPos>;

} // namespace Quor
