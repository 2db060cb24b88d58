#pragma once

#include <QUuid>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "render/IfPreviewStreamingControl.h"

namespace streamingtest {

// One request as it left the control, with a copy of the start record it carried (options 6, 7 and 8).
struct SentRequest {
    QUuid recorder;
    int op = 0;
    int service = 0;
    int id = 0;
    intptr_t param1 = 0;
    intptr_t param2 = 0;
    KyvPreviewInfo record{};
};

// The live-preview control with its one way out, execute, scripted: every request is recorded and answered
// 1 (or as set per option); a start writes a made-up stream handle into its record. A held control blocks
// in execute until released.
class ScriptedPreviewControl : public IfPreviewStreamingControl {
public:
    ScriptedPreviewControl(KyvPreviewFrameCallback video, KyvPreviewFrameCallback audio, KyvPreviewFrameCallback pos);
    ~ScriptedPreviewControl() override;

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

    // The requests recorded since the last call, oldest first.
    std::vector<SentRequest> takeRequests();
    void answer(int option, int result);
    void hold();
    void release();
    // Whether a request is waiting in a held execute.
    bool isHeldUp();
    // Runs the control's queue up to here.
    void flush();

    // The handle a start gives the stream of that camera.
    static intptr_t handleOf(int camera) { return 0x1000 + camera; }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<SentRequest> requests_;
    std::map<int, int> answers_;
    bool held_ = false;
    bool heldUp_ = false;
};

} // namespace streamingtest
