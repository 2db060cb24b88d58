/*
 * Overrides the control's outgoing call, so that the thread running execute and the test thread
 * meet only in the fields under one mutex. The test scripts answers and may hold the call before a
 * request goes out; execute then waits, copies the request, answers it and files it for
 * takeRequests.
 */
#include "ScriptedPreviewControl.h"

#include <QMetaObject>

namespace streamingtest {

namespace {

constexpr int kStart = 6;
constexpr int kStop = 7;
constexpr int kSetStream = 8;

} // namespace

ScriptedPreviewControl::ScriptedPreviewControl(KyvPreviewFrameCallback video, KyvPreviewFrameCallback audio,
                                               KyvPreviewFrameCallback pos)
    : IfPreviewStreamingControl(video, audio, pos, false) {}

ScriptedPreviewControl::~ScriptedPreviewControl() {
    // The thread must not reach this execute once the object is half gone.
    release();
    // A held execute has to return before the thread can see quit, so without the release wait
    // would never end.
    quit();
    wait();
}

int ScriptedPreviewControl::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                                    intptr_t param2) {
    std::unique_lock lock(mutex_);
    heldUp_ = held_;
    // Waiting gives the mutex up, so an answer set during the hold still counts for this request.
    released_.wait(lock, [this] { return !held_; });
    heldUp_ = false;
    SentRequest request{recorder, op, service, id, param1, param2, {}};
    // Option 8 carries its record in param1, 6 and 7 in param2; other options yield 0 and no
    // record is read.
    const intptr_t recordAddress = id == kSetStream ? param1 : (id == kStart || id == kStop) ? param2 : 0;
    auto* record = reinterpret_cast<KyvPreviewInfo*>(recordAddress);
    if (record != nullptr) {
        // Copied before the handle is written below, so the test sees the record as it was sent.
        request.record = *record;
    }
    const auto scripted = answers_.find(id);
    const int result = scripted == answers_.end() ? KYVCODE_S_OKAY : scripted->second;
    if (id == kStart && record != nullptr && result == KYVCODE_S_OKAY) {
        // A start for camera 3 gets 0x1003; a failing scripted answer leaves the handle alone.
        record->streamHandle = reinterpret_cast<KyvHandle>(handleOf(record->cameraUid));
    }
    requests_.push_back(request);
    return result;
}

std::vector<SentRequest> ScriptedPreviewControl::takeRequests() {
    std::lock_guard lock(mutex_);
    return std::exchange(requests_, {});
}

void ScriptedPreviewControl::answer(int option, int result) {
    std::lock_guard lock(mutex_);
    answers_[option] = result;
}

void ScriptedPreviewControl::hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

void ScriptedPreviewControl::release() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    released_.notify_all();
}

bool ScriptedPreviewControl::isHeldUp() {
    std::lock_guard lock(mutex_);
    return heldUp_;
}

void ScriptedPreviewControl::flush() {
    // Returns once the empty call has run behind the events queued earlier; from the control's own
    // thread this would deadlock.
    QMetaObject::invokeMethod(this, [] {}, Qt::BlockingQueuedConnection);
}

} // namespace streamingtest
