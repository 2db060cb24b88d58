#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "DeviceInfo.h"

struct iovec;

namespace Quor {

class HttpResponseHead;
class Service;

// Blocking HTTP client: sends one request and reads the whole answer before returning. The connection stays
// open between requests; every failure closes it. Used by one thread at a time, except abortConnection.
class SimpleSocket {
public:
    using Clock = std::chrono::steady_clock;
    // Without a deadline each wait is bounded by the record's timeout alone.
    static constexpr Clock::time_point kNoDeadline = Clock::time_point::max();

    // The request head, and each receive, must fit in this buffer less its terminating byte.
    static constexpr size_t kBufferSize = 512;
    // Replies are XML or small texts: a longer announced body is refused rather than allocated.
    static constexpr int64_t kMaxContentLength = 64 * 1024 * 1024;

    // Log lines are written for `logOwner` (may be null).
    explicit SimpleSocket(const Service* logOwner = nullptr);
    ~SimpleSocket();
    SimpleSocket(const SimpleSocket&) = delete;
    SimpleSocket& operator=(const SimpleSocket&) = delete;

    // Copies `info` and connects to its ip and port, with its timeout on connect, send and receive; a
    // deadline also bounds the connect.
    int connect(const DeviceInfo& info, Clock::time_point deadline = kNoDeadline);
    // 1 for any complete answer (see getStatus), or a network code. `responseHeader` receives the status
    // line and head lines, `responseContent` the body; both optional. With a deadline the whole exchange
    // ends by then: 4000007 and a closed connection when the answer is not complete in time. The record's
    // timeout applies to the waits of later requests again.
    int doHttpRequest(const std::string& method, const std::string& url, const std::string& content,
                      std::string* responseHeader, std::string* responseContent,
                      Clock::time_point deadline = kNoDeadline);
    // Sends the bytes whole on the open connection: 1, 4000007 on a time-out, 4000009 on another failure.
    int sendAll(const void* data, size_t size);
    // Takes a newer record (credential) for the following requests; the connection stays as it is.
    void updateInfo(const DeviceInfo& info) { info_ = info; }
    void close();
    // Safe from any thread: a call blocked on the connection returns with a network code, and the socket
    // counts as closed from now on.
    void abortConnection();
    bool isOpen() const { return handle_.load() >= 0 && !aborted_.load(); }

    int32_t getStatus() const { return status_; }
    const std::string& getStatusText() const { return statusText_; }
    int64_t getContentLength() const { return contentLength_; }

private:
    int openConnection(Clock::time_point deadline);
    int exchange(const std::string& method, const std::string& url, const std::string& content,
                 std::string* responseHeader, std::string* responseContent);
    // Before each wait: 1, 4000007 once the deadline has passed, or `failure` when the limit cannot be set.
    int limitWait(int fd, int failure) const;
    int sendHttpRequest(char* buffer, const std::string& method, const std::string& url,
                        const std::string& content);
    int sendAll(iovec* parts, int count);
    int receiveSome(char* data, size_t size, size_t& received);
    int receiveResponse(char* buffer, std::string* responseHeader, std::string* responseContent);
    int receiveBody(const HttpResponseHead& head, const char* buffered, size_t bufferedSize, char* buffer,
                    std::string* responseContent);

    const Service* logOwner_;
    std::atomic<int> handle_{-1};
    std::atomic<bool> aborted_{false};
    // Orders close against abortConnection, so that a shutdown never meets a reused descriptor.
    std::mutex handleMutex_;
    DeviceInfo info_;
    // The deadline of the request in progress.
    Clock::time_point deadline_ = kNoDeadline;
    int64_t contentLength_ = -1;
    int32_t status_ = 0;
    std::string statusText_;
};

} // namespace Quor
