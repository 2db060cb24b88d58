/*
 * Sends one HTTP request over a blocking IPv4 TCP connection and reads the answer through a
 * 512-byte stack buffer. doHttpRequest sets the deadline, exchange passes the buffer first to
 * sendHttpRequest and then to receiveResponse, and receiveBody takes over where the head ends.
 * Before every send and receive, limitWait turns the time left into the socket's own timeouts, so
 * a peer that trickles bytes cannot stretch a request past its deadline. A failed send or receive
 * closes the connection, because the stream's position is then unknown. connect must succeed
 * first, and handle_ is -1 while there is no connection.
 */
#include "SimpleSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "HttpProtocol.h"
#include "HttpResponseHead.h"
#include "KyvCode.h"
#include "SdkLog.h"
#include "Utility.h"

namespace Quor {

namespace {

// A wait that runs into SO_RCVTIMEO or SO_SNDTIMEO fails with one of these codes, which POSIX
// allows to differ.
bool timedOut(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// A zero limit leaves the waits unlimited.
bool setWaitLimit(int fd, std::chrono::microseconds limit) {
    timeval value{};
    // 2500000 microseconds become tv_sec 2 and tv_usec 500000; tv_usec has to stay below one
    // million.
    value.tv_sec = static_cast<time_t>(limit.count() / 1000000);
    value.tv_usec = static_cast<suseconds_t>(limit.count() % 1000000);
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value) == 0;
}

// The record's timeout; 0 or less leaves the waits unlimited.
std::chrono::microseconds ownWaitLimit(int32_t seconds) {
    return seconds > 0 ? std::chrono::seconds(seconds) : std::chrono::microseconds(0);
}

// Moves the gather list past `sent` bytes.
void advance(iovec* parts, int count, int& first, size_t sent) {
    // With parts of 200 and 50 bytes and 220 sent, the first part is used up, 20 remain, and the
    // second part starts 20 bytes further with 30 left. The >= also steps over empty parts when
    // `sent` is 0.
    while (first < count && sent >= parts[first].iov_len) {
        sent -= parts[first].iov_len;
        parts[first].iov_len = 0;
        ++first;
    }
    if (first < count) {
        parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + sent;
        parts[first].iov_len -= sent;
    }
}

} // namespace

SimpleSocket::SimpleSocket(const Service* logOwner) : logOwner_(logOwner) {}

SimpleSocket::~SimpleSocket() {
    close();
}

int SimpleSocket::connect(const DeviceInfo& info, Clock::time_point deadline) {
    // Copied first, because openConnection and limitWait read the address and timeout from info_.
    info_ = info;
    int result = openConnection(deadline);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, logOwner_, "function connect() return ERROR(%d)", result);
    return result;
}

