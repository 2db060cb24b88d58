#include "SimpleAsyncSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <new>
#include <string_view>

#include "HttpProtocol.h"
#include "KyvCode.h"
#include "OneShotTimer.h"
#include "SdkLog.h"
#include "Utility.h"

namespace Quor {

namespace {

// Parse results: the answer is complete, more data is needed, or (inside the parser) go on reading.
constexpr int kComplete = KYVCODE_S_OKAY;
constexpr int kNeedMore = 3;
constexpr int kGoOn = 0;

constexpr int64_t kExpectStatusLine = 0;
constexpr int64_t kReadingHead = -1;

// A time-out of 0 or less leaves the waits practically unlimited, as on the blocking socket.
std::chrono::milliseconds timeoutOf(const DeviceInfo& info) {
    return std::chrono::seconds(info.timeout > 0 ? info.timeout : INT32_MAX);
}

} // namespace

// One outstanding send or receive.
struct SimpleAsyncSocket::Operation {
    enum Kind : int32_t { TimedOut = 1, SendRequest = 4, Receive = 5 };

    Kind kind;
    SimpleAsyncSocket* socket;
    std::unique_ptr<platform::OneShotTimer> timer;
};

SimpleAsyncSocket::SimpleAsyncSocket(const Service* logOwner)
    : logOwner_(logOwner), head_(INT32_MAX), partHead_(INT32_MAX),
      socket_([this](int error, size_t bytes, void* operation) {
          onCompletion(error, bytes, static_cast<Operation*>(operation));
      }) {
    resetBuffer();
}

SimpleAsyncSocket::~SimpleAsyncSocket() {
    socket_.close();
    lowerOutstanding();
    std::unique_lock lock(outstandingMutex_);
    outstandingDone_.wait(lock, [this] { return outstanding_ == 0; });
}

int SimpleAsyncSocket::connect(const DeviceInfo& info) {
    info_ = info;
    int result = init();
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner_, "function init() return ERROR(%d)", result);
        return result;
    }
    sockaddr_in address{};
    if (!resolveAddress(info_.ip.c_str(), address)) {
        socket_.close();
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    address.sin_port = htons(static_cast<uint16_t>(info_.port));
    if (socket_.connect(address, timeoutOf(info_)) != 0) {
        socket_.close();
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    return KYVCODE_S_OKAY;
}

int SimpleAsyncSocket::init() {
    if (socket_.isOpen())
        return KYVCODE_E_NETWORK_ALREADY_INITIALISED;
    if (socket_.open() != 0)
        return KYVCODE_E_NETWORK_SOCKET_CREATE_FAILED;
    resetParser();
    handler_ = nullptr;
    return KYVCODE_S_OKAY;
}

void SimpleAsyncSocket::resetParser() {
    resetBuffer();
    remaining_ = kExpectStatusLine;
    boundary_.clear();
    contentLength_ = -1;
    head_.reset();
}

void SimpleAsyncSocket::resetBuffer() {
    cursor_ = buffer_;
    write_ = buffer_;
    *write_ = '\0';
}

void SimpleAsyncSocket::close() {
    socket_.close();
}

bool SimpleAsyncSocket::isOpen() const {
    return socket_.isOpen();
}

void SimpleAsyncSocket::doHttpRequest(Handler* handler, const std::string& method, const std::string& url,
                                      const std::string& content) {
    handler_ = handler;
    resetParser();
    char* headEnd = buffer_;
    int result =
        makeHttpRequestHeader(headEnd, bufferTail_, method.c_str(), url.c_str(), info_, content.size());
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner_,
                "function makeHttpRequestHeader(str, buffRecvTail, method.c_str(), url.c_str(), info, "
                "contentSize) return ERROR(%d)",
                result);
        fail(result);
        return;
    }
    sendRequest(headEnd, content);
}

void SimpleAsyncSocket::doHttpRequestEx(Handler* handler, const std::string& method, const std::string& url,
                                        const std::string& content, uint64_t offset) {
    handler_ = handler;
    resetParser();
    char* headEnd = buffer_;
    int result = makeHttpRequestHeaderEx(headEnd, bufferTail_, method.c_str(), url.c_str(), info_,
                                         content.size(), offset);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner_,
                "function makeHttpRequestHeaderEx(str, buffRecvTail, method.c_str(), url.c_str(), info, "
                "contentSize, offset) return ERROR(%d)",
                result);
        fail(result);
        return;
    }
    sendRequest(headEnd, content);
}

