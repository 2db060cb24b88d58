// libFuzzer target over the HTTP client socket's parser: lines, heads, bodies by length or by chunks. The
// input is a script of what the socket meets: bytes from the recorder (read through a socket pair, so that
// the socket's own read runs), a new request, or a buffer of the caller's for the content. Once the socket
// asked to be closed, nothing more is read, as its handler would close it. The script runs twice, the second
// time with every piece of bytes split into two reads where the script says: how the network cuts the bytes
// must not change what the upper link sees.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "generic/http_Socket/HttpClientSocket.h"
#include "generic/http_Socket/SocketHandler.h"

namespace {

using Quor::HttpClientSocket;
using Quor::Fuzz::require;

enum class Action { kNewRequest, kCallerBuffer, kBytes };

struct Step {
    Action action;
    // The caller's buffer size, or the bytes.
    size_t size;
    const uint8_t* bytes;
    // Where the second run cuts the bytes; 0 leaves them whole.
    size_t split;
};

constexpr size_t kCallerBufferSize = 256;

std::vector<Step> stepsOf(Quor::Fuzz::Script& script) {
    std::vector<Step> steps;
    while (!script.done()) {
        switch (script.byte() % 8) {
        case 0:
            steps.push_back({Action::kNewRequest, 0, nullptr, 0});
            break;
        case 1:
            steps.push_back({Action::kCallerBuffer, script.byte() % (kCallerBufferSize + 1), nullptr, 0});
            break;
        default: {
            const size_t wanted = script.word() % Quor::TcpSocket::kReceiveSize + 1;
            const uint16_t split = script.word();
            size_t got = 0;
            const uint8_t* bytes = script.bytes(wanted, got);
            if (got > 0)
                steps.push_back({Action::kBytes, got, bytes, split % got});
            break;
        }
        }
    }
    return steps;
}

// The upper link: checks what the socket promises of its events and writes them down.
class EventRecorder : public Quor::ChainHandler {
public:
    int upHandler(int32_t event, void* data, int32_t size) override {
        if (event == HttpClientSocket::kEventHeadComplete) {
            const auto length = reinterpret_cast<intptr_t>(data);
            require(length >= 0 && size == 0);
            transcript_ += "[head " + std::to_string(length) + "]";
        } else {
            require(event == HttpClientSocket::kEventContent);
            require(size >= 0 && (data != nullptr) == (size > 0));
            transcript_.append(static_cast<const char*>(data), static_cast<size_t>(size));
        }
        return 1;
    }
    void note(const std::string& text) { transcript_ += text; }
    const std::string& transcript() const { return transcript_; }

private:
    std::string transcript_;
};

class FuzzedClient : public HttpClientSocket {
public:
    FuzzedClient(Quor::SocketHandler& handler, int handle, EventRecorder& recorder)
        : HttpClientSocket(handler, "http://127.0.0.1:80/") {
        Attach(handle);
        setUpperHandler(&recorder);
    }
    ~FuzzedClient() override { DetachFromHandler(); }
};

class SocketPair {
public:
    SocketPair() { require(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handles_) == 0); }
    ~SocketPair() { ::close(handles_[1]); }
    SocketPair(const SocketPair&) = delete;
    SocketPair& operator=(const SocketPair&) = delete;
    // The client's end, which the client closes.
    int clientEnd() const { return handles_[0]; }
    void send(const uint8_t* bytes, size_t size) {
        require(::write(handles_[1], bytes, size) == static_cast<ssize_t>(size));
    }

private:
    int handles_[2];
};

void read(FuzzedClient& client, SocketPair& pair, const uint8_t* bytes, size_t size) {
    if (size == 0 || client.CloseAndDelete())
        return;
    pair.send(bytes, size);
    client.OnRead();
}

std::string run(const std::vector<Step>& steps, bool split) {
    SocketPair pair;
    Quor::SocketHandler handler;
    EventRecorder recorder;
    char callerBuffer[kCallerBufferSize];
    FuzzedClient client(handler, pair.clientEnd(), recorder);
    for (const Step& step : steps) {
        if (client.CloseAndDelete())
            break;
        if (step.action == Action::kNewRequest) {
            client.Reset();
            recorder.note("[request]");
        } else if (step.action == Action::kCallerBuffer) {
            client.SetContentBuffer(callerBuffer, step.size);
        } else {
            const size_t first = split && step.split > 0 ? step.split : step.size;
            read(client, pair, step.bytes, first);
            read(client, pair, step.bytes + first, step.size - first);
        }
    }
    return recorder.transcript();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Quor::Fuzz::Script script(data, size);
    const std::vector<Step> steps = stepsOf(script);
    require(run(steps, false) == run(steps, true));
    return 0;
}