int SimpleSocket::openConnection(Clock::time_point deadline) {
    // A connection ended by abortConnection still holds its descriptor and is refused here too, so
    // close() has to come before a new connect.
    if (handle_.load() >= 0)
        return KYVCODE_E_NETWORK_ALREADY_INITIALISED;
    // SOCK_CLOEXEC keeps the descriptor out of programs the process starts.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return KYVCODE_E_NETWORK_SOCKET_CREATE_FAILED;
    if (!setWaitLimit(fd, ownWaitLimit(info_.timeout))) {
        ::close(fd);
        return KYVCODE_E_NETWORK_SOCKET_CREATE_FAILED;
    }
    sockaddr_in address{};
    if (!resolveAddress(info_.ip.c_str(), address)) {
        ::close(fd);
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    address.sin_port = htons(static_cast<uint16_t>(info_.port));
    // The connect waits as long as a send may.
    deadline_ = deadline;
    // limitWait may have replaced the record's timeout with the time left to the deadline, so the
    // record's own is set again once the connect is through. Without a deadline it was never
    // changed.
    bool connected = limitWait(fd, KYVCODE_E_NETWORK_CONNECT_FAILED) == KYVCODE_S_OKAY &&
                     ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     (deadline == kNoDeadline || setWaitLimit(fd, ownWaitLimit(info_.timeout)));
    deadline_ = kNoDeadline;
    if (!connected) {
        ::close(fd);
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    // The descriptor becomes visible to other threads only when it is connected and set up.
    // aborted_ is cleared with it, since isOpen() needs both a valid handle and no abort.
    std::lock_guard lock(handleMutex_);
    handle_.store(fd);
    aborted_.store(false);
    return KYVCODE_S_OKAY;
}

void SimpleSocket::close() {
    std::lock_guard lock(handleMutex_);
    // The exchange leaves -1 behind, so a repeated close, for instance from the destructor after a
    // failure, does nothing.
    int fd = handle_.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

// Shuts the connection down without closing the descriptor: a blocked recv or sendmsg wakes up,
// and the thread using the socket does the closing itself. handle_ therefore stays set until then.
void SimpleSocket::abortConnection() {
    std::lock_guard lock(handleMutex_);
    aborted_.store(true);
    int fd = handle_.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

int SimpleSocket::doHttpRequest(const std::string& method, const std::string& url, const std::string& content,
                                std::string* responseHeader, std::string* responseContent,
                                Clock::time_point deadline) {
    deadline_ = deadline;
    int result = exchange(method, url, content, responseHeader, responseContent);
    // A connection that cannot have its own limits back is not reused with the request's.
    if (deadline != kNoDeadline && handle_.load() >= 0 &&
        !setWaitLimit(handle_.load(), ownWaitLimit(info_.timeout)))
        close();
    deadline_ = kNoDeadline;
    return result;
}

int SimpleSocket::exchange(const std::string& method, const std::string& url, const std::string& content,
                           std::string* responseHeader, std::string* responseContent) {
    // Holds the request head first and the answer afterwards; the head is no longer needed once
    // sendHttpRequest has returned.
    char buffer[kBufferSize];
    int result = sendHttpRequest(buffer, method, url, content);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner_,
                "function sendHttpRequest(buffHead, buffTail, method, url, content) return ERROR(%d)",
                result);
        return result;
    }
    return receiveResponse(buffer, responseHeader, responseContent);
}

int SimpleSocket::sendHttpRequest(char* buffer, const std::string& method, const std::string& url,
                                  const std::string& content) {
    char* cursor = buffer;
    const char* tail = buffer + kBufferSize - 1;
    int result = makeHttpRequestHeader(cursor, tail, method.c_str(), url.c_str(), info_, content.size());
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner_,
                "function makeHttpRequestHeader(buffCurr, buffTail, method.c_str(), url.c_str(), info, "
                "contentSize) return ERROR(%d)",
                result);
        // Nothing has been sent yet, so the connection is left open here, unlike after a failed
        // send.
        return result;
    }
    // Head and body leave in one gather send, so that a small head never waits for the peer's ACK.
    iovec parts[2] = {{buffer, static_cast<size_t>(cursor - buffer)},
                      {const_cast<char*>(content.data()), content.size()}};
    result = sendAll(parts, 2);
    if (result != KYVCODE_S_OKAY) {
        if (content.empty())
            SDK_LOG(3, logOwner_, "function send(buffHead, buffCurr - buffHead) return ERROR(%d)", result);
        else
            SDK_LOG(
                3, logOwner_,
                "function send(buffHead, buffCurr - buffHead, content.data(), contentSize) return ERROR(%d)",
                result);
    }
    return result;
}

int SimpleSocket::sendAll(const void* data, size_t size) {
    iovec part{const_cast<void*>(data), size};
    return sendAll(&part, 1);
}

// sendmsg may accept only part of the bytes, so this repeats until the gather list is used up,
// renewing the wait limit each time. The entries of `parts` are changed on the way.
int SimpleSocket::sendAll(iovec* parts, int count) {
    int first = 0;
    // Drops leading empty parts, so that a list without any bytes succeeds without a sendmsg; a
    // sendmsg that returns 0 counts as a failure below.
    advance(parts, count, first, 0);
    while (first < count) {
        int limited = limitWait(handle_.load(), KYVCODE_E_NETWORK_SEND_FAILED);
        if (limited != KYVCODE_S_OKAY) {
            close();
            return limited;
        }
        msghdr message{};
        message.msg_iov = parts + first;
        message.msg_iovlen = static_cast<size_t>(count - first);
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which would end the process by default.
        ssize_t sent = ::sendmsg(handle_.load(), &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            // The code is chosen before close(), which may overwrite errno.
            int code =
                sent < 0 && timedOut(errno) ? KYVCODE_E_NETWORK_TIMEOUT : KYVCODE_E_NETWORK_SEND_FAILED;
            close();
            return code;
        }
        advance(parts, count, first, static_cast<size_t>(sent));
    }
    return KYVCODE_S_OKAY;
}

