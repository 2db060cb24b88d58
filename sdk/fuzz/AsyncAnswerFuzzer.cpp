// libFuzzer target over the asynchronous socket's answer reader. The input is a script of what the socket
// meets: bytes from the recorder (received in as many receives as the reader's room asks for), or a new
// request on the same connection. After an answer ended or failed, bytes wait for the next request, as on the
// socket. The script runs twice, the second time with every piece of bytes split in two where the script
// says: how the network cuts the bytes must not change what the handler sees.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AsyncAnswerReader.h"
#include "FuzzSupport.h"
#include "KyvCode.h"

namespace {

using Quor::AsyncAnswerReader;
using Quor::Fuzz::require;

struct Step {
    bool newRequest;
    const uint8_t* bytes;
    size_t size;
    // Where the second run cuts the bytes; 0 leaves them whole.
    size_t split;
};

std::vector<Step> stepsOf(Quor::Fuzz::Script& script) {
    std::vector<Step> steps;
    while (!script.done()) {
        if (script.byte() % 8 == 0) {
            steps.push_back({true, nullptr, 0, 0});
            continue;
        }
        const size_t wanted = script.word() % AsyncAnswerReader::kBufferSize + 1;
        const uint16_t split = script.word();
        size_t got = 0;
        const uint8_t* bytes = script.bytes(wanted, got);
        if (got > 0)
            steps.push_back({false, bytes, got, split % got});
    }
    return steps;
}

// Drives a reader as the socket does, checks the events against the socket's promises to its handler and
// writes them down.
class AnswerRun {
public:
    AnswerRun()
        : reader_(nullptr, [this](int32_t event, void* data, int32_t code) { onEvent(event, data, code); }) {
        newRequest();
    }

    void newRequest() {
        reader_.reset();
        waiting_ = true;
        headSeen_ = false;
        ended_ = false;
        delivered_ = 0;
        transcript_ += "[request]";
    }

    void receive(const uint8_t* bytes, size_t size) {
        while (waiting_ && size > 0) {
            const size_t room = reader_.receiveRoom();
            require(room > 0);
            const size_t taken = size < room ? size : room;
            std::memcpy(reader_.receiveSpace(), bytes, taken);
            bytes += taken;
            size -= taken;
            takeResult(reader_.takeReceived(taken));
        }
    }

    const std::string& transcript() const { return transcript_; }

private:
    void takeResult(int result) {
        if (result == AsyncAnswerReader::kNeedMore)
            return;
        require(result == AsyncAnswerReader::kComplete || result == KYVCODE_E_NETWORK_MALFORMED_ANSWER ||
                result == KYVCODE_E_BUFFER_FULL);
        waiting_ = false;
        transcript_ += "[result " + std::to_string(result) + "]";
    }

    void onEvent(int32_t event, void* data, int32_t code) {
        require(!ended_);
        switch (event) {
        case KYVCODE_M_NETWORK_HTTP_HEADER:
            require(!headSeen_ && code >= 0 && code <= 999);
            headSeen_ = true;
            transcript_ += "[head " + std::to_string(code) + "]";
            break;
        case KYVCODE_M_NETWORK_HTTP_CONTENT:
            require(headSeen_ && data != nullptr && code >= 0);
            require(static_cast<size_t>(code) <= AsyncAnswerReader::kDataCapacity);
            require(static_cast<const char*>(data)[code] == '\0');
            delivered_ += code;
            transcript_.append(static_cast<const char*>(data), static_cast<size_t>(code));
            break;
        case KYVCODE_M_NETWORK_HTTP_END:
            require(headSeen_ && (code == 0 || code == delivered_));
            ended_ = true;
            transcript_ += "[end " + std::to_string(code) + "]";
            break;
        default:
            require(false);
        }
    }

    AsyncAnswerReader reader_;
    bool waiting_ = true;
    bool headSeen_ = false;
    bool ended_ = false;
    int64_t delivered_ = 0;
    std::string transcript_;
};

std::string run(const std::vector<Step>& steps, bool split) {
    AnswerRun answers;
    for (const Step& step : steps) {
        if (step.newRequest) {
            answers.newRequest();
            continue;
        }
        const size_t first = split && step.split > 0 ? step.split : step.size;
        answers.receive(step.bytes, first);
        answers.receive(step.bytes + first, step.size - first);
    }
    return answers.transcript();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Quor::Fuzz::Script script(data, size);
    const std::vector<Step> steps = stepsOf(script);
    require(run(steps, false) == run(steps, true));
    return 0;
}
