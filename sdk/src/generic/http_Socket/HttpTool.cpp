/*
 * Runs an HTTP client as a state machine stepped from outside: connect opens the socket, onSend
 * writes the request, onReceive reads and parses, and requestAgain asks the handler for another
 * request. parseResponse picks the parsing step from boundary_ and bodyRemaining_, which therefore
 * must be reset whenever a response ends. What is learned goes to the handler through raise, and
 * its answer comes back in requestLength_, where a positive value is a request ready for onSend.
 * Buffers and positions are not locked, so the steps must not overlap.
 */
#include "HttpTool.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "ConsoleTrace.h"
#include "HttpProtocol.h"
#include "KyvCode.h"

namespace Quor {

namespace {

int64_t wallSecondsNow() {
    // Wall clock, because closeTime and the handler's base time are counted in seconds since 1970.
    return static_cast<int64_t>(std::time(nullptr));
}

bool isBlankLine(const char* begin, const char* end) {
    // An empty range also counts as blank, which is the usual end of a head.
    return std::all_of(begin, end, [](char c) { return c == ' ' || c == '\t'; });
}

// A connect that the system would let run for minutes is cut at the device's time-out.
void limitConnectTime(int fd, int32_t seconds) {
    // On Linux the send time-out also bounds a blocking connect. Zero or less leaves the system's
    // own limit in force.
    if (seconds <= 0)
        return;
    timeval limit{};
    limit.tv_sec = seconds;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

} // namespace

HttpTool::HttpTool(const DeviceInfo& record) : record_(record), head_(INT_MAX) {}

HttpTool::~HttpTool() {
    close();
}

void HttpTool::setHandler(Handler* handler) {
    std::lock_guard lock(mutex_);
    handler_ = handler;
}

bool HttpTool::raise(int event, const char* data, int size, char* requestBuffer, int* requestLength,
                     int64_t* requestTime) {
    // The mutex is held during the call, so setHandler returns only when no event is running and
    // the old handler gets no more calls after it. The mutex is not recursive: a handler that
    // calls setHandler from inside an event would deadlock.
    std::lock_guard lock(mutex_);
    if (handler_ == nullptr)
        return false;
    handler_->onHttpEvent(event, data, size, requestBuffer, requestLength, requestTime);
    return true;
}

int HttpTool::connect() {
    if (socket_.load() != -1)
        return KYVCODE_E_NETWORK_ALREADY_INITIALISED;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return KYVCODE_E_NETWORK_SOCKET_CREATE_FAILED;
    // Stored before the remaining steps so that close() can release the descriptor on each failure
    // below.
    socket_.store(fd);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    int resolved = ::getaddrinfo(record_.ip.c_str(), nullptr, &hints, &found);
    if (resolved != 0 || found == nullptr) {
        ConsoleTrace::print("[ERROR] SOCKET_ERROR : %d\n[_%s_%d]\n", resolved, __FILE_NAME__, __LINE__);
        close();
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, std::min<size_t>(sizeof address, found->ai_addrlen));
    ::freeaddrinfo(found);
    // The lookup was made without a service, so the port has to be filled in afterwards.
    address.sin_port = htons(static_cast<uint16_t>(record_.port));
    limitConnectTime(fd, record_.timeout);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ConsoleTrace::print("[ERROR] SOCKET_ERROR : %d\n[_%s_%d]\n", -1, __FILE_NAME__, __LINE__);
        close();
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    // Switched only now, since a non-blocking connect would return before the connection stands.
    // The existing flags are kept.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        ConsoleTrace::print("[ERROR] SOCKET_ERROR : %d\n[_%s_%d]\n", errno, __FILE_NAME__, __LINE__);
        close();
        return KYVCODE_E_NETWORK_SOCKET_CREATE_FAILED;
    }
    return KYVCODE_S_OKAY;
}

void HttpTool::close() {
    // The exchange lets just one caller get the descriptor, so repeated calls close it once and
    // leave closeTime_ alone. Clearing connected_ makes the next connection start with the
    // first-write event again, and clearing the parse state makes it start at a status line.
    int fd = socket_.exchange(-1);
    if (fd == -1)
        return;
    ConsoleTrace::print("[Message] Close Socket : %d\n[_%s_%d]\n", fd, __FILE_NAME__, __LINE__);
    ::close(fd);
    connected_ = false;
    boundary_.clear();
    bodyRemaining_ = 0;
    closeTime_.store(wallSecondsNow());
}

// Writes head and body one after the other into requestBuffer_. requestLength_ is set only at the
// end, so a request that does not fit leaves 0 and nothing to send. Head and body together may
// take 4095 bytes, which leaves room for the NUL.
int HttpTool::buildRequest(const char* method, const char* url, const std::string& body) {
    sendPosition_ = 0;
    requestLength_ = 0;
    requestBuffer_[kMaxRequestLength] = '\0';
    char* cursor = requestBuffer_;
    const char* last = requestBuffer_ + kMaxRequestLength;
    if (makeHttpRequestHeader(cursor, last, method, url, record_, body.size()) != KYVCODE_S_OKAY)
        return KYVCODE_E_BUFFER_FULL;
    if (body.size() > static_cast<size_t>(last - cursor))
        return KYVCODE_E_BUFFER_FULL;
    std::memcpy(cursor, body.data(), body.size());
    cursor += body.size();
    *cursor = '\0';
    requestLength_ = static_cast<int>(cursor - requestBuffer_);
    return KYVCODE_S_OKAY;
}

int HttpTool::onSend() {
    const int fd = socket_.load();
    // The first writable moment of a connection sends nothing: the handler is asked to fill the
    // request buffer, and the next call sends it.
    if (!connected_) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            close();
            return KYVCODE_E_NETWORK_CONNECT_FAILED;
        }
        connected_ = true;
        requestLength_ = 0;
        bool heard =
            raise(KYVCODE_M_NETWORK_FIRST_WRITE_READY, nullptr, 0, requestBuffer_, &requestLength_, nullptr);
        // The handler's length is used as a byte count for send, so a value outside the buffer is
        // treated as no request.
        if (requestLength_ < 0 || requestLength_ > kMaxRequestLength)
            requestLength_ = 0;
        if (heard && requestLength_ == 0)
            return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
        ConsoleTrace::print("[Message] CONNECTED : %d\n[_%s_%d]\n", fd, __FILE_NAME__, __LINE__);
        resetReceiveBuffer();
        sendPosition_ = 0;
        return KYVCODE_M_NETWORK_FIRST_WRITE_READY;
    }
    if (requestLength_ > 0) {
        ssize_t sent =
            ::send(fd, requestBuffer_ + sendPosition_, static_cast<size_t>(requestLength_), MSG_NOSIGNAL);
        if (sent < 0) {
            const int error = errno;
            if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
                ConsoleTrace::print("[ERROR] Socket Error : %d\n[_%s_%d]\n", error, __FILE_NAME__, __LINE__);
                if (error == ETIMEDOUT)
                    return KYVCODE_E_NETWORK_TIMEOUT;
                // A broken connection stays writable for ever: trying again would only spin.
                close();
                return KYVCODE_E_NETWORK_DISCONNECT;
            }
            // The socket was merely not ready: nothing was taken, and the same bytes are tried
            // again later.
            sent = 0;
        }
        // For a request of 300 bytes of which 200 were taken, the position becomes 200, the
        // remaining length 100, and 3 asks for another write step.
        sendPosition_ += static_cast<int>(sent);
        requestLength_ -= static_cast<int>(sent);
        if (requestLength_ > 0)
            return 3;
    }
    // The request is out completely, so the next bytes read belong to its response. The base time
    // is cleared too; only a handler that sets it again delays the next request.
    resetReceiveBuffer();
    requestAgainBaseTime_ = 0;
    sendPosition_ = 0;
    requestLength_ = 0;
    return KYVCODE_S_OKAY;
}

