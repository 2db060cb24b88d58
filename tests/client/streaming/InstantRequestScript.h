#pragma once

#include <QUuid>

#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "QuorSDK.h"
#include "SentOption.h"

namespace streamingtest {

// One request of the instant playback or the camera preview as it left the object, with copies of the
// records it carried.
struct InstantRequest {
    QUuid recorder;
    int op = 0;
    int service = 0;
    int id = 0;
    intptr_t param1 = 0;
    intptr_t param2 = 0;
    KyvPlaybackInfo playback{};
    KyvPreviewInfo preview{};
    KyvRecordStatusInfo status{};
    KyvTime time{};
};

// The scripted way out of an object driven on the test's thread: every request is kept and answered with
// the next scripted answer of its option, else 1.
class RequestScript {
public:
    void script(int option, std::vector<int> results) {
        answers_[option] = std::deque<int>(results.begin(), results.end());
    }

    int answer(InstantRequest request) {
        requests_.push_back(request);
        std::deque<int>& scripted = answers_[request.id];
        if (scripted.empty()) {
            return KYVCODE_S_OKAY;
        }
        const int result = scripted.front();
        scripted.pop_front();
        return result;
    }

    std::vector<InstantRequest> take() { return std::exchange(requests_, {}); }

    // The requests since the last take, as (option, parameters).
    std::vector<Sent> takeSent() {
        std::vector<Sent> sent;
        for (const InstantRequest& request : take()) {
            sent.push_back({request.id, request.param1, request.param2});
        }
        return sent;
    }

private:
    std::vector<InstantRequest> requests_;
    std::map<int, std::deque<int>> answers_;
};

} // namespace streamingtest
