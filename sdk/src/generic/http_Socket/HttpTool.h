#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "DeviceInfo.h"
#include "HttpResponseHead.h"

namespace Quor {

// The connection of a live-preview stream: a non-blocking HTTP/1.1 client over one TCP socket with fixed
// request and receive buffers. It owns no thread and never waits: its SockHandler decides when it reads and
// writes, and every response head, run of body bytes and response end goes to its Handler.
class HttpTool {
public:
    static constexpr int kBufferSize = 4096;
    // A request or a run of received bytes leaves the last byte of its buffer for a NUL.
    static constexpr int kMaxRequestLength = kBufferSize - 1;
    // A multipart stream is read in reads of up to this many bytes, so that a frame takes one or two reads
    // and readiness waits instead of one per 4 KB; the handler still gets runs of at most
    // kMaxRequestLength bytes.
    static constexpr int kStreamReadSize = 64 * 1024;
    // Seconds that requestAgain waits after the handler's base time.
    static constexpr int64_t kRequestAgainDelaySeconds = 3;

    // What a connection hands to its owner. Every call is made with the connection mutex held.
    //
    // The request-length slot doubles as the answer of content and end events: it is 0 before the call;
    // afterwards 0 keeps reading, -1 ends a multipart stream, and a positive value is the length of a new
    // request the handler has written into the request buffer (at most kMaxRequestLength bytes).
    class Handler {
    public:
        virtual ~Handler() = default;
        // `event` is a KyvCode: 4000019 connected, 4000018 request again, 4000014 head (size = status),
        // 4000015 content, 4000016 end of a plain response (size = content length). Pointers that an event
        // does not carry are null; a piece of a plain body that does not complete it comes without them.
        virtual int onHttpEvent(int event, const char* data, int size, char* requestBuffer,
                                int* requestLength, int64_t* requestTime) = 0;
    };

    explicit HttpTool(const DeviceInfo& record);
    ~HttpTool();
    HttpTool(const HttpTool&) = delete;
    HttpTool& operator=(const HttpTool&) = delete;

    // Blocking connect on the caller's thread (bounded by the record's time-out), then non-blocking mode.
    // 1, 4000001, 4000002 or 4000005.
    int connect();
    void close();
    // 1, or 1006 when the request does not fit.
    int buildRequest(const char* method, const char* url, const std::string& body);
    // The write step: 1 sent, 3 more to send, 4000019 just connected, 4000011 no first request, 4000005
    // socket state unreadable, 4000008 connection lost, 4000007 timed out.
    int onSend();
    // The read step: 1 write next, 3 or 4000016 keep reading, 4004001 nothing there, 4000007 timed out,
    // 4000008 disconnected or unusable.
    int onReceive();
    // 4004001 until kRequestAgainDelaySeconds after the base time, then event 4000018 and 1.
    int requestAgain();
    // Seconds since 1970 from which requestAgain raises its event.
    int64_t requestAgainTime() const { return requestAgainBaseTime_ + kRequestAgainDelaySeconds; }

    void setHandler(Handler* handler);

    int socket() const { return socket_.load(); }

    bool closeFlag() const { return closeFlag_.load(); }
    void setCloseFlag() { closeFlag_.store(true); }
    bool requestAgainFlag() const { return requestAgainFlag_.load(); }
    void setRequestAgainFlag(bool on) { requestAgainFlag_.store(on); }
    bool reconnectFlag() const { return reconnectFlag_.load(); }
    void setReconnectFlag(bool on) { reconnectFlag_.store(on); }
    // Asked by the handler about a reply it cannot follow: the read step then reports the connection lost, so
    // that it is closed and made again after the reconnect delay, like one the recorder dropped.
    void requestReconnect() { reconnectRequested_.store(true); }
    // Seconds since 1970 of the last close; 0 before any.
    int64_t closeTime() const { return closeTime_.load(); }

    int32_t statusCode() const { return head_.status(); }
    const std::string& statusText() const { return head_.statusText(); }

private:
    int parseResponse();
    int streamMultipart();
    int continueBody();
    int readStatusLine();
    int readHead();
    int endHead();
    int endMultipartHead();
    int endPlainHead();
    // Hands bytes of a plain body over; with the request slots when they complete the body.
    void deliverBody(const char* data, int size, bool last);
    int finishPlainBody();
    // Calls the handler under the connection mutex; false when there is none.
    bool raise(int event, const char* data, int size, char* requestBuffer, int* requestLength,
               int64_t* requestTime);
    // The handler's answer after a content or end event: 0, -1, or a new request's length.
    int takeAnswer();
    // The unparsed bytes move to the buffer start; false when the buffer is full of them.
    bool compactReceiveBuffer();
    void resetReceiveBuffer();
    int unparsedSize() const { return static_cast<int>(writePosition_ - parsePosition_); }
    // Where the next read may write up to.
    const char* receiveLimit() const;

    const DeviceInfo record_;
    HttpResponseHead head_;
    std::atomic<int> socket_{-1};
    Handler* handler_ = nullptr;
    std::mutex mutex_;

    char requestBuffer_[kBufferSize] = {};
    int requestLength_ = 0;
    int sendPosition_ = 0;

    // Heads and plain bodies use its first kBufferSize bytes only.
    char receiveBuffer_[kStreamReadSize + 1] = {};
    char* writePosition_ = receiveBuffer_;
    char* parsePosition_ = receiveBuffer_;
    // -1 while a head is read, 0 between responses, else the body bytes still expected.
    int bodyRemaining_ = 0;
    int contentLength_ = 0;
    std::string boundary_;

    bool connected_ = false;
    std::atomic<bool> reconnectFlag_{false};
    std::atomic<bool> reconnectRequested_{false};
    std::atomic<bool> closeFlag_{false};
    std::atomic<bool> requestAgainFlag_{false};
    int64_t requestAgainBaseTime_ = 0;
    std::atomic<int64_t> closeTime_{0};
};

} // namespace Quor
