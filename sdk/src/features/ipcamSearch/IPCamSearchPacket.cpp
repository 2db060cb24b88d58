/*
 * Runs the camera search and the active-IP exchanges as XML documents POSTed to the recorder, with
 * the answers stored in records the caller owns. startIpcamSearch keeps the caller's result record
 * in result_ and sends the request; from then on onNotify drives the search, handing each
 * announced value to readIpcamSearch, which fetches the cameras and stores them in the mode the
 * caller chose. Once the start request has succeeded, a search ends only through endSearch, which
 * posts the closing event and clears result_. The active-IP pair is independent of this state and
 * answers within the call.
 */
#include "IPCamSearchPacket.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "Device.h"
#include "IpCamRecordItems.h"
#include "KyvCode.h"
#include "MessageNames.h"
#include "SdkLog.h"
#include "SearchReplyItems.h"
#include "Service.h"

namespace Quor {

namespace {

constexpr const char* kIpCamSearchPath = "/Quor/IPCamSearchService";
constexpr int32_t kIpCamSearchAction = 10;
constexpr int32_t kCountItem = 62;
constexpr int32_t kCamerasSection = 20;
constexpr int32_t kActiveIpRead = 69;
constexpr int32_t kActiveIpWrite = 70;
constexpr int32_t kCameraNumberType = 130;
constexpr uint32_t kMostCameras = 128;
// Derived from the table, so storeOneByOne waits for as many Items as the table lists. A name
// added there also needs its case in storeCameraItem, or the total is never reached and no camera
// is posted.
constexpr uint32_t kCameraItemCount = std::size(IpCamRecordItems::kCameraItems);

// Both records are checked because reading and writing the active-IP Items dereference both.
bool usable(const IpCamActiveIpRequest* request) {
    return request != nullptr && request->camera != nullptr && request->settings != nullptr;
}

} // namespace

// The abort posts through service_, so the service must outlive its packet.
IPCamSearchPacket::~IPCamSearchPacket() {
    abortSearch(KYVCODE_S_DATA_SEARCH_SERVICE_CLOSE);
}

// The returned text belongs to writer_, so it has to be used before the next document is built. A
// stop document carries no Item; `value` is ignored for it.
const char* IPCamSearchPacket::buildCommand(int32_t option, void*, intptr_t value) {
    if (option != kSearchCommand && option != kStopCommand && option != kReadCommand)
        return nullptr;
    writer_.beginAction(kIpCamSearchAction);
    writer_.addIntAttribute("uid", service_.getSerialId());
    writer_.beginRequest(option);
    if (option == kSearchCommand) {
        writer_.beginItem(kCountItem);
        writer_.closeWithUnsigned(static_cast<uint32_t>(value));
    } else if (option == kReadCommand) {
        writer_.beginItem(kNotifyValueItem);
        writer_.closeWithInt(static_cast<int32_t>(value));
    }
    writer_.finish();
    return writer_.getContent().c_str();
}

int IPCamSearchPacket::sendCommand(int32_t option, void* parameter, intptr_t value) {
    if (buildCommand(option, parameter, value) == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    return post(writer_, nullptr);
}

// Takes no lock itself: callers passing writer_ already hold mutex_. A null reply means that the
// answer is not wanted.
int IPCamSearchPacket::post(XmlMessageWriter& writer, std::string* reply) {
    const int result = service_.getDevice().doHttpPostRequest(kIpCamSearchPath, writer.getContent(), reply);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, &service_,
                "function service.getDevice().doHttpPostRequest(\"/Quor/IPCamSearchService\", "
                "writer.getContent()%s) return ERROR(%d)",
                reply != nullptr ? ", &httpResponse" : "", result);
    return result;
}

int IPCamSearchPacket::startIpcamSearch(const KyvIpCamSearchInfo* info) {
    if (info == nullptr || info->result == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    std::lock_guard lock(mutex_);
    if (result_ != nullptr) {
        SDK_LOG(2, &service_, "KYVCODE_E_COMMAND_BUSY");
        return KYVCODE_E_COMMAND_BUSY;
    }
    reserved_ = info->reserved;
    // Set before the request goes out, while mutex_ is held: a notification arriving during the
    // POST waits in readIpcamSearch and then finds the search running.
    result_ = info->result;
    // A record with room for 200 cameras asks for 128, one with room for 16 asks for 16.
    const int result = sendCommand(kSearchCommand, nullptr, std::min(result_->count, kMostCameras));
    if (result != KYVCODE_S_OKAY) {
        // No event is posted here, since the caller learns of the failure from the return code;
        // clearing result_ allows a new start.
        result_->count = 0;
        result_ = nullptr;
    }
    return result;
}

int IPCamSearchPacket::stopIpcamSearch() {
    std::lock_guard lock(mutex_);
    if (result_ == nullptr)
        return KYVCODE_E_COMMAND_NOT_STARTED;
    const int result = sendCommand(kStopCommand, nullptr, 0);
    if (result == KYVCODE_S_OKAY)
        endSearch(KYVCODE_M_IPCAM_SEARCH_ABORT, KYVCODE_S_DATA_SEARCH_STOP_SEARCH);
    return result;
}

void IPCamSearchPacket::onNotify(int32_t event, const char* text, int32_t size) {
    // For this event `size` holds an error code, not a text length, so it goes straight into the
    // abort event.
    if (event == KYVCODE_M_NETWORK_ERROR) {
        abortSearch(size);
        return;
    }
    XmlMessageReader reader;
    int32_t actionName = 0;
    int32_t sectionName = 0;
    int32_t itemName = 0;
    std::optional<int32_t> value;
    // The order matters, as each step moves the reader on to what the next one examines. If a step
    // fails, value stays empty and the search is aborted as malformed.
    if (text != nullptr && size > 0 && reader.parse(std::string_view(text, size), actionName) &&
        actionName == kIpCamSearchAction && reader.nextSection(sectionName) &&
        sectionName == kCamerasSection && reader.nextItem(itemName) && itemName == kNotifyValueItem)
        value = SearchReplyItems::numberOf(reader);
    if (value)
        readIpcamSearch(*value);
    else
        abortSearch(KYVCODE_E_NETWORK_MALFORMED_ANSWER);
}

int IPCamSearchPacket::readIpcamSearch(int32_t value) {
    std::lock_guard lock(mutex_);
    if (result_ == nullptr)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    if (value < 0) {
        endSearch(KYVCODE_M_IPCAM_SEARCH_COMPLETE, KYVCODE_S_OKAY);
        return KYVCODE_S_OKAY;
    }
    // Built and posted separately because sendCommand would drop the reply, which holds the
    // cameras. The option is a known one, so the result needs no null check.
    buildCommand(kReadCommand, nullptr, value);
    std::string reply;
    if (int result = post(writer_, &reply); result != KYVCODE_S_OKAY) {
        endSearch(KYVCODE_M_IPCAM_SEARCH_ABORT, result);
        return result;
    }
    uint32_t number = 0;
    if (!parseCameras(reply, number)) {
        endSearch(KYVCODE_M_IPCAM_SEARCH_ABORT, KYVCODE_E_NETWORK_MALFORMED_ANSWER);
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    }
    // A count of zero completes the search just as a negative notify value does. One-by-one mode
    // leaves the search running for further notifications, whereas all-at-once mode ends it with
    // this reply.
    if (number == 0)
        endSearch(KYVCODE_M_IPCAM_SEARCH_COMPLETE, KYVCODE_S_OKAY);
    else if (result_->mode == KYV_IPCAM_SEARCH_ONE_BY_ONE)
        storeOneByOne();
    else if (result_->mode == KYV_IPCAM_SEARCH_ALL_AT_ONCE)
        storeAllAtOnce(number);
    return KYVCODE_S_OKAY;
}

bool IPCamSearchPacket::parseCameras(const std::string& reply, uint32_t& number) {
    int32_t actionName = 0;
    int32_t sectionName = 0;
    if (!reader_.parse(reply, actionName) || actionName != kIpCamSearchAction ||
        !reader_.nextSection(sectionName) || sectionName != kCamerasSection)
        return false;
    // Without a usable count the reply cannot say how many cameras it holds.
    const int32_t count = reader_.getIntAttribute("number");
    if (count < 0)
        return false;
    number = static_cast<uint32_t>(count);
    return true;
}

// Each camera goes to the first entry and is handed over once its seven Items have been read.
void IPCamSearchPacket::storeOneByOne() {
    uint32_t current = 0;
    uint32_t fieldsRead = 0;
    int32_t itemName = 0;
    while (reader_.nextItem(itemName)) {
        // The position only tells cameras apart here and never indexes entries, hence the open
        // upper limit.
        const std::optional<uint32_t> position = SearchReplyItems::positionOf(reader_, 0, UINT32_MAX);
        if (!position)
            continue;
        // A new position restarts the count, so a camera with only six of its seven Items is never
        // posted.
        if (*position != current) {
            current = *position;
            fieldsRead = 0;
        }
        if (!IpCamRecordItems::storeCameraItem(result_->entries[0], itemName, reader_))
            continue;
        if (++fieldsRead == kCameraItemCount) {
            result_->count = 1;
            service_.postEvent(KYVCODE_M_IPCAM_SEARCH_STEP_BY_STEP, result_, KYVCODE_S_DATA_SEARCH_INFORMATION);
        }
    }
}

void IPCamSearchPacket::storeAllAtOnce(uint32_t number) {
    // Read before endSearch overwrites count with the number of cameras delivered. It also bounds
    // the positions used as indexes into entries.
    const uint32_t capacity = result_->count;
    int32_t itemName = 0;
    while (reader_.nextItem(itemName))
        if (std::optional<uint32_t> position = SearchReplyItems::positionOf(reader_, 0, capacity))
            IpCamRecordItems::storeCameraItem(result_->entries[*position], itemName, reader_);
    // With 16 entries, a reply announcing 40 cameras ends with count 16, and one announcing 3 ends
    // with count 3.
    endSearch(KYVCODE_M_IPCAM_SEARCH_COMPLETE, KYVCODE_S_OKAY, std::min(number, capacity));
}

void IPCamSearchPacket::abortSearch(int32_t code) {
    std::lock_guard lock(mutex_);
    if (result_ != nullptr)
        endSearch(KYVCODE_M_IPCAM_SEARCH_ABORT, code);
}

// Needs mutex_ held and result_ non-null. The count is set before the event is posted, and result_
// is cleared last because both steps use it; callers must not touch result_ afterwards.
void IPCamSearchPacket::endSearch(int32_t event, int32_t code, uint32_t count) {
    result_->count = count;
    service_.postEvent(event, result_, code);
    result_ = nullptr;
}

int IPCamSearchPacket::getActiveIpInfo(int32_t cameraNumber, const IpCamActiveIpRequest* request) {
    if (!usable(request))
        return KYVCODE_E_INVALID_PARAMETER;
    XmlMessageWriter writer;
    writer.beginAction(kIpCamSearchAction);
    writer.addIntAttribute("uid", service_.getSerialId());
    writer.beginRequest(kActiveIpRead);
    writer.beginItem(kNotifyValueItem);
    writer.addIntAttribute("type", kCameraNumberType);
    writer.closeWithInt(cameraNumber);
    writer.finish();
    std::string reply;
    if (int result = post(writer, &reply); result != KYVCODE_S_OKAY)
        return result;
    XmlMessageReader reader;
    int32_t actionName = 0;
    int32_t sectionName = 0;
    // The reply's section has to bear the number of the read request, 69. A malformed reply is
    // reported by an event as well as the return code, a failed POST by the code alone.
    if (!reader.parse(reply, actionName) || actionName != kIpCamSearchAction ||
        !reader.nextSection(sectionName) || sectionName != kActiveIpRead) {
        service_.postEvent(KYVCODE_M_NETWORK_ERROR, nullptr, KYVCODE_E_NETWORK_MALFORMED_ANSWER);
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    }
    int32_t itemName = 0;
    // Fields whose Items the reply lacks keep the values the caller put there.
    while (reader.nextItem(itemName))
        IpCamRecordItems::storeActiveIpItem(*request, itemName, reader);
    return KYVCODE_S_OKAY;
}

int IPCamSearchPacket::setActiveIpInfo(int32_t cameraNumber, const IpCamActiveIpRequest* request) {
    if (!usable(request))
        return KYVCODE_E_INVALID_PARAMETER;
    XmlMessageWriter writer;
    writer.beginAction(kIpCamSearchAction);
    writer.addIntAttribute("uid", service_.getSerialId());
    writer.beginRequest(kActiveIpWrite);
    IpCamRecordItems::writeActiveIp(writer, cameraNumber, *request);
    writer.finish();
    return post(writer, nullptr);
}

} // namespace Quor
