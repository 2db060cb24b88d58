/*
 * Runs one HTTP request at a time over a completion-based socket: the head and body go out in one
 * send, then receives repeat until the reader reports the answer complete or broken. A single heap
 * record accompanies the request from the send through every receive, with a fresh timer for each
 * step, and is deleted where the chain ends. A count of outstanding operations, guarded by its own
 * mutex, holds the destructor back until the last completion has returned. Failures go through one
 * path that closes the socket before it tells the handler.
 */
#include "SimpleAsyncSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <new>

#include "HttpProtocol.h"
#include "KyvCode.h"
#include "OneShotTimer.h"
#include "SdkLog.h"
#include "Utility.h"

namespace Quor {

namespace {

// A time-out of 0 or less leaves the waits practically unlimited, as on the blocking socket.
std::chrono::milliseconds timeoutOf(const DeviceInfo& info) {
    // INT32_MAX seconds is about 68 years and still fits the millisecond count.
    return std::chrono::seconds(info.timeout > 0 ? info.timeout : INT32_MAX);
}

} // namespace

// One outstanding send or receive.
struct SimpleAsyncSocket::Operation {
    // TimedOut is no operation of its own: an expiry writes it over the kind of the operation it
    // interrupts.
    enum Kind : int32_t { TimedOut = 1, SendRequest = 4, Receive = 5 };

    Kind kind;
    SimpleAsyncSocket* socket;
    std::unique_ptr<platform::OneShotTimer> timer;
};

SimpleAsyncSocket::SimpleAsyncSocket(const Service* logOwner)
    : logOwner_(logOwner),
      reader_(logOwner, [this](int32_t event, void* data, int32_t code) { notify(event, data, code); }),
      socket_([this](int error, size_t bytes, void* operation) {
          onCompletion(error, bytes, static_cast<Operation*>(operation));
      }) {}

// The count starts at 1 for the object itself; giving that up lets it reach 0 once the closed
// socket's operations have completed. Run from a handler call inside a completion, this would wait
// forever, because that completion lowers the count only after the handler returns.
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
    reader_.reset();
    handler_ = nullptr;
    return KYVCODE_S_OKAY;
}

void SimpleAsyncSocket::close() {
    socket_.close();
}

bool SimpleAsyncSocket::isOpen() const {
    return socket_.isOpen();
}

void SimpleAsyncSocket::doHttpRequest(Handler* handler, const std::string& method, const std::string& url,
                                      const std::string& content) {
    // Set before the head is built, so that a failure to build it already reaches the new handler.
    handler_ = handler;
    reader_.reset();
    char* headEnd = requestHead_;
    int result =
        makeHttpRequestHeader(headEnd, requestHeadTail_, method.c_str(), url.c_str(), info_, content.size());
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
    reader_.reset();
    char* headEnd = requestHead_;
    int result = makeHttpRequestHeaderEx(headEnd, requestHeadTail_, method.c_str(), url.c_str(), info_,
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
    // Count and timer come before the start, because the completion may run on another thread, and
    // delete the record, before startSend returns.
    raiseOutstanding();
    operation->timer = armTimer(operation);
    const platform::CompletionSocket::Buffer pieces[] = {
        {requestHead_, static_cast<size_t>(headEnd - requestHead_)},
        {requestBody_.data(), requestBody_.size()},
    };
    const size_t pieceCount = requestBody_.empty() ? 1 : 2;
    // Once started, the record belongs to its completion and must not be touched here.
    if (operation->timer && socket_.startSend({pieces, pieceCount}, operation) == 0)
        return;
    operation->timer.reset();
    // The handler is told while the operation still counts, so a destructor on another thread
    // waits for the call to return.
    fail(KYVCODE_E_NETWORK_SEND_FAILED);
    delete operation;
    lowerOutstanding();
}

void SimpleAsyncSocket::startReceive(Operation* operation) {
    // Called from a completion that still holds its own count, so the total never touches 0
    // between two receives: 2 with the send outstanding, 3 here, 2 when that completion ends.
    raiseOutstanding();
    operation->timer = armTimer(operation);
    // Without a timer no receive is started; ESHUTDOWN then comes out as a receive failure.
    const int error = operation->timer
                          ? socket_.startReceive(reader_.receiveSpace(), reader_.receiveRoom(), operation)
                          : ESHUTDOWN;
    if (error == 0)
        return;
    // Settles `kind` before receiveStartFailure reads it, since a running expiry may still be
    // writing it.
    operation->timer.reset();
    fail(receiveStartFailure(error, *operation));
    delete operation;
    lowerOutstanding();
}

// A close or an expiry that came between two receives is reported as it would have been a moment later,
// with the next receive outstanding.
int32_t SimpleAsyncSocket::receiveStartFailure(int error, const Operation& operation) {
    // The mark is tested first: an expiry also closes the handle, so the error alone would make a
    // time-out look like a disconnect.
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
    // Outranks `error` and `bytes`: even if data arrived just as the timer expired, the socket is
    // already closed and the answer cannot go on.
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
    // Must stay last: from here on a waiting destructor may finish, so no member may be used
    // afterwards.
    lowerOutstanding();
}

void SimpleAsyncSocket::onRequestSent(int error, Operation* operation) {
    if (error != 0) {
        fail(KYVCODE_E_NETWORK_SEND_FAILED);
        delete operation;
        return;
    }
    // Changed before the new timer is armed; set later, it could overwrite a TimedOut mark.
    operation->kind = Operation::Receive;
    startReceive(operation);
}

void SimpleAsyncSocket::onReceived(int error, size_t bytes, Operation* operation) {
    // An error that comes with no bytes counts as a disconnect; only an error alongside bytes is
    // reported as a receive failure.
    if (bytes == 0 || error != 0) {
        fail(bytes == 0 ? KYVCODE_E_NETWORK_DISCONNECT : KYVCODE_E_NETWORK_RECEIVE_FAILED);
        delete operation;
        return;
    }
    const int result = reader_.takeReceived(bytes);
    if (result == AsyncAnswerReader::kNeedMore) {
        startReceive(operation);
        return;
    }
    // On completion only the record is released: the handler may already have passed the socket
    // on, so handler_ and reader_ may belong to the next request.
    delete operation;
    if (result != AsyncAnswerReader::kComplete)
        fail(result);
}

void SimpleAsyncSocket::fail(int32_t code) {
    // Closed before the handler hears of it; closing afterwards could cut a connection the
    // handler's side had just opened anew.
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
    // Notifies under the lock, so the waiting destructor cannot wake and destroy the condition
    // variable while it is still in use.
    if (--outstanding_ == 0)
        outstandingDone_.notify_all();
}

} // namespace Quor