void SimpleAsyncSocket::sendRequest(const char* headEnd, const std::string& content) {
    requestBody_ = content;
    auto* operation = new (std::nothrow) Operation{Operation::SendRequest, this, nullptr};
    if (operation == nullptr) {
        fail(KYVCODE_E_OUT_OF_MEMORY);
        return;
    }
    raiseOutstanding();
    operation->timer = armTimer(operation);
    const platform::CompletionSocket::Buffer pieces[] = {
        {buffer_, static_cast<size_t>(headEnd - buffer_)},
        {requestBody_.data(), requestBody_.size()},
    };
    const size_t pieceCount = requestBody_.empty() ? 1 : 2;
    if (operation->timer && socket_.startSend({pieces, pieceCount}, operation) == 0)
        return;
    operation->timer.reset();
    fail(KYVCODE_E_NETWORK_SEND_FAILED);
    delete operation;
    lowerOutstanding();
}

void SimpleAsyncSocket::startReceive(Operation* operation) {
    raiseOutstanding();
    operation->timer = armTimer(operation);
    const int error = operation->timer
                          ? socket_.startReceive(write_, static_cast<size_t>(bufferTail_ - write_), operation)
                          : ESHUTDOWN;
    if (error == 0)
        return;
    operation->timer.reset();
    fail(receiveStartFailure(error, *operation));
    delete operation;
    lowerOutstanding();
}

// A close or an expiry that came between two receives is reported as it would have been a moment later,
// with the next receive outstanding.
int32_t SimpleAsyncSocket::receiveStartFailure(int error, const Operation& operation) {
    if (operation.kind == Operation::TimedOut)
        return KYVCODE_E_NETWORK_TIMEOUT;
    return error == EBADF ? KYVCODE_E_NETWORK_DISCONNECT : KYVCODE_E_NETWORK_RECEIVE_FAILED;
}

// The expiry only marks the operation and closes the handle; the operation's own completion reports it.
std::unique_ptr<platform::OneShotTimer> SimpleAsyncSocket::armTimer(Operation* operation) {
    return platform::OneShotTimer::create(timeoutOf(info_), [operation] {
        operation->kind = Operation::TimedOut;
        operation->socket->close();
    });
}

void SimpleAsyncSocket::onCompletion(int error, size_t bytes, Operation* operation) {
    // Waits for an expiry that is running, so that its mark is seen and it never meets a deleted record.
    operation->timer.reset();
    switch (operation->kind) {
    case Operation::TimedOut:
        fail(KYVCODE_E_NETWORK_TIMEOUT);
        delete operation;
        break;
    case Operation::SendRequest:
        onRequestSent(error, operation);
        break;
    case Operation::Receive:
        onReceived(error, bytes, operation);
        break;
    }
    lowerOutstanding();
}

void SimpleAsyncSocket::onRequestSent(int error, Operation* operation) {
    if (error != 0) {
        fail(KYVCODE_E_NETWORK_SEND_FAILED);
        delete operation;
        return;
    }
    operation->kind = Operation::Receive;
    startReceive(operation);
}

void SimpleAsyncSocket::onReceived(int error, size_t bytes, Operation* operation) {
    if (bytes == 0 || error != 0) {
        fail(bytes == 0 ? KYVCODE_E_NETWORK_DISCONNECT : KYVCODE_E_NETWORK_RECEIVE_FAILED);
        delete operation;
        return;
    }
    write_ += std::min(bytes, static_cast<size_t>(bufferTail_ - write_));
    *write_ = '\0';
    int result = parseResponse();
    if (result == kNeedMore) {
        startReceive(operation);
        return;
    }
    delete operation;
    if (result != kComplete)
        fail(result);
}

void SimpleAsyncSocket::fail(int32_t code) {
    socket_.close();
    notify(KYVCODE_M_NETWORK_ERROR, nullptr, code);
}

void SimpleAsyncSocket::notify(int32_t event, void* data, int32_t code) {
    if (handler_ != nullptr)
        handler_->upHandler(event, data, code);
}

void SimpleAsyncSocket::raiseOutstanding() {
    std::lock_guard lock(outstandingMutex_);
    ++outstanding_;
}

void SimpleAsyncSocket::lowerOutstanding() {
    std::lock_guard lock(outstandingMutex_);
    if (--outstanding_ == 0)
        outstandingDone_.notify_all();
}

// Every handler call that may be the answer's last comes after the parser's own last touch of the buffer:
// the handler may hand the socket to the next request at once.
int SimpleAsyncSocket::parseResponse() {
    if (!boundary_.empty())
        return parseMultipart();
    if (remaining_ == kExpectStatusLine) {
        char* lineEnd = nextLineEnd();
        if (lineEnd == nullptr)
            return makeRoom();
        int result = head_.readStatusLine(cursor_, lineEnd);
        if (result != KYVCODE_S_OKAY) {
            SDK_LOG(3, logOwner_,
                    "function parseResponseStatus(recvCurr, eol, status, statusText) return ERROR(%d)",
                    result);
            return result;
        }
        cursor_ = lineEnd + 2;
        contentLength_ = -1;
        remaining_ = kReadingHead;
    }
    if (remaining_ == kReadingHead)
        return parseHead();
    return deliverBody();
}

