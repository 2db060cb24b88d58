/*
 * Lets tests watch what a streaming packet handler receives over a pooled connection. Commands
 * open and close the connection; HTTP events run through the base class, and the overrides record
 * request lines, payloads, stored frames and errors. mutex_ guards these records, and each change
 * signals changed_, on which the waiting methods sleep. A second class records plain events in the
 * same way.
 */
#include "TestMediaPacket.h"

#include <algorithm>

#include "KyvCode.h"
#include "generic/http_Socket/SockHandlerPool.h"

using Quor::HLSPacket;
using Quor::SockHandlerPool;

TestMediaPacket::TestMediaPacket(const Quor::DeviceInfo& record, int camera, int stream,
                                 Quor::HttpConnection* mediaConnection, Quor::Service* service)
    : HLSPacket(service, record, mediaConnection), record_(record) {
    Quor::MediaPathParts parts;
    parts.area = "PV";
    parts.mediaKind = "V";
    parts.streamNumber = std::to_string(stream);
    parts.camera = std::to_string(camera);
    setPathParts(parts);
    setListUrl("/Quor/PV/list/" + parts.camera + ".m3u8");
    // Points into this object, so a copied or moved one would still refer to the old record.
    entry_.record = &entryRecord_;
}

// Closes the connection first, because it was opened with this object as its receiver, and only
// then releases the frame buffer.
TestMediaPacket::~TestMediaPacket() {
    if (connection() != nullptr)
        SockHandlerPool::getInstance().closeConnection(connection(), 1);
    Quor::PreviewFrame::releaseBuffer(entry_.buffer, entry_.capacity);
}

const char* TestMediaPacket::buildCommand(int32_t, void*, intptr_t) {
    // Kept in a member so that the returned pointer stays valid until the next call.
    command_ = listUrl();
    return command_.c_str();
}

int TestMediaPacket::sendCommand(int32_t option, void* parameter, intptr_t value) {
    buildCommand(option, parameter, value);
    if (option == 6) {
        // Mode and state are set before the connection opens, so that its first event already
        // finds them.
        setMode(kModeRunning);
        setProtocolState(kStateWaitingForList);
        const int oneSecond = 1;
        setConnection(SockHandlerPool::getInstance().openConnection(kGroupKey, record_, &oneSecond, this));
        return connection() != nullptr ? KYVCODE_S_OKAY : KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    if (option == 7 && connection() != nullptr) {
        setMode(kModeStopped);
        int result = SockHandlerPool::getInstance().closeConnection(connection(), 1);
        // Cleared so that the destructor does not close the connection a second time.
        setConnection(nullptr);
        return result;
    }
    return 0;
}

// entry_ is reused for each payload, so the record and its bytes are copied out. The data pointers
// inside frames_ may go stale with the next payload; frameData_ holds the lasting copy.
void TestMediaPacket::onMultipartPayLoad(const uint8_t* payload, int length) {
    std::lock_guard lock(mutex_);
    payloads_.emplace_back(reinterpret_cast<const char*>(payload), static_cast<size_t>(length));
    auto stored = Quor::PreviewFrame::store(payload, static_cast<size_t>(length), frameLayout(),
                                            Quor::FrameEntry::Kind::kVideo, entry_);
    if (stored == Quor::PreviewFrame::Result::kStored) {
        frames_.push_back(*entry_.record);
        frameData_.emplace_back(static_cast<const char*>(entry_.record->data), entry_.record->dataSize);
    } else
        ++dropped_;
    changed_.notify_all();
}

int TestMediaPacket::onHttpEvent(int event, const char* data, int size, char* requestBuffer,
                                 int* requestLength, int64_t* requestTime) {
    // Called without mutex_, because onMultipartPayLoad and onHttpError lock it themselves and may
    // run inside this call.
    int result = HLSPacket::onHttpEvent(event, data, size, requestBuffer, requestLength, requestTime);
    // The head event's slot holds the content length, and the end event only passes on what the content
    // event before it wrote.
    const bool writes = event != KYVCODE_M_NETWORK_HTTP_HEADER && event != KYVCODE_M_NETWORK_HTTP_END;
    if (writes && requestBuffer != nullptr && requestLength != nullptr && *requestLength > 0) {
        std::string request(requestBuffer, static_cast<size_t>(*requestLength));
        std::lock_guard lock(mutex_);
        // Keeps just the first line, such as "GET /a HTTP/1.1"; without a line end the whole text
        // is kept.
        requestLines_.push_back(request.substr(0, request.find("\r\n")));
        changed_.notify_all();
    }
    return result;
}

void TestMediaPacket::onHttpError(int kind, const char* status, int) {
    std::lock_guard lock(mutex_);
    httpErrors_.push_back(std::to_string(kind) + ":" + status);
    changed_.notify_all();
}

std::vector<std::string> TestMediaPacket::httpErrors() {
    std::lock_guard lock(mutex_);
    return httpErrors_;
}

std::vector<std::string> TestMediaPacket::requestLines() {
    std::lock_guard lock(mutex_);
    return requestLines_;
}

std::vector<std::string> TestMediaPacket::payloads() {
    std::lock_guard lock(mutex_);
    return payloads_;
}

std::vector<KyvFrameData> TestMediaPacket::frames() {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<std::string> TestMediaPacket::frameData() {
    std::lock_guard lock(mutex_);
    return frameData_;
}

int TestMediaPacket::droppedFrames() {
    std::lock_guard lock(mutex_);
    return dropped_;
}

// The condition runs with mutex_ held, so it may read the lists directly but must not call the
// locking getters.
template <class Condition> bool TestMediaPacket::waitFor(Condition condition, std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, condition);
}

bool TestMediaPacket::waitForRequests(std::size_t count, std::chrono::seconds timeout) {
    return waitFor([&] { return requestLines_.size() >= count; }, timeout);
}

bool TestMediaPacket::waitForFrames(std::size_t count, std::chrono::seconds timeout) {
    return waitFor([&] { return frames_.size() >= count; }, timeout);
}

int RecordingEventSink::upHandler(int32_t event, void* data, int32_t size) {
    std::lock_guard lock(mutex_);
    // Data is read as a C string up to its first zero, whatever size says; null is recorded as an
    // empty string.
    events_.push_back({event, data != nullptr ? static_cast<const char*>(data) : "", size});
    changed_.notify_all();
    return 1;
}

std::vector<RecordingEventSink::Event> RecordingEventSink::events() {
    std::lock_guard lock(mutex_);
    return events_;
}

bool RecordingEventSink::waitForEvent(int32_t event, std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    // Searches all events recorded so far, so one that came before the call counts too.
    return changed_.wait_for(lock, timeout, [&] {
        return std::any_of(events_.begin(), events_.end(), [&](const Event& e) { return e.event == event; });
    });
}
