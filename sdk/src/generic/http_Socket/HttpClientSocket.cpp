/*
 * Receives HTTP responses for an owner that may wait on another thread. The parser's hooks come in
 * order: the status is stored, then the headers, then a content buffer is prepared and filled
 * until the announced length is reached. CompleteContent() then sets the completion flag and
 * signals the owner, while OnRemoved() completes a response that was cut short or had no length.
 * Head and body are also raised as events to the upper handler, and multipart content goes there
 * without being stored. The texts, the buffer settings and the completion flag are guarded by
 * SocketMutex().
 */
#include "HttpClientSocket.h"

#include <strings.h>

#include <cstring>
#include <mutex>
#include <new>

#include "SocketHandler.h"

namespace Quor {

namespace {

bool sameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

} // namespace

HttpClientSocket::HttpClientSocket(SocketHandler& handler, const std::string& url) : HTTPSocket(handler) {
    ParseUrl(url);
}

void HttpClientSocket::ParseUrl(const std::string& url) {
    size_t slash = url.find('/');
    protocol_ = url.substr(0, slash);
    if (protocol_ == "https:") {
        LogError("url_this", -1, "SSL not available", SocketHandlerLog::LOG_LEVEL_WARNING);
        // Only a default: a port written in the url replaces it below.
        port_ = 443;
    }
    std::string rest = slash == std::string::npos ? std::string() : url.substr(slash + 1);
    if (rest.compare(0, 1, "/") == 0)
        rest.erase(0, 1);
    size_t pathStart = rest.find('/');
    host_ = rest.substr(0, pathStart);
    std::string path = "/" + (pathStart == std::string::npos ? std::string() : rest.substr(pathStart + 1));
    if (size_t colon = host_.find(':'); colon != std::string::npos) {
        port_ = static_cast<uint16_t>(std::strtoul(host_.c_str() + colon + 1, nullptr, 10));
        host_.erase(colon);
    }
    SetUrl(path);
}

void HttpClientSocket::SetContentBuffer(char* buffer, size_t size) {
    std::lock_guard lock(SocketMutex());
    ownBuffer_.reset();
    content_ = buffer;
    capacity_ = size;
    // The whole buffer may be filled with content, so a body of exactly this size gets no
    // terminating zero.
    storeLimit_ = size;
    callerBuffer_ = true;
}

bool HttpClientSocket::IsResponseComplete() {
    std::lock_guard lock(SocketMutex());
    return responseComplete_;
}

void HttpClientSocket::ClearResponseComplete() {
    std::lock_guard lock(SocketMutex());
    // A new response doesn't clear this flag by itself, so an owner that reuses the socket must do
    // it before the next request.
    responseComplete_ = false;
}

std::string HttpClientSocket::GetStatus() {
    std::lock_guard lock(SocketMutex());
    return status_;
}

std::string HttpClientSocket::GetStatusText() {
    std::lock_guard lock(SocketMutex());
    return statusText_;
}

std::string HttpClientSocket::GetStatusLine() {
    std::lock_guard lock(SocketMutex());
    return statusLine_;
}

std::string HttpClientSocket::GetContentType() {
    std::lock_guard lock(SocketMutex());
    return contentType_;
}

std::string HttpClientSocket::GetServer() {
    std::lock_guard lock(SocketMutex());
    return server_;
}

void HttpClientSocket::RaiseEvent(int32_t event, void* data, int32_t size) {
    if (ChainHandler* upper = upperHandler())
        upper->upHandler(event, data, size);
}

void HttpClientSocket::OnFirst() {
    if (!IsResponse()) {
        LogError("OnFirst", -1, "Response expected but not received - aborting",
                 SocketHandlerLog::LOG_LEVEL_FATAL);
        SetCloseAndDelete();
    }
    std::lock_guard lock(SocketMutex());
    status_ = ParsedStatus();
    statusText_ = ParsedStatusText();
    statusLine_ = ParsedVersion() + " " + status_ + " " + statusText_ + "\r\n";
    // What a new response does not announce must not be taken from the last one.
    contentType_.clear();
    contentLength_ = 0;
}

void HttpClientSocket::OnHeader(const std::string& name, const std::string& value) {
    if (sameName(name, "content-length")) {
        int64_t length = ParseContentLength(value);
        // A refused length counts as 0 here; the base class closes the connection for it.
        contentLength_ = length < 0 ? 0 : static_cast<int32_t>(length);
    } else if (sameName(name, "content-type")) {
        {
            std::lock_guard lock(SocketMutex());
            contentType_ = value;
        }
        // A search rather than a comparison, because the value usually carries a boundary
        // parameter as well.
        if (value.find("multipart/x-mixed-replace") != std::string::npos)
            SetMultipart(true);
    } else if (sameName(name, "Server")) {
        std::lock_guard lock(SocketMutex());
        server_ = value;
    }
}

void HttpClientSocket::PrepareContentBuffer() {
    std::lock_guard lock(SocketMutex());
    if (callerBuffer_)
        return;
    size_t limit = std::min(static_cast<size_t>(contentLength_), kOwnBufferLimit);
    // One byte more than the limit leaves room for the terminating zero. If the allocation fails,
    // the store limit becomes 0 and OnData() copies nothing.
    ownBuffer_.reset(new (std::nothrow) char[limit + 1]);
    content_ = ownBuffer_.get();
    capacity_ = ownBuffer_ ? limit + 1 : 0;
    storeLimit_ = ownBuffer_ ? limit : 0;
    if (content_ != nullptr)
        content_[0] = '\0';
}

void HttpClientSocket::OnHeadComplete() {
    PrepareContentBuffer();
    bytesReceived_ = 0;
    // The data pointer carries the content length itself, not an address: a receiver must cast it
    // back and not dereference it.
    if (!CloseAndDelete())
        RaiseEvent(kEventHeadComplete, reinterpret_cast<void*>(static_cast<intptr_t>(contentLength_)), 0);
}

void HttpClientSocket::CompleteContent() {
    {
        std::lock_guard lock(SocketMutex());
        // The zero is written only where space is left: 100 bytes in a caller's buffer of 100 stay
        // unterminated.
        if (content_ != nullptr && static_cast<size_t>(bytesReceived_) < capacity_)
            content_[bytesReceived_] = '\0';
        responseComplete_ = true;
        SignalSocketLocked();
    }
    // Called after the lock is released, so the hook can take SocketMutex() itself.
    OnContentComplete();
}

void HttpClientSocket::OnData(const char* bytes, size_t n) {
    if (!IsMultipart() && bytes != nullptr && n > 0) {
        // A piece is stored whole or not at all: with a limit of 100 and 90 received, a piece of
        // 20 is dropped.
        if (static_cast<size_t>(bytesReceived_) + n <= storeLimit_)
            std::memcpy(content_ + bytesReceived_, bytes, n);
        else
            LogError("OnData", -1, "content buffer overflow", SocketHandlerLog::LOG_LEVEL_ERROR);
        // Dropped bytes are counted too, so the announced length is still reached and the response
        // completes.
        bytesReceived_ += static_cast<int64_t>(n);
        if (contentLength_ != 0 && bytesReceived_ == contentLength_)
            CompleteContent();
    }
    // Raised for multipart bytes and for the empty call of paused reading too, so a receiver must
    // accept a null pointer with size 0.
    if (!CloseAndDelete())
        RaiseEvent(kEventContent, const_cast<char*>(bytes), static_cast<int32_t>(n));
}

void HttpClientSocket::OnRemoved() {
    // A response already marked complete gets no second OnContentComplete() call.
    if (!IsResponseComplete()) {
        {
            std::lock_guard lock(SocketMutex());
            responseComplete_ = true;
        }
        OnContentComplete();
    }
}

} // namespace Quor
