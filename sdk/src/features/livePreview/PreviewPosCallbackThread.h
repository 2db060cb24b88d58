#pragma once

#include <vector>

#include "PreviewCallbackThread.h"

namespace Quor {

// Delivers the POS frames of every live stream of the process, oldest first, polling each millisecond.
class PreviewPosCallbackThread final : public PreviewCallbackThread {
public:
    // The process-wide thread with one user more, made and started when none runs.
    static PreviewPosCallbackThread* acquire();
    // Null when none runs.
    static PreviewPosCallbackThread* instance();
    // One user less; 1 when that ended the thread.
    static int release();

    PreviewPosCallbackThread();
    ~PreviewPosCallbackThread() override;

protected:
    void deliverPass(const std::vector<PreviewCallbackStream*>& streams) override;
    void afterPass() override;
};

} // namespace Quor
