#pragma once

#include <QList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "interface/search/IfIntelligentSearch.h"

namespace intelligentsearchtest {

// An intelligent search whose requests are logged in order and answered by the script when it has an answer,
// else by the real SDK. GUI thread only.
class RecordingSearch : public IfIntelligentSearch {
public:
    struct Request {
        int option = 0;
        intptr_t param1 = 0;
        // The target of a seek.
        KyvTime target{};
    };
    // The answer to a request (its option and second parameter), or nothing for the SDK's.
    using Script = std::function<std::optional<int>(int option, intptr_t param2)>;

    RecordingSearch() = default;
    explicit RecordingSearch(Script answers) : script(std::move(answers)) {}
    // Gives the recorder back while the log still runs.
    ~RecordingSearch() override { releaseDevice(); }

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

    std::vector<int> options() const;
    // The seconds of every seek's target, in order.
    std::vector<uint32_t> seekSeconds() const;
    int count(int option) const;

    std::vector<Request> requests;

private:
    Script script;
};

// Answers every request with success, gives an opened stream a stand-in handle, and a busy answer to the
// first `busySeeks` seeks.
RecordingSearch::Script acceptingEverything(int busySeeks = 0);

} // namespace intelligentsearchtest
