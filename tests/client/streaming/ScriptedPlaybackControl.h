#pragma once

#include <QUuid>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "render/IfPlaybackStreamingControl.h"

namespace streamingtest {

// One playback request as it left the control, when it left, with copies of the records it carried.
struct SentPlaybackRequest {
    QUuid recorder;
    int op = 0;
    int service = 0;
    int id = 0;
    intptr_t param1 = 0;
    intptr_t param2 = 0;
    std::chrono::steady_clock::time_point at;
    KyvPlaybackInfo record{};
    KyvTime time{};
    KyvRecordStatusInfo status{};
};

// The playback control with its one way out, execute, scripted: every request is recorded and answered with
// the next scripted answer of its option, else 1. An open writes a made-up stream handle into its record; a
// month query writes the scripted day flags into its record.
class ScriptedPlaybackControl : public IfPlaybackStreamingControl {
public:
    explicit ScriptedPlaybackControl(KyvPlaybackMediaCallback callback);
    ~ScriptedPlaybackControl() override;

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;

    std::vector<SentPlaybackRequest> takeRequests();
    // Answers of the option's next requests, in turn; after them the option is answered 1 again.
    void script(int option, std::vector<int> results);
    void setMonthDays(const std::vector<uint8_t>& days);
    // Runs the control's queue up to here.
    void flush();

    static intptr_t handleOf(int camera) { return 0x2000 + camera; }

private:
    std::mutex mutex_;
    std::vector<SentPlaybackRequest> requests_;
    std::map<int, std::deque<int>> answers_;
    std::vector<uint8_t> monthDays_;
};

} // namespace streamingtest
