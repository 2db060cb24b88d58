#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "Packet.h"
#include "QuorSDK.h"
#include "generic/http_Socket/Semaphore.h"

namespace Quor {

class HttpConnection;
class Service;

// The file transfers of the tool service on its media connection: downloads into a local file, multipart
// uploads whose progress the recorder reports by notification, and the region pictures fetched with a
// blocking request. Connection events arrive on the connection's receive thread, progress notifications on
// a worker; both end in events of the service (its upper link) and in the completion that a synchronous
// upload waits for.
class ToolPacket : public Packet {
public:
    // Transfer kinds of buildCommand and sendCommand.
    enum TransferKind : int32_t { kUpload = 0, kDownload = 1, kImage = 2, kImageName = 3 };
    // Marker texts of buildCommand.
    static constexpr const char* kUploadReady = "upload_ready";
    static constexpr const char* kOpenFileFailed = "open_file_failed";
    static constexpr const char* kServicePath = "/Quor/ToolService";
    // The completion result before anything completed.
    static constexpr int32_t kNoCompletion = 4120017;

    // `service` posts the device's own events and gives the serial id and time-out.
    ToolPacket(Service& service, HttpConnection* connection);
    ~ToolPacket() override;

    // Connection events: response head (0), body bytes (1), disconnect (4), upload stopped (8).
    int upHandler(int32_t event, void* data, int32_t size) override;
    int downHandler(int32_t event, void* data, int32_t size) override;
    // The request path of a transfer, or a marker: a download opens its local file here (kOpenFileFailed when
    // it can't), an upload prepares the connection (kUploadReady). Null when the parameters make no request.
    const char* buildCommand(int32_t kind, void* parameter, intptr_t value) override;
    // Starts a download or an upload (1, 1004, 4120010, 4000009), or fetches a region picture or its name
    // (the request's code).
    int sendCommand(int32_t kind, void* parameter, intptr_t value) override;

    // A notification addressed to the service (4000015 with its text, 4000017 without).
    void onProgressNotify(int32_t event, const char* text, int32_t size);
    // The connection was lost: it is left for the service to destroy, and the loss goes up.
    void onDisconnect();
    // Waits up to `seconds` for the end of an upload; the completion result.
    int waitForCompletion(int32_t seconds);
    // Rebinds to another connection (or none) and forgets every transfer.
    void reset(HttpConnection* connection);
    // Ends a progress handler waiting for an upload's response, without events.
    void abort();

    void setNotifyCode(intptr_t code) { notifyCode_.store(code); }
    HttpConnection* connection() const { return connection_.load(); }
    void setSynchronous(bool synchronous) { synchronous_ = synchronous; }

private:
    bool isUpload() const;
    const char* prepareDownload(const ToolDownloadTarget& target, const ToolDownloadRequest& request);
    const char* prepareUpload(const ToolDownloadTarget& target, const char* kind);
    int startDownload(const ToolDownloadTarget* target, const ToolDownloadRequest* request);
    int startUpload(const ToolDownloadTarget* target, const char* kind);
    void onResponseHead(int64_t contentLength);
    int onBody(const char* data, int32_t size);
    int onDownloadBody(const char* data, int32_t size);
    void onUploadBody(const char* data, int32_t size);
    void onFailedBody(const std::string& status);
    void closeFile();
    void onProgress(int32_t value, bool firmware);
    void onUploadReachedFull();
    void complete(int32_t result, bool done);
    void postNumber(int32_t event, int32_t code);
    void postText(int32_t event, const char* text);

    Service& service_;
    const int32_t timeoutSeconds_;
    std::atomic<HttpConnection*> connection_;
    std::atomic<intptr_t> notifyCode_{0};
    bool synchronous_ = false;

    // Transfer state, shared by the owner's thread and the receive thread.
    mutable std::mutex transferMutex_;
    std::string uploadKind_;
    std::FILE* downloadFile_ = nullptr;
    std::string localPath_;
    std::string serverPath_;
    std::string requestPath_;
    int64_t total_ = 0;
    int64_t received_ = 0;
    std::string uploadResponse_;
    // The recorder answered this upload with a refusal.
    bool uploadRefused_ = false;
    std::array<char, 64> downloadProgressText_{};

    // Progress notifications, on the worker.
    int32_t lastProgressValue_ = -1;
    std::array<char, 32> uploadProgressText_{};

    Semaphore uploadResponseSem_{0, 1};
    std::mutex completionMutex_;
    std::condition_variable completed_;
    int32_t completionResult_ = kNoCompletion;
    bool done_ = false;
    bool abort_ = false;
    uint64_t signals_ = 0;
};

} // namespace Quor
