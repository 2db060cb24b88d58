/*
 * Runs a recorder's file transfers, two-way audio and settings requests as serialised calls.
 * control, getInfo and setInfo go through guarded, which holds toolMutex_ for the whole call and
 * tracks idle, busy and closed. A control call first runs prepare, so its handlers find a transfer
 * connection and a tool packet; settings requests use a packet of their own and skip that step.
 * Events of the tool packet climb through upHandler, while upload progress comes down through
 * onNotify.
 */
#include "ToolService.h"

#include <new>
#include <string>

#include "ConsoleTrace.h"
#include "Device.h"
#include "KyvCode.h"
#include "MediaConnectionRelease.h"
#include "ToolPacket.h"
#include "ToolTwoWayAudioPacket.h"
#include "features/Setting/SettingPacket.h"
#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/RecvHandlerPool.h"

namespace Quor {

namespace {

// A busy receive thread of the tool service's groups waits this long per pass.
constexpr long kToolPollMicroseconds = 100000;

// The numeric status of an answer's head, 0 when it has none.
int statusNumber(const std::string& status) {
    // Leading digits are enough, so "404" gives 404; empty or non-numeric text and a number too
    // large for int throw and end as 0.
    try {
        return std::stoi(status);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

ToolService::ToolService(KyvMessageHandler messageHandler, Device* device)
    : Service(messageHandler, device, ServiceClassId::kTool), twoWaySocket_(this) {}

ToolService::~ToolService() {
    // Waits for a running call to return before anything is torn down.
    std::lock_guard lock(toolMutex_);
    {
        std::lock_guard statusLock(statusMutex_);
        setStatusFlag(SERVICE_STATUS_FLAG_CLOSE);
    }
    releaseToolConnection();
    // The packet holds a reference to twoWaySocket_, so it goes before the socket is closed.
    twoWayPacket_.reset();
    twoWayConnection_ = nullptr;
    twoWayCallback_ = nullptr;
    settingPacket_.reset();
    destroyToolPacket();
    twoWaySocket_.close();
}

std::unique_ptr<Service> ToolService::create(KyvMessageHandler messageHandler, Device* device) {
    return std::unique_ptr<Service>(new (std::nothrow) ToolService(messageHandler, device));
}

int ToolService::openService() {
    return KYVCODE_S_OKAY;
}

int ToolService::closeService() {
    std::lock_guard lock(statusMutex_);
    // While a call runs, only a mark is left, which guarded turns into closed when the body
    // returns. Taking statusMutex_ alone means a close doesn't wait for a long transfer.
    setStatusFlag(getStatusFlag() == kBusy ? kClosing : SERVICE_STATUS_FLAG_CLOSE);
    return KYVCODE_S_OKAY;
}

// A second caller waits on toolMutex_ until the first is done. The body must not call control,
// getInfo or setInfo, since one thread can't lock a std::mutex twice. statusMutex_ is held only
// around the status changes, which lets closeService in while the body runs.
template <typename Body> int ToolService::guarded(Body body) {
    std::lock_guard lock(toolMutex_);
    {
        std::lock_guard statusLock(statusMutex_);
        if (getStatusFlag() != kIdle)
            return 0;
        setStatusFlag(kBusy);
    }
    const int result = body();
    std::lock_guard statusLock(statusMutex_);
    // Read again because closeService may have run meanwhile: busy (1) goes back to idle (0), but
    // kClosing (2) becomes closed, and the next call returns 0.
    const int32_t status = getStatusFlag();
    if (status == kClosing)
        setStatusFlag(SERVICE_STATUS_FLAG_CLOSE);
    else if (status == SERVICE_STATUS_FLAG_CLOSE)
        ConsoleTrace::print("<SERVICE_STATUS_FLAG> error service flag==SERVICE_STATUS_FLAG_CLOSE \n");
    else
        setStatusFlag(kIdle);
    return result;
}

int ToolService::control(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    return guarded([&] { return controlBody(option, parameter1, parameter2); });
}

int ToolService::getInfo(int32_t option, intptr_t parameter1, intptr_t) {
    return guarded([&] { return getInfoBody(option, parameter1); });
}

int ToolService::setInfo(int32_t option, intptr_t parameter1, intptr_t) {
    return guarded([&] { return setInfoBody(option, parameter1); });
}

int ToolService::controlBody(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    // Runs before every option, two-way and cancel included, so the cases below can rely on
    // toolPacket_ and toolConnection_ being set.
    const int prepared = prepare();
    if (prepared != KYVCODE_S_OKAY)
        return prepared;
    switch (option) {
    case KYVOPT_TOOL_SET_NOTIFY_CODE:
        toolPacket_->setNotifyCode(parameter2);
        return KYVCODE_S_OKAY;
    case KYVOPT_TOOL_UPLOAD:
    case KYVOPT_TOOL_UPLOAD_ASYNC:
        return upload(option, parameter1, parameter2);
    case KYVOPT_TOOL_DOWNLOAD:
        return download(parameter1, parameter2);
    case KYVOPT_TOOL_CANCEL:
        return cancel();
    case KYVOPT_TOOL_TWOWAY_CALLBACK:
        // Only stored here: an existing two-way packet keeps the callback it was built with, so
        // this option has to come before the start.
        twoWayCallback_ = reinterpret_cast<KyvTwoWayAudioCallback>(parameter1);
        return KYVCODE_S_OKAY;
    case KYVOPT_TOOL_TWOWAY_START:
        return startTwoWay(parameter1, parameter2);
    case KYVOPT_TOOL_TWOWAY_STOP:
        return stopTwoWay();
    case KYVOPT_TOOL_TWOWAY_SEND:
        return sendTwoWay(parameter1);
    case KYVOPT_TOOL_REGION_IMAGE_NAME:
        return fetchRegionImage(ToolPacket::kImageName, parameter1, parameter2);
    case KYVOPT_TOOL_REGION_IMAGE:
        return fetchRegionImage(ToolPacket::kImage, parameter1, parameter2);
    default:
        return closeForUnknownOption();
    }
}

int ToolService::getInfoBody(int32_t option, intptr_t parameter1) {
    if (!ensureSettingPacket())
        return 0;
    return settingPacket_->answerGetInfo(option, parameter1, kSettingAction);
}

int ToolService::setInfoBody(int32_t option, intptr_t parameter1) {
    if (!ensureSettingPacket())
        return 0;
    settingPacket_->setActionName(kSettingAction);
    return settingPacket_->sendCommand(option, SettingPacket::itemAt(parameter1));
}

bool ToolService::ensureSettingPacket() {
    if (!settingPacket_)
        settingPacket_.reset(new (std::nothrow) SettingPacket(*this, ToolPacket::kServicePath));
    return settingPacket_ != nullptr;
}

// The packet outlives a replaced connection and is rebound to the new one. A failed connect leaves
// toolConnection_ null, so the next control call tries again.
int ToolService::prepare() {
    if (toolConnection_ != nullptr && toolConnection_->OwnerDeletes()) {
        // The packet lets go of the lost connection first, or it would keep a pointer to a deleted
        // object.
        if (toolPacket_)
            toolPacket_->reset(nullptr);
        delete toolConnection_;
        toolConnection_ = nullptr;
    }
    if (toolConnection_ == nullptr || RecvHandlerPool::getInstance().hasConnection(toolConnection_) == 0) {
        ConsoleTrace::print("<ToolService> =====> Creating Socket......\n");
        toolConnection_ = createConnection(kTransferGroupKey);
        if (toolConnection_ == nullptr)
            return KYVCODE_E_NETWORK_CONNECT_FAILED;
        if (toolPacket_) {
            toolPacket_->reset(toolConnection_);
            toolConnection_->setUpperHandler(toolPacket_.get());
        }
    }
    if (!toolPacket_) {
        // onNotify copies this pointer on another thread, so it is assigned under the same lock.
        std::lock_guard lock(packetMutex_);
        toolPacket_ = std::make_shared<ToolPacket>(*this, toolConnection_);
    }
    return KYVCODE_S_OKAY;
}

// A connection to the recorder, once it is connected (within the device's time-out); null when it can't be.
HttpConnection* ToolService::createConnection(int32_t groupKey) {
    const DeviceInfo& info = getDevice().getDeviceInfo();
    RecvHandlerPool::ConnectionRequest request;
    request.host = info.ip;
    request.port = static_cast<uint16_t>(info.port);
    request.mode = HttpConnection::kModeAsynchronous;
    request.timeout = info.timeout;
    request.groupKey = groupKey;
    request.pollMicroseconds = kToolPollMicroseconds;
    HttpConnection* connection = RecvHandlerPool::getInstance().createConnection(request);
    if (connection == nullptr)
        return nullptr;
    {
        std::unique_lock lock(connection->SocketMutex());
        // Ends on success, on a connection marked for closing or on time-out, which is why
        // IsConnected is asked again below. A configured time-out of 0 still waits 1 second.
        connection->WaitForMoment(lock, std::chrono::seconds(std::max(info.timeout, 1)),
                                  [connection] { return connection->IsConnected() || connection->CloseAndDelete(); });
    }
    if (!connection->IsConnected()) {
        releaseMediaConnection(connection);
        return nullptr;
    }
    connection->setAuthorization(info.credential);
    return connection;
}

// Connection events go to the packet and the packet's events to this service. prepare must have
// run, as neither pointer may be null here.
void ToolService::linkTransfer(const char* mode) {
    toolConnection_->setMode(mode);
    toolPacket_->setUpperHandler(this);
    toolConnection_->setUpperHandler(toolPacket_.get());
}

// Clears the pointer here and in the packet, so that neither uses the connection after its
// release.
void ToolService::releaseToolConnection() {
    releaseMediaConnection(toolConnection_);
    toolConnection_ = nullptr;
    if (toolPacket_)
        toolPacket_->reset(nullptr);
}

// A progress handler waiting in the packet ends without events; a notification being handled keeps the
// packet alive until it returns.
void ToolService::destroyToolPacket() {
    std::lock_guard lock(packetMutex_);
    if (!toolPacket_)
        return;
    toolPacket_->setUpperHandler(nullptr);
    // Ends a waiting progress handler; if one still holds the packet, the object is freed when
    // that handler lets go.
    toolPacket_->abort();
    toolPacket_.reset();
}

int ToolService::download(intptr_t target, intptr_t request) {
    if (target == 0 || request == 0)
        return KYVCODE_E_INVALID_PARAMETER;
    linkTransfer(HttpConnection::kModeAsynchronous);
    const int result =
        toolPacket_->sendCommand(ToolPacket::kDownload, reinterpret_cast<void*>(target), request);
    // After these two results the next control call connects anew; other results keep the
    // connection.
    if (result == KYVCODE_E_TOOL_FILE_OPEN_FAILED || result == KYVCODE_E_NETWORK_SEND_FAILED)
        releaseToolConnection();
    return result;
}

int ToolService::upload(int32_t option, intptr_t target, intptr_t kind) {
    if (target == 0 || kind == 0)
        return KYVCODE_E_INVALID_PARAMETER;
    // Both options send the same command, but only this one stays to wait for the recorder's
    // answer.
    const bool synchronous = option == KYVOPT_TOOL_UPLOAD;
    linkTransfer(synchronous ? HttpConnection::kModeSynchronous : HttpConnection::kModeAsynchronous);
    toolPacket_->setSynchronous(synchronous);
    const int result = toolPacket_->sendCommand(ToolPacket::kUpload, reinterpret_cast<void*>(target), kind);
    if (result == KYVCODE_E_NETWORK_SEND_FAILED)
        releaseToolConnection();
    if (result != KYVCODE_S_OKAY || !synchronous)
        return result;
    return waitForUploadAnswer();
}

// Waits in two stages: for the response head, then, on status 200, for the completion signalled by
// the packet, within the device's time-out but at least 1 second.
int ToolService::waitForUploadAnswer() {
    std::string head;
    if (toolConnection_->waitForResponse(head) != 1) {
        // Connection and packet are unlinked on both sides, so an answer that comes late isn't
        // taken for that of a later upload.
        toolConnection_->setUpperHandler(nullptr);
        toolConnection_ = nullptr;
        toolPacket_->reset(nullptr);
        getDevice().postEvent(KYVCODE_M_NETWORK_ERROR, nullptr, KYVCODE_E_NETWORK_TIMEOUT);
        return KYVCODE_E_NETWORK_TIMEOUT;
    }
    const std::string status = toolConnection_->GetStatus();
    if (status == "200")
        return toolPacket_->waitForCompletion(std::max(getDevice().getDeviceInfo().timeout, 1));
    // Status "404" gives KYVCODE_E_NETWORK_HTTP_ERROR + 404; a status without a number gives the
    // base code alone.
    return KYVCODE_E_NETWORK_HTTP_ERROR + statusNumber(status);
}

int ToolService::cancel() {
    if (toolPacket_) {
        releaseToolConnection();
        destroyToolPacket();
    }
    toolConnection_ = nullptr;
    return 0;
}

int ToolService::closeForUnknownOption() {
    releaseToolConnection();
    // The status is busy inside guarded, so this sets kClosing and the service closes as control
    // returns. After one unknown option, later calls return 0.
    closeService();
    return KYVCODE_E_INVALID_PARAMETER;
}

int ToolService::fetchRegionImage(int32_t kind, intptr_t parameter1, intptr_t parameter2) {
    if (parameter1 == 0 || parameter2 == 0)
        return 0;
    toolPacket_->setUpperHandler(this);
    return toolPacket_->sendCommand(kind, reinterpret_cast<void*>(parameter1), parameter2);
}

int ToolService::startTwoWay(intptr_t streamNumber, intptr_t userData) {
    // Both channels are opened on the first start: an HTTP connection for received audio and a
    // socket for sent audio. A start that finds the packet still there only sends the command
    // again.
    if (twoWayConnection_ == nullptr && !twoWayPacket_) {
        HttpConnection* connection = createConnection(kTwoWayGroupKey);
        if (connection == nullptr)
            return KYVCODE_E_NETWORK_CONNECT_FAILED;
        if (twoWaySocket_.connect(getDevice().getDeviceInfo()) != KYVCODE_S_OKAY) {
            // No packet owns the new connection yet, so the failure paths here release it
            // themselves.
            releaseMediaConnection(connection);
            return KYVCODE_E_NETWORK_CONNECT_FAILED;
        }
        twoWayPacket_.reset(new (std::nothrow) ToolTwoWayAudioPacket(*this, getDevice().getDeviceInfo(), *connection,
                                                                     twoWaySocket_, twoWayCallback_));
        if (!twoWayPacket_) {
            releaseMediaConnection(connection);
            twoWaySocket_.close();
            return KYVCODE_E_OUT_OF_MEMORY;
        }
        twoWayConnection_ = connection;
        toolConnection_->setUpperHandler(toolPacket_.get());
    }
    return twoWayPacket_->sendCommand(ToolTwoWayAudioPacket::kStart, reinterpret_cast<void*>(streamNumber), userData);
}

int ToolService::stopTwoWay() {
    if (!twoWayPacket_)
        return KYVCODE_E_FAILURE;
    const int result = twoWayPacket_->sendCommand(ToolTwoWayAudioPacket::kStop, nullptr, 0);
    // The callback is forgotten along with the packet and must be set again before the next start.
    twoWayCallback_ = nullptr;
    twoWayConnection_ = nullptr;
    twoWayPacket_.reset();
    return result;
}

int ToolService::sendTwoWay(intptr_t audio) {
    const auto* record = reinterpret_cast<const KyvTwoWayAudio*>(audio);
    if (record == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    // Checked before the data pointer, so length 0 with null data gives KYVCODE_E_FAILURE, not
    // KYVCODE_E_INVALID_PARAMETER.
    if (record->length <= 0)
        return KYVCODE_E_FAILURE;
    if (record->data == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (!twoWayPacket_)
        return 0;
    return twoWayPacket_->sendCommand(ToolTwoWayAudioPacket::kSend, const_cast<KyvTwoWayAudio*>(record), 0);
}

int ToolService::upHandler(int32_t event, void* data, int32_t size) {
    if (event == KYVCODE_M_NETWORK_ERROR)
        getDevice().postEvent(event, data, size);
    postEvent(event, data, size);
    return 1;
}

void ToolService::onNotify(int32_t event, const char* data, int32_t size) {
    std::shared_ptr<ToolPacket> packet;
    {
        // Only the copy is made under the lock. Holding it while the handler runs would keep
        // destroyToolPacket from reaching abort, the call that ends a waiting handler.
        std::lock_guard lock(packetMutex_);
        packet = toolPacket_;
    }
    ConsoleTrace::print("====<K> ToolService::notify toolPacket=%p \n", static_cast<void*>(packet.get()));
    if (packet)
        packet->onProgressNotify(event, data, size);
}

} // namespace Quor
