/*
 * Sends HTTP requests, including multipart file uploads, from an owner's thread over a socket that
 * the handler's receive thread drives. The constructor starts connecting, sendHttpRequest waits
 * for the connection and sends, and waitForResponse fetches the response head in synchronous mode.
 * OwnerCall counts the threads inside a request call, and the destructor waits for that count to
 * reach 0. OnRemoved also waits, for a limited time, on connectionSem_, which is posted as a
 * request finishes or fails. A connection or head that does not come in time ends in failRequest.
 */
#include "HttpConnection.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "ConsoleTrace.h"
#include "Exception.h"
#include "HttpProtocol.h"
#include "Ipv4Address.h"
#include "SdkLog.h"
#include "Utility.h"

namespace Quor {

namespace {

constexpr size_t kUploadBlockSize = 4096;

// A name that goes between double quotes in a part head must not end the quotes or the line.
bool fitsQuotedField(const std::string& text) {
    return text.find_first_of("\"\r\n") == std::string::npos;
}

} // namespace

HttpConnection::HttpConnection(SocketHandler& handler, const std::string& host, uint16_t port,
                               int32_t timeoutSeconds)
    : HttpClientSocket(handler, "http://" + host + ":" + std::to_string(port)), timeout_(timeoutSeconds) {
    connect();
}

HttpConnection::~HttpConnection() {
    // The order matters: owner threads still use the members, so they must leave before anything
    // is taken down. The upper link hears of the end last, after the connection has left its
    // handler.
    waitForOwnerCalls();
    DetachFromHandler();
    if (upperHandler() != nullptr)
        RaiseEvent(kEventDestroyed, nullptr, 0);
    else
        ConsoleTrace::print("Connection<%08X> pass by uphandler(0)\n", traceId(this));
    ConsoleTrace::print("[[[[[ DELETE Connection<%08X> ]]]]]\n", traceId(this));
}

HttpConnection::OwnerCall::OwnerCall(HttpConnection& connection) : connection_(connection) {
    std::lock_guard lock(connection_.callMutex_);
    ++connection_.ownerCalls_;
}

HttpConnection::OwnerCall::~OwnerCall() {
    // Notified under the lock: the waiter may destroy the connection as soon as it sees 0.
    std::lock_guard lock(connection_.callMutex_);
    --connection_.ownerCalls_;
    connection_.callsEnded_.notify_all();
}

void HttpConnection::waitForOwnerCalls() {
    std::unique_lock lock(callMutex_);
    callsEnded_.wait(lock, [this] { return ownerCalls_ == 0; });
}

// No failure leaves here as an exception from the address or Open: the connection is marked for
// closing instead, so the object exists and its first request reports the problem. A time-out of 0
// means no socket timer.
void HttpConnection::connect() {
    Ipv4Address remote(GetHost(), GetPort());
    if (!remote.IsValid()) {
        SetCloseAndDelete();
    } else {
        try {
            Open(remote, Ipv4Address());
        } catch (const Exception& failure) {
            SDK_LOG(3, nullptr, "%s", failure.text());
            SetCloseAndDelete();
        }
    }
    if (timeout_ != 0)
        SetTimer(timeout_);
    else
        ClearTimer();
}

// The text is stored unchecked and the result is 1 in every case. A text that equals neither
// constant skips the asynchronous refusals as well as the synchronous wait in OnRemoved.
int HttpConnection::setMode(const std::string& mode) {
    std::lock_guard lock(modeMutex_);
    mode_ = mode;
    return 1;
}

std::string HttpConnection::mode() {
    std::lock_guard lock(modeMutex_);
    return mode_;
}

bool HttpConnection::isMode(const char* mode) {
    std::lock_guard lock(modeMutex_);
    return mode_ == mode;
}

void HttpConnection::setAuthorization(const std::string& credential) {
    // The credential is appended as it stands, so it must already be the Base64 form that Basic
    // authentication expects. An empty one still leaves "Basic " here, and the header is still
    // sent.
    authorization_ = "Basic " + credential;
}

// doMultipartUpload only reads boundary_, so this has to run before the first upload; the value
// stays until the next call.
std::string HttpConnection::generateBoundary() {
    boundary_ = generateMultipartBoundary();
    return boundary_;
}

std::chrono::seconds HttpConnection::removalWaitLimit() const {
    // At least one second, even without a time-out: 0 gives 1 s, 30 gives 30 s.
    return std::chrono::seconds(std::max(timeout_, 1));
}

bool HttpConnection::waitForConnection() {
    SDK_LOG(1, nullptr, "setSocketMutexLock Enter");
    std::unique_lock lock(SocketMutex());
    SDK_LOG(1, nullptr, "setSocketCondTimeWait Enter");
    WaitForMoment(lock, std::chrono::seconds(timeout_), [this] { return IsConnected(); });
    SDK_LOG(1, nullptr, "setSocketCondTimeWait Exit");
    // The wait can also end by time-out, so the answer is read again, still under the socket
    // mutex.
    bool connected = IsConnected();
    SDK_LOG(1, nullptr, "setSocketMutexLock End");
    return connected;
}

// Callers hold an OwnerCall, so the destructor cannot finish while they still use the object. The
// removal flag is set before the close request, to be in place when the handler acts on it. The
// post spares OnRemoved its full wait.
void HttpConnection::failRequest() {
    SetDestroyOnRemoval(true);
    SetCloseAndDelete();
    connectionSem_.post();
}

void HttpConnection::setCommonHeaders(const std::string& method, const std::string& version,
                                      const std::string& url) {
    SetMethod(method);
    SetUrl(url);
    SetHttpVersion(version);
    if (method == "POST") {
        SetRequestHeader("User-Agent", "QuorRemote/1.0 Protocol/1.0");
        SetRequestHeader("Date", httpDateText());
        SetRequestHeader("Host", GetHost());
    }
    if (!authorization_.empty())
        SetRequestHeader("Authorization", authorization_);
}

bool HttpConnection::sendHttpRequest(const std::string& method, const std::string& version,
                                     const std::string& url, const std::string& body) {
    OwnerCall call(*this);
    SDK_LOG(1, nullptr, "HttpConnection::sendHttpRequest Enter");
    // Without an upper link nobody could receive an asynchronous answer, so nothing is sent.
    if (upperHandler() == nullptr && isMode(kModeAsynchronous))
        return false;
    Reset();
    // The old response state is cleared before sending, because the new answer may arrive as soon
    // as the request is out.
    ClearResponseComplete();
    SDK_LOG(1, nullptr, "requestUrl = %s", url.c_str());
    if (upload_ && method == "POST") {
        SDK_LOG(1, nullptr, "doMultipartUpload");
        return doMultipartUpload(method, version, url);
    }
    SDK_LOG(1, nullptr, "Non doMultipartUpload");
    if (!waitForConnection()) {
        SDK_LOG(3, nullptr, "send error : %s", url.c_str());
        ConsoleTrace::print("send error : %s\n", url.c_str());
        failRequest();
        return false;
    }
    setCommonHeaders(method, version, url);
    SetRequestHeader("Content-Type", "text/xml; charset=utf-8");
    bool post = method == "POST";
    if (post) {
        // The 2 counts the line end appended to the body below: a body of 100 bytes is announced
        // as 102. For other methods the body is ignored.
        SetRequestHeader("Content-Length", std::to_string(body.size() + 2));
        SetRequestHeader("Connection", "Keep-Alive");
        SetRequestHeader("Cache-Control", "no-cache");
    }
    SDK_LOG(1, nullptr, "SendRequest Enter");
    SendRequest(post ? body + "\r\n" : std::string());
    SDK_LOG(1, nullptr, "SendRequest End");
    connectionSem_.post();
    return true;
}

bool HttpConnection::doMultipartUpload(const std::string& method, const std::string& version,
                                       const std::string& url) {
    if (!fitsQuotedField(uploadFileName_) || !fitsQuotedField(formFieldName_)) {
        connectionSem_.post();
        return false;
    }
    std::string path = uploadFolder_ + "/" + uploadFileName_;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        connectionSem_.post();
        return false;
    }
    struct stat status {};
    // Measured on the open file, so the size belongs to the very file that is read. If that fails,
    // the part is announced and sent as empty.
    int64_t size = ::fstat(fileno(file), &status) == 0 ? static_cast<int64_t>(status.st_size) : 0;
    std::string partHead =
        "Content-Disposition: form-data; name=\"" + formFieldName_ + "\"; filename=\"" + uploadFileName_ +
        "\"\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(size) + "\r\n";
    std::string opening = "--" + boundary_ + "\r\n";
    std::string closing = "--" + boundary_ + "--\r\n";
    // Must equal the bytes sent after the request head. One 2 is the blank line after the part
    // head, the other the line end before the closing delimiter. With a boundary of 10 characters,
    // opening is 14 bytes and closing 16.
    int64_t length = static_cast<int64_t>(opening.size() + partHead.size() + 2 + 2 + closing.size()) + size;
    if (!waitForConnection()) {
        std::fclose(file);
        failRequest();
        return false;
    }
    setCommonHeaders(method, version, url);
    SetRequestHeader("Content-Type", "multipart/form-data; boundary=" + boundary_);
    SetRequestHeader("Content-Length", std::to_string(length));
    SetRequestHeader("Connection", "Keep-Alive");
    SetRequestHeader("Cache-Control", "no-cache");
    SendRequest();
    Send(opening + partHead + "\r\n");
    bool sent = sendFile(file, size);
    std::fclose(file);
    // After a failed sendFile the connection is already marked for closing, so the unfinished body
    // is not closed off.
    if (sent)
        Send("\r\n" + closing);
    connectionSem_.post();
    return sent;
}

