#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "TcpSocket.h"
#include "Utility.h"

namespace Quor {

// HTTP/1.1 over a TCP socket: parses the first line, the head lines and the body (by length, by
// chunks, or as it comes), and writes requests from its request texts and header map.
//
// The parse runs on the handler's thread. Reset() may be called from the owner's thread before a
// request: it clears the head at once and lets the handler's thread reset the parse before it
// reads the answer, so that the two threads never share the parse state.
class HTTPSocket : public TcpSocket {
public:
    static constexpr int kHeaderLimit = 200;
    // A head longer than this closes the connection, whatever its number of lines.
    static constexpr size_t kHeadLimit = 2 * 1024 * 1024;

    explicit HTTPSocket(SocketHandler& handler);

    // Starts a new exchange: the next line read is a first line, in line mode.
    void Reset();

    // The request to send; the owner's thread only.
    void SetMethod(const std::string& method) { method_ = method; }
    void SetUrl(const std::string& url) { url_ = url; }
    void SetHttpVersion(const std::string& version) { httpVersion_ = version; }
    const std::string& GetUrl() const { return url_; }
    // Stores a header to send, replacing one whose name matches without regard to case.
    void SetRequestHeader(const std::string& name, const std::string& value);
    // Request line, header lines in name order, blank line and `body`, in one send.
    void SendRequest(const std::string& body = std::string());

    // The response: multipart responses are passed on without being stored or counted.
    bool IsMultipart() const { return multipart_.load(); }
    void SetMultipart(bool flag) { multipart_.store(flag); }

    void OnRead() override;
    void OnLine(const std::string& line) override;

protected:
    virtual void OnFirst() {}
    virtual void OnHeader(const std::string& name, const std::string& value);
    virtual void OnHeadComplete() {}
    // Body bytes; no bytes (null, 0) while reading is paused.
    virtual void OnData(const char* bytes, size_t n);
    virtual void OnBodyComplete() {}
    void OnRawBytes(const char* bytes, size_t n) override;

    bool IsResponse() const { return isResponse_; }
    const std::string& ParsedVersion() const { return parsedVersion_; }
    const std::string& ParsedStatus() const { return statusCode_; }
    const std::string& ParsedStatusText() const { return statusText_; }
    // With SocketMutex() held.
    bool HeadCompleteLocked() const { return headComplete_; }
    const std::string& RawHeadLocked() const { return rawHead_; }
    // A Content-Length value, or -1 when it is not a length we take.
    static int64_t ParseContentLength(const std::string& value);

private:
    using HeaderMap = std::map<std::string, std::string, decltype(&caseInsensitiveLess)>;

    void ApplyReset();
    void ParseFirstLine(const std::string& line);
    void EndOfHead();
    void ParseHeaderLine(const std::string& line);
    void CountHeader();
    void ChunkedBytes(const char* bytes, size_t n);
    bool CollectChunkLine(char c);
    void EndOfChunkedBody(const char* rest, size_t n);
    void RestartLineMode();

    // Request side (owner's thread).
    std::string method_;
    std::string url_;
    std::string httpVersion_ = "HTTP/1.0";
    HeaderMap requestHeaders_{&caseInsensitiveLess};

    // Parse side (handler's thread).
    std::atomic<bool> resetPending_{false};
    std::string parsedVersion_;
    std::string statusCode_;
    std::string statusText_;
    bool isRequest_ = false;
    bool isResponse_ = false;
    bool http11_ = false;
    bool keepAlive_ = false;
    int64_t contentRemaining_ = 0;
    bool chunked_ = false;
    int chunkState_ = 0;
    int64_t chunkRemaining_ = 0;
    std::string chunkLine_;
    int headerCount_ = 0;
    bool firstLineExpected_ = true;
    bool inHead_ = true;
    std::atomic<bool> multipart_{false};

    // Under SocketMutex(): what an owner waiting for the answer reads.
    bool headComplete_ = false;
    std::string rawHead_;
};

} // namespace Quor
