#pragma once

#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "export/IfOutputVideoClipThread.h"

namespace exporttest {

// The clip export's writer thread with every request that reaches execute recorded (the open record copied
// as it was), answered by the script when it has an answer, else sent on to the SDK. Requests come from the
// writer's thread and the GUI thread.
class RecordingClipThread : public IfOutputVideoClipThread {
public:
    struct Request {
        int option = 0;
        intptr_t param1 = 0;
        intptr_t param2 = 0;
        KyvPlaybackInfo record{};
    };
    using Script = std::function<std::optional<int>(int option)>;

    RecordingClipThread(DVRConnectManager* manager, IfCommandFacade* facade, Script answers)
        : IfOutputVideoClipThread(manager, facade), script(std::move(answers)) {
        moveToThread(this);
    }

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override {
        Request request{id, param1, param2, {}};
        if (id == KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN || id == KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE) {
            request.record = *reinterpret_cast<const KyvPlaybackInfo*>(param2);
        }
        {
            std::lock_guard lock(mutex);
            log.push_back(request);
        }
        if (std::optional<int> answer = script ? script(id) : std::nullopt) {
            return *answer;
        }
        return IfOutputVideoClipThread::execute(recorder, op, service, id, param1, param2);
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(mutex);
        return log;
    }
    std::vector<int> options() const {
        std::vector<int> ids;
        for (const Request& request : requests()) {
            ids.push_back(request.option);
        }
        return ids;
    }
    // Returns once everything queued to the writer before it has run.
    void drain() {
        QMetaObject::invokeMethod(this, [] {}, Qt::BlockingQueuedConnection);
    }

private:
    Script script;
    mutable std::mutex mutex;
    std::vector<Request> log;
};

} // namespace exporttest
