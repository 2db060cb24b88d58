#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ChainHandler.h"
#include "HTTPSocket.h"

namespace Quor {

// An HTTP client over HTTPSocket that collects the response content into a buffer and hands the
// head and every piece of content up its chain (ChainHandler::upHandler of the upper link).
class HttpClientSocket : public HTTPSocket, public ChainHandler {
public:
    // Events to the upper link.
    static constexpr int32_t kEventHeadComplete = 0; // data: the content length (as an integer), size 0
    static constexpr int32_t kEventContent = 1; // data: the bytes, size: their number (null, 0 while paused)
    // The connection's own buffer holds at most this much; longer content still travels up.
    static constexpr size_t kOwnBufferLimit = 16 * 1024 * 1024;

    // `url`: "http://host[:port][/path]".
    HttpClientSocket(SocketHandler& handler, const std::string& url);

    // From now on content goes into the caller's buffer, which is never freed here.
    void SetContentBuffer(char* buffer, size_t size);
    // The content of the last response, NUL-terminated when it fit; valid until the next head.
    const char* GetContent() const { return content_; }
    int32_t GetContentLength() const { return contentLength_; }
    int64_t GetBytesReceived() const { return bytesReceived_; }
    bool IsResponseComplete();
    void ClearResponseComplete();

    // Of the last response.
    std::string GetStatus();
    std::string GetStatusText();
    std::string GetStatusLine();
    std::string GetContentType();
    std::string GetServer();

    const std::string& GetHost() const { return host_; }
    uint16_t GetPort() const { return port_; }

    void OnRemoved() override;

protected:
    void OnFirst() override;
    void OnHeader(const std::string& name, const std::string& value) override;
    void OnHeadComplete() override;
    void OnData(const char* bytes, size_t n) override;
    virtual void OnContentComplete() {}
    // Hands an event to the upper link, when there is one.
    void RaiseEvent(int32_t event, void* data, int32_t size);

private:
    void ParseUrl(const std::string& url);
    void PrepareContentBuffer();
    void CompleteContent();

    std::string protocol_;
    std::string host_;
    uint16_t port_ = 80;

    // The handler's thread writes these; the owner reads them under SocketMutex().
    std::string statusLine_;
    std::string status_;
    std::string statusText_;
    std::string contentType_;
    std::string server_;
    bool responseComplete_ = false;

    std::unique_ptr<char[]> ownBuffer_;
    char* content_ = nullptr;
    size_t capacity_ = 0;
    size_t storeLimit_ = 0;
    bool callerBuffer_ = false;
    int32_t contentLength_ = 0;
    int64_t bytesReceived_ = 0;
};

} // namespace Quor