// One read, then as much parsing as the bytes allow. Negative results and other parse errors all
// become a disconnect for the caller; only 3, the response end and success pass through.
int HttpTool::onReceive() {
    // The limit lies one byte before the end of the usable space, so the NUL written after the
    // read always fits.
    const int room = static_cast<int>(receiveLimit() - writePosition_);
    if (room <= 0)
        return KYVCODE_E_NETWORK_DISCONNECT;
    ssize_t received = ::recv(socket_.load(), writePosition_, static_cast<size_t>(room), 0);
    if (received < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
            return KYVCODE_E_COMMAND_BUSY;
        return error == ETIMEDOUT ? KYVCODE_E_NETWORK_TIMEOUT : KYVCODE_E_NETWORK_DISCONNECT;
    }
    if (received == 0) {
        ConsoleTrace::print("[ERROR] Socket Error : %d\n[_%s_%d]\n", 0, __FILE_NAME__, __LINE__);
        return KYVCODE_E_NETWORK_DISCONNECT;
    }
    writePosition_ += received;
    *writePosition_ = '\0';
    int result = parseResponse();
    // Checked after parsing, so a request the handler makes during this read takes effect at once
    // and overrides the parse result. The exchange clears it for the next connection.
    if (reconnectRequested_.exchange(false))
        return KYVCODE_E_NETWORK_DISCONNECT;
    if (result == 3 || result == KYVCODE_M_NETWORK_HTTP_END || result == KYVCODE_S_OKAY)
        return result;
    return KYVCODE_E_NETWORK_DISCONNECT;
}

