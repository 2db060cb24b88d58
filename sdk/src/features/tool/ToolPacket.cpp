/*
 * Carries file downloads and uploads over an HTTP connection and turns what comes back into events
 * for the upper handler. sendCommand prepares a transfer through buildCommand and sends the
 * request; upHandler then takes the head, body and disconnect events, while onProgressNotify reads
 * an upload's progress from separate notifications. An upload counts as complete when the progress
 * has reached 100 and the recorder's answer is in, two paths that meet at uploadResponseSem_.
 * transferMutex_ guards the file, the counts and the answer; completionMutex_ guards the result
 * that waitForCompletion returns.
 */
#include "ToolPacket.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "ConsoleTrace.h"
#include "Device.h"
#include "KyvCode.h"
#include "RegionImageFetch.h"
#include "RequestPathText.h"
#include "SdkLog.h"
#include "Utility.h"
#include "XmlMessageReader.h"
#include "generic/http_Socket/HttpConnection.h"

namespace Quor {

namespace {

constexpr int32_t kProgressSection = 20;
constexpr int32_t kProgressItem = 90;
constexpr int32_t kDownloadKindItem = 69;
constexpr size_t kKindTextSize = 32;
// One progress scale covers two phases: 0 to 100 is the upload, above 100 up to 200 the upgrade.
constexpr int32_t kUploadDone = 100;
constexpr int32_t kUpgradeDone = 200;
constexpr const char* kNoHardDisk = "/\r\n";

// The recorder's path of a download kind; null for a kind without one.
const char* downloadFolderOf(int32_t kind) {
    switch (kind) {
    case 1:
        return "/Download/Quor/capability/server";
    case 2:
        return "/Download/Quor/capability/ipcam";
    case 3:
        return "/Download/Quor/capability/onvif";
    case 4:
        return "/Download/Quor/emap";
    case 5:
        return "/Download/Quor/export";
    case 999:
        return "/Download/Quor/other";
    default:
        return nullptr;
    }
}

// Kinds 4 and 5 are fetched by their path alone, so the request's name is neither checked nor used
// for them.
bool pathTakesName(int32_t kind) {
    return kind == 1 || kind == 2 || kind == 3 || kind == 999;
}

// A text field of the caller's record, up to its terminator or its end.
std::string fieldText(const char* field, size_t size) {
    return std::string(field, ::strnlen(field, size));
}

} // namespace

// The timeout is kept at one second or more; with 0 the wait for an upload's answer would end at
// once.
ToolPacket::ToolPacket(Service& service, HttpConnection* connection)
    : service_(service), timeoutSeconds_(std::max(service.getDevice().getDeviceInfo().timeout, 1)),
      connection_(connection) {}

// The file is closed here without transferMutex_, so no event may still be running in the packet
// when it is destroyed.
ToolPacket::~ToolPacket() {
    abort();
    closeFile();
}

int ToolPacket::downHandler(int32_t, void*, int32_t) {
    return 1;
}

// uploadKind_ doubles as the direction of the transfer: prepareUpload refuses an empty kind and
// prepareDownload clears it. Ask with transferMutex_ held.
bool ToolPacket::isUpload() const {
    return !uploadKind_.empty();
}

// Gives the request path for a download, kUploadReady for an upload, and null for arguments it
// refuses. kOpenFileFailed comes back as text too, which startDownload tells from a path by its
// content. The path points into requestPath_, so it holds only until the next transfer or reset
// changes that member.
const char* ToolPacket::buildCommand(int32_t kind, void* parameter, intptr_t value) {
    if (parameter == nullptr || value == 0)
        return nullptr;
    const auto* target = static_cast<const ToolDownloadTarget*>(parameter);
    if (kind == kDownload)
        return prepareDownload(*target, *reinterpret_cast<const ToolDownloadRequest*>(value));
    if (kind == kUpload)
        return prepareUpload(*target, reinterpret_cast<const char*>(value));
    return nullptr;
}

const char* ToolPacket::prepareDownload(const ToolDownloadTarget& target, const ToolDownloadRequest& request) {
    const std::string name = fieldText(request.name, sizeof request.name);
    const char* folder = downloadFolderOf(request.kind);
    // Checked before any member changes, so a refused name leaves the present transfer and its
    // file alone.
    if (folder != nullptr && pathTakesName(request.kind) && !fitsRequestLine(name))
        return nullptr;
    std::lock_guard lock(transferMutex_);
    // A kind without a folder repeats the path of the last download, and is refused when none is
    // kept, as after a reset. Kind 2 with the name "cam.xml" gives
    // "/Download/Quor/capability/ipcam/cam.xml".
    if (folder != nullptr)
        serverPath_ = pathTakesName(request.kind) ? std::string(folder) + "/" + name : std::string(folder);
    if (serverPath_.empty())
        return nullptr;
    // The file name may come from a recorder's list: it must stay inside the caller's folder.
    const std::string fileName = fieldText(target.fileName, sizeof target.fileName);
    localPath_ = fieldText(target.folder, sizeof target.folder) + "/" + fileName;
    closeFile();
    // A file name with a path separator is treated like a file that can't be opened, so the caller
    // sees the same code for both.
    downloadFile_ = isPlainFileName(fileName) ? std::fopen(localPath_.c_str(), "wb") : nullptr;
    if (downloadFile_ == nullptr)
        return kOpenFileFailed;
    uploadKind_.clear();
    total_ = 0;
    received_ = 0;
    requestPath_ = serverPath_;
    return requestPath_.c_str();
}

// kUploadReady only tells startUpload to go on, which builds the path itself. The kind goes out as
// the form field's name and, once stored, marks the transfer as an upload for the event handlers.
const char* ToolPacket::prepareUpload(const ToolDownloadTarget& target, const char* kind) {
    HttpConnection* connection = connection_.load();
    if (connection == nullptr || kind[0] == '\0')
        return nullptr;
    connection->setUploadFileName(fieldText(target.fileName, sizeof target.fileName));
    connection->setUploadFolder(fieldText(target.folder, sizeof target.folder));
    connection->generateBoundary();
    connection->setFormFieldName(kind);
    connection->setUpload(true);
    // A count left by an earlier answer must not stand for this upload's.
    while (uploadResponseSem_.waitFor(std::chrono::milliseconds(0))) {
    }
    std::lock_guard lock(transferMutex_);
    closeFile();
    uploadKind_ = kind;
    uploadResponse_.clear();
    uploadRefused_ = false;
    total_ = 0;
    received_ = 0;
    return kUploadReady;
}

// The untyped arguments change meaning with the kind: target and request for a download, target
// and kind text for an upload, camera number and name buffer for kImageName, path and record for
// kImage. A download or upload returns once its request is sent and goes on through events; the
// image kinds block until their GET is over.
int ToolPacket::sendCommand(int32_t kind, void* parameter, intptr_t value) {
    switch (kind) {
    case kDownload:
        return startDownload(static_cast<const ToolDownloadTarget*>(parameter),
                             reinterpret_cast<const ToolDownloadRequest*>(value));
    case kUpload:
        return startUpload(static_cast<const ToolDownloadTarget*>(parameter), reinterpret_cast<const char*>(value));
    case kImageName:
        // For the two image kinds a missing argument gives 0, not a KYVCODE value.
        if (parameter == nullptr || value == 0)
            return 0;
        return RegionImageFetch::fetchName(service_.getDevice(), *static_cast<const int32_t*>(parameter),
                                           reinterpret_cast<char*>(value));
    case kImage:
        if (parameter == nullptr || value == 0)
            return 0;
        return RegionImageFetch::fetchImage(service_.getDevice(), static_cast<const char*>(parameter),
                                            *reinterpret_cast<RegionImageRecord*>(value));
    default:
        return KYVCODE_E_INVALID_PARAMETER;
    }
}

int ToolPacket::startDownload(const ToolDownloadTarget* target, const ToolDownloadRequest* request) {
    const char* command = buildCommand(kDownload, const_cast<ToolDownloadTarget*>(target),
                                       reinterpret_cast<intptr_t>(request));
    if (command == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (std::strcmp(command, kOpenFileFailed) == 0)
        return KYVCODE_E_TOOL_FILE_OPEN_FAILED;
    HttpConnection* connection = connection_.load();
    // An earlier upload leaves the connection in upload mode, which would otherwise apply to this
    // GET.
    connection->setUpload(false);
    if (!connection->sendHttpRequest("GET", "HTTP/1.1", command, std::string())) {
        {
            // The inner block releases the lock before the event is posted, so a listener that
            // calls back into this packet does not meet a held transferMutex_.
            std::lock_guard lock(transferMutex_);
            closeFile();
        }
        service_.getDevice().postEvent(KYVCODE_M_NETWORK_ERROR, nullptr, KYVCODE_E_NETWORK_TIMEOUT);
        return KYVCODE_E_NETWORK_SEND_FAILED;
    }
    return KYVCODE_S_OKAY;
}

int ToolPacket::startUpload(const ToolDownloadTarget* target, const char* kind) {
    const char* command =
        buildCommand(kUpload, const_cast<ToolDownloadTarget*>(target), reinterpret_cast<intptr_t>(kind));
    if (command == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    const std::string path =
        std::string(kServicePath) + "/Upload?uuid=" + std::to_string(service_.getSerialId());
    {
        std::lock_guard lock(transferMutex_);
        requestPath_ = path;
    }
    // No progress from 0 to 200 equals -1, so the first receipt of the new upload is passed on
    // even when it repeats the last value of the previous one.
    lastProgressValue_ = -1;
    if (!connection_.load()->sendHttpRequest("POST", "HTTP/1.1", path, std::string())) {
        // A synchronous caller learns of the failure from the return value alone.
        if (!synchronous_)
            service_.getDevice().postEvent(KYVCODE_M_NETWORK_ERROR, nullptr, KYVCODE_E_NETWORK_TIMEOUT);
        return KYVCODE_E_NETWORK_SEND_FAILED;
    }
    return KYVCODE_S_OKAY;
}

int ToolPacket::upHandler(int32_t event, void* data, int32_t size) {
    switch (event) {
    case HttpClientSocket::kEventHeadComplete:
        // The length travels in the pointer argument itself; there is nothing to read behind it.
        onResponseHead(static_cast<int64_t>(reinterpret_cast<intptr_t>(data)));
        return 1;
    case HttpClientSocket::kEventContent:
        return onBody(static_cast<const char*>(data), size);
    case HttpConnection::kEventDisconnect:
        ConsoleTrace::print("<ToolService> =====> onDisconnect\n");
        onDisconnect();
        return 1;
    case HttpConnection::kEventUploadStopped:
        if (HttpConnection* connection = connection_.load(); connection != nullptr && connection->CloseAndDelete())
            sendUp(KYVCODE_M_NETWORK_ERROR, nullptr, KYVCODE_E_NETWORK_DISCONNECT);
        return 1;
    default:
        return 1;
    }
}

void ToolPacket::onResponseHead(int64_t contentLength) {
    HttpConnection* connection = connection_.load();
    if (connection == nullptr)
        return;
    const std::string status = connection->GetStatus();
    std::unique_lock lock(transferMutex_);
    if (status == "200") {
        total_ = contentLength < 0 ? 0 : contentLength;
        received_ = 0;
        if (isUpload()) {
            uploadResponse_.clear();
            // An answer of length 0 brings no body event, so the head has to release the wait in
            // onUploadReachedFull.
            if (total_ == 0)
                uploadResponseSem_.post();
        } else if (total_ == 0 && downloadFile_ != nullptr) {
            // An empty file has no body to end it.
            closeFile();
            // Unlocked first, because the listener of the completion may free this packet and its
            // mutex; only the return follows.
            lock.unlock();
            postNumber(KYVCODE_M_TOOL_DOWNLOAD_COMPLETE, KYVCODE_S_DOWNLOAD_COMPLETE);
        }
        return;
    }
    const bool notFound = status == "404";
    const bool upload = isUpload();
    // Set before the semaphore is posted, so that a wait woken by the post finds the refusal and
    // reports no second result.
    if (upload)
        uploadRefused_ = true;
    else
        closeFile();
    lock.unlock();
    if (upload) {
        // A wait for this answer behind a receipt of the whole file ends with it.
        uploadResponseSem_.post();
        postNumber(KYVCODE_M_TOOL_UPLOAD_ABORT, notFound ? KYVCODE_E_UPLOAD_NOT_FOUND : KYVCODE_E_COMMAND_BUSY);
    } else {
        postNumber(KYVCODE_M_TOOL_DOWNLOAD_ABORT, notFound ? KYVCODE_E_DOWNLOAD_NOT_FOUND : KYVCODE_E_DOWNLOAD_FAILED);
    }
    SDK_LOG(1, &service_, notFound ? "toolpacket(%08X) : < 404 NOT FOUND >" : "toolpacket(%08X) : < EXCEPTION >",
            traceId(this));
}

int ToolPacket::onBody(const char* data, int32_t size) {
    HttpConnection* connection = connection_.load();
    if (connection == nullptr || data == nullptr || size <= 0)
        return 1;
    const std::string status = connection->GetStatus();
    if (status != "200") {
        onFailedBody(status);
        return 1;
    }
    bool upload = false;
    {
        // Held only for the question: onDownloadBody and onUploadBody take the same mutex
        // themselves.
        std::lock_guard lock(transferMutex_);
        upload = isUpload();
    }
    if (!upload)
        return onDownloadBody(data, size);
    onUploadBody(data, size);
    return 1;
}

int ToolPacket::onDownloadBody(const char* data, int32_t size) {
    std::unique_lock lock(transferMutex_);
    received_ += size;
    if (downloadFile_ != nullptr)
        std::fwrite(data, 1, static_cast<size_t>(size), downloadFile_);
    // With 1000 of 4000 bytes received the text is "25.000000"; a total of 0 gives 0 instead of a
    // division by zero.
    const double percent = total_ > 0 ? static_cast<double>(received_) * 100.0 / static_cast<double>(total_) : 0.0;
    std::snprintf(downloadProgressText_.data(), downloadProgressText_.size(), "%f", percent);
    HttpConnection* connection = connection_.load();
    // The connection is being given up: the file is closed as far as it was written, and 0 goes
    // back to the caller of upHandler in place of the usual 1.
    if (connection != nullptr && connection->CloseAndDelete()) {
        closeFile();
        lock.unlock();
        postNumber(KYVCODE_M_TOOL_DOWNLOAD_ABORT, KYVCODE_E_DOWNLOAD_FAILED);
        return 0;
    }
    const bool finished = received_ == total_;
    // Closing the file writes out what is still buffered, so it has to come before the completion
    // tells the caller that the file is there.
    if (finished) {
        received_ = 0;
        closeFile();
    }
    lock.unlock();
    postText(KYVCODE_M_TOOL_DOWNLOAD_PROGRESS, downloadProgressText_.data());
    if (finished) {
        // The completion lets the caller close the service and free this packet: nothing of either after it.
        SDK_LOG(1, &service_, "toolpacket(%08X) : < DOWNLOAD SUCESS >", traceId(this));
        postNumber(KYVCODE_M_TOOL_DOWNLOAD_COMPLETE, KYVCODE_S_DOWNLOAD_COMPLETE);
    }
    return 1;
}

// The answer's text decides the upload's result; the progress handler waits for all of it.
void ToolPacket::onUploadBody(const char* data, int32_t size) {
    std::lock_guard lock(transferMutex_);
    uploadResponse_.append(data, static_cast<size_t>(size));
    received_ += size;
    // Posted once, with the last piece: for a three-byte answer arriving as one byte and then two,
    // the count goes 1, 3 and only the second piece releases the wait.
    if (received_ == total_)
        uploadResponseSem_.post();
}

void ToolPacket::onFailedBody(const std::string& status) {
    const bool notFound = status == "404";
    SDK_LOG(1, &service_, notFound ? "toolpacket(%08X) : < 404 NOT FOUND >" : "toolpacket(%08X) : < EXCEPTION >",
            traceId(this));
    ConsoleTrace::print(notFound ? "<ToolService> =====> pthread_cond_signal [404]\n"
                                 : "<ToolService> =====> pthread_cond_signal [ELSE]\n");
    // The abort event already went out with the head. This only wakes waitForCompletion, which
    // then returns kNoCompletion.
    complete(kNoCompletion, false);
}

// Clearing the pointer makes a repeated call do nothing, which the many ending paths rely on.
// Apart from the destructor, callers hold transferMutex_.
void ToolPacket::closeFile() {
    if (downloadFile_ != nullptr)
        std::fclose(downloadFile_);
    downloadFile_ = nullptr;
}

void ToolPacket::onDisconnect() {
    // From here on releaseMediaConnection destroys the connection itself instead of leaving it to
    // the pool.
    if (HttpConnection* connection = connection_.load())
        connection->SetOwnerDeletes(true);
    if (upperHandler() != nullptr)
        postNumber(KYVCODE_M_NETWORK_ERROR, KYVCODE_E_NETWORK_DISCONNECT);
}

void ToolPacket::onProgressNotify(int32_t event, const char* text, int32_t size) {
    if (event != KYVCODE_M_NETWORK_HTTP_CONTENT || text == nullptr || size <= 0)
        return;
    XmlMessageReader reader;
    int32_t actionName = 0;
    int32_t sectionName = 0;
    if (!reader.parse(std::string_view(text, static_cast<size_t>(size)), actionName) ||
        !reader.nextSection(sectionName) || sectionName != kProgressSection)
        return;
    int32_t value = 0;
    bool valueSeen = false;
    char kind[kKindTextSize] = {};
    bool kindSeen = false;
    // The two items may come in either order, so both are gathered before anything is reported; of
    // a repeated item the last one counts.
    for (int32_t item = 0; reader.nextItem(item);) {
        if (item == kProgressItem) {
            reader.readInt(value);
            valueSeen = true;
        } else if (item == kDownloadKindItem) {
            reader.copyText(kind, sizeof kind);
            kindSeen = true;
        }
    }
    // Without both items the notification carries no progress.
    if (!valueSeen || !kindSeen)
        return;
    onProgress(value, std::strcmp(kind, "FirmwareUpload") == 0 || std::strcmp(kind, "IPCamUpload") == 0);
}

void ToolPacket::onProgress(int32_t value, bool firmware) {
    // A firmware transfer shows both phases as one run from 0 to 100: a value of 100 is shown as
    // "50", 150 as "75" and 200 as "100". The choices below still use the full value.
    std::snprintf(uploadProgressText_.data(), uploadProgressText_.size(), "%d", firmware ? value / 2 : value);
    ConsoleTrace::print("lastProgressValue == receipt : %d == %d\n", lastProgressValue_, value);
    // A repeated receipt stops here. Without this a second 100 would wait for the answer again,
    // and a second 200 would report another completion.
    if (value == lastProgressValue_)
        return;
    lastProgressValue_ = value;
    if (upperHandler() == nullptr)
        return;
    if (value >= 0 && value <= kUploadDone) {
        postText(KYVCODE_M_TOOL_UPLOAD_PROGRESS, uploadProgressText_.data());
        // Blocks this thread until the answer, a refusal, an abort or the timeout; the listener
        // has already been shown the full upload.
        if (value == kUploadDone)
            onUploadReachedFull();
    } else if (value > kUploadDone && value <= kUpgradeDone) {
        postText(KYVCODE_M_TOOL_UPGRADE_PROGRESS, uploadProgressText_.data());
        if (value == kUpgradeDone) {
            postNumber(KYVCODE_M_TOOL_UPGRADE_COMPLETE, KYVCODE_S_UPGRADE_COMPLETE);
            ConsoleTrace::print(
                "<ToolService> =====> pthread_cond_signal [KYVCODE_M_TOOL_UPGRADE_COMPLETE]\n");
            complete(KYVCODE_S_OKAY, true);
        }
    } else {
        // A value below 0 or above 200 means failure. The waiter wakes although done_ stays false,
        // because complete also raises signals_.
        postText(KYVCODE_M_TOOL_UPGRADE_PROGRESS, uploadProgressText_.data());
        postNumber(KYVCODE_M_TOOL_UPGRADE_ABORT, KYVCODE_E_UPGRADE_FAILED);
        ConsoleTrace::print("<ToolService> =====> pthread_cond_signal [KYVCODE_E_UPGRADE_FAILED]\n");
        complete(KYVCODE_E_UPGRADE_FAILED, false);
    }
}

// The recorder has the whole file: the upload is complete once its answer is in. The wait is bounded, so that
// a recorder that never answers does not hold up the notifications of every device. A refusal was reported
// when it came, before or during the wait.
void ToolPacket::onUploadReachedFull() {
    // A whole answer, a refusal and abort all post this semaphore, so waking up does not tell
    // which one came. The two checks that follow must run before any result is reported.
    const bool answered = uploadResponseSem_.waitFor(std::chrono::seconds(timeoutSeconds_));
    {
        std::lock_guard lock(completionMutex_);
        if (abort_) {
            // The abort is used up by the wait it ended, and neither an event nor a completion
            // follows it.
            abort_ = false;
            return;
        }
    }
    {
        std::lock_guard lock(transferMutex_);
        if (uploadRefused_)
            return;
    }
    if (!answered) {
        postNumber(KYVCODE_M_TOOL_UPLOAD_ABORT, KYVCODE_E_UPGRADE_FAILED);
        complete(KYVCODE_E_UPGRADE_FAILED, true);
        return;
    }
    // Sent before complete, so the listener hears of the upload before a thread in
    // waitForCompletion can return.
    postNumber(KYVCODE_M_TOOL_UPLOAD_COMPLETE, KYVCODE_S_UPLOAD_COMPLETE);
    bool noHardDisk = false;
    {
        std::lock_guard lock(transferMutex_);
        // This answer changes only the result for waitForCompletion; the event has already
        // reported the upload as complete.
        noHardDisk = uploadResponse_ == kNoHardDisk;
    }
    if (noHardDisk)
        ConsoleTrace::print("Server has no hard disk\n");
    ConsoleTrace::print("<ToolService> =====> pthread_cond_signal [KYVCODE_M_TOOL_UPLOAD_COMPLETE]\n");
    complete(noHardDisk ? KYVCODE_E_UPLOAD_NOT_FOUND : KYVCODE_S_OKAY, true);
}

// The counter rises with each call, so a waiter also wakes for a result that leaves done_ false.
// Once done_ is true, later waits return the stored result at once, until reset.
void ToolPacket::complete(int32_t result, bool done) {
    std::lock_guard lock(completionMutex_);
    completionResult_ = result;
    done_ = done;
    ++signals_;
    completed_.notify_all();
}

// Returns the stored result whether it was signalled or the time ran out; after a reset with no
// signal since, that is kNoCompletion.
int ToolPacket::waitForCompletion(int32_t seconds) {
    std::unique_lock lock(completionMutex_);
    if (!done_) {
        ConsoleTrace::print("<ToolService> =====> pthread_cond_timedwait\n");
        // Comparing with the count at entry tells a real signal from a spurious wake-up. A failure
        // signalled before this call with done_ false does not shorten the wait, but its result is
        // still returned.
        const uint64_t signalsBefore = signals_;
        completed_.wait_for(lock, std::chrono::seconds(seconds),
                            [&] { return done_ || signals_ != signalsBefore; });
    }
    return completionResult_;
}

// Makes the packet ready for another transfer on the given connection; the previous connection is
// not released here. signals_ keeps its count, since waiters look only for a change. The two
// mutexes are taken one after the other, never together.
void ToolPacket::reset(HttpConnection* connection) {
    connection_.store(connection);
    {
        std::lock_guard lock(transferMutex_);
        serverPath_.clear();
        requestPath_.clear();
        uploadKind_.clear();
        uploadResponse_.clear();
        uploadRefused_ = false;
        localPath_.clear();
        closeFile();
        total_ = 0;
        received_ = 0;
    }
    std::lock_guard lock(completionMutex_);
    done_ = false;
    abort_ = false;
    completionResult_ = kNoCompletion;
}

// The flag is set before the post, so the woken onUploadReachedFull sees it. With no wait running,
// the post stays as a count that prepareUpload drains, and the flag stays until reset or the next
// such wait. A thread in waitForCompletion is not woken by this.
void ToolPacket::abort() {
    {
        std::lock_guard lock(completionMutex_);
        abort_ = true;
    }
    uploadResponseSem_.post();
}

// notifyCode_ travels as the pointer value itself, not as an address to read, and the result code
// takes the place of the size.
void ToolPacket::postNumber(int32_t event, int32_t code) {
    sendUp(event, reinterpret_cast<void*>(notifyCode_.load()), code);
}

// Here the text takes the pointer, so notifyCode_ moves to the number argument, where postNumber
// puts the result code.
void ToolPacket::postText(int32_t event, const char* text) {
    sendUp(event, const_cast<char*>(text), static_cast<int32_t>(notifyCode_.load()));
}

} // namespace Quor
