/*
 * Fetches one camera's live video over a pooled connection and feeds it to decoding or delivery.
 * Commands set the protocol state and open, close or reuse the connection; received parts are
 * checked and copied into the stream's frame pool. From there a decoding thread turns them into
 * pictures in the process-wide pool, or the compressed frames are taken as they are. Video loss
 * and lack of memory are reported up the chain.
 */
#include "PreviewVideoPacket.h"

#include <algorithm>
#include <chrono>

#include "ConsoleTrace.h"
#include "DecodedPicturePool.h"
#include "FrameHeaderReader.h"
#include "KyvCode.h"
#include "PreviewStreamCount.h"
#include "SdkLog.h"
#include "Service.h"
#include "Utility.h"
#include "generic/http_Socket/SockHandlerPool.h"

namespace Quor {

namespace {

constexpr int kConnectTimeoutSeconds = 1;
constexpr int32_t kGroupsPerClass = 1000;

} // namespace

// The decoder keeps references to frames_ and to this packet, whose upper handler receives the
// decoder's abort events.
PreviewVideoPacket::PreviewVideoPacket(Service* service, const DeviceInfo& record)
    : HLSPacket(service, record), record_(record), frames_(this, service),
      decoder_(frames_, DecodedPicturePool::instance(), *this, record.serverOs, service) {}

PreviewVideoPacket::~PreviewVideoPacket() {
    // A stream is stopped before it goes; should it not be, no connection may call into it afterwards.
    closeConnection(1);
}

// Camera 7 gives /Quor/PV/list/7.m3u8. Other options, or a null parameter, keep the list URL set
// before. The returned text belongs to command_ and lasts only until the next call.
const char* PreviewVideoPacket::buildCommand(int32_t option, void* parameter, intptr_t) {
    const bool namesCamera = option == kStart || option == kSwitchStream || option == kResume;
    if (namesCamera && parameter != nullptr)
        setListUrl("/Quor/PV/list/" +
                   std::to_string(static_cast<const KyvPreviewInfo*>(parameter)->cameraUid) + ".m3u8");
    command_ = listUrl();
    return command_.c_str();
}

int PreviewVideoPacket::sendCommand(int32_t option, void* parameter, intptr_t value) {
    buildCommand(option, parameter, value);
    switch (option) {
    case kStart:
        // Set before the connection opens, so that a reply finds the packet already waiting for
        // the list.
        setProtocolState(kStateWaitingForList);
        openConnection();
        return KYVCODE_S_OKAY;
    case kStop:
        closeConnection(1);
        return KYVCODE_S_OKAY;
    case kSwitchStream:
        return switchStream(value);
    case kResume:
        return resume();
    default:
        return KYVCODE_E_INVALID_PARAMETER;
    }
}

// Connections are spread over the preview connection groups of this service class by the stream count.
void PreviewVideoPacket::openConnection() {
    const int32_t classId = service() != nullptr ? service()->getClassId() : ServiceClassId::kPreview;
    // With a count of 10, 8 processors and class 2 the key is 10 % 8 + 2000 + 1 = 2003. The lower
    // bound of 0 keeps the remainder from going negative.
    const int32_t key =
        std::max(PreviewStreamCount::value(), 0) % getCpuCount() + classId * kGroupsPerClass + 1;
    const int timeout = kConnectTimeoutSeconds;
    setConnection(SockHandlerPool::getInstance().openConnection(key, record_, &timeout, this));
}

void PreviewVideoPacket::closeConnection(int wait) {
    if (HttpTool* connection = this->connection()) {
        SockHandlerPool::getInstance().closeConnection(connection, wait);
        // Makes a repeated close do nothing, as when the destructor follows kStop.
        setConnection(nullptr);
    }
}

// The new stream's name is in place before the new connection asks for the media list.
int PreviewVideoPacket::switchStream(intptr_t number) {
    // State and mode stop first, and the parser is reset after the close, so that nothing half
    // read from the old stream is carried into the new one.
    setProtocolState(kStateStopped);
    setMode(kModeStopped);
    closeConnection(0);
    resetParser();
    MediaPathParts parts = pathParts();
    parts.streamNumber = std::to_string(number);
    setPathParts(parts);
    clearChosenPaths();
    setMode(kModeRunning);
    // Taken out of the count while the group is chosen, so the stream does not count itself: with
    // 3 streams started, the key is computed from 2. The increment below restores the total.
    PreviewStreamCount::decrement();
    setProtocolState(kStateWaitingForList);
    openConnection();
    PreviewStreamCount::increment();
    return KYVCODE_S_OKAY;
}

// A paused stream resumes once the segment it was receiving has ended.
int PreviewVideoPacket::resume() {
    ConsoleTrace::print("######################### 1 Video Last Status = %d\n", pauseComplete() ? 1 : 0);
    // Before that point the call changes nothing and still returns KYVCODE_S_OKAY.
    if (!pauseComplete())
        return KYVCODE_S_OKAY;
    ConsoleTrace::print("######################### 2 Video Last Status = %d\n", 1);
    // Cleared so that a second resume does not send a second request. Unlike a switch, resuming
    // reuses the open connection.
    setPauseComplete(false);
    setMode(kModeRunning);
    setProtocolState(kStateWaitingForList);
    clearChosenPaths();
    return SockHandlerPool::getInstance().sendRequest(connection(), "GET", listUrl().c_str(), "");
}

void PreviewVideoPacket::setFramePoolSize(int32_t count) {
    // The count sizes only this stream's compressed frames. The decoder compares the pool's size
    // with kPacedPoolSize to choose between immediate and paced decoding.
    frames_.resize(count);
    DecodedPicturePool::instance().create();
}

void PreviewVideoPacket::setOutputFormat(uint32_t format) {
    decoder_.setOutputFormat(format);
}

void PreviewVideoPacket::setUserData(KyvUserDefinedData userData) {
    HLSPacket::setUserData(userData);
    // The decoder copies the frame pool's value into each picture, while eventCode() reads the
    // packet's own.
    frames_.setUserData(userData);
}

void PreviewVideoPacket::onMultipartPayLoad(const uint8_t* payload, int length) {
    SDK_LOG(1, service(), "onMultipartPayLoad");
    if (payload == nullptr || length <= 0)
        return;
    const size_t size = static_cast<size_t>(length);
    const uint32_t frameType = FrameHeaderReader(payload, size, frameLayout()).frameType();
    const int32_t part = partType();
    // The part type and the frame's own header must agree; a part where they differ is dropped
    // without an event.
    if (part == kVideoKeyPart && frameType == KYV_FRAME_TYPE_KEY)
        parseVideoFrame(true, payload, size);
    else if (part == kVideoPredictedPart && frameType == KYV_FRAME_TYPE_PREDICTED)
        parseVideoFrame(false, payload, size);
}

void PreviewVideoPacket::parseVideoFrame(bool key, const uint8_t* frame, size_t length) {
    if (FrameHeaderReader(frame, length, frameLayout()).videoLoss() == 1) {
        SDK_LOG(1, service(), "=== VideoLoss ===");
        sendUp(KYVCODE_M_VIDEO_LOSS, nullptr, eventCode());
    }
    // A video loss frame is queued as well: the decoder turns it into a record without picture
    // data.
    const VideoFramePool::Outcome outcome = key ? frames_.pushKeyFrame(frame, length, frameLayout())
                                                : frames_.pushPredictedFrame(frame, length, frameLayout());
    if (outcome == VideoFramePool::Outcome::kNoMemory)
        sendUp(KYVCODE_M_LIVE_PREVIEW_ABORT, nullptr, KYVCODE_E_LIVE_PREVIEW_MALLOC_V_BUFFER_MEMORY_FAILED);
}

// The entry must go back through setFrameFree with the same decode value, which selects the pool
// it came from.
int PreviewVideoPacket::getFrameInfoFromDeque(int decode, FrameEntry*& entry) {
    entry = decode ? DecodedPicturePool::instance().takeForDelivery(this) : frames_.takeForDelivery();
    return entry != nullptr ? 1 : 0;
}

void PreviewVideoPacket::setFrameFree(int decode, FrameEntry* entry) {
    if (decode)
        DecodedPicturePool::instance().release(entry);
    else
        frames_.release(entry);
}

// A closed service's streams stop decoding at once, even while they stay on their thread.
int PreviewVideoPacket::decodeVideoFrame() {
    if (closing())
        return 0;
    return decoder_.decodeVideoFrame();
}

std::chrono::steady_clock::time_point PreviewVideoPacket::nextStepTime() const {
    // While closing, the decoder's last time is stale and may still ask for an immediate step,
    // which would keep the decoding thread spinning; max lets it wait for an announcement.
    return closing() ? std::chrono::steady_clock::time_point::max() : decoder_.nextStepTime();
}

int32_t PreviewVideoPacket::eventCode() const {
    // The user data doubles as the event code, cut to 32 bits.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(userData()));
}

} // namespace Quor