int HttpTool::requestAgain() {
    // With a base time of 1000 this is busy through 1002 and raises the event at 1003.
    if (wallSecondsNow() - requestAgainBaseTime_ < kRequestAgainDelaySeconds)
        return KYVCODE_E_COMMAND_BUSY;
    requestLength_ = 0;
    sendPosition_ = 0;
    raise(KYVCODE_M_NETWORK_REQUEST_AGAIN, nullptr, 0, requestBuffer_, &requestLength_, nullptr);
    if (requestLength_ < 0 || requestLength_ > kMaxRequestLength)
        requestLength_ = 0;
    return KYVCODE_S_OKAY;
}

// A boundary means a multipart stream is running. Otherwise bodyRemaining_ decides: above 0 a
// plain body goes on, 0 expects a status line, and -1 resumes a head that an earlier read left
// unfinished.
int HttpTool::parseResponse() {
    if (!boundary_.empty())
        return streamMultipart();
    if (bodyRemaining_ > 0)
        return continueBody();
    if (bodyRemaining_ == 0) {
        int result = readStatusLine();
        if (result != KYVCODE_S_OKAY)
            return result;
    }
    return readHead();
}

// The bytes go to the handler in runs of at most kMaxRequestLength. Once it answers, the rest of the read is
// dropped: nothing follows a stream's end before the next request.
int HttpTool::streamMultipart() {
    int answer = 0;
    do {
        // 10000 unparsed bytes go out as 4095, 4095 and 1810. The loop body runs once even with
        // nothing unparsed, so a head that ends exactly at the end of a read gives an event of
        // size 0.
        const int run = std::min(unparsedSize(), kMaxRequestLength);
        requestLength_ = 0;
        raise(KYVCODE_M_NETWORK_HTTP_CONTENT, parsePosition_, run, requestBuffer_, &requestLength_,
              &requestAgainBaseTime_);
        parsePosition_ += run;
        answer = takeAnswer();
    } while (answer == 0 && unparsedSize() > 0);
    resetReceiveBuffer();
    if (answer == 0)
        return 3;
    // Any answer ends the stream, so the next read must begin with a status line.
    bodyRemaining_ = 0;
    boundary_.clear();
    if (answer > 0)
        return KYVCODE_S_OKAY;
    requestLength_ = 0;
    return KYVCODE_M_NETWORK_HTTP_END;
}

int HttpTool::continueBody() {
    // With 1000 bytes expected and 600 read, 600 are delivered and 400 stay expected; the read
    // that brings the rest is the last one and leads to the end event.
    const int size = std::min(unparsedSize(), bodyRemaining_);
    const bool last = size == bodyRemaining_;
    deliverBody(parsePosition_, size, last);
    bodyRemaining_ -= size;
    // Bytes behind the body would be a response nobody asked for: they are dropped.
    resetReceiveBuffer();
    return last ? finishPlainBody() : 3;
}

int HttpTool::readStatusLine() {
    const char* lineEnd = findLineEnd(parsePosition_, writePosition_);
    // An incomplete line waits for more bytes at the buffer start; one that fills the whole space
    // can never be completed and is an error.
    if (lineEnd == nullptr)
        return compactReceiveBuffer() ? 3 : KYVCODE_E_BUFFER_FULL;
    if (head_.readStatusLine(parsePosition_, lineEnd) != KYVCODE_S_OKAY)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    // Steps over the two bytes of the line end. The -1 set below tells parseResponse that later
    // reads continue this head.
    parsePosition_ = const_cast<char*>(lineEnd) + 2;
    contentLength_ = -1;
    bodyRemaining_ = -1;
    return KYVCODE_S_OKAY;
}

// Each complete line is consumed at once, so after a return for more bytes only the unfinished
// line is parsed again.
int HttpTool::readHead() {
    for (;;) {
        const char* lineEnd = findLineEnd(parsePosition_, writePosition_);
        if (lineEnd == nullptr)
            return compactReceiveBuffer() ? 3 : KYVCODE_E_BUFFER_FULL;
        const char* line = parsePosition_;
        parsePosition_ = const_cast<char*>(lineEnd) + 2;
        if (isBlankLine(line, lineEnd))
            return endHead();
        if (head_.readField(line, lineEnd) != KYVCODE_S_OKAY)
            return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    }
}

int HttpTool::endHead() {
    boundary_ = head_.boundary();
    return boundary_.empty() ? endPlainHead() : endMultipartHead();
}

