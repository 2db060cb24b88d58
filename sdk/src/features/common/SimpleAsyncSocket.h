#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "AsyncAnswerReader.h"
#include "CompletionSocket.h"
#include "DeviceInfo.h"

namespace platform {
class OneShotTimer;
}

namespace Quor {

class Service;

// HTTP client for answers that take long or never end (the notify stream, list fetches, downloads). It
// connects synchronously, then sends a request and receives the answer with overlapped I/O whose completions
// run on the completion threads, parses the answer as it arrives (plain answers with a length, and
// multipart/x-mixed-replace streams) and hands it to the request's handler as events. Every send and receive
// has its own time-out of `timeout` seconds. One request at a time: the owner (the device's socket pool, or
// the notify channel) starts the next one only after the handler has seen the end or a failure.
class SimpleAsyncSocket {
public:
    // Receives the events of one request, on a completion thread (on the caller's thread when the request
    // cannot even be started):
    //   4000014 head arrived: data null, code = HTTP status (with a zero "Content-Length" this is the
    //           answer's only event)
    //   4000015 content: data = a body piece or one whole multipart part, NUL-terminated, valid during the
    //           call only; code = its size
    //   4000016 end: data null, code = the answer's content length, 0 when a multipart stream ended
    //   4000017 failure: data null, code = 4000007 time-out, 4000008 closed by the recorder (or by close()),
    //           4000009 send failure, 4000010 receive failure, 4000011 malformed answer, 1006 buffer full or
    //           head too long, 1005 out of memory; the socket is closed by then.
    // After the end or the failure the handler may hand the socket on (or delete itself); it must not
    // destroy the socket.
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual int upHandler(int32_t event, void* data, int32_t code) = 0;
    };

    static constexpr size_t kBufferSize = AsyncAnswerReader::kBufferSize;
    // The most a content event carries.
    static constexpr size_t kDataCapacity = AsyncAnswerReader::kDataCapacity;

    // Log lines are written for `logOwner` (may be null).
    explicit SimpleAsyncSocket(const Service* logOwner = nullptr);
    // Closes the socket and returns only after every outstanding completion (and its handler call) has run.
    ~SimpleAsyncSocket();
    SimpleAsyncSocket(const SimpleAsyncSocket&) = delete;
    SimpleAsyncSocket& operator=(const SimpleAsyncSocket&) = delete;

    // Copies `info` and connects to its ip and port. 1, 4000001 when already open, 4000002, or 4000005.
    int connect(const DeviceInfo& info);
    // Starts the request; its outcome arrives through `handler` (may be null).
    void doHttpRequest(Handler* handler, const std::string& method, const std::string& url,
                       const std::string& content);
    // The same with "Range: <offset>-", for resumed downloads.
    void doHttpRequestEx(Handler* handler, const std::string& method, const std::string& url,
                         const std::string& content, uint64_t offset);
    // Takes a newer record (credential) for the following requests; the connection stays as it is.
    void updateInfo(const DeviceInfo& info) { info_ = info; }

    // Closes the handle from any thread; an outstanding operation then completes with a failure.
    void close();
    // The socket pool's name for close().
    void abortConnection() { close(); }
    bool isOpen() const;

    // Of the answer being read, for the handler: status line, "Range" head line, and the content length
    // of the answer or of the current multipart part (-1 until read).
    int32_t getStatus() const { return reader_.head().status(); }
    const std::string& getStatusText() const { return reader_.head().statusText(); }
    bool hasRange() const { return reader_.head().hasRange(); }
    int64_t getContentLength() const { return reader_.contentLength(); }

private:
    struct Operation;

    int init();
    void sendRequest(const char* headEnd, const std::string& content);
    void startReceive(Operation* operation);
    static int32_t receiveStartFailure(int error, const Operation& operation);
    std::unique_ptr<platform::OneShotTimer> armTimer(Operation* operation);
    void onCompletion(int error, size_t bytes, Operation* operation);
    void onRequestSent(int error, Operation* operation);
    void onReceived(int error, size_t bytes, Operation* operation);
    void fail(int32_t code);
    void notify(int32_t event, void* data, int32_t code);
    void raiseOutstanding();
    void lowerOutstanding();

    const Service* logOwner_;
    int32_t outstanding_ = 1;
    std::mutex outstandingMutex_;
    std::condition_variable outstandingDone_;
    // The request head is written here; the tail byte holds a terminating zero.
    char requestHead_[kBufferSize];
    char* const requestHeadTail_ = requestHead_ + kBufferSize - 1;
    AsyncAnswerReader reader_;
    Handler* handler_ = nullptr;
    // The caller's body may be gone before the send completes.
    std::string requestBody_;
    DeviceInfo info_;
    platform::CompletionSocket socket_;
};

} // namespace Quor