// The file in blocks; before each full block a close request stops the upload (event 8).
bool HttpConnection::sendFile(FILE* file, int64_t size) {
    char block[kUploadBlockSize];
    int64_t left = size;
    while (left > 0) {
        // A file of 10000 bytes goes as 4096, 4096 and 1808, with the close check before the first
        // two. Exactly 4096 left counts as the last block and is sent without the check.
        bool full = left > static_cast<int64_t>(kUploadBlockSize);
        if (full && upperHandler() != nullptr && CloseAndDelete()) {
            RaiseEvent(kEventUploadStopped, nullptr, 0);
            return false;
        }
        size_t want = full ? kUploadBlockSize : static_cast<size_t>(left);
        if (std::fread(block, 1, want, file) != want) {
            // The file shrank while being sent: the announced length can no longer be met.
            SetCloseAndDelete();
            return false;
        }
        SendBuf(block, want);
        left -= static_cast<int64_t>(want);
    }
    return true;
}

int HttpConnection::waitForResponse(std::string& head) {
    OwnerCall call(*this);
    if (isMode(kModeAsynchronous))
        return 0;
    std::unique_lock lock(SocketMutex());
    WaitForMoment(lock, std::chrono::seconds(timeout_), [this] { return HeadCompleteLocked(); });
    if (HeadCompleteLocked()) {
        // The head is copied under the socket mutex, since the receive thread writes it.
        head = RawHeadLocked();
        lock.unlock();
        connectionSem_.post();
        return 1;
    }
    lock.unlock();
    failRequest();
    return 0;
}

