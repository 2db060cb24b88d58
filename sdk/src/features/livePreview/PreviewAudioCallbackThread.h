#pragma once

#include <vector>

#include "PreviewCallbackThread.h"

namespace Quor {

// Delivers the audio frames of every live stream of the process, oldest first, polling each millisecond.
class PreviewAudioCallbackThread final : public PreviewCallbackThread {
public:
    // The process-wide thread with one user more, made and started when none runs.
    static PreviewAudioCallbackThread* acquire();
    // Null when none runs.
    static PreviewAudioCallbackThread* instance();
    // One user less; 1 when that ended the thread.
    static int release();

    PreviewAudioCallbackThread();
    ~PreviewAudioCallbackThread() override;

protected:
    void deliverPass(const std::vector<PreviewCallbackStream*>& streams) override;
    void afterPass() override;
};

} // namespace Quor