int SimpleAsyncSocket::parseHead() {
    for (;;) {
        char* lineEnd = nextLineEnd();
        if (lineEnd == nullptr)
            return makeRoom();
        int result = head_.readField(cursor_, lineEnd);
        cursor_ = lineEnd + 2;
        if (result == 2)
            return endOfHead();
        if (result != KYVCODE_S_OKAY)
            return result;
    }
}

int SimpleAsyncSocket::endOfHead() {
    contentLength_ = head_.contentLength();
    if (!head_.boundary().empty()) {
        boundary_ = head_.boundary();
        remaining_ = 0;
        notify(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, head_.status());
        return parseMultipart();
    }
    if (contentLength_ < 0)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    remaining_ = contentLength_;
    if (remaining_ == 0) {
        resetBuffer();
        notify(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, head_.status());
        return kComplete;
    }
    notify(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, head_.status());
    return deliverBody();
}

// Hands over what the buffer holds of the body, never more than the body's length.
int SimpleAsyncSocket::deliverBody() {
    const auto piece = static_cast<size_t>(std::min<int64_t>(write_ - cursor_, remaining_));
    if (piece > 0) {
        deliver(cursor_, piece);
        remaining_ -= static_cast<int64_t>(piece);
    }
    resetBuffer();
    if (remaining_ > 0)
        return kNeedMore;
    notify(KYVCODE_M_NETWORK_HTTP_END, nullptr, static_cast<int32_t>(contentLength_));
    return kComplete;
}

int SimpleAsyncSocket::parseMultipart() {
    for (;;) {
        int result = remaining_ > 0 ? takePart() : remaining_ == 0 ? readBoundaryLine() : readPartHead();
        if (result != kGoOn)
            return result;
    }
}

int SimpleAsyncSocket::readBoundaryLine() {
    char* lineEnd = nextLineEnd();
    if (lineEnd == nullptr)
        return makeRoom();
    const std::string_view line(cursor_, static_cast<size_t>(lineEnd - cursor_));
    cursor_ = lineEnd + 2;
    if (line.size() < 3 || !line.starts_with("--"))
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    const std::string_view name = line.substr(2);
    if (name.ends_with("--") && name.substr(0, name.size() - 2) == boundary_) {
        boundary_.clear();
        resetBuffer();
        notify(KYVCODE_M_NETWORK_HTTP_END, nullptr, 0);
        return kComplete;
    }
    if (name != boundary_)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    contentLength_ = -1;
    remaining_ = -1;
    partHead_.reset();
    return kGoOn;
}

int SimpleAsyncSocket::readPartHead() {
    char* lineEnd = nextLineEnd();
    if (lineEnd == nullptr)
        return makeRoom();
    int result = partHead_.readField(cursor_, lineEnd);
    cursor_ = lineEnd + 2;
    if (result == KYVCODE_S_OKAY)
        return kGoOn;
    if (result != 2)
        return result;
    contentLength_ = partHead_.contentLength();
    if (contentLength_ < 0)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    // A part is handed over whole, so it must fit into the buffer.
    if (contentLength_ > static_cast<int64_t>(kDataCapacity))
        return KYVCODE_E_BUFFER_FULL;
    remaining_ = contentLength_;
    return kGoOn;
}

int SimpleAsyncSocket::takePart() {
    if (write_ - cursor_ < remaining_)
        return makeRoom();
    const auto size = static_cast<size_t>(remaining_);
    deliver(cursor_, size);
    cursor_ += size;
    remaining_ = 0;
    return kGoOn;
}

// The content is terminated in place for the handler; the byte under the terminator is put back after.
void SimpleAsyncSocket::deliver(char* data, size_t size) {
    const char saved = data[size];
    data[size] = '\0';
    notify(KYVCODE_M_NETWORK_HTTP_CONTENT, data, static_cast<int32_t>(size));
    data[size] = saved;
}

// The CR of the next line's end in the buffered data, or null.
char* SimpleAsyncSocket::nextLineEnd() {
    const char* lineEnd = findLineEnd(cursor_, write_);
    return lineEnd == nullptr ? nullptr : cursor_ + (lineEnd - cursor_);
}

int SimpleAsyncSocket::makeRoom() {
    int result = compactRecvBuffer();
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner_, "function compactRecvBuffer() return ERROR(%d)", result);
        return result;
    }
    return kNeedMore;
}

int SimpleAsyncSocket::compactRecvBuffer() {
    if (cursor_ == buffer_)
        return write_ == bufferTail_ ? KYVCODE_E_BUFFER_FULL : KYVCODE_S_OKAY;
    const auto size = static_cast<size_t>(write_ - cursor_);
    std::memmove(buffer_, cursor_, size);
    cursor_ = buffer_;
    write_ = buffer_ + size;
    *write_ = '\0';
    return KYVCODE_S_OKAY;
}

} // namespace Quor