int HttpTool::endMultipartHead() {
    raise(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, head_.status(), nullptr, nullptr, nullptr);
    // A refusal is not streamed even though its head names a boundary; clearing it keeps the next
    // response from being taken for stream data.
    if (head_.status() == 401) {
        bodyRemaining_ = 0;
        boundary_.clear();
        resetReceiveBuffer();
        return KYVCODE_M_NETWORK_HTTP_END;
    }
    // Bytes that came in the same read as the head already belong to the stream and are handed
    // over now.
    return streamMultipart();
}

int HttpTool::endPlainHead() {
    // A plain body is delimited by its length alone, so a head without one is rejected before the
    // handler hears of it.
    if (head_.contentLength() < 0)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    contentLength_ = static_cast<int>(head_.contentLength());
    // The handler gets the length slot itself: the value it leaves there is the one checked and
    // counted below.
    raise(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, head_.status(), nullptr, &contentLength_, nullptr);
    if (head_.status() == 401) {
        // The refusal's own body is not taken for the start of a later response.
        bodyRemaining_ = 0;
        boundary_.clear();
        resetReceiveBuffer();
        return KYVCODE_M_NETWORK_HTTP_END;
    }
    if (contentLength_ < 0)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    bodyRemaining_ = contentLength_;
    // An empty body raises neither a content nor an end event.
    if (bodyRemaining_ == 0) {
        resetReceiveBuffer();
        return KYVCODE_S_OKAY;
    }
    const int available = unparsedSize();
    if (available < bodyRemaining_) {
        if (available > 0)
            deliverBody(parsePosition_, available, false);
        bodyRemaining_ -= available;
        resetReceiveBuffer();
        return 3;
    }
    deliverBody(parsePosition_, bodyRemaining_, true);
    bodyRemaining_ = 0;
    resetReceiveBuffer();
    return finishPlainBody();
}

// Only the completing piece carries the request slots, so the handler cannot write a new request
// while body bytes are still due.
void HttpTool::deliverBody(const char* data, int size, bool last) {
    if (!last) {
        raise(KYVCODE_M_NETWORK_HTTP_CONTENT, data, size, nullptr, nullptr, nullptr);
        return;
    }
    requestLength_ = 0;
    raise(KYVCODE_M_NETWORK_HTTP_CONTENT, data, size, requestBuffer_, &requestLength_,
          &requestAgainBaseTime_);
}

// requestLength_ is not cleared before the end event, so a request written in answer to the last
// content event stands unless the handler changes it.
int HttpTool::finishPlainBody() {
    raise(KYVCODE_M_NETWORK_HTTP_END, nullptr, contentLength_, requestBuffer_, &requestLength_,
          &requestAgainBaseTime_);
    // Only a multipart stream can be ended; a plain response is over already.
    int answer = std::max(takeAnswer(), 0);
    requestLength_ = answer;
    return answer != 0 ? KYVCODE_S_OKAY : KYVCODE_M_NETWORK_HTTP_END;
}

// A length outside -1 to 4095 is logged and counts as no answer. For a new request the send
// position goes back to 0, so that onSend starts at its first byte.
int HttpTool::takeAnswer() {
    if (requestLength_ < -1 || requestLength_ > kMaxRequestLength) {
        ConsoleTrace::print("[ERROR] Request length : %d\n[_%s_%d]\n", requestLength_, __FILE_NAME__,
                            __LINE__);
        requestLength_ = 0;
    }
    if (requestLength_ > 0)
        sendPosition_ = 0;
    return requestLength_;
}

bool HttpTool::compactReceiveBuffer() {
    const int unparsed = unparsedSize();
    // Only a full buffer whose unparsed bytes already start at its beginning has no room to gain.
    if (parsePosition_ == receiveBuffer_ && unparsed >= kMaxRequestLength)
        return false;
    // Source and target may overlap, which memmove allows and memcpy does not.
    std::memmove(receiveBuffer_, parsePosition_, static_cast<size_t>(unparsed));
    parsePosition_ = receiveBuffer_;
    writePosition_ = receiveBuffer_ + unparsed;
    *writePosition_ = '\0';
    return true;
}

// A multipart stream's reads start at the buffer's start, since every read is handed over whole.
const char* HttpTool::receiveLimit() const {
    // Past the head a stream may use the large space; otherwise reads stop at 4095 bytes, which
    // also bounds a single head line.
    return boundary_.empty() ? receiveBuffer_ + kMaxRequestLength : receiveBuffer_ + kStreamReadSize;
}

void HttpTool::resetReceiveBuffer() {
    parsePosition_ = receiveBuffer_;
    writePosition_ = receiveBuffer_;
    receiveBuffer_[0] = '\0';
}

} // namespace Quor