// Returns after the first bytes that arrive, however few, and sets `received` only on success.
// `size` must be above 0, as recv would otherwise return 0 and look like a disconnect; both
// callers ensure this.
int SimpleSocket::receiveSome(char* data, size_t size, size_t& received) {
    for (;;) {
        int limited = limitWait(handle_.load(), KYVCODE_E_NETWORK_RECEIVE_FAILED);
        if (limited != KYVCODE_S_OKAY) {
            close();
            return limited;
        }
        ssize_t count = ::recv(handle_.load(), data, size, 0);
        if (count > 0) {
            received = static_cast<size_t>(count);
            return KYVCODE_S_OKAY;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // A count of 0 means that the peer ended its side or that abortConnection shut the socket
        // down.
        int code = count == 0        ? KYVCODE_E_NETWORK_DISCONNECT
                   : timedOut(errno) ? KYVCODE_E_NETWORK_TIMEOUT
                                     : KYVCODE_E_NETWORK_RECEIVE_FAILED;
        close();
        return code;
    }
}

int SimpleSocket::limitWait(int fd, int failure) const {
    if (deadline_ == kNoDeadline)
        return KYVCODE_S_OKAY;
    // Less than one microsecond left is cut to 0 and counts as passed. Setting it as a limit would
    // have the opposite effect, since zero means an unlimited wait.
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now());
    if (left.count() <= 0)
        return KYVCODE_E_NETWORK_TIMEOUT;
    // With 3 seconds left and a timeout of 10 the wait gets 3 seconds; with a timeout of 2 it gets
    // 2.
    if (info_.timeout > 0)
        left = std::min(left, ownWaitLimit(info_.timeout));
    return setWaitLimit(fd, left) ? KYVCODE_S_OKAY : failure;
}

int SimpleSocket::receiveResponse(char* buffer, std::string* responseHeader, std::string* responseContent) {
    HttpResponseHead head(kMaxContentLength);
    // Cleared before reading, so that after a failure in the head the getters do not show the
    // previous answer.
    status_ = 0;
    statusText_.clear();
    contentLength_ = -1;
    if (responseHeader)
        responseHeader->clear();
    size_t used = 0;
    size_t parsed = 0;
    bool statusRead = false;
    for (;;) {
        // Handles every complete line received so far. A line cut off by the end of a receive
        // stays in the buffer from `parsed` on until the rest arrives.
        while (const char* lineEnd = findLineEnd(buffer + parsed, buffer + used)) {
            const char* line = buffer + parsed;
            int result = statusRead ? head.readField(line, lineEnd) : head.readStatusLine(line, lineEnd);
            if (result == KYVCODE_E_NETWORK_MALFORMED_ANSWER) {
                close();
                return result;
            }
            statusRead = true;
            // The 2 steps over the line's CR and LF.
            parsed = static_cast<size_t>(lineEnd + 2 - buffer);
            if (responseHeader)
                responseHeader->append(line, lineEnd + 2);
            // A result of 2 ends the head; whatever follows it in the buffer is already the start
            // of the body.
            if (result == 2)
                return receiveBody(head, buffer + parsed, used - parsed, buffer, responseContent);
        }
        // A head that outgrows the buffer leaves the rest of the answer unread: the connection is useless.
        if (used == kBufferSize - 1) {
            close();
            return KYVCODE_E_BUFFER_FULL;
        }
        size_t received = 0;
        int result = receiveSome(buffer + used, kBufferSize - 1 - used, received);
        if (result != KYVCODE_S_OKAY)
            return result;
        used += received;
    }
}

int SimpleSocket::receiveBody(const HttpResponseHead& head, const char* buffered, size_t bufferedSize,
                              char* buffer, std::string* responseContent) {
    // Without a length there is no telling where the body ends and the next answer would begin.
    if (head.contentLength() < 0) {
        close();
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    }
    status_ = head.status();
    statusText_ = head.statusText();
    contentLength_ = head.contentLength();
    size_t length = static_cast<size_t>(contentLength_);
    // With a length of 1000 and 150 bytes already buffered, 150 are copied and the loop below
    // receives the other 850.
    size_t done = std::min(bufferedSize, length);
    if (responseContent) {
        try {
            // Sized in full at once, so that the loop can receive straight into the string. After
            // a later failure its size therefore does not tell how much arrived.
            responseContent->resize(length);
        } catch (const std::bad_alloc&) {
            // The unread body would otherwise be taken for the next answer's head.
            close();
            return KYVCODE_E_OUT_OF_MEMORY;
        }
        std::memcpy(responseContent->data(), buffered, done);
    }
    while (done < length) {
        // A body nobody asked for is still read, piece by piece into the buffer, so that the
        // connection can serve the next request.
        char* target = responseContent ? responseContent->data() + done : buffer;
        size_t wanted = responseContent ? length - done : std::min(length - done, kBufferSize - 1);
        size_t received = 0;
        int result = receiveSome(target, wanted, received);
        if (result != KYVCODE_S_OKAY)
            return result;
        done += received;
    }
    // Bytes beyond the announced body, or a peer that announced its close, leave nothing to reuse.
    if (bufferedSize > length || head.closesConnection())
        close();
    return KYVCODE_S_OKAY;
}

} // namespace Quor
