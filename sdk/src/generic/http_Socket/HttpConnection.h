#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "HttpClientSocket.h"
#include "Semaphore.h"

namespace Quor {

// The media connection: one keep-alive HTTP/1.1 connection to a recorder, created by
// RecvHandlerPool on one of its socket handlers. The owner's thread sends requests (and, in
// synchronous mode, waits for the answer's head); everything the connection learns reaches the
// upper link through upHandler on the handler's receive thread:
//
//   event  data                         size     meaning
//   0      the content length (integer)  0        response head received (not while closing)
//   1      the body bytes                their n  response content (not while closing); null, 0
//                                                 while the owner has paused reading
//   3      null                          0        the socket timer ran out
//   4      null                          0        the peer closed, or a receive or send failed
//                                                 (not while closing)
//   7      null                          0        the connection is being destroyed
//   8      null                          0        a multipart upload stopped for a close request
//
// Connections are never re-established, so there is no reconnect event (5).
//
// Destroying a connection the handler still drives waits until the receive thread is between
// passes, so an event handler must not wait for a thread that destroys a connection. The receive
// thread in turn destroys a connection only once no owner thread is inside sendHttpRequest or
// waitForResponse (their waits end early when the connection leaves its handler).
class HttpConnection : public HttpClientSocket {
public:
    static constexpr const char* kModeAsynchronous = "MODE_ASYNCHRONOUS";
    static constexpr const char* kModeSynchronous = "MODE_SYNCHRONOUS";

    static constexpr int32_t kEventTimeout = 3;
    static constexpr int32_t kEventDisconnect = 4;
    static constexpr int32_t kEventDestroyed = 7;
    static constexpr int32_t kEventUploadStopped = 8;

    // Starts connecting at once. A host that does not resolve, or a socket that cannot be made,
    // leaves the connection closed: its first request fails.
    HttpConnection(SocketHandler& handler, const std::string& host, uint16_t port, int32_t timeoutSeconds);
    ~HttpConnection() override;

    int setMode(const std::string& mode);
    std::string mode();
    // "Basic " + credential on every request from now on.
    void setAuthorization(const std::string& credential);
    // A POST with the upload flag set sends <folder>/<file name> as multipart/form-data.
    void setUpload(bool flag) { upload_ = flag; }
    void setUploadFileName(const std::string& name) { uploadFileName_ = name; }
    void setUploadFolder(const std::string& folder) { uploadFolder_ = folder; }
    void setFormFieldName(const std::string& name) { formFieldName_ = name; }
    // A new multipart boundary for the next upload; also returned.
    std::string generateBoundary();

    // Waits up to the time-out for the connection, then sends. False when refused (asynchronous
    // mode without an upper link), not connected in time, or an upload failed or stopped.
    bool sendHttpRequest(const std::string& method, const std::string& version, const std::string& url,
                         const std::string& body);
    // Synchronous mode: 1 with the raw response head once it has come (within the time-out), else
    // 0 (and the connection closes). Asynchronous mode: 0 at once.
    int waitForResponse(std::string& head);

    // The receive thread stops waiting for a synchronous owner's request after this long.
    std::chrono::seconds removalWaitLimit() const;

    void OnRemoved() override;
    void OnTimedOut() override;
    void OnDisconnected() override;

protected:
    void OnHeader(const std::string& name, const std::string& value) override;

private:
    // Marks an owner thread inside a request call for the time of the call.
    class OwnerCall {
    public:
        explicit OwnerCall(HttpConnection& connection);
        ~OwnerCall();
        OwnerCall(const OwnerCall&) = delete;
        OwnerCall& operator=(const OwnerCall&) = delete;

    private:
        HttpConnection& connection_;
    };

    void waitForOwnerCalls();
    void connect();
    bool isMode(const char* mode);
    bool waitForConnection();
    void failRequest();
    void setCommonHeaders(const std::string& method, const std::string& version, const std::string& url);
    bool doMultipartUpload(const std::string& method, const std::string& version, const std::string& url);
    bool sendFile(FILE* file, int64_t size);

    std::mutex modeMutex_;
    std::string mode_ = kModeAsynchronous;
    bool upload_ = false;
    std::string authorization_;
    std::string uploadFileName_;
    std::string uploadFolder_;
    std::string boundary_;
    std::string formFieldName_;
    const int32_t timeout_;
    // Released at the end of every request call; the removal of a synchronous connection waits
    // for it, so that the connection does not go while its owner is inside such a call.
    Semaphore connectionSem_{0, 1};
    std::mutex callMutex_;
    std::condition_variable callsEnded_;
    int ownerCalls_ = 0;
};

} // namespace Quor
