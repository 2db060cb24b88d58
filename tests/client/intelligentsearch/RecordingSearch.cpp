/*
 * Logs each request of a search before it is answered, so refused and busy ones are in the log
 * too. The script has the first say; without one, or when it returns nothing, the request goes on
 * to the real search class. The query methods read the log in sending order.
 */
#include "RecordingSearch.h"

#include <algorithm>
#include <memory>

#include "KyvCode.h"

namespace intelligentsearchtest {

int RecordingSearch::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                             intptr_t param2) {
    Request request{id, param1, {}};
    if (id == KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK) {
        // For a seek the second parameter points to the target time; it is copied because the
        // pointer is only relied on during the call.
        request.target = *reinterpret_cast<const KyvTime*>(param2);
    }
    requests.push_back(request);
    if (script) {
        if (const std::optional<int> answer = script(id, param2)) {
            return *answer;
        }
    }
    return IfIntelligentSearch::execute(recorder, op, service, id, param1, param2);
}

std::vector<int> RecordingSearch::options() const {
    std::vector<int> sent;
    for (const Request& request : requests) {
        sent.push_back(request.option);
    }
    return sent;
}

std::vector<uint32_t> RecordingSearch::seekSeconds() const {
    std::vector<uint32_t> seconds;
    for (const Request& request : requests) {
        if (request.option == KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK) {
            seconds.push_back(request.target.high);
        }
    }
    return seconds;
}

int RecordingSearch::count(int option) const {
    return static_cast<int>(
        std::count_if(requests.begin(), requests.end(), [option](const Request& request) { return request.option == option; }));
}

RecordingSearch::Script acceptingEverything(int busySeeks) {
    // Copies of a std::function copy the lambda, so the count is shared to stay one count. With 2,
    // the first two seeks are busy and the third succeeds.
    auto busyLeft = std::make_shared<int>(busySeeks);
    return [busyLeft](int option, intptr_t param2) -> std::optional<int> {
        if (option == KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN) {
            reinterpret_cast<KyvPlaybackInfo*>(param2)->streamHandle = reinterpret_cast<KyvHandle>(0x5eed);
        }
        if (option == KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK && *busyLeft > 0) {
            --*busyLeft;
            return KYVCODE_E_COMMAND_BUSY;
        }
        return KYVCODE_S_OKAY;
    };
}

} // namespace intelligentsearchtest
