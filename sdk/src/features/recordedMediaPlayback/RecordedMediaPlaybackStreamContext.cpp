/*
 * Drives one playback stream of recorded media: list requests go out through the packet, whose
 * events return through upHandler and fill the packet's queue or the storage files.
 * mediaDataPopOut takes frames from there when the play clock allows and passes them to the
 * decoder or the client's callback. The stream works on whole GOPs ("G") or on single key frames
 * ("K"); a change of mode, direction or place reopens the list, often on a new connection. Control
 * calls post a requested state and wait for its acknowledgement, so the state, the key-request
 * flag and the clock are shared between threads.
 */
#include "RecordedMediaPlaybackStreamContext.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "CallBackLog.h"
#include "ConsoleTrace.h"
#include "Deadline.h"
#include "FramePackageRecord.h"
#include "GopUrlRecord.h"
#include "IdlePause.h"
#include "KyvCode.h"
#include "MediaControlThread.h"
#include "QuorSDK.h"
#include "RecordBytes.h"
#include "RecordedMediaPlaybackPacket.h"
#include "RecordedMediaPlaybackService.h"
#include "SdkLog.h"
#include "TimeUtility.h"
#include "Utility.h"
#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/RecvHandlerPool.h"

namespace Quor {

namespace {

// Bytes of the frame buffer that getFrameFromStorage clears before it reads the head of a record.
constexpr uint32_t kNarrowRecordHead = sizeof(FramePackageRecord32);
// Length of one requested list, ten minutes. Longer play goes on by opening further lists, in
// onListEnded for GOPs and in openNextKeyFrameList for key frames.
constexpr int32_t kWindowSeconds = 600;
// Added to the connection count modulo the number of CPUs: with 5 connections on 4 CPUs the group
// key is 5 % 4 + 2001 = 2002, so the keys spread over as many values as there are CPUs.
constexpr int32_t kGroupKeyBase = 2001;
constexpr long kStreamPollMicroseconds = 100000;
// Both bounds belong to the range setSpeed accepts. keyStepSeconds shifts 1 by the speed, so each
// unit added to the upper bound doubles the longest key-frame step.
constexpr int kMinSpeed = KYV_PLAYBACK_SPEED_SLOWEST;
constexpr int kMaxSpeed = KYV_PLAYBACK_SPEED_FASTEST;
// Path parts the stream sets on its packet.
enum PathField { kDirection, kQuality, kKind, kArea, kCamera, kSuffix };

// The offsets come from the layout because 32-bit and 64-bit servers place the time differently. A
// record converted by adjustFrameBy64Bits has to be read with the 32-bit layout, an unconverted
// one with the layout of its server.
KyvTime recordTime(const uint8_t* record, const FrameHeaderLayout& layout) {
    return KyvTime{static_cast<int32_t>(read32(record, kFramePackagePrefixSize + layout.timeForm)),
                   read32(record, kFramePackagePrefixSize + layout.timeHigh),
                   read32(record, kFramePackagePrefixSize + layout.timeLow)};
}

// getFrameFromStorage also calls this on a 64-bit record before converting it, so it relies on
// frameType having the same offset in both layouts.
uint32_t recordType(const uint8_t* record) {
    return read32(record, kFramePackagePrefixSize + offsetof(FrameHeader32, frameType));
}

// The length covers the whole record, prefix and header included: getFrameFromStorage reads total
// minus head as the remaining data. It lies in the prefix, so the header layout doesn't matter.
uint32_t recordTotal(const uint8_t* record) {
    return read32(record, offsetof(FramePackagePrefix, totalLength));
}

// Bits outside the mask are ignored, so a key or predicted frame that carries extra type bits
// still counts as video.
bool isVideo(uint32_t type) {
    return (type & kFrameTypeMask) == KYV_FRAME_TYPE_KEY ||
           (type & kFrameTypeMask) == KYV_FRAME_TYPE_PREDICTED;
}

// Compares field by field, so the same instant written in two time forms counts as different.
bool sameTime(const KyvTime& a, const KyvTime& b) {
    return a.type == b.type && a.high == b.high && a.low == b.low;
}

int64_t secondsOf(const KyvTime& time) {
    return getTimeSeconds(time);
}

// The data field, an offset from the header, becomes the data's address.
void dataOffsetToAddress(uint8_t* record) {
    // Must run once per record: a second run would read part of the stored address as an offset.
    // The copy goes through memcpy since the field need not be aligned for a pointer, and it
    // writes as many bytes as a pointer has, not just the four that were read.
    uint8_t* header = record + kFramePackagePrefixSize;
    void* address = header + read32(header, offsetof(FrameHeader32, dataOffset));
    std::memcpy(header + offsetof(FrameHeader32, dataOffset), &address, sizeof address);
}

// One microsecond (form 1: one 100 ns unit) earlier.
KyvTime justBefore(KyvTime time) {
    // In this form the field called low holds the upper 32 bits and high the lower 32. The
    // subtraction runs on the joined value so that it borrows across them: high 0 and low 5 become
    // high 0xFFFFFFFF and low 4.
    if (time.type == KYV_TIME_WINDOWS) {
        const uint64_t fileTime = ((static_cast<uint64_t>(time.low) << 32) | time.high) - 1;
        return KyvTime{time.type, static_cast<uint32_t>(fileTime), static_cast<uint32_t>(fileTime >> 32)};
    }
    // Here high counts seconds and low microseconds: 100.000000 has nothing to take from low, so
    // it becomes 99 and 999999.
    if (time.low > 0) {
        --time.low;
    } else {
        --time.high;
        time.low = 999999;
    }
    return time;
}

} // namespace

// Keeps two copies of the client's record: open_ stays as the client asked, while current_ changes
// with each list request. setRequestWindow needs the original end time, and openMedia sends
// current_. The times start at zero in the server's own time form, so later comparisons see one
// form.
RecordedMediaPlaybackStreamContext::RecordedMediaPlaybackStreamContext(RecordedMediaPlaybackService* service,
                                                                       KyvPlaybackInfo& info,
                                                                       const DeviceInfo& device)
    : service_(service), device_(device), open_(info), current_(info), gopSeekTime_{device.serverOs, 0, 0},
      lastGopEndTime_{device.serverOs, 0, 0}, keyFrameTime_{device.serverOs, 0, 0},
      lastVideoTime_{device.serverOs, 0, 0}, lastReportedPlayTime_{device.serverOs, 0, 0}, clock_(device.serverOs),
      lastRequestedKeyTime_{device.serverOs, 0, 0}, qualityMode_(info.qualityMode),
      keyFrameArrivedTime_{device.serverOs, 0, 0} {
    // Only current_ takes the default depth; open_ and the client's record keep the 0.
    if (current_.gopCount == 0)
        current_.gopCount = kDefaultQueueDepth;
    // Both copies were made before the handle existed, so it has to be written into each of the
    // three records.
    info.streamHandle = this;
    current_.streamHandle = this;
    open_.streamHandle = this;
    // A failed allocation doesn't fail the construction: the size stays 0 and getFrameFromStorage
    // refuses to read without a buffer.
    frameBuffer_.reset(new (std::nothrow) uint8_t[kFrameBufferSize]());
    frameBufferSize_ = frameBuffer_ ? kFrameBufferSize : 0;
    // Room for the end-of-data record is taken now, so that OutputEndPacket needs no allocation;
    // it tests the buffer and sends nothing if there is none.
    endFrameEntry_.grow(sizeof(KyvFramePackageHeader));
}

// The packet is owned through a raw pointer and would outlive the stream, with its events still
// aimed at it, if it weren't closed here. After close() this does nothing, since the pointer is
// null by then.
RecordedMediaPlaybackStreamContext::~RecordedMediaPlaybackStreamContext() {
    closePacket();
}

const Service* RecordedMediaPlaybackStreamContext::logOwner() const {
    return service_;
}

// A stream without a service has no abort flag, so its waits end by state, lost connection or
// time-out.
int32_t RecordedMediaPlaybackStreamContext::abortWait() const {
    return service_ != nullptr ? service_->abortWait() : 0;
}

KyvFramePackageHeader* RecordedMediaPlaybackStreamContext::endRecord() {
    return reinterpret_cast<KyvFramePackageHeader*>(endFrameEntry_.buffer.get());
}

// ---- State ----

void RecordedMediaPlaybackStreamContext::setState(int32_t state) {
    {
        // The store takes the lock although state_ is atomic: acknowledge tests and stores under
        // the same lock, and a request posted between its two steps would otherwise be
        // overwritten.
        std::lock_guard lock(stateLock_);
        state_.store(state);
    }
    // Called after the lock is released, so the woken thread can acknowledge without first waiting
    // for this one.
    MediaControlThread::announceStateChange();
    SDK_LOG(1, logOwner(), "sh: %08X => -- State %d", traceId(this), state);
    ConsoleTrace::print("sh: %08X => -- State %d\n", traceId(this), state);
}

// Moves on only if the state is still the one being acknowledged. If a stop request has replaced a
// pause request meanwhile, the late acknowledgement of the pause is dropped and the stop request
// stands. Waiters poll the state, so nobody is woken here.
void RecordedMediaPlaybackStreamContext::acknowledge(int32_t from, int32_t to) {
    {
        std::lock_guard lock(stateLock_);
        if (state_.load() != from)
            return;
        state_.store(to);
    }
    SDK_LOG(1, logOwner(), "sh: %08X => -- State %d", traceId(this), to);
    ConsoleTrace::print("sh: %08X => -- State %d\n", traceId(this), to);
}

// Counts no-data as opened; waitForState depends on that to tell an empty recording from a stream
// that isn't open.
int RecordedMediaPlaybackStreamContext::isOpened() const {
    const int32_t state = state_.load();
    return state == MEDIA_CONTROL_STATE_NONE || state == MEDIA_CONTROL_STATE_OPENING ||
                   state == MEDIA_CONTROL_STATE_CLOSE_REQUESTED || state == MEDIA_CONTROL_STATE_CLOSED
               ? 0
               : 1;
}

// Kind 0 waits for an open stream, kinds 1 to 3 for playing, stopped and paused. The answer is 1
// when reached, 0 when the stream is neither open nor opening, kWaitNoData for an empty recording,
// kWaitAborted for both abort and time-out, or the lost-connection code. openedOrFailure turns
// these into result codes.
int RecordedMediaPlaybackStreamContext::waitForState(int timeoutSeconds, int kind) {
    static constexpr int32_t kWanted[] = {0, MEDIA_CONTROL_STATE_PLAYING, MEDIA_CONTROL_STATE_STOPPED,
                                          MEDIA_CONTROL_STATE_PAUSED};
    const Deadline deadline(timeoutSeconds);
    for (;;) {
        if (kind == 0) {
            if (isOpened() == 1) {
                if (state_.load() != MEDIA_CONTROL_STATE_NO_DATA)
                    return 1;
                // The no-data state is reported once: it becomes opened here, so the next wait on
                // the same stream answers 1 and a later seek can look elsewhere.
                setState(MEDIA_CONTROL_STATE_OPENED);
                return kWaitNoData;
            }
            if (state_.load() != MEDIA_CONTROL_STATE_OPENING)
                return 0;
        } else if (kind > 0 && kind < 4 && state_.load() == kWanted[kind]) {
            return 1;
        }
        if (abortWait() != 0)
            return kWaitAborted;
        if (connectionLost_.load() == 1)
            return KYVCODE_E_NETWORK_CONNECT_FAILED;
        if (deadline.passed())
            return kWaitAborted;
        sleepMilliseconds(1);
    }
}

// A request on an aborted or lost stream answers 4030011 or 4000005 even though the media control thread,
// woken by it, may acknowledge it at once.
int RecordedMediaPlaybackStreamContext::requestAndWait(int32_t requested, int32_t acknowledged) {
    setState(requested);
    const int broken = waitBroken();
    return broken != KYVCODE_S_OKAY ? broken : waitFor(acknowledged);
}

// Abort is tested before the lost connection, so when both hold the caller gets the abort's code.
int RecordedMediaPlaybackStreamContext::waitBroken() const {
    if (abortWait() != 0)
        return KYVCODE_E_RECORDED_MEDIA_RECORD_STATUS_FAILURE;
    if (connectionLost_.load() == 1)
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    return KYVCODE_S_OKAY;
}

int RecordedMediaPlaybackStreamContext::waitFor(int32_t wanted) {
    const Deadline deadline(deviceTimeout());
    // The state is tested first, so a state already reached counts as success even on an aborted
    // or lost stream. Callers that must not have this go through requestAndWait.
    while (state_.load() != wanted) {
        const int broken = waitBroken();
        if (broken != KYVCODE_S_OKAY)
            return broken;
        // A time-out answers with the same code as an abort; the caller can't tell them apart.
        if (deadline.passed())
            return KYVCODE_E_RECORDED_MEDIA_RECORD_STATUS_FAILURE;
        sleepMilliseconds(1);
    }
    return KYVCODE_S_OKAY;
}

// The text is a log format that receives the stream's trace id and then the state, so it may use
// at most those two values, in that order. It is used only for an outcome of 0; callers that have
// dealt with 0 themselves pass an empty text.
int RecordedMediaPlaybackStreamContext::openedOrFailure(int waited, const char* notOpenedText) {
    switch (waited) {
    case 0:
        SDK_LOG(5, logOwner(), notOpenedText, traceId(this), state_.load());
        return KYVCODE_M_RECORDED_MEDIA_NOT_YET_OPEN;
    case kWaitAborted:
        return KYVCODE_E_RECORDED_MEDIA_RECORD_STATUS_FAILURE;
    case kWaitNoData:
        return KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA;
    case KYVCODE_E_NETWORK_CONNECT_FAILED:
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    default:
        return KYVCODE_S_OKAY;
    }
}

bool RecordedMediaPlaybackStreamContext::settledOpen(const char* notOpenedText, int& result) {
    const int waited = waitForState(deviceTimeout(), 0);
    // A stream that isn't open gives the plain result 0 here, not the not-yet-open code of
    // openedOrFailure. The text gets only the trace id, so it must hold no second conversion.
    if (waited == 0) {
        SDK_LOG(5, logOwner(), notOpenedText, traceId(this));
        result = 0;
        return false;
    }
    result = openedOrFailure(waited, "");
    return result == KYVCODE_S_OKAY;
}

int32_t RecordedMediaPlaybackStreamContext::keyRequestPending() {
    std::lock_guard lock(keyFrameLock_);
    return keyRequestPending_;
}

// Without this a finished or failed request would block each later one, as takeKeyRequest keeps
// refusing while the flag stands.
void RecordedMediaPlaybackStreamContext::clearKeyRequestPending() {
    std::lock_guard lock(keyFrameLock_);
    keyRequestPending_ = 0;
}

// False when a request is outstanding already.
bool RecordedMediaPlaybackStreamContext::takeKeyRequest() {
    // Test and set happen under one lock, so of two threads asking at the same moment just one
    // gets the request. Whoever gets true must see to it that the flag is cleared, either on its
    // own failure path or by the packet event that ends the request.
    std::lock_guard lock(keyFrameLock_);
    if (keyRequestPending_ == 1)
        return false;
    keyRequestPending_ = 1;
    return true;
}

// ---- Clock and list window ----

void RecordedMediaPlaybackStreamContext::resetPlayTime(const KyvTime* time) {
    // The key-frame time follows the clock unless the time is null, so a later change of mode or
    // direction starts from the place set here.
    clock_.reset(time);
    SDK_LOG(1, logOwner(), "reset start play time to current time: %d.%d", static_cast<int>(secondsOf(clock_.playStartTime)),
            static_cast<int>(getTimeMicroseconds(clock_.playStartTime)));
    if (time != nullptr)
        setKeyFrameTime(*time);
}

KyvTime RecordedMediaPlaybackStreamContext::keyFrameTime() {
    std::lock_guard lock(keyFrameLock_);
    return keyFrameTime_;
}

void RecordedMediaPlaybackStreamContext::setKeyFrameTime(const KyvTime& time) {
    std::lock_guard lock(keyFrameLock_);
    keyFrameTime_ = time;
}

void RecordedMediaPlaybackStreamContext::calculatePausePeriod() {
    clock_.calculatePausePeriod();
}

// A null time, which popFromQueue passes for an empty queue, goes to the clock as it is; only the
// log line is left out.
int RecordedMediaPlaybackStreamContext::isTimeUpForDisplay(const KyvTime* frameTime) {
    const int due = clock_.isTimeUpForDisplay(frameTime);
    if (frameTime != nullptr)
        SDK_LOG(0, logOwner(), "sh: %08X => PlayTime check: ret %d, pbcft:%d.%d", traceId(this), due,
                static_cast<int>(secondsOf(*frameTime)), static_cast<int>(getTimeMicroseconds(*frameTime)));
    return due;
}

int RecordedMediaPlaybackStreamContext::isKeyFrameDue(const KyvTime& frameTime) {
    return clock_.isKeyFrameDue(frameTime);
}

// Sets the time span that the next openMedia asks for, so it has to run before it. Forward from
// 1000 s with an original end at 1400 s the span is 1000 to 1400; with an end at 5000 s it is cut
// to 1000 to 1600. Backward from 5000 s it is 4400 to 5000.
void RecordedMediaPlaybackStreamContext::setRequestWindow(int32_t direction, const KyvTime& time) {
    if (direction == 0) {
        current_.beginTime = time;
        const int64_t ahead = secondsOf(open_.endTime) - secondsOf(time);
        // An original end that is at or before the start, too far ahead or in another time form
        // can't close the span, so the full ten minutes are taken instead.
        current_.endTime = ahead > 0 && ahead <= kWindowSeconds && open_.endTime.type == time.type
                               ? open_.endTime
                               : clock_.moved(time, kWindowSeconds);
        return;
    }
    // An unknown time form can't be moved back, so the old span stays as it was.
    if (time.type != KYV_TIME_LINUX && time.type != KYV_TIME_WINDOWS)
        return;
    current_.endTime = time;
    // Within the first 600 s of the time scale there's no room to go back, and the span shrinks to
    // the single moment: 300 s gives 300 to 300.
    current_.beginTime = secondsOf(time) >= kWindowSeconds ? clock_.moved(time, -kWindowSeconds) : time;
}

// Carries the position over between the modes: going to key frames the key-frame time takes the
// clock's play time, going to GOPs the play time takes the key-frame time. The same type, a null
// or an unknown type changes nothing. It sends no request; the caller reopens the list.
void RecordedMediaPlaybackStreamContext::switchDataRequestType(const char* type) {
    if (type == nullptr || std::strcmp(type, dataRequestType_) == 0)
        return;
    if (std::strcmp(type, "K") == 0)
        setKeyFrameTime(clock_.currentPlayTime);
    else if (std::strcmp(type, "G") == 0)
        clock_.currentPlayTime = keyFrameTime();
    else
        return;
    // Only the first character changes, so the terminator behind it stays and the text remains
    // comparable with strcmp.
    dataRequestType_[0] = type[0];
}

// ---- Media requests and connections ----

void RecordedMediaPlaybackStreamContext::setPathText(int field, const std::string& text) {
    // The packet takes its path parts as a whole, so one part is changed in a copy and the copy
    // put back; the others keep their values. A packet must exist.
    MediaPathParts parts = packet_->pathParts();
    switch (field) {
    case kDirection:
        parts.extraDirectories[1] = text;
        break;
    case kQuality:
        parts.extraDirectories[3] = text;
        break;
    case kKind:
        parts.mediaKind = text;
        break;
    case kArea:
        parts.area = text;
        break;
    case kCamera:
        parts.camera = text;
        break;
    default:
        parts.suffix = text;
        break;
    }
    packet_->setPathParts(parts);
}

// Sends current_ as the list request, so window, camera and flags must be set before. The result
// is the packet's: callers treat 0 as a failed open and KYVCODE_S_OKAY as a request sent. The list
// itself arrives later through upHandler, which is why GOP callers set the opening state first and
// wait afterwards.
int RecordedMediaPlaybackStreamContext::openMedia(const char* type, const char* kind, int32_t) {
    if (packet_ == nullptr)
        return 0;
    ConsoleTrace::print("set %s\n", type);
    setPathText(kKind, type);
    setPathText(kArea, kind);
    // Written at each open, so a request carries the quality mode of that moment.
    setPathText(kQuality, "QUALITYMODE/" + std::to_string(qualityMode_));
    return packet_->sendCommand(RecordedMediaPlaybackPacket::kOpen, &current_, 0);
}

void RecordedMediaPlaybackStreamContext::resetPacket() {
    if (packet_ != nullptr)
        packet_->reset(deviceTimeout());
}

// Gives the existing packet a new connection to the device. Null means that none could be made,
// and the packet then keeps what it had. Without a packet the connection is only prepared and
// returned to the caller.
HttpConnection* RecordedMediaPlaybackStreamContext::renewConnection() {
    RecvHandlerPool::ConnectionRequest request;
    request.host = device_.ip;
    request.port = static_cast<uint16_t>(device_.port);
    request.mode = HttpConnection::kModeAsynchronous;
    request.timeout = device_.timeout;
    const int count = service_ != nullptr ? service_->connectionCount() : 0;
    request.groupKey = count % getCpuCount() + kGroupKeyBase;
    request.pollMicroseconds = kStreamPollMicroseconds;
    HttpConnection* connection = RecvHandlerPool::getInstance().createConnection(request);
    if (service_ != nullptr)
        service_->incrementConnectionCount();
    if (connection == nullptr)
        return nullptr;
    connection->setAuthorization(device_.credential);
    if (packet_ == nullptr)
        return connection;
    // The packet learns of its connection before it becomes the connection's handler, so an event
    // that arrives at once finds it set up; the reset then drops what belonged to the old
    // connection.
    packet_->setMediaConnection(connection);
    packet_->setConnectionGone(false);
    connection->setUpperHandler(packet_);
    resetPacket();
    return connection;
}

int RecordedMediaPlaybackStreamContext::open(HttpConnection* connection, const char* type) {
    // A key-frame request still outstanding refuses the open before anything is replaced.
    const bool keyFrames = type != nullptr && std::strcmp(type, "K") == 0;
    // On success the flag stays taken after this method returns; it is cleared when the key-frame
    // list or frame comes in, or when the recorder reports no recording.
    if (keyFrames && !takeKeyRequest())
        return 0;
    RecordedMediaPlaybackPacket* packet =
        new (std::nothrow) RecordedMediaPlaybackPacket(service_, device_, connection, device_.serverOs);
    SDK_LOG(1, logOwner(), "sh: %08X => allocate packet object %08X", traceId(this), traceId(packet));
    if (packet == nullptr) {
        if (keyFrames)
            clearKeyRequestPending();
        return KYVCODE_E_RECORDED_MEDIA_OPEN_FAILED;
    }
    installPacket(packet, connection, current_.cameraId);
    // openMedia below gets dataRequestType_, so a null or unknown type opens the stream in the
    // mode it already has.
    switchDataRequestType(type);
    // Only GOP opening goes through this state: onData, onFirstGopTime and onTotalSize look for it
    // to recognise the first answer to an open, and it has to stand before the request goes out.
    if (!keyMode())
        setState(MEDIA_CONTROL_STATE_OPENING);
    packet_->setProtocolState(HLSPacket::kStateWaitingForList);
    const int result = openMedia(dataRequestType_, "PB", 1);
    if (result == KYVCODE_S_OKAY && keyMode())
        keyFrameSubMode_.store(KEY_FRAME_MODE_SEEK);
    return result;
}

void RecordedMediaPlaybackStreamContext::closePacket() {
    if (packet_ == nullptr)
        return;
    // The close command goes out while the packet still reports here. Only then is the handler
    // cut, so that nothing calls into this stream while the packet is being deleted.
    packet_->sendCommand(RecordedMediaPlaybackPacket::kClose, nullptr, deviceTimeout());
    packet_->setUpperHandler(nullptr);
    delete packet_;
    packet_ = nullptr;
}

int RecordedMediaPlaybackStreamContext::close() {
    SDK_LOG(1, logOwner(), "sh: %08X => Media close!!!", traceId(this));
    // The packet goes first because its events append to the storage files, which are closed next.
    closePacket();
    storage_.close();
    return KYVCODE_S_OKAY;
}

// ---- Operations ----

int RecordedMediaPlaybackStreamContext::play(int32_t ignore) {
    SDK_LOG(1, logOwner(), "Start play in state %d at time %d", state_.load(),
            static_cast<int>(secondsOf(current_.beginTime)));
    const int opened = openedOrFailure(waitForState(0, 0), "sh: %08X => play() error: the stream is not open in State %d!!!");
    if (opened != KYVCODE_S_OKAY)
        return opened;
    // The length of the pause has to be worked out before resetPlayTime below sets the clock anew.
    if (state_.load() == MEDIA_CONTROL_STATE_PAUSED) {
        calculatePausePeriod();
        SDK_LOG(1, logOwner(), "play(): calculate pause period");
    }
    const KyvTime current = clock_.playbackCurrentFrameTime;
    if (keyMode()) {
        // Forgetting the last requested time lets requestNextKeyFrame ask again for a frame it had
        // asked for before the pause.
        lastRequestedKeyTime_.high = lastRequestedKeyTime_.low = 0;
        resetPlayTime(&current);
        // With this mode popKeyFrame lets the clock pace the key frames; pause() changes back, so
        // that a frame arriving in a pause is shown at once.
        if (keyFrameSubMode_.load() == KEY_FRAME_MODE_SEEK)
            keyFrameSubMode_.store(KEY_FRAME_MODE_SET_SPEED);
    } else {
        resetPlayTime(&current);
        SDK_LOG(1, logOwner(), "reset playback time %d.%06d", static_cast<int>(secondsOf(current)),
                static_cast<int>(getTimeMicroseconds(current)));
    }
    deliverWithoutWaiting_.store(ignore);
    if (clock_.direction == 0 || keyMode()) {
        // Key frames are asked for one by one, so turning forward needs just the direction and the
        // path part. Whole GOPs take the longer way through playForwardAgain.
        if (clock_.direction != 0 && packet_ != nullptr) {
            clock_.direction = 0;
            setPathText(kDirection, "");
        }
        setState(MEDIA_CONTROL_STATE_PLAY_REQUESTED);
        return KYVCODE_S_OKAY;
    }
    return playForwardAgain(ignore);
}

// Backward GOP play turns forward by reopening the list at the key-frame time.
int RecordedMediaPlaybackStreamContext::playForwardAgain(int32_t ignore) {
    // Goes on whatever stop answers: the connection is replaced in either case.
    stop();
    clock_.direction = 0;
    if (packet_ != nullptr)
        setPathText(kDirection, "");
    if (renewConnection() == nullptr)
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    forgetDownload();
    const KyvTime keyTime = keyFrameTime();
    // Comes after forgetDownload, which would clear the mark again. The reopened list starts with
    // the GOP that holds the frame already on screen, and the mark keeps that part from being
    // shown a second time.
    passOverShownFrame(keyTime);
    setRequestWindow(0, keyTime);
    clock_.playbackCurrentFrameTime = keyTime;
    lastRequestedKeyTime_.high = lastRequestedKeyTime_.low = 0;
    setState(MEDIA_CONTROL_STATE_OPENING);
    const int opened = openMedia("G", "PB", 1);
    if (opened == KYVCODE_E_NETWORK_CONNECT_FAILED)
        return opened;
    if (opened != KYVCODE_S_OKAY) {
        SDK_LOG(5, logOwner(), "sh: %08X => open media failed", traceId(this));
        return KYVCODE_E_RECORDED_MEDIA_OPEN_FAILED;
    }
    const int waited = waitForState(deviceTimeout(), 0);
    if (waited == 0) {
        SDK_LOG(5, logOwner(), "sh: %08X => play() error: stream is not re-opened", traceId(this));
        return KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA;
    }
    const int failure = openedOrFailure(waited, "");
    if (failure != KYVCODE_S_OKAY)
        return failure;
    const KyvTime seekTime = gopSeekTime_;
    const int result = gopSeek(&seekTime);
    // gopSeek has set the clock to the seek time of the new list; this moves it on to the frame
    // the client already sees.
    continueAfterShownFrame(keyTime);
    // With bit 0x2 set the stream is reopened and placed but not started.
    if ((ignore & 0x2) == 0)
        setState(MEDIA_CONTROL_STATE_PLAY_REQUESTED);
    return result;
}

int RecordedMediaPlaybackStreamContext::pause() {
    const int opened = openedOrFailure(waitForState(deviceTimeout(), 0), "sh: %08X => pause() error: media is not opened");
    if (opened != KYVCODE_S_OKAY)
        return opened;
    // A stream already paused posts no request, as there would be no change for the media control
    // thread to acknowledge.
    if (state_.load() != MEDIA_CONTROL_STATE_PAUSED) {
        const int waited = requestAndWait(MEDIA_CONTROL_STATE_PAUSE_REQUESTED, MEDIA_CONTROL_STATE_PAUSED);
        if (waited != KYVCODE_S_OKAY)
            return waited;
    }
    if (keyFrameSubMode_.load() == KEY_FRAME_MODE_SET_SPEED)
        keyFrameSubMode_.store(KEY_FRAME_MODE_SEEK);
    clock_.markPauseStart();
    // While paused, frames are given out on demand by steps and seeks, so the display time must
    // not hold them back. play() overwrites this.
    deliverWithoutWaiting_.store(1);
    return KYVCODE_S_OKAY;
}

// Returns early if a stop is under way or done. Otherwise the thread acknowledges first and the
// packet is told afterwards; if the acknowledgement fails to come, neither the stop command nor
// the clearing of the key request takes place.
int RecordedMediaPlaybackStreamContext::stop() {
    const int32_t state = state_.load();
    if (state == MEDIA_CONTROL_STATE_STOP_REQUESTED || state == MEDIA_CONTROL_STATE_STOPPED)
        return KYVCODE_S_OKAY;
    const int waited = requestAndWait(MEDIA_CONTROL_STATE_STOP_REQUESTED, MEDIA_CONTROL_STATE_STOPPED);
    if (waited != KYVCODE_S_OKAY)
        return waited;
    if (packet_ != nullptr)
        packet_->sendCommand(RecordedMediaPlaybackPacket::kStop, nullptr, deviceTimeout());
    // The stopped packet won't finish an outstanding key frame. Callers that still hold the
    // request, such as previous(), have to mark it again after stopping.
    clearKeyRequestPending();
    return KYVCODE_S_OKAY;
}

int RecordedMediaPlaybackStreamContext::setSpeed(int32_t speed) {
    // An unchanged speed and one out of range both answer 0 and leave the stream as it is.
    if (speed == clock_.speed || speed < kMinSpeed || speed > kMaxSpeed)
        return 0;
    int opened = 0;
    if (!settledOpen("sh: %08X => setSpeed() error: media is not opened", opened))
        return opened;
    // keyFrameTime and resetPlayTime lock keyFrameLock_ again inside this scope, so it has to stay
    // a lock that one thread may take more than once.
    std::lock_guard lock(keyFrameLock_);
    clock_.speed = speed;
    // The clock restarts at the key-frame time with the new speed, so the time already played
    // isn't reckoned again at that speed.
    const KyvTime reference = keyFrameTime();
    resetPlayTime(&reference);
    return opened;
}

int RecordedMediaPlaybackStreamContext::setPlayTime(const KyvTime* time) {
    if (time == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (state_.load() == MEDIA_CONTROL_STATE_PLAYING)
        return KYVCODE_E_RECORDED_MEDIA_MEDIA_CONTROL_WRONG_STATE;
    // The client names a new place, so a frame shown earlier may be shown again.
    passOverThrough_.store(-1);
    resetPlayTime(time);
    // In key-frame mode the answer is 0 although the clock has been set; only GOPs have data to
    // seek in.
    return keyMode() ? 0 : gopSeek(time);
}

int RecordedMediaPlaybackStreamContext::getPlayTime(KyvTime* out) {
    if (out == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    std::lock_guard lock(stateLock_);
    // A time is reported once per video frame. If no frame has come since the last call, zero is
    // returned: with a frame at 50 s the first call gives 50, the second 0, and further calls 0
    // until the next frame. The lock is the one noteVideoTime writes under.
    if (sameTime(lastReportedPlayTime_, lastVideoTime_))
        lastVideoTime_ = clock_.zero();
    lastReportedPlayTime_ = lastVideoTime_;
    *out = lastReportedPlayTime_;
    return KYVCODE_S_OKAY;
}

int RecordedMediaPlaybackStreamContext::disableFullDecode() {
    return packet_ != nullptr ? packet_->decoder().disableFullDecode() : 0;
}

void RecordedMediaPlaybackStreamContext::warmUpDecoder() {
    // Only for a stream that keeps whole GOPs in memory and decodes video.
    if (packet_ != nullptr && !keyMode() && gopsInMemory() &&
        (current_.flags & KYV_PLAYBACK_FLAG_DECODE_VIDEO) != 0)
        packet_->warmUpDecoderWithFirstRecord(decodedQueue());
}

// ---- GOP seek ----

int RecordedMediaPlaybackStreamContext::gopSeek(const KyvTime* time) {
    if (keyMode()) {
        SDK_LOG(5, logOwner(), "sh: %08X => media type error (not gop): %s ", traceId(this), dataRequestType_);
        return 0;
    }
    if (time == nullptr)
        return 0;
    if (gopsInMemory()) {
        if (packet_ == nullptr)
            return 0;
        if (packet_->peekFrameEntryFromQueue() == nullptr) {
            SDK_LOG(1, logOwner(), "Stream %08X : there is no frame in the queue for seek", traceId(this));
            return KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA;
        }
        resetPlayTime(time);
        SDK_LOG(1, logOwner(), "stream %08X : before getting first frame, state %d", traceId(this), state_.load());
        // An opened or paused stream isn't being served by play, so one pass here shows the new
        // place. While opening, as when onData calls, only the clock is set.
        if (state_.load() == MEDIA_CONTROL_STATE_OPENED || state_.load() == MEDIA_CONTROL_STATE_PAUSED)
            mediaDataPopOut();
        SDK_LOG(1, logOwner(), "stream %08X : after getting first frame", traceId(this));
        return KYVCODE_S_OKAY;
    }
    SDK_LOG(1, logOwner(), "sh: %08X => gopSeek start %d", traceId(this), static_cast<int>(secondsOf(*time)));
    GopIndexEntry entry;
    bool indexMissing = false;
    if (!storage_.findGop(*time, entry, indexMissing)) {
        if (indexMissing)
            SDK_LOG(5, logOwner(), "sh: %08X => index file open failed", traceId(this));
        return 0;
    }
    if (!storage_.positionData(entry.offset))
        return 0;
    // The offset in the file equals the bytes consumed up to there. OutputEndPacket compares this
    // count with the total, so without it a seek would bring the end too early or too late.
    consumedSize_.store(entry.offset);
    // Takes the beginning of the GOP found, not the time asked for, since decoding has to start
    // with its key frame.
    resetPlayTime(&entry.beginTime);
    SDK_LOG(1, logOwner(), "sh: %08X => p1, playbackCurrentFrameTime.high = %d", traceId(this),
            static_cast<int>(clock_.playbackCurrentFrameTime.high));
    if (state_.load() == MEDIA_CONTROL_STATE_PAUSED && !showFirstFrame())
        return KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA;
    SDK_LOG(1, logOwner(), "sh: %08X => p2", traceId(this));
    return KYVCODE_S_OKAY;
}

// Passes until one delivers, so that a paused stream shows the new place; bounded by the device time-out, a
// lost connection and the abort flag, since the data may never come.
bool RecordedMediaPlaybackStreamContext::showFirstFrame() {
    const Deadline deadline(deviceTimeout());
    while (mediaDataPopOut() == 0) {
        SDK_LOG(0, logOwner(), "sh: %08X => w", traceId(this));
        if (connectionLost_.load() == 1 || abortWait() != 0 || deadline.passed())
            return false;
        sleepMilliseconds(1);
    }
    return true;
}

// ---- Events of the packet ----

int RecordedMediaPlaybackStreamContext::upHandler(int32_t event, void* data, int32_t size) {
    switch (event) {
    case RecordedMediaPlaybackPacket::kEventBytes:
        onData(static_cast<const char*>(data), size);
        return 1;
    case RecordedMediaPlaybackPacket::kEventStorageName:
        onStorageName(static_cast<const char*>(data));
        return 1;
    case RecordedMediaPlaybackPacket::kEventListEnded:
        onListEnded();
        return 1;
    case RecordedMediaPlaybackPacket::kEventGopRequested:
        return onGopEntry(static_cast<const GopUrlRecord*>(data));
    case RecordedMediaPlaybackPacket::kEventFirstGop:
        onFirstGopTime(static_cast<const KyvTime*>(data));
        return 1;
    case RecordedMediaPlaybackPacket::kEventNoRecording:
        clearKeyRequestPending();
        return 1;
    case RecordedMediaPlaybackPacket::kEventKeyFrame:
        onKeyFrameComplete();
        return 1;
    case RecordedMediaPlaybackPacket::kEventPeriodComplete:
        // The data argument is no pointer here but the total size itself, packed into one.
        onTotalSize(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
        return 1;
    case RecordedMediaPlaybackPacket::kEventDisconnected:
        // Ends the waits of other threads at their next turn, since they test this flag while
        // polling.
        connectionLost_.store(1);
        return 1;
    default:
        return 1;
    }
}

void RecordedMediaPlaybackStreamContext::onData(const char* data, int32_t size) {
    // Key frames are taken from the packet's queue, so their raw bytes aren't needed here.
    if (keyMode())
        return;
    if (storage_.hasDataWriter() && !gopsInMemory() && data != nullptr && size > 0) {
        bool flushFailed = false;
        // A failed write is logged and the stream goes on; the first bytes still have to move it
        // out of the opening state below.
        if (!storage_.appendData(data, static_cast<size_t>(size), flushFailed)) {
            if (flushFailed)
                SDK_LOG(5, logOwner(), "stream %08X flush error", traceId(this));
            else
                SDK_LOG(5, logOwner(), "stream %08X write data error", traceId(this));
        }
    }
    if (state_.load() != MEDIA_CONTROL_STATE_OPENING)
        return;
    const KyvTime& current = clock_.playbackCurrentFrameTime;
    // If the clock already stands in another second than the new list's seek time, a seek would
    // pull it back to that list, so it is left alone. A clock at zero has no place yet and is set.
    const bool queueServesElsewhere = gopsInMemory() && (current.high != 0 || current.low != 0) &&
                                      secondsOf(current) != secondsOf(gopSeekTime_);
    if (!queueServesElsewhere) {
        const KyvTime seekTime = gopSeekTime_;
        gopSeek(&seekTime);
    }
    SDK_LOG(1, logOwner(), "Change state to OPEND after first frame data comes");
    // Comes after the seek: the thread waiting in waitForState goes on as soon as it sees this
    // state and expects clock and reader in place.
    setState(MEDIA_CONTROL_STATE_OPENED);
}

void RecordedMediaPlaybackStreamContext::onStorageName(const char* name) {
    if (keyMode() || gopsInMemory() || name == nullptr)
        return;
    storageBaseName_ = name;
    // create answers with a bit for each file it opened, so data and index are checked separately,
    // and one may fail alone.
    const int opened = storage_.create(current_.path, storageBaseName_);
    if ((opened & GopStorageFiles::kData) == 0)
        SDK_LOG(5, logOwner(), "sh: %08X => data file open error", traceId(this));
    if ((opened & GopStorageFiles::kIndex) == 0)
        SDK_LOG(5, logOwner(), "sh: %08X => index file open error", traceId(this));
    else
        mediaFileOffset_.store(0);
}

void RecordedMediaPlaybackStreamContext::onListEnded() {
    int64_t end = 0;
    // The next list begins one microsecond after the last GOP's end, so that GOP isn't sent twice:
    // an end at 100.999999 gives a start at 101.000000. If the time can't be converted, the old
    // start stays.
    if (PlayClock::toMicroseconds(lastGopEndTime_, end))
        current_.beginTime = PlayClock::fromMicroseconds(lastGopEndTime_.type, end + 1);
    openMedia(dataRequestType_, "PB", 1);
}

int RecordedMediaPlaybackStreamContext::onGopEntry(const GopUrlRecord* entry) {
    if (keyMode())
        return entry != nullptr ? onKeyFrameList(*entry) : 1;
    // Without an index no stored GOP could be found again, so the entry is refused with 0.
    if (!gopsInMemory() && !storage_.hasIndex()) {
        SDK_LOG(5, logOwner(), "sh: %08X => recordIndexFile is not open!!!", traceId(this));
        return 0;
    }
    if (entry == nullptr)
        return 0;
    if (!gopsInMemory())
        storage_.appendIndex(GopIndexEntry{entry->beginTime, entry->endTime, mediaFileOffset_.load()});
    mediaFileOffset_ += static_cast<uint32_t>(std::strtoul(entry->gopSize.c_str(), nullptr, 10));
    // onListEnded continues from here, so the last entry of a list decides where the next one
    // begins.
    lastGopEndTime_ = entry->endTime;
    return 1;
}

void RecordedMediaPlaybackStreamContext::restartClockAt(const KyvTime& time) {
    const KyvTime now = clock_.now();
    // Start and pause are set to the same moment, so no earlier play or pause time counts for the
    // new position.
    clock_.scratchNow = clock_.scratchNow2 = clock_.playStartTime = clock_.pauseStartTime = now;
    clock_.playbackCurrentFrameTime = clock_.playbackFirstFrameTime = time;
    // A zero time keeps requestNextKeyFrame from taking the next request for a repetition.
    lastRequestedKeyTime_ = KyvTime{0, 0, 0};
}

// Takes the first entry of a new key-frame list. A paused stream fetches the frame at once, since
// nothing else would ask for it; otherwise the time is noted and requestNextKeyFrame asks for it
// on its next turn.
int RecordedMediaPlaybackStreamContext::onKeyFrameList(const GopUrlRecord& entry) {
    const int32_t mode = keyFrameSubMode_.load();
    if (state_.load() == MEDIA_CONTROL_STATE_PAUSED && (mode == KEY_FRAME_MODE_SET_SPEED || mode == KEY_FRAME_MODE_SEEK)) {
        SDK_LOG(1, logOwner(), "sh: %08X => request frame due to pause", traceId(this));
        KyvTime begin = entry.beginTime;
        const int answer = packet_ != nullptr ? packet_->sendCommand(RecordedMediaPlaybackPacket::kSeek, &begin, 0) : 0;
        if (answer == KYVCODE_E_NETWORK_CONNECT_FAILED)
            return answer;
        // The packet may settle on another frame than the one asked for, so the clock takes the
        // time of the record it chose.
        if (answer == 1) {
            restartClockAt(packet_->gopRecord().beginTime);
            ConsoleTrace::print("pkt %08X => High 1 : %u\n", traceId(packet_),
                                clock_.playbackCurrentFrameTime.high);
            ConsoleTrace::print("pkt %08X => Low  1 : %u\n", traceId(packet_),
                                clock_.playbackCurrentFrameTime.low);
            SDK_LOG(1, logOwner(), "request new key frame successfully at time %d.%06d",
                    static_cast<int>(secondsOf(clock_.playbackCurrentFrameTime)),
                    static_cast<int>(getTimeMicroseconds(clock_.playbackCurrentFrameTime)));
        }
        // The request flag stays set in this branch, because the frame is still on its way;
        // onKeyFrameComplete clears it.
        keyFrameComplete_.store(1);
        return 1;
    }
    ConsoleTrace::print("pkt %08X => High 2 : %u\n", traceId(packet_), entry.beginTime.high);
    ConsoleTrace::print("pkt %08X => Low  2 : %u\n", traceId(packet_), entry.beginTime.low);
    ConsoleTrace::print("pkt %08X => getState() : %d\n", traceId(packet_), state_.load());
    restartClockAt(entry.beginTime);
    keyFrameArrivedTime_ = entry.beginTime;
    // Tells requestNextKeyFrame to ask for this very frame instead of stepping on from the clock.
    newKeyFrameArrived_.store(1);
    clearKeyRequestPending();
    ConsoleTrace::print("currnt frame %d\n", static_cast<int>(secondsOf(clock_.playbackCurrentFrameTime)));
    keyFrameComplete_.store(1);
    return 1;
}

void RecordedMediaPlaybackStreamContext::onFirstGopTime(const KyvTime* time) {
    // Later lists of the same play also report a first GOP; outside the opening state they must
    // not move the seek time.
    if (time != nullptr && state_.load() == MEDIA_CONTROL_STATE_OPENING)
        gopSeekTime_ = *time;
}

// Waits until the media control thread has acknowledged the requested state, bounded like every wait.
void RecordedMediaPlaybackStreamContext::waitWhileRequested(int32_t wanted) {
    const Deadline deadline(deviceTimeout());
    while (state_.load() != wanted && abortWait() == 0 && !deadline.passed()) {
        if (connectionLost_.load() == 1)
            return;
        sleepMilliseconds(1);
    }
}

void RecordedMediaPlaybackStreamContext::onKeyFrameComplete() {
    SDK_LOG(1, logOwner(), "sh: %08X f complete", traceId(this));
    // Set before the waits below, because requestNextKeyFrame gives up a turn while it is 0.
    keyFrameComplete_.store(1);
    switch (state_.load()) {
    case MEDIA_CONTROL_STATE_PAUSED:
    case MEDIA_CONTROL_STATE_PLAYING:
        switch (keyFrameSubMode_.load()) {
        case KEY_FRAME_MODE_SEEK:
            SDK_LOG(1, logOwner(), "Key frame data pop out in pause state");
            ConsoleTrace::print("pkt %08X => KEY_FRAME_MODE_SEEK : KEY FINISHED 1\n", traceId(packet_));
            // In seek mode nobody paces the frame, so it is shown here as soon as it is whole. In
            // the speed mode it stays in the queue until popKeyFrame finds it due.
            mediaDataPopOut();
            break;
        case KEY_FRAME_MODE_SET_SPEED:
            ConsoleTrace::print("pkt %08X => KEY_FRAME_MODE_SET_SPEED : KEY FINISHED\n", traceId(packet_));
            break;
        default:
            // Leaves the request flag alone: in the snapshot mode the snapshot run fetches the
            // frame itself.
            return;
        }
        break;
    case MEDIA_CONTROL_STATE_PAUSE_REQUESTED:
    case MEDIA_CONTROL_STATE_STOP_REQUESTED: {
        const bool pausing = state_.load() == MEDIA_CONTROL_STATE_PAUSE_REQUESTED;
        // The frame came in between request and acknowledgement. It waits until the pause stands
        // and is then shown as the paused picture; after a stop it isn't shown.
        waitWhileRequested(pausing ? MEDIA_CONTROL_STATE_PAUSED : MEDIA_CONTROL_STATE_STOPPED);
        if (connectionLost_.load() == 1)
            return;
        if (pausing) {
            ConsoleTrace::print("pkt %08X => KEY_FRAME_MODE_SEEK : KEY FINISHED 2\n", traceId(packet_));
            mediaDataPopOut();
        }
        break;
    }
    case MEDIA_CONTROL_STATE_PLAY_REQUESTED:
        if (waitForState(deviceTimeout(), 0) == KYVCODE_E_NETWORK_CONNECT_FAILED)
            return;
        break;
    default:
        break;
    }
    // Last of all, so that no new request starts while this frame is still being handed out.
    clearKeyRequestPending();
}

void RecordedMediaPlaybackStreamContext::onTotalSize(uint32_t total) {
    // The total is stored before the flag that says it has arrived, so a reader that sees the flag
    // finds the number too.
    downloadTotalSize_.store(total);
    periodReceived_.store(true);
    const int32_t state = state_.load();
    if (!keyMode()) {
        SDK_LOG(1, logOwner(), "sh: %08X => set download size %d", traceId(this), static_cast<int>(total));
        // An empty period while opening means that nothing was recorded there. The waiting caller
        // gets kWaitNoData from this state instead of running into its time-out.
        if (total == 0 && state == MEDIA_CONTROL_STATE_OPENING) {
            setState(MEDIA_CONTROL_STATE_NO_DATA);
            clock_.currentPlayTime = clock_.zero();
        }
        return;
    }
    if (total != 0 || (state != MEDIA_CONTROL_STATE_PAUSED && state != MEDIA_CONTROL_STATE_PLAYING))
        return;
    // In key-frame mode an empty period ends the run: the stream pauses, the request is given
    // back, and the client gets an empty record to learn of it.
    setState(MEDIA_CONTROL_STATE_PAUSED);
    clearKeyRequestPending();
    clock_.currentPlayTime = clock_.zero();
    std::memset(&emptyRecord_, 0, sizeof emptyRecord_);
    if (KyvPlaybackMediaCallback callback = mediaCallback_.load())
        callback(this, open_.userData, &emptyRecord_);
}

// ---- Delivery pass ----

void RecordedMediaPlaybackStreamContext::deliver(KyvFramePackageHeader* record) {
    deliverTo(record, current_.userData);
}

void RecordedMediaPlaybackStreamContext::deliverTo(KyvFramePackageHeader* record, KyvUserDefinedData userData) {
    // The callback is loaded once, so clearing it from another thread between test and call can't
    // lead to a call through null.
    if (KyvPlaybackMediaCallback callback = mediaCallback_.load())
        callback(this, userData, record);
}

// Gives the client an empty record, so that a pass without a frame is noticed too, then takes the
// idle pause and hands back the caller's result unchanged.
int RecordedMediaPlaybackStreamContext::noFrame(int result, bool logged) {
    if (logged)
        SDK_LOG(0, logOwner(), "ret: %d, no media get: %08x", result, traceId(this));
    std::memset(&emptyRecord_, 0, sizeof emptyRecord_);
    deliver(&emptyRecord_);
    IdlePause::take();
    return result;
}

// One delivery pass. The answer is the type of the frame given out, 0 when nothing was due or
// shown, or an error code. Where the frame comes from depends on the mode: the key-frame queue,
// the GOP queue in memory or the storage files.
int RecordedMediaPlaybackStreamContext::mediaDataPopOut() {
    MediaFrameEntry* decodeEntry = nullptr;
    uint8_t* record = nullptr;
    const bool fromQueue = keyMode() || gopsInMemory();
    const int found = keyMode() ? popKeyFrame(decodeEntry, record)
                      : fromQueue ? popFromQueue(decodeEntry, record)
                                  : popFromStorage(decodeEntry, record);
    if (record == nullptr)
        return found;
    const KyvTime time = recordTime(record, kFrameHeaderLayout32);
    // The skip applies to whole GOPs only: a key-frame step asks for exactly the frame it wants.
    const bool passedOver = !keyMode() && passesOver(time);
    const int result = passedOver ? 0 : giveOut(record, decodeEntry);
    int64_t at = 0;
    // Only video that was really given out counts as shown; passOverShownFrame compares a
    // reopening time with this.
    if (!passedOver && isVideo(static_cast<uint32_t>(result)) && PlayClock::toMicroseconds(time, at))
        lastShownAt_.store(at);
    // Queue records are given back even if the frame was passed over or couldn't be decoded,
    // otherwise the same one would stay at the front. Stored records lie in the frame buffer and
    // need no release.
    if (fromQueue && packet_ != nullptr) {
        if (keyFrameSubMode_.load() == KEY_FRAME_MODE_SEEK)
            setKeyFrameTime(time);
        SDK_LOG(0, logOwner(), "resetMediaBuffer encoded buf: sec = %d, usec = %d", static_cast<int>(secondsOf(time)),
                static_cast<int>(getTimeMicroseconds(time)));
        packet_->resetMediaBuffer(RecordedMediaPlaybackPacket::kReceivedQueue, time);
    }
    return result;
}

bool RecordedMediaPlaybackStreamContext::passesOver(const KyvTime& time) {
    int64_t through = passOverThrough_.load();
    int64_t at = 0;
    if (through < 0 || !PlayClock::toMicroseconds(time, at))
        return false;
    // With a mark of 5000000, frames at 4960000 and 5000000 are passed over. The one at 5040000 is
    // shown and ends the skipping.
    if (at <= through)
        return true;
    // Clears the mark only if it is still the one read above, so a mark set by another thread in
    // the meantime isn't lost.
    passOverThrough_.compare_exchange_strong(through, -1);
    return false;
}

void RecordedMediaPlaybackStreamContext::passOverShownFrame(const KyvTime& reopenedAt) {
    int64_t at = -1;
    // Skipping is right only if the client has seen the frame at exactly this time; if anything
    // else was shown last, the mark stays off and the whole GOP is given out.
    const bool shown = PlayClock::toMicroseconds(reopenedAt, at) && at == lastShownAt_.load();
    passOverThrough_.store(shown ? at : -1);
}

void RecordedMediaPlaybackStreamContext::continueAfterShownFrame(const KyvTime& shown) {
    // Only a stream that is passing over frames needs this; otherwise the clock stays where
    // gopSeek put it.
    if (passOverThrough_.load() >= 0)
        resetPlayTime(&shown);
}

int RecordedMediaPlaybackStreamContext::popFromQueue(MediaFrameEntry*& decodeEntry, uint8_t*& record) {
    if (packet_ == nullptr)
        return noFrame(0, true);
    MediaFrameEntry* first = packet_->peekFrameEntryFromQueue();
    SDK_LOG(0, logOwner(), "sh %08X, get first frame %08X", traceId(this), traceId(first));
    // A frame goes out when the clock says so or when waiting is switched off, as in a pause or a
    // single step.
    if (isTimeUpForDisplay(first != nullptr ? &first->time : nullptr) == 0 && deliverWithoutWaiting_.load() == 0)
        return noFrame(0, true);
    if (decodedQueue()) {
        // The slot for the decoded picture is found before the frame is taken: taken without a
        // slot it would have nowhere to go. With no slot free, the frame stays for the next pass.
        decodeEntry = packet_->findAvailableMediaFrameEntry();
        SDK_LOG(0, logOwner(), "sh %08X, get decode entry %08X ", traceId(this), traceId(decodeEntry));
        if (decodeEntry == nullptr)
            return 0;
    }
    const int taken = packet_->getFrameFromQueue(&record, RecordedMediaPlaybackPacket::kReceivedQueue);
    if (taken != KYVCODE_S_OKAY || record == nullptr) {
        record = nullptr;
        return noFrame(KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA, true);
    }
    // Adds up to the download total at the end of the recording, which is how OutputEndPacket
    // notices the end.
    consumedSize_ += recordTotal(record);
    return 1;
}

int RecordedMediaPlaybackStreamContext::popFromStorage(MediaFrameEntry*& decodeEntry, uint8_t*& record) {
    if (packet_ != nullptr && decodedQueue()) {
        decodeEntry = packet_->findAvailableMediaFrameEntry();
        if (decodeEntry == nullptr)
            return noFrame(0, true);
    }
    // Works on a copy, so a failed read leaves the count alone. passOverBadRecord may set the
    // count itself, and storing only on success keeps that value.
    uint32_t position = consumedSize_.load();
    if (getFrameFromStorage(&record, &position) != 1) {
        record = nullptr;
        return noFrame(0, true);
    }
    consumedSize_.store(position);
    return 1;
}

int RecordedMediaPlaybackStreamContext::popKeyFrame(MediaFrameEntry*& decodeEntry, uint8_t*& record) {
    MediaFrameEntry* first = packet_ != nullptr ? packet_->peekFrameEntryFromQueue() : nullptr;
    SDK_LOG(0, logOwner(), "first frame entry = %08X", traceId(first));
    if (first == nullptr)
        return 0;
    // Only the speed mode is paced. In seek mode the frame is wanted at once.
    if (keyFrameSubMode_.load() == KEY_FRAME_MODE_SET_SPEED && isKeyFrameDue(first->time) == 0)
        return 0;
    if (first->time.high == 0 && first->time.low == 0)
        return 0;
    // requestNextKeyFrame steps on from this time, so showing a frame also decides which one is
    // asked for next.
    clock_.playbackCurrentFrameTime = first->time;
    ConsoleTrace::print("pkt %08X => High 3 : %u\n", traceId(packet_), first->time.high);
    ConsoleTrace::print("pkt %08X => Low  3 : %u\n", traceId(packet_), first->time.low);
    decodeEntry = packet_->findAvailableMediaFrameEntry();
    if (decodeEntry == nullptr)
        return noFrame(0, false);
    if (packet_->getFrameFromQueue(&record, RecordedMediaPlaybackPacket::kReceivedQueue) != KYVCODE_S_OKAY ||
        record == nullptr) {
        record = nullptr;
        return noFrame(KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA, false);
    }
    return 1;
}

// Decides what becomes of a record: decoded into the queue for the callback thread, decoded and
// delivered here, or delivered as received. Answers the frame type on success, 0 for dropped
// audio, or the decoder's result when decoding didn't succeed.
int RecordedMediaPlaybackStreamContext::giveOut(uint8_t* record, MediaFrameEntry* decodeEntry) {
    const uint32_t type = recordType(record);
    const uint32_t flags = current_.flags;
    const bool audio = (type & kFrameTypeMask) == KYV_FRAME_TYPE_AUDIO;
    const bool decodeVideo = isVideo(type) && (flags & KYV_PLAYBACK_FLAG_DECODE_VIDEO) != 0;
    const bool decodeAudio = audio && (flags & KYV_PLAYBACK_FLAG_DECODE_AUDIO) != 0 && audioSwitch_.load() != 0;
    SDK_LOG(0, logOwner(), "ret: %d, GOP media type: %d", 1, static_cast<int>(type));
    if ((decodeVideo || decodeAudio) && packet_ != nullptr) {
        int result = 0;
        if (decodedQueue()) {
            // Nothing is delivered here; decodedMediaPopOut takes the result from the decoded
            // queue on the callback thread.
            result = packet_->decodeFrameAndPushToQueue(record, decodeEntry,
                                                        reinterpret_cast<intptr_t>(current_.userData));
            SDK_LOG(0, logOwner(), "==> decode frame result %d, type:%d, no:%d", result,
                    static_cast<int>(type),
                    record[kFramePackagePrefixSize + offsetof(FrameHeader32, sequence)]);
        } else {
            result = packet_->decodeFrameOnly(record, &decodedRecord_);
            if (result == 1) {
                if (decodeVideo)
                    noteVideoTime(record);
                deliver(reinterpret_cast<KyvFramePackageHeader*>(decodedRecord_));
            }
        }
        return result == 1 ? static_cast<int>(type) : result;
    }
    // With the audio switch off, audio is dropped whether or not the client wanted it decoded.
    if (audio && audioSwitch_.load() == 0) {
        SDK_LOG(0, logOwner(), "sh: %08X => NA- ", traceId(this));
        return 0;
    }
    // The client reads the data through an address, so the offset is turned into one just before
    // delivery. The decoder branches above leave the record as it is.
    dataOffsetToAddress(record);
    if (isVideo(type))
        noteVideoTime(record);
    deliver(reinterpret_cast<KyvFramePackageHeader*>(record));
    return static_cast<int>(type);
}

void RecordedMediaPlaybackStreamContext::noteVideoTime(const uint8_t* record) {
    std::lock_guard lock(stateLock_);
    lastVideoTime_ = recordTime(record, kFrameHeaderLayout32);
}

int RecordedMediaPlaybackStreamContext::OutputEndPacket() {
    if (keyMode())
        return 0;
    const uint32_t consumed = consumedSize_.load();
    const uint32_t total = downloadTotalSize_.load();
    SDK_LOG(0, logOwner(), "sh: %08X => popSize %u, totalSize %u", traceId(this), consumed, total);
    // A total of 0 means that the size isn't known yet or the end has already gone out. With a
    // total of 1000000, a count of 999000 goes on playing and 1000000 ends it.
    if (total == 0 || consumed < total || !endFrameEntry_.buffer)
        return 0;
    KyvFramePackageHeader* end = endRecord();
    if (decodedQueue() && packet_ != nullptr) {
        end->header.frameType = KYV_FRAME_TYPE_END;
        setState(MEDIA_CONTROL_STATE_PAUSED);
        endFrameEntry_.state = MediaFrameEntry::kInUse;
        endFrameEntry_.type = KYV_FRAME_TYPE_END;
        // The end record queues behind the decoded frames, so the client gets it after the last
        // picture and not before those still waiting.
        packet_->pushDecodedEntry(&endFrameEntry_);
        ConsoleTrace::print("sh: %08X => complete and send out end, popSize %u, totalSize %u\n",
                            traceId(this), consumed, total);
    } else {
        setState(MEDIA_CONTROL_STATE_PAUSED);
        end->header.frameType = KYV_FRAME_TYPE_END;
        deliver(end);
    }
    ConsoleTrace::print("MEDIA_CONTROL_STATE_PLAYED_END\n");
    // Zeroing both counts keeps the next pass from sending a second end.
    consumedSize_.store(0);
    downloadTotalSize_.store(0);
    // Tells seekGop that the list is used up, so it reopens instead of trusting a successful seek.
    playedToEnd_.store(1);
    return 1;
}

// ---- Stored frames ----

void RecordedMediaPlaybackStreamContext::passOverBadRecord(long start, long length) {
    // Uses the reader without locking: the caller has to hold the storage file lock, as
    // getFrameFromStorage does.
    FILE* file = storage_.dataReader();
    uint32_t next = 0;
    // An offset beyond the file's present length can't be read from, so it is treated as if no
    // further GOP followed. Otherwise the reader jumps there, and what is left of the damaged GOP
    // is lost.
    if (storage_.nextGopOffset(static_cast<uint32_t>(start), next) && static_cast<long>(next) <= length) {
        SDK_LOG(4, logOwner(), "sh: %08X => bad record at %ld, go on at %u", traceId(this), start, next);
        std::fseek(file, static_cast<long>(next), SEEK_SET);
        return;
    }
    // After the last GOP: the data ends here.
    SDK_LOG(4, logOwner(), "sh: %08X => bad record at %ld ends the data", traceId(this), start);
    std::fseek(file, 0, SEEK_END);
    // Counting everything as consumed lets OutputEndPacket finish the play. With no total known,
    // only the reader moves to the end.
    const uint32_t total = downloadTotalSize_.load();
    if (total != 0)
        consumedSize_.store(total);
}

int RecordedMediaPlaybackStreamContext::getFrameFromStorage(uint8_t** record, uint32_t* position) {
    if (record == nullptr || position == nullptr)
        return 0;
    // New storage files close the reader: it is taken under the lock.
    std::unique_lock lock(storage_.fileLock());
    FILE* file = storage_.dataReader();
    if (file == nullptr || !frameBuffer_) {
        SDK_LOG(5, logOwner(), "sh: %08X => data file is not open!!!", traceId(this));
        return 0;
    }
    // The header size differs between 32-bit and 64-bit servers, and with it the number of bytes
    // to read before the record's length can be trusted.
    const FrameHeaderLayout& layout = FrameHeaderLayout::of(device_.is64BitServer == 1);
    const uint32_t head = kFramePackagePrefixSize + layout.headerSize;
    std::memset(frameBuffer_.get(), 0, kNarrowRecordHead);
    // Remembered because each exit that wants the same record read again puts the reader back
    // here. The file is still growing, so a record may be only partly written.
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        SDK_LOG(4, logOwner(), "sh: %08X => read media data error, errno = %d", traceId(this), errno);
        return 0;
    }
    const long length = std::ftell(file);
    std::fseek(file, start, SEEK_SET);
    const long available = length - start;
    if (available <= static_cast<long>(head)) {
        SDK_LOG(0, logOwner(), "sh: %08X => wait a moment", traceId(this));
        return 0;
    }
    if (std::fread(frameBuffer_.get(), 1, head, file) != head) {
        SDK_LOG(4, logOwner(), "sh: %08X => read size error", traceId(this));
        std::fseek(file, start, SEEK_SET);
        return 0;
    }
    uint8_t* buffer = frameBuffer_.get();
    if (!RecordedMediaPlaybackPacket::recordIsSane(buffer, layout)) {
        passOverBadRecord(start, length);
        return 0;
    }
    const uint32_t total = recordTotal(buffer);
    const uint32_t download = downloadTotalSize_.load();
    // While the total is unknown, a record needs at least one byte behind it to count as complete:
    // 500 bytes in a file ending right after them must wait. Once the file has its full length an
    // exact fit is enough. In between the read is tried, and a short one puts the reader back.
    const bool whole = download == 0 ? total < available
                       : static_cast<long>(download) == length ? total <= available
                                                                : true;
    if (!whole) {
        SDK_LOG(0, logOwner(), "sh: %08X => wait a moment", traceId(this));
        std::fseek(file, start, SEEK_SET);
        return 0;
    }
    const KyvTime time = recordTime(buffer, layout);
    // Tested before the data is read, so a frame that isn't due costs only its head. Unlike
    // popFromQueue, this doesn't look at deliverWithoutWaiting_.
    if (isTimeUpForDisplay(&time) != 1) {
        std::fseek(file, start, SEEK_SET);
        return 0;
    }
    const uint32_t type = recordType(buffer);
    SDK_LOG(0, logOwner(), "sh: %08X => sn = %d | ty = %d | pbCurFT = %d", traceId(this),
            buffer[kFramePackagePrefixSize + offsetof(FrameHeader32, sequence)], static_cast<int>(type),
            static_cast<int>(secondsOf(time)));
    const uint16_t channel = read16(buffer, kFramePackagePrefixSize);
    // A record of another camera is skipped and not put back, or each pass would meet it again.
    // The answer is still 0; the consumed count catches up with the next good record, which takes
    // its position from the file.
    if (channel != static_cast<uint16_t>(current_.cameraId)) {
        // The record's sizes were checked: the whole of it is passed over, whatever its type.
        if (std::fseek(file, static_cast<long>(total - head), SEEK_CUR) != 0)
            SDK_LOG(4, logOwner(), "sh: %08X => forward frame error", traceId(this));
        if (type != KYV_FRAME_TYPE_KEY && type != KYV_FRAME_TYPE_PREDICTED && type != KYV_FRAME_TYPE_AUDIO &&
            type != KYV_FRAME_TYPE_POS)
            ConsoleTrace::print("the camera id is not correct. camera id %d, media type %d\n", channel,
                                static_cast<int>(type));
        SDK_LOG(4, logOwner(), "sh: %08X => ch %d is wrong!", traceId(this), channel);
        return 0;
    }
    // The buffer only grows. The head already read is copied over, because the reader stands
    // behind it; if memory runs out, the reader goes back and the record is tried again later.
    if (total > frameBufferSize_) {
        std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[total]);
        if (!grown) {
            std::fseek(file, start, SEEK_SET);
            return 0;
        }
        std::memcpy(grown.get(), buffer, head);
        frameBuffer_ = std::move(grown);
        frameBufferSize_ = total;
        buffer = frameBuffer_.get();
    }
    if (std::fread(buffer + head, 1, total - head, file) != total - head) {
        SDK_LOG(4, logOwner(), "sh: %08X => frame data eof or error", traceId(this));
        std::fseek(file, start, SEEK_SET);
        return 0;
    }
    // Converted last, when the whole record is there; from here on callers read it with the 32-bit
    // layout. The record returned is the frame buffer itself and lasts until the next call.
    if (device_.is64BitServer == 1)
        RecordedMediaPlaybackPacket::adjustFrameBy64Bits(buffer);
    *record = buffer;
    *position = static_cast<uint32_t>(std::ftell(file));
    return 1;
}

// ---- Key-frame requests ----

int RecordedMediaPlaybackStreamContext::requestNextKeyFrame() {
    if (!keyMode())
        return 0;
    // After a request that was sent, the flag stays set until the frame has come in; the exits
    // below that send nothing give it back.
    if (!takeKeyRequest())
        return 0;
    // The last frame isn't complete yet. This turn is given up and the mark set, so a frame that
    // is lost for good doesn't stop the requests for ever.
    if (keyFrameComplete_.load() == 0) {
        SDK_LOG(1, logOwner(), "No key frame received completely");
        keyFrameComplete_.store(1);
        clearKeyRequestPending();
        return 0;
    }
    keyFrameComplete_.store(0);
    // The snapshot run sends its own requests, so nothing is asked for here.
    if (keyFrameSubMode_.load() == KEY_FRAME_MODE_SNAPSHOT)
        return 1;
    if (state_.load() == MEDIA_CONTROL_STATE_PAUSED) {
        keyFrameComplete_.store(1);
        clearKeyRequestPending();
        return 0;
    }
    clock_.scratchNow = clock_.now();
    KyvTime requested;
    if (newKeyFrameArrived_.load() == 1) {
        requested = keyFrameArrivedTime_;
        ConsoleTrace::print("pkt %08X => new key frame come in (%u, %u)\n", traceId(packet_), requested.high,
                            requested.low);
        lastRequestedKeyTime_.high = lastRequestedKeyTime_.low = 0;
    } else {
        // At speed 2 with the clock at 100 s, the frame at 104 s is asked for, or the one at 96 s
        // when playing backward.
        requested = clock_.moved(clock_.playbackCurrentFrameTime, keyStepSeconds());
    }
    setKeyFrameTime(requested);
    newKeyFrameArrived_.store(0);
    // The clock hasn't moved since the last request, so the same frame would be fetched twice.
    if (sameTime(requested, lastRequestedKeyTime_)) {
        keyFrameComplete_.store(1);
        clearKeyRequestPending();
        return 0;
    }
    SDK_LOG(1, logOwner(), "sh: %08X => Request key frame: speed %d, new key frame time %d.%06d", traceId(this),
            clock_.speed, static_cast<int>(secondsOf(requested)), static_cast<int>(getTimeMicroseconds(requested)));
    const int answer = packet_ != nullptr ? packet_->sendCommand(RecordedMediaPlaybackPacket::kNextKeyFrame, &requested, 0) : 0;
    return answerKeyRequest(answer, requested);
}

// 2^speed seconds (one second at negative speeds) in the play direction.
int64_t RecordedMediaPlaybackStreamContext::keyStepSeconds() const {
    // Speed 3 gives 8 s, speeds 0 and below 1 s. The 64-bit shift keeps the value whole before the
    // sign is applied.
    const int64_t step = clock_.speed > 0 ? int64_t{1} << clock_.speed : 1;
    return clock_.direction == 0 ? step : -step;
}

int RecordedMediaPlaybackStreamContext::answerKeyRequest(int answer, const KyvTime& requested) {
    switch (answer) {
    case 0:
        ConsoleTrace::print("failed\n");
        keyFrameComplete_.store(1);
        clock_.scratchNow = clock_.now();
        // Forgotten so that the same time can be asked for again when play resumes.
        lastRequestedKeyTime_ = KyvTime{0, 0, 0};
        ConsoleTrace::print("requestNextKeyFrame::sh: %08X => Request next key fail: state not ready, Key "
                            "Frame Time=%d.%06d\n",
                            traceId(this), static_cast<int>(secondsOf(requested)),
                            static_cast<int>(getTimeMicroseconds(requested)));
        // Pausing stops the flow of requests, which would otherwise fail again on each turn.
        setState(MEDIA_CONTROL_STATE_PAUSED);
        clearKeyRequestPending();
        return 0;
    case RecordedMediaPlaybackPacket::kGopStopped:
        ConsoleTrace::print("stop\n");
        SDK_LOG(1, logOwner(), "requestNextKeyFrame user stop");
        keyFrameComplete_.store(1);
        clearKeyRequestPending();
        return 0;
    case RecordedMediaPlaybackPacket::kNotFoundInMiddle:
        lastRequestedKeyTime_ = KyvTime{0, 0, 0};
        // Steps over the gap: at speed 1 from 100 s the frame at 102 s is missing, so the clock
        // moves to 102 and the next request asks for 104.
        clock_.playbackCurrentFrameTime = clock_.moved(clock_.playbackCurrentFrameTime, keyStepSeconds());
        SDK_LOG(1, logOwner(), "sh: %08X => Request next key fail: not found int the middle", traceId(this));
        keyFrameComplete_.store(1);
        clearKeyRequestPending();
        return 0;
    case RecordedMediaPlaybackPacket::kNotFoundAtEdge:
        // The time lies beyond the list, so a new list is opened there; the request flag stays
        // held meanwhile.
        return openNextKeyFrameList(requested);
    default:
        // Remembered only when a request is under way, so the next turn can tell a repetition.
        lastRequestedKeyTime_ = requested;
        return 1;
    }
}

int RecordedMediaPlaybackStreamContext::openNextKeyFrameList(const KyvTime& requested) {
    SDK_LOG(1, logOwner(), "sh: %08X => Request next key fail: not found in the end", traceId(this));
    // The new window starts, or ends when playing backward, at the frame that wasn't found. The
    // packet is reset after that, so the old list is gone when the new one arrives.
    setRequestWindow(clock_.direction, requested);
    resetPacket();
    SDK_LOG(1, logOwner(), "requestNextKeyFrame(): open new media at time %d.%06d",
            static_cast<int>(secondsOf(requested)), static_cast<int>(getTimeMicroseconds(requested)));
    const int opened = openMedia("K", "PB", 1);
    if (opened == KYVCODE_E_NETWORK_CONNECT_FAILED || opened == 0) {
        if (opened == 0)
            SDK_LOG(5, logOwner(), "sh: %08X => Request next key fail: open media failed", traceId(this));
        keyFrameComplete_.store(1);
        clearKeyRequestPending();
        return opened;
    }
    // No frame is under way yet, hence the answer 0. The request flag stays set until
    // onKeyFrameList takes the first entry of the new list and clears it.
    newKeyFrameArrived_.store(1);
    keyFrameComplete_.store(1);
    SDK_LOG(1, logOwner(), "requestNextKeyFrame(): successully opened and reset playbackCurrentFrameTime %d.%06d",
            static_cast<int>(secondsOf(clock_.playbackCurrentFrameTime)),
            static_cast<int>(getTimeMicroseconds(clock_.playbackCurrentFrameTime)));
    return 0;
}

// ---- Seek, reverse, frame steps and data request type ----

void RecordedMediaPlaybackStreamContext::setUserData(KyvUserDefinedData userData) {
    // Both copies are changed because both are used: deliver takes the value from current_, and
    // the empty-period notice in onTotalSize takes it from open_.
    open_.userData = userData;
    current_.userData = userData;
}

void RecordedMediaPlaybackStreamContext::forgetLastRequestedKeyTime() {
    lastRequestedKeyTime_.high = lastRequestedKeyTime_.low = 0;
}

void RecordedMediaPlaybackStreamContext::markKeyRequestPending() {
    // Sets the flag without asking, unlike takeKeyRequest. It is meant for the time after stop(),
    // which has cleared the flag, when the caller is about to request a key-frame list.
    std::lock_guard lock(keyFrameLock_);
    keyRequestPending_ = 1;
}

// A new list brings its own storage files and total size.
void RecordedMediaPlaybackStreamContext::forgetDownload() {
    // Old counts would make OutputEndPacket end the new list at once. The mark for passed-over
    // frames is cleared as well, so passOverShownFrame has to be called after this.
    periodReceived_.store(false);
    downloadTotalSize_.store(0);
    consumedSize_.store(0);
    passOverThrough_.store(-1);
}

bool RecordedMediaPlaybackStreamContext::stopOnNewConnection() {
    stop();
    return renewConnection() != nullptr;
}

int RecordedMediaPlaybackStreamContext::keyFrameModeSeek(const KyvTime* time) {
    KyvTime requested = *time;
    const int answer =
        packet_ != nullptr ? packet_->sendCommand(RecordedMediaPlaybackPacket::kSeek, &requested, 0) : 0;
    switch (answer) {
    case 0:
    case KYVCODE_E_NETWORK_CONNECT_FAILED:
        return answer;
    case RecordedMediaPlaybackPacket::kGopStopped:
    case RecordedMediaPlaybackPacket::kNoRecording:
    case RecordedMediaPlaybackPacket::kNotFoundInMiddle:
        // No frame will come for this request, so the flag is given back for the next one.
        clearKeyRequestPending();
        return answer;
    case RecordedMediaPlaybackPacket::kNotFoundAtEdge: {
        // The window is laid at the clock's current frame time, which seekKeyFrame has set to the
        // time sought before calling here.
        setRequestWindow(clock_.direction, clock_.playbackCurrentFrameTime);
        forgetLastRequestedKeyTime();
        const int reset = packet_->reset(deviceTimeout());
        if (reset != KYVCODE_S_OKAY) {
            SDK_LOG(5, logOwner(), "sh: %08X => protocol can't reset. need to wait", traceId(this));
            return reset;
        }
        const int opened = openMedia("K", "PB", 1);
        if (opened == 0 || opened == KYVCODE_E_NETWORK_CONNECT_FAILED)
            clearKeyRequestPending();
        return opened;
    }
    default:
        return answer;
    }
}

int RecordedMediaPlaybackStreamContext::seek(const KyvTime* time) {
    if (time == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    // The stream is placed anew: nothing shown before is passed over.
    passOverThrough_.store(-1);
    SDK_LOG(1, logOwner(), "sh: %08X => seek start in state %d at time %d", traceId(this), state_.load(),
            static_cast<int>(secondsOf(*time)));
    switch (waitForState(deviceTimeout(), 0)) {
    case 0:
        if (state_.load() == MEDIA_CONTROL_STATE_OPENING) {
            SDK_LOG(5, logOwner(), "sh: %08X => seek() time out: media is not opened", traceId(this));
            resetPacket();
            return KYVCODE_M_RECORDED_MEDIA_NOT_YET_OPEN;
        }
        return 0;
    case kWaitAborted:
        return KYVCODE_E_RECORDED_MEDIA_RECORD_STATUS_FAILURE;
    case kWaitNoData:
        return KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA;
    case KYVCODE_E_NETWORK_CONNECT_FAILED:
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    default:
        break;
    }
    const int32_t state = state_.load();
    if (state != MEDIA_CONTROL_STATE_NO_DATA && state != MEDIA_CONTROL_STATE_PAUSED) {
        SDK_LOG(5, logOwner(), "seek() in the wrong state %d", state);
        // A stream that plays isn't moved. It is paused and the call refused, so a repeated seek
        // finds the state it needs.
        setState(MEDIA_CONTROL_STATE_PAUSED);
        return KYVCODE_E_RECORDED_MEDIA_MEDIA_CONTROL_WRONG_STATE;
    }
    return keyMode() ? seekKeyFrame(*time) : seekGop(*time);
}

int RecordedMediaPlaybackStreamContext::seekGop(const KyvTime& time) {
    const int32_t noted = state_.load();
    SDK_LOG(1, logOwner(), "sh: %08X => seek gop %d", traceId(this), static_cast<int>(secondsOf(time)));
    const KyvTime& current = clock_.playbackCurrentFrameTime;
    // The queue in memory only reaches a little way, so if the clock stands in another second than
    // the one sought, no search is made and the list is reopened at that time.
    const bool queueServesElsewhere =
        gopsInMemory() && current.high != 0 && secondsOf(current) != secondsOf(time);
    const int result = queueServesElsewhere ? 0 : gopSeek(&time);
    SDK_LOG(1, logOwner(), "seek() result %d", result);
    // A stream that has played to its end is reopened even if the seek succeeds, because its
    // download is used up.
    if (result != 0 && result != KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA && playedToEnd_.load() != 1) {
        SDK_LOG(1, logOwner(), "seek(): gopSeek() succeeds");
        setState(noted);
        return result;
    }
    return reopenGopsAt(time, noted);
}

int RecordedMediaPlaybackStreamContext::reopenGopsAt(const KyvTime& time, int32_t noted) {
    SDK_LOG(1, logOwner(), "sh: %08X => stop and close the original requesting stream", traceId(this));
    if (packet_ != nullptr)
        packet_->sendCommand(RecordedMediaPlaybackPacket::kStop, nullptr, deviceTimeout());
    // noted is the state the stream goes back to when the reopening fails, so the client can go on
    // as before.
    HttpConnection* connection = renewConnection();
    if (connection == nullptr) {
        setState(noted);
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    SDK_LOG(1, logOwner(), "sh: %08X => seek(): create socket(%08X)", traceId(this), traceId(connection));
    SDK_LOG(1, logOwner(), "seek(): gop seek reopen by streamContext: %08X ", traceId(this));
    // Clears the counts of the old list before the opening state is posted, since the first data
    // may arrive right after the request.
    forgetDownload();
    setRequestWindow(0, time);
    setState(MEDIA_CONTROL_STATE_OPENING);
    const int result = openMedia("G", "PB", 1);
    if (result == KYVCODE_S_OKAY) {
        SDK_LOG(1, logOwner(), "Wait for OPENED state after reopen. State %d", state_.load());
        const int waited = waitForState(deviceTimeout(), 0);
        playedToEnd_.store(0);
        const int failure = openedOrFailure(waited, "sh: %08X => seek() error: media is not opened with state %d");
        if (failure != KYVCODE_S_OKAY) {
            setState(noted);
            return waited == 0 ? 0 : failure;
        }
        SDK_LOG(1, logOwner(), "Do gop seek again for reopen. State %d", state_.load());
        const KyvTime seekTime = gopSeekTime_;
        // The stream is opened here, so with GOPs in memory this also shows the first frame of the
        // new place.
        gopSeek(&seekTime);
    } else {
        SDK_LOG(5, logOwner(), "sh: %08X => open media failed", traceId(this));
    }
    if (noted == MEDIA_CONTROL_STATE_PAUSED)
        setState(MEDIA_CONTROL_STATE_PAUSED);
    return result;
}

int RecordedMediaPlaybackStreamContext::seekKeyFrame(const KyvTime& time) {
    const int32_t noted = state_.load();
    // A paused stream is at rest already; any other state has to be stopped before the clock is
    // changed below.
    if (noted != MEDIA_CONTROL_STATE_PAUSED) {
        const int waited = requestAndWait(MEDIA_CONTROL_STATE_STOP_REQUESTED, MEDIA_CONTROL_STATE_STOPPED);
        if (waited != KYVCODE_S_OKAY) {
            setState(noted);
            return waited;
        }
    }
    if (!takeKeyRequest()) {
        SDK_LOG(5, logOwner(), "sh: %08X => key frame is busy...", traceId(this));
        setState(noted);
        return 0;
    }
    SDK_LOG(1, logOwner(), "sh: %08X => start key frame seek", traceId(this));
    keyFrameSubMode_.store(KEY_FRAME_MODE_SEEK);
    const KyvTime now = clock_.now();
    clock_.scratchNow = clock_.playStartTime = clock_.pauseStartTime = now;
    clock_.pausePeriod = clock_.zero();
    keyFrameComplete_.store(1);
    // Has to stand before keyFrameModeSeek, which opens a new list around this time if the frame
    // lies outside the present one.
    clock_.playbackFirstFrameTime = clock_.playbackCurrentFrameTime = time;
    const int result = keyFrameModeSeek(&time);
    if (result == KYVCODE_E_NETWORK_CONNECT_FAILED)
        return result;
    setState(noted);
    return result;
}

int RecordedMediaPlaybackStreamContext::reverse() {
    if (clock_.direction != 0) {
        SDK_LOG(1, logOwner(), "sh: %08X => the direction is already backward", traceId(this));
        // A backward stream that runs needs nothing. A paused one is started over from the current
        // frame, since the list is requested anew below.
        if (state_.load() != MEDIA_CONTROL_STATE_PAUSED)
            return KYVCODE_S_OKAY;
        SDK_LOG(1, logOwner(), "sh: %08X => it is in PAUSE mode. restart the reverse stream process", traceId(this));
    }
    int opened = 0;
    if (!settledOpen("sh: %08X => Reverse error: media is not opened", opened))
        return opened;
    stop();
    HttpConnection* connection = renewConnection();
    if (connection == nullptr) {
        SDK_LOG(5, logOwner(), "sh: %08X => Reverse: playback connection open failed", traceId(this));
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    SDK_LOG(1, logOwner(), "sh: %08X => Reverse: create socket(%08X)", traceId(this), traceId(connection));
    setPathText(kDirection, "REVERSE");
    const KyvTime current = clock_.playbackCurrentFrameTime;
    setRequestWindow(1, current);
    resetPlayTime(&current);
    forgetLastRequestedKeyTime();
    // Backward play runs on key frames only, because predicted frames need the ones before them.
    // The window above ends at the current frame, so the list leads away from it.
    switchDataRequestType("K");
    keyFrameSubMode_.store(KEY_FRAME_MODE_SET_SPEED);
    clock_.direction = 1;
    // stop() has cleared the flag. It is held until the list's first entry is in, so no step is
    // requested before that.
    markKeyRequestPending();
    const int result = openMedia("K", "PB", 1);
    if (result == 0) {
        SDK_LOG(5, logOwner(), "sh: %08X => Reverse error: open media failed", traceId(this));
        return 0;
    }
    SDK_LOG(1, logOwner(), "sh: %08X => reverse succeed and set to playing state", traceId(this));
    setState(MEDIA_CONTROL_STATE_PLAY_REQUESTED);
    return result;
}

int RecordedMediaPlaybackStreamContext::next() {
    // Doesn't ask for the pause itself: it waits for one under way, and on a stream left playing
    // it ends with the time-out.
    const int paused = waitFor(MEDIA_CONTROL_STATE_PAUSED);
    if (paused != KYVCODE_S_OKAY)
        return paused;
    if (keyMode()) {
        const int back = backToGops(state_.load());
        if (back != KYVCODE_S_OKAY)
            return back;
    }
    return stepForward();
}

// From key frames back to whole GOPs at speed 0, forward from the current frame.
int RecordedMediaPlaybackStreamContext::backToGops(int32_t noted) {
    if (!stopOnNewConnection()) {
        SDK_LOG(5, logOwner(), "sh: %08X => next() error: connection open failed", traceId(this));
        setState(noted);
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    // stop() has left the stream stopped. The state noted by next() is put back here and on each
    // way out, as the step that follows expects a pause.
    setState(noted);
    forgetDownload();
    const KyvTime current = clock_.playbackCurrentFrameTime;
    // The reopened list begins with frames up to the one on screen; the mark makes the step show
    // the one after it.
    passOverShownFrame(current);
    setRequestWindow(0, current);
    forgetLastRequestedKeyTime();
    switchDataRequestType("G");
    clock_.speed = 0;
    // The new list runs forward, and so does the stream: a play after the step goes on from the stepped frame
    // rather than reopening the list as a backward stream would.
    clock_.direction = 0;
    setPathText(kDirection, "");
    setState(MEDIA_CONTROL_STATE_OPENING);
    const int opened = openMedia("G", "PB", 1);
    if (opened == 0 || opened == KYVCODE_E_NETWORK_CONNECT_FAILED) {
        if (opened == 0)
            SDK_LOG(5, logOwner(), "sh: %08X => next() error: open media failed", traceId(this));
        setState(noted);
        return opened == 0 ? KYVCODE_E_RECORDED_MEDIA_OPEN_FAILED : opened;
    }
    const int waited = waitForState(deviceTimeout(), 0);
    const int failure = openedOrFailure(waited, "sh: %08X => next() error: stream is not re-opened");
    if (failure != KYVCODE_S_OKAY) {
        setState(noted);
        return waited == 0 ? KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA : failure;
    }
    const KyvTime seekTime = gopSeekTime_;
    gopSeek(&seekTime);
    continueAfterShownFrame(current);
    setState(noted);
    return KYVCODE_S_OKAY;
}

int RecordedMediaPlaybackStreamContext::stepForward() {
    constexpr int kShown = KYV_FRAME_TYPE_KEY | KYV_FRAME_TYPE_PREDICTED | KYV_FRAME_TYPE_END;
    SDK_LOG(1, logOwner(), "sh: %08X => get next frame!!!", traceId(this));
    if (state_.load() == MEDIA_CONTROL_STATE_PAUSED)
        calculatePausePeriod();
    std::optional<Deadline> deadline(std::in_place, deviceTimeout());
    for (;;) {
        // An empty queue would give out "no frame data", which a client takes for a span without recording.
        if (nextFrameOnItsWay() && !deadline->passed()) {
            sleepMilliseconds(1);
            continue;
        }
        // A single step must not wait for the display time. The former value is put back after the
        // pass, so later play isn't affected.
        const int32_t waiting = deliverWithoutWaiting_.exchange(1);
        int result = mediaDataPopOut();
        if (OutputEndPacket() == 1)
            result += KYV_FRAME_TYPE_END;
        deliverWithoutWaiting_.store(waiting);
        if (result == 0) {
            if (deadline->passed()) {
                SDK_LOG(4, logOwner(), "next() time out without any media retrieved");
                clock_.currentPlayTime = clock_.zero();
                return KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA;
            }
        } else if ((result & kShown) != 0) {
            sleepMilliseconds(1);
            break;
        } else {
            // Something came that isn't a picture, such as audio. The data flows, so the step gets
            // the full time again to find one.
            deadline.emplace(deviceTimeout());
        }
        sleepMilliseconds(1);
    }
    const KyvTime current = clock_.playbackCurrentFrameTime;
    // Play then goes on from the stepped frame, without making up for the time spent paused.
    resetPlayTime(&current);
    return KYVCODE_S_OKAY;
}

bool RecordedMediaPlaybackStreamContext::nextFrameOnItsWay() {
    // Once the period is complete, an empty queue is really empty. An aborted or lost stream won't
    // get more either, so in these cases the step makes its pass.
    return !keyMode() && gopsInMemory() && packet_ != nullptr && !periodReceived_.load() &&
           waitBroken() == KYVCODE_S_OKAY && packet_->peekFrameEntryFromQueue() == nullptr;
}

int RecordedMediaPlaybackStreamContext::previous() {
    // A call on a stream that isn't paused only pauses it and answers 0; the step back needs
    // another call.
    if (state_.load() != MEDIA_CONTROL_STATE_PAUSED) {
        setState(MEDIA_CONTROL_STATE_PAUSED);
        return 0;
    }
    if (!takeKeyRequest()) {
        SDK_LOG(1, logOwner(), "sh: %08X => previous() status: Command Busy now", traceId(this));
        return KYVCODE_E_COMMAND_BUSY;
    }
    const int paused = waitFor(MEDIA_CONTROL_STATE_PAUSED);
    if (paused != KYVCODE_S_OKAY) {
        clearKeyRequestPending();
        return paused;
    }
    if (!keyMode()) {
        const int32_t noted = state_.load();
        // Stopping gives back the request flag; this step still holds it.
        const bool renewed = stopOnNewConnection();
        markKeyRequestPending();
        if (!renewed) {
            SDK_LOG(5, logOwner(), "sh: %08X => previous() error: connection open failed", traceId(this));
            clearKeyRequestPending();
            return KYVCODE_E_NETWORK_CONNECT_FAILED;
        }
        // Back to the pause that stop() replaced, so that onKeyFrameList fetches the first entry
        // of the new list at once.
        setState(noted);
    }
    return stepBack();
}

// Opens a backward key-frame list that ends just before the current frame: from 5000.000000 s it
// spans 4400 to 4999.999999, so the same frame isn't found again. The request flag held by
// previous() stays set until the packet reports the frame.
int RecordedMediaPlaybackStreamContext::stepBack() {
    resetPacket();
    setPathText(kDirection, "REVERSE");
    setRequestWindow(1, clock_.playbackCurrentFrameTime);
    // The current frame lies outside the list.
    current_.endTime = justBefore(current_.endTime);
    forgetLastRequestedKeyTime();
    switchDataRequestType("K");
    // In this mode the frame is shown on arrival, without waiting for the clock.
    keyFrameSubMode_.store(KEY_FRAME_MODE_SEEK);
    clock_.direction = 1;
    const int result = openMedia("K", "PB", 1);
    if (result == 0) {
        SDK_LOG(5, logOwner(), "sh: %08X => previous error: open media failed", traceId(this));
        return KYVCODE_E_RECORDED_MEDIA_OPEN_FAILED;
    }
    return result;
}

int RecordedMediaPlaybackStreamContext::setDataRequestType(const char* type) {
    if (type != nullptr && std::strcmp(type, dataRequestType_) == 0)
        return KYVCODE_S_OKAY;
    if (type == nullptr || (std::strcmp(type, "G") != 0 && std::strcmp(type, "K") != 0))
        return KYVCODE_E_RECORDED_MEDIA_DATA_REQUEST_TYPE_UNKNOWN;
    // Switched before the wait, so keyMode() below already gives the new mode and picks the
    // matching way.
    switchDataRequestType(type);
    const int waited = waitForState(deviceTimeout(), 0);
    const int failure = openedOrFailure(waited, "sh: %08X => setDataRequestType() error: media is not opened");
    if (failure != KYVCODE_S_OKAY)
        return failure;
    const int32_t noted = state_.load();
    return keyMode() ? switchToKeyFrames(noted) : switchToGops(noted);
}

int RecordedMediaPlaybackStreamContext::switchToKeyFrames(int32_t noted) {
    stop();
    HttpConnection* connection = renewConnection();
    if (connection == nullptr) {
        SDK_LOG(5, logOwner(), "sh: %08X => setDataRequestType() error: connection open failed", traceId(this));
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    SDK_LOG(1, logOwner(), "sh: %08X => create socket(%08X)", traceId(this), traceId(connection));
    forgetLastRequestedKeyTime();
    keyFrameSubMode_.store(KEY_FRAME_MODE_SET_SPEED);
    setRequestWindow(clock_.direction, clock_.playbackCurrentFrameTime);
    // switchDataRequestType has set this to the play time of the GOP stream, so the key frames go
    // on from where it was.
    const KyvTime keyTime = keyFrameTime();
    resetPlayTime(&keyTime);
    keyFrameComplete_.store(1);
    // Marked after stop(), which clears it; the first entry of the list gives it back.
    markKeyRequestPending();
    const int result = openMedia("K", "PB", 1);
    if (result == 0)
        SDK_LOG(5, logOwner(), "sh: %08X => setDataRequestType() error: open media failed", traceId(this));
    // Put back whether the open succeeded or not, so a stream that was playing plays on in the new
    // mode.
    setState(noted);
    return result;
}

int RecordedMediaPlaybackStreamContext::switchToGops(int32_t noted) {
    if (!stopOnNewConnection()) {
        setState(noted);
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    SDK_LOG(1, logOwner(), "sh: %08X => setDataRequestType: create socket(%08X)", traceId(this),
            traceId(packet_ != nullptr ? packet_->mediaConnection() : nullptr));
    setPathText(kDirection, "");
    forgetDownload();
    const KyvTime current = clock_.playbackCurrentFrameTime;
    setRequestWindow(clock_.direction, current);
    resetPlayTime(&current);
    // Stands before the request, so the first data is recognised as the answer to it and ends the
    // wait below.
    setState(MEDIA_CONTROL_STATE_OPENING);
    if (openMedia("G", "PB", 1) != KYVCODE_S_OKAY) {
        SDK_LOG(5, logOwner(), "sh: %08X => setDataRequestType(): open media failed", traceId(this));
        setState(noted);
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    }
    const int waited = waitForState(deviceTimeout(), 0);
    const int failure = openedOrFailure(waited, "sh: %08X => setDataRequestType() error: stream is not re-opened");
    if (failure != KYVCODE_S_OKAY) {
        setState(noted);
        return waited == 0 ? 0 : failure;
    }
    const KyvTime seekTime = gopSeekTime_;
    const int result = gopSeek(&seekTime);
    // The list opened, but the stream can't be placed in it: it is closed altogether and the
    // caller gets 0.
    if (result == 0) {
        close();
        return 0;
    }
    setState(noted);
    return result;
}

// ---- Snapshot run ----

RecordedMediaPlaybackStreamContext* RecordedMediaPlaybackStreamContext::createSnapshotStream(
    RecordedMediaPlaybackService* service, int32_t count, KyvSnapshotInfo* windows, const DeviceInfo& device) {
    // Needs at least one window. The stream is set up from the first; snapshotWindow later
    // replaces times, camera and flags for each.
    const KyvSnapshotInfo& first = windows[0];
    KyvPlaybackInfo record{};
    record.cameraId = first.cameraId;
    record.secondaryId = first.secondaryId;
    record.beginTime = first.beginTime;
    record.endTime = first.endTime;
    record.flags = first.flags;
    record.outputFormat = first.outputFormat;
    record.gopCount = kDefaultQueueDepth;
    auto* stream = new (std::nothrow) RecordedMediaPlaybackStreamContext(service, record, device);
    if (stream == nullptr)
        return nullptr;
    stream->snapshotCount_ = count;
    // The array isn't copied: it has to outlive the run, which also writes the results into it.
    stream->snapshotWindows_ = windows;
    for (int32_t index = 0; index < count; ++index)
        windows[index].record = nullptr;
    return stream;
}

// The new packet takes the old one's place between the connection and this stream, asking for that camera.
void RecordedMediaPlaybackStreamContext::installPacket(RecordedMediaPlaybackPacket* packet, HttpConnection* connection,
                                                       int32_t cameraId) {
    // Closes and deletes the former packet first; from here on the stream owns the new one. The
    // path parts can be written only after packet_ points to it.
    closePacket();
    packet_ = packet;
    if (connection != nullptr)
        connection->setUpperHandler(packet_);
    packet_->setUpperHandler(this);
    packet_->setMode(HLSPacket::kModeRunning);
    setPathText(kCamera, std::to_string(cameraId));
    setPathText(kSuffix, std::to_string(current_.secondaryId));
    packet_->setOutputFormat(current_.outputFormat);
}

int RecordedMediaPlaybackStreamContext::snapshot(HttpConnection* connection) {
    auto* packet = new (std::nothrow) RecordedMediaPlaybackPacket(service_, device_, connection, device_.serverOs);
    if (packet == nullptr)
        return KYVCODE_E_OUT_OF_MEMORY;
    installPacket(packet, connection, snapshotWindows_[0].cameraId);
    setState(MEDIA_CONTROL_STATE_OPENING);
    switchDataRequestType("K");
    // With this mode onKeyFrameComplete and requestNextKeyFrame leave the frames to the run below.
    keyFrameSubMode_.store(KEY_FRAME_MODE_SNAPSHOT);
    packet_->setProtocolState(HLSPacket::kStateWaitingForList);
    // Cancelling takes effect between windows; the run then ends with KYVCODE_S_OKAY and the
    // remaining windows keep their null record.
    for (int32_t index = 0; index < snapshotCount_ && snapshotCancel_.load() != 1; ++index) {
        const int result = snapshotWindow(snapshotWindows_[index]);
        if (result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

// 1 to go on with the next window, else the run's result.
int RecordedMediaPlaybackStreamContext::snapshotWindow(KyvSnapshotInfo& window) {
    // openMedia sends current_, so the window's values have to be there first.
    current_.beginTime = window.beginTime;
    current_.endTime = window.endTime;
    current_.cameraId = window.cameraId;
    current_.flags = window.flags;
    const int opened = openMedia("K", "PB", 1);
    if (opened == KYVCODE_E_NETWORK_CONNECT_FAILED)
        return opened;
    // A window that can't be opened is reported to the client and the run goes on; only a lost
    // connection or a stop by the user ends it.
    if (opened == 0) {
        snapshotWindowFailure(window, "snapshot(): open media error");
        return KYVCODE_S_OKAY;
    }
    const int asked = askSnapshotFrame(window);
    if (asked != KYVCODE_S_OKAY)
        return asked == 0 ? KYVCODE_S_OKAY : asked;
    // On success the packet still holds this window's list and must be reset before the next; on
    // failure snapshotWindowFailure has done it.
    if (handOverSnapshotFrame(window) == KYVCODE_S_OKAY)
        resetPacket();
    return KYVCODE_S_OKAY;
}

int RecordedMediaPlaybackStreamContext::askSnapshotFrame(KyvSnapshotInfo& window) {
    const Deadline deadline(deviceTimeout());
    for (;;) {
        // Copied afresh for each try, because the command gets a pointer to it and the client's
        // window must stay unchanged.
        KyvTime begin = window.beginTime;
        switch (packet_->sendCommand(RecordedMediaPlaybackPacket::kSnapshotFrame, &begin, 0)) {
        // 0 means not ready yet, so the question is repeated each millisecond until the device
        // time-out.
        case 0:
            if (deadline.passed()) {
                char text[96];
                std::snprintf(text, sizeof text, "snapshot(): time out when getting frame %d",
                              static_cast<int>(secondsOf(window.beginTime)));
                snapshotWindowFailure(window, text);
                return 0;
            }
            sleepMilliseconds(1);
            break;
        case RecordedMediaPlaybackPacket::kGopStopped:
            ConsoleTrace::print("snapshot(): user stops\n");
            SDK_LOG(0, logOwner(), "snapshot(): user stops");
            return KYVCODE_E_RECORDED_MEDIA_USER_STOP;
        case KYVCODE_E_NETWORK_CONNECT_FAILED:
            ConsoleTrace::print("snapshot(): no connection\n");
            SDK_LOG(0, logOwner(), "snapshot(): no connection");
            return KYVCODE_E_NETWORK_CONNECT_FAILED;
        case RecordedMediaPlaybackPacket::kNoRecording:
            snapshotWindowFailure(window, "snapshot(): no list");
            return 0;
        case RecordedMediaPlaybackPacket::kNotFoundAtEdge:
            snapshotWindowFailure(window, "snapshot(): frame time is not found in the end of list");
            return 0;
        case RecordedMediaPlaybackPacket::kNotFoundInMiddle:
            snapshotWindowFailure(window, "snapshot(): frame time is not found in the middle of list");
            return 0;
        default:
            return KYVCODE_S_OKAY;
        }
    }
}

// 1 when the window's record was handed over (and the packet still needs its reset).
int RecordedMediaPlaybackStreamContext::handOverSnapshotFrame(KyvSnapshotInfo& window) {
    const Deadline deadline(deviceTimeout());
    uint8_t* record = nullptr;
    // The command only starts the transfer, so the frame is awaited here, again within the device
    // time-out.
    while (packet_->getFrameFromQueue(&record, RecordedMediaPlaybackPacket::kReceivedQueue) != KYVCODE_S_OKAY ||
           record == nullptr) {
        if (deadline.passed()) {
            SDK_LOG(0, logOwner(), "snapshot(): no frame with reason %d", KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA);
            snapshotWindowFailure(window, "snapshot(): time out and no frame data received");
            return 0;
        }
        sleepMilliseconds(1);
    }
    window.record = reinterpret_cast<KyvFramePackageHeader*>(record);
    const uint32_t type = recordType(record);
    const bool audio = (type & kFrameTypeMask) == KYV_FRAME_TYPE_AUDIO;
    const bool decode = (isVideo(type) && (window.flags & KYV_PLAYBACK_FLAG_DECODE_VIDEO) != 0) ||
                        (audio && (window.flags & KYV_PLAYBACK_FLAG_DECODE_AUDIO) != 0);
    // Read before the record goes to the decoder or the callback, since the queue entry is given
    // back by this time afterwards.
    const KyvTime time = recordTime(record, kFrameHeaderLayout32);
    if (!decode) {
        dataOffsetToAddress(record);
        deliverTo(reinterpret_cast<KyvFramePackageHeader*>(record), window.userData);
    } else if (packet_->decodeFrameOnly(record, &decodedRecord_) == 1) {
        deliverTo(reinterpret_cast<KyvFramePackageHeader*>(decodedRecord_), window.userData);
        SDK_LOG(1, logOwner(), "sh: %08X => Snapshot: Call back to AP complete", traceId(this));
    } else {
        // A decoding failure still produces one callback with an empty record, and the window
        // counts as handed over.
        std::memset(&emptyRecord_, 0, sizeof emptyRecord_);
        deliverTo(&emptyRecord_, window.userData);
        ConsoleTrace::print("snapshot(): decode error\n");
        SDK_LOG(0, logOwner(), "snapshot(): decode error");
    }
    SDK_LOG(0, logOwner(), "resetMediaBuffer encoded buf: sec = %d, usec = %d", static_cast<int>(secondsOf(time)),
            static_cast<int>(getTimeMicroseconds(time)));
    packet_->resetMediaBuffer(RecordedMediaPlaybackPacket::kReceivedQueue, time);
    return KYVCODE_S_OKAY;
}

void RecordedMediaPlaybackStreamContext::snapshotWindowFailure(KyvSnapshotInfo& window, const char* text) {
    // A failed window also gets its callback, an empty record with the window's own user data, so
    // the client can tell which one failed. The reset clears the list for the next window.
    std::memset(&emptyRecord_, 0, sizeof emptyRecord_);
    deliverTo(&emptyRecord_, window.userData);
    ConsoleTrace::print("%s\n", text);
    SDK_LOG(0, logOwner(), "%s", text);
    resetPacket();
}

// ---- Playback callback thread ----

int RecordedMediaPlaybackStreamContext::decodedMediaPopOut() {
    if (packet_ == nullptr) {
        SDK_LOG(1, logOwner(), "mediaPacket is not allocated");
        return 0;
    }
    uint8_t* record = nullptr;
    const int taken = packet_->getFrameFromQueue(&record, RecordedMediaPlaybackPacket::kDecodedQueue);
    // An empty decoded queue returns at once with the queue's own answer; no empty record goes out
    // here, unlike in mediaDataPopOut.
    if (taken != KYVCODE_S_OKAY || record == nullptr)
        return taken;
    const uint32_t type = recordType(record);
    const KyvTime time = recordTime(record, kFrameHeaderLayout32);
    int result = 0;
    // Audio decoded before the switch was turned off is dropped here, though its entry is still
    // given back below.
    if ((type & KYV_FRAME_TYPE_AUDIO) != 0 && audioSwitch_.load() == 0) {
        SDK_LOG(0, logOwner(), "sh: %08X => NA- ", traceId(this));
    } else {
        if (isVideo(type))
            noteVideoTime(record);
        auto* delivered = reinterpret_cast<KyvFramePackageHeader*>(record);
        // Taken once, so the callback and the log get the same value even if setUserData runs in
        // between.
        const KyvUserDefinedData userData = current_.userData;
        deliverTo(delivered, userData);
        CallBackLog(this, delivered, userData);
        SDK_LOG(0, logOwner(), "===> Output frame type:%d, no:%d", static_cast<int>(type),
                record[kFramePackagePrefixSize + offsetof(FrameHeader32, sequence)]);
        result = static_cast<int>(type);
    }
    SDK_LOG(0, logOwner(), "resetMediaBuffer decoded buf: sec = %d, usec = %d", static_cast<int>(secondsOf(time)),
            static_cast<int>(getTimeMicroseconds(time)));
    // Runs after the callback has returned: until then the client reads the record, and giving the
    // entry back earlier would let the decoder overwrite it.
    packet_->resetMediaBuffer(RecordedMediaPlaybackPacket::kDecodedQueue, time);
    return result;
}

} // namespace Quor
