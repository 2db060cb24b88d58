#pragma once

#include <chrono>
#include <thread>
#include <vector>

#include "PreviewCallbackThread.h"
#include "ProcessWideCallbackThread.h"

namespace Quor {

// Delivers the frames of one kind of every live stream of the process, oldest first, polling each
// millisecond.
template <PreviewCallbackStream::Media kMedia>
class PolledCallbackThread final : public PreviewCallbackThread {
public:
    // The process-wide thread with one user more, made and started when none runs.
    static PolledCallbackThread* acquire() { return Instance::acquire(); }
    // Null when none runs.
    static PolledCallbackThread* instance() { return Instance::instance(); }
    // One user less; 1 when that ended the thread.
    static int release() { return Instance::release(); }

    PolledCallbackThread() : PreviewCallbackThread(kMedia) { start(); }
    ~PolledCallbackThread() override { end(); }

protected:
    void deliverPass(const std::vector<PreviewCallbackStream*>& streams) override {
        for (PreviewCallbackStream* stream : streams)
            deliverOwnFrame(*stream, kMedia);
    }
    void afterPass() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

private:
    using Instance = ProcessWideCallbackThread<PolledCallbackThread>;
};

using PreviewAudioCallbackThread = PolledCallbackThread<PreviewCallbackStream::Media::kAudio>;
using PreviewPosCallbackThread = PolledCallbackThread<PreviewCallbackStream::Media::kPos>;

} // namespace Quor