void HttpConnection::OnHeader(const std::string& name, const std::string& value) {
    // Header names are case-insensitive in HTTP. The field is only traced here; the base class
    // still gets every header.
    if (strcasecmp(name.c_str(), "Handle-Time") == 0)
        SDK_LOG(1, nullptr, "Server handle time (sec-usec): %s", value.c_str());
    HttpClientSocket::OnHeader(name, value);
}

void HttpConnection::OnRemoved() {
    HttpClientSocket::OnRemoved();
    // Wakes owners waiting on the socket before this thread waits for them; otherwise they would
    // sit out their time-out before posting connectionSem_.
    SignalSocket();
    if (!isMode(kModeSynchronous))
        return;
    std::string text = mode();
    ConsoleTrace::print("connectionSem.Wait() : %s Enter\n", text.c_str());
    connectionSem_.waitFor(removalWaitLimit());
    ConsoleTrace::print("connectionSem.Wait() : %s Exit\n", text.c_str());
}

void HttpConnection::OnTimedOut() {
    // Only reports: the connection is not closed here.
    RaiseEvent(kEventTimeout, nullptr, 0);
}

void HttpConnection::OnDisconnected() {
    // A close requested on this side is not reported as a disconnect.
    if (!CloseAndDelete())
        RaiseEvent(kEventDisconnect, nullptr, 0);
}

} // namespace Quor
