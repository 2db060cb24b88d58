/*
 * Stands in for the SDK behind a playback control. The control's thread enters through execute,
 * which picks the result, copies the records the request points to, fills in what the SDK would
 * have written and notes the request. Tests prepare results and day flags beforehand, call flush
 * to let queued work finish, and then collect the requests. One mutex guards all of this shared
 * state.
 */
#include "ScriptedPlaybackControl.h"

#include <QMetaObject>

#include <algorithm>
#include <cstring>
#include <utility>

namespace streamingtest {

ScriptedPlaybackControl::ScriptedPlaybackControl(KyvPlaybackMediaCallback callback)
    : IfPlaybackStreamingControl(callback) {}

ScriptedPlaybackControl::~ScriptedPlaybackControl() {
    // The thread must not reach this execute once the object is half gone.
    quit();
    wait();
}

int ScriptedPlaybackControl::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                                     intptr_t param2) {
    std::lock_guard lock(mutex_);
    SentPlaybackRequest request{recorder, op, service, id, param1, param2, std::chrono::steady_clock::now(),
                                {},       {}, {}};
    int result = KYVCODE_S_OKAY;
    // An option without a script gets an empty queue here and keeps the default result.
    std::deque<int>& scripted = answers_[id];
    if (!scripted.empty()) {
        result = scripted.front();
        scripted.pop_front();
    }
    if (id == KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN || id == KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE) {
        auto* record = reinterpret_cast<KyvPlaybackInfo*>(param2);
        // Copied before the handle is written, so the note shows the record as the control sent
        // it.
        request.record = *record;
        if (id == KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN) {
            // Happens even when the scripted result is a failure.
            record->streamHandle = reinterpret_cast<KyvHandle>(handleOf(record->cameraId));
        }
    } else if (id == KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_QUALITY_MODE) {
        // This option carries its record in the first parameter, unlike open and close.
        request.record = *reinterpret_cast<KyvPlaybackInfo*>(param1);
    } else if (id == KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK) {
        request.time = *reinterpret_cast<KyvTime*>(param2);
    } else if (id == KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS) {
        auto* status = reinterpret_cast<KyvRecordStatusInfo*>(param1);
        request.status = *status;
        // Copies as many flags as were set, so a test must not set more than the record has room
        // for; with none set the record stays as it came.
        std::copy(monthDays_.begin(), monthDays_.end(), status->status);
    }
    requests_.push_back(request);
    return result;
}

std::vector<SentPlaybackRequest> ScriptedPlaybackControl::takeRequests() {
    std::lock_guard lock(mutex_);
    return std::exchange(requests_, {});
}

void ScriptedPlaybackControl::script(int option, std::vector<int> results) {
    std::lock_guard lock(mutex_);
    // Replaces any answers left over from an earlier script.
    answers_[option] = std::deque<int>(results.begin(), results.end());
}

void ScriptedPlaybackControl::setMonthDays(const std::vector<uint8_t>& days) {
    std::lock_guard lock(mutex_);
    monthDays_ = days;
}

void ScriptedPlaybackControl::flush() {
    // The empty call runs after the work queued before it. It must come from another thread, or it
    // would wait for itself.
    QMetaObject::invokeMethod(
        this, [] {}, Qt::BlockingQueuedConnection);
}

} // namespace streamingtest
