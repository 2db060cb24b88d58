/*
 * Plays back a recorded period over HTTP: it fetches a list of GOPs, picks lines from it by time,
 * requests them and cuts the bodies into frame records. Commands enter through sendCommand; list
 * bytes go through processIndividualMediaInfo and body bytes through processNormalPayload, where a
 * finished GOP leads to the request for the next. Stored records wait in receivedQueue_ and
 * decoded frames in decodedQueue_. Without a free entry, bytes spill and the connection pauses
 * until released entries wake it. Closing, stopping and resetting rely on dataState_, busy_ and
 * ended_, which the receiving side signals through one process-wide condition.
 */
#include "RecordedMediaPlaybackPacket.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "ConsoleTrace.h"
#include "FramePackageRecord.h"
#include "KyvCode.h"
#include "PlayClock.h"
#include "RecordBytes.h"
#include "RecordedMediaCallBackThread.h"
#include "SdkLog.h"
#include "Service.h"
#include "StorageNames.h"
#include "TimeUtility.h"
#include "Utility.h"
#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/RecvHandlerPool.h"
#include "generic/http_Socket/SocketHandler.h"
#include "generic/http_Socket/SocketHandlerLink.h"

namespace Quor {

namespace {

constexpr std::string_view kGopSequenceTag = "SEQUENCE:";
constexpr std::string_view kGopLineEnd = "\r\n";
constexpr std::string_view kGopLineStart = "Quor";
constexpr std::string_view kReverse = "REVERSE";
// Number of characters matchesFirstLine compares to tell whether a search stopped on the first GOP
// line of the list.
constexpr size_t kFirstLineCompared = 50;
// Bytes that recordIsSane requires after the frame data, still inside the record's total length.
constexpr uint32_t kTrailerSize = 4;
// The mark of the end of an empty key-frame list: a cleared record whose frame type says so.
constexpr uint32_t kEndRecordSize = sizeof(FramePackageRecord32);

// "<form>-<first word>-<second word>" of a list url; forms other than LINUX and WINDOWS have no name.
std::string periodText(const KyvTime& time) {
    // The two words are printed as they are, so type LINUX with 1700000000 and 0 gives
    // "LINUX-1700000000-0". The longest text, "WINDOWS" with two ten-digit words, takes 29
    // characters and fits the buffer.
    const char* form = time.type == KYV_TIME_LINUX ? "LINUX" : time.type == KYV_TIME_WINDOWS ? "WINDOWS" : "";
    char text[48];
    std::snprintf(text, sizeof text, "%s-%u-%u", form, time.high, time.low);
    return text;
}

bool readTime(std::string_view text, KyvTime& out) {
    // The view points into a longer line and has no terminating zero, which the C-style parser
    // needs.
    const std::string copy(text);
    // A time that parses but comes out before second 0 is refused like an unreadable one, so the
    // search skips its line.
    return parseUrlTime(copy.c_str(), &out, "-") == 1 && getTimeSeconds(out) >= 0;
}

// Whether `time` lies from `begin` to `end`: to the microsecond, for a period may end inside the second in
// which its last GOP begins, after a GOP that ends on that second.
bool holds(const KyvTime& begin, const KyvTime& end, const KyvTime& time) {
    int64_t from = 0;
    int64_t to = 0;
    int64_t at = 0;
    // A GOP from 10.0 to 12.4 does not hold a period end of 12.9, though whole seconds would say
    // it does (12 <= 12). Whole seconds are the fallback when one of the three times cannot be
    // turned into microseconds.
    if (PlayClock::toMicroseconds(begin, from) && PlayClock::toMicroseconds(end, to) &&
        PlayClock::toMicroseconds(time, at))
        return from <= at && at <= to;
    const int64_t seconds = getTimeSeconds(time);
    return getTimeSeconds(begin) <= seconds && seconds <= getTimeSeconds(end);
}

} // namespace

// One pair for the whole process that lives as long as it: packets come and go on different threads.
std::mutex& RecordedMediaPlaybackPacket::packetLock() {
    static std::mutex lock;
    return lock;
}

std::condition_variable& RecordedMediaPlaybackPacket::packetCondition() {
    static std::condition_variable condition;
    return condition;
}

// The record header size depends on the server's word width and is fixed here for the packet's
// life; parsePiece uses it to know when a header is complete. The storage name is borrowed from
// StorageNames and handed back by the destructor. Both period copies start at zero in the server's
// time form.
RecordedMediaPlaybackPacket::RecordedMediaPlaybackPacket(Service* service, const DeviceInfo& record,
                                                         HttpConnection* mediaConnection, int32_t timeForm)
    : HLSPacket(service, record, mediaConnection), timeForm_(timeForm), is64Bit_(record.is64BitServer == 1),
      recordHeaderSize_(kFramePackagePrefixSize +
                        (record.is64BitServer == 1 ? sizeof(FrameHeader64) : sizeof(FrameHeader32))),
      storageName_(StorageNames::take(traceId(this))), beginCopy_{timeForm, 0, 0}, endCopy_{timeForm, 0, 0},
      receivedQueue_(service), decodedQueue_(service), decoder_(service) {}

RecordedMediaPlaybackPacket::~RecordedMediaPlaybackPacket() {
    StorageNames::give(storageName_);
}

int RecordedMediaPlaybackPacket::downHandler(int32_t, void*, int32_t) {
    return 0;
}

int RecordedMediaPlaybackPacket::upHandler(int32_t event, void* data, int32_t size) {
    // The connection's end still counts while closing: close waits for it.
    if (closing() && event != HttpConnection::kEventDestroyed)
        return 0;
    // For this event the pointer argument is not an address: it carries the expected body length
    // as an integer. takeList and the payload methods measure their progress against it.
    if (event == HttpClientSocket::kEventHeadComplete)
        expected_.store(static_cast<int64_t>(reinterpret_cast<intptr_t>(data)));
    {
        // The flag changes under the lock so that waitForReceiveThread cannot check it, miss the
        // change and then sleep through the notification.
        std::lock_guard lock(packetLock());
        busy_.store(true);
    }
    const int result = HLSPacket::upHandler(event, data, size);
    {
        std::lock_guard lock(packetLock());
        busy_.store(false);
    }
    // Wakes a close or stop that waits for this call to leave the packet.
    packetCondition().notify_all();
    return result;
}

void RecordedMediaPlaybackPacket::onTcpDisconnect() {
    sendUp(kEventDisconnected, nullptr, 0);
    if (HttpConnection* media = mediaConnection())
        media->SetOwnerDeletes(true);
}

// Marks the packet as ended when a list has led to a choice, an empty period or an error, or when
// a body is complete. waitForReceiveThread then returns without looking at busy_. Results such as
// kNeedMoreBytes and kKeepReceiving change nothing here.
int RecordedMediaPlaybackPacket::onPayloadProcessed(int result, int32_t state) {
    const bool listDone = state == kStateWaitingForPlaylist && (result == kSegmentChosen ||
                                                                 result == kNoRecording || result == kProtocolError);
    const bool bodyDone = state == kStateReceivingSegment && (result == 1 || result == kBodyComplete);
    if (listDone || bodyDone) {
        {
            std::lock_guard lock(packetLock());
            ended_.store(true);
        }
        packetCondition().notify_all();
    }
    return 0;
}

void RecordedMediaPlaybackPacket::setDataState(int32_t state) {
    dataState_.store(state);
}

// Only kOpen builds a new list url; other commands return the one set before. Camera 5 with
// secondary id 0 and the period 100 to 200 in LINUX form gives
// "/Quor/PB/list/LINUX-100-0/LINUX-200-0/5.0.m3u8". The returned pointer belongs to command_ and
// lasts until the next call changes it.
const char* RecordedMediaPlaybackPacket::buildCommand(int32_t option, void* parameter, intptr_t) {
    if (option == kOpen && parameter != nullptr) {
        const auto* info = static_cast<const KyvPlaybackInfo*>(parameter);
        const std::string begin = periodText(info->beginTime);
        const std::string end = periodText(info->endTime);
        setListUrl("/Quor/PB/list/" + begin + "/" + end + "/" + std::to_string(info->cameraId) + "." +
                   std::to_string(info->secondaryId) + ".m3u8");
        MediaPathParts parts = pathParts();
        parts.furtherDirectories = {begin, end};
        setPathParts(parts);
    }
    command_ = listUrl();
    return command_.c_str();
}

// The last argument is the timeout in seconds for close and stop. Once closing has begun, further
// commands do nothing and return 0.
int RecordedMediaPlaybackPacket::sendCommand(int32_t command, void* parameter, intptr_t value) {
    if (closing())
        return 0;
    buildCommand(command, parameter, value);
    const int timeout = static_cast<int>(value);
    switch (command) {
    case kOpen:
        return open(static_cast<const KyvPlaybackInfo*>(parameter));
    case kClose:
        return close(timeout);
    case kStop:
        return stop(timeout);
    case kSeek: {
        // getUrl searches forward from the cursor, so a seek to an earlier line needs the search
        // to start at the head of the list again.
        listCursor_.store(0);
        const auto* time = static_cast<const KyvTime*>(parameter);
        if (time != nullptr)
            SDK_LOG(1, service(), "pkt %08X => seek req time = %d", traceId(this),
                    static_cast<int>(getTimeSeconds(*time)));
        // Mode 0 makes a target that falls in a gap between GOPs fail instead of moving on to the
        // next GOP.
        const int result = requestGopData(time, 0);
        return result == kNoConnection ? KYVCODE_E_NETWORK_CONNECT_FAILED : result;
    }
    case kNextKeyFrame:
        return requestAt("Set speed", static_cast<const KyvTime*>(parameter), 0);
    case kSnapshotFrame:
        return requestAt("Snapshot", static_cast<const KyvTime*>(parameter), 1);
    default:
        return 0;
    }
}

// Asks for the GOP at a time for a speed change (mode 0) or a snapshot (mode 1). Both need a
// parsed list and no request under way, hence the two accepted states. Otherwise a speed change
// returns 0, and a snapshot tells a stopped protocol apart by returning kNoRecording.
int RecordedMediaPlaybackPacket::requestAt(const char* what, const KyvTime* time, int mode) {
    const int32_t state = dataState_.load();
    if (state != kListTaken && state != kGopReceived) {
        if (mode == 0) {
            SDK_LOG(1, service(), "pkt %08X => SetSpeed: protocol in State %d", traceId(this), state);
            return 0;
        }
        return protocolState() == kStateStopped ? kNoRecording : 0;
    }
    SDK_LOG(1, service(), "pkt %08X => %s req time = %d", traceId(this), what,
            time != nullptr ? static_cast<int>(getTimeSeconds(*time)) : 0);
    const int result = requestGopData(time, mode);
    return result == kNoConnection ? KYVCODE_E_NETWORK_CONNECT_FAILED : result;
}

// Expects buildCommand to have set the list url for the same info, which sendCommand does just
// before. The queues are allocated before the request goes out, so frames that arrive have entries
// to go to; a failed allocation is returned and nothing is sent.
int RecordedMediaPlaybackPacket::open(const KyvPlaybackInfo* info) {
    if (info == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    // Times of the other form would be compared with the recorder's times as if they were the
    // same, so a mismatch ends the open before anything is allocated.
    if (info->beginTime.type != timeForm_ || info->endTime.type != timeForm_) {
        SDK_LOG(4, service(), "Service Time type mismatch: server %d, begin time %d, end time %d", timeForm_,
                info->beginTime.type, info->endTime.type);
        return KYVCODE_E_SERVER_TIME_TYPE_MISMATCH;
    }
    // A count of zero or less selects the default, so the queue sizes below are positive.
    gopCount_ = info->gopCount > 0 ? info->gopCount : kDefaultGopCount;
    int allocated = 1;
    // A key-frame pass always keeps its records in the received queue. A GOP pass does so only
    // when the flag asks for GOPs in memory; otherwise the raw bytes go to the upper handler and
    // that queue gets no entries here.
    if (keyFrames()) {
        allocated = receivedQueue_.allocateEntries(gopCount_, kReceivedEntryLength);
    } else {
        // requestFirstGop searches from the begin copy and later replaces it with the begin of the
        // GOP found. requestNextGop checks the end copy to decide whether the period is finished.
        beginCopy_ = info->beginTime;
        endCopy_ = info->endTime;
        gopStorageType_ = (info->flags & KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY) != 0 ? 1 : 0;
        if (gopStorageType_ == 1)
            allocated = receivedQueue_.allocateEntries(gopCount_, kReceivedEntryLength);
    }
    if (allocated != 1)
        return allocated;
    // Without the decoded-queue flag a single entry is allocated instead of one for each GOP
    // counted.
    allocated = decodedQueue_.allocateEntries(
        (info->flags & KYV_PLAYBACK_FLAG_DECODED_QUEUE) != 0 ? gopCount_ : 1, kDecodedEntryLength);
    if (allocated != 1)
        return allocated;

    const std::string url = listUrl();
    ConsoleTrace::print("%s\n", url.c_str());
    cameraId_.store(info->cameraId);
    MediaPathParts parts = pathParts();
    // The slot is rewritten on each open, so the mark of an earlier open does not stay behind.
    parts.extraDirectories[2] = (info->flags & KYV_PLAYBACK_FLAG_INFALLIBLE) != 0 ? "INFALLIBLE" : "";
    setPathParts(parts);
    HttpConnection* media = mediaConnection();
    // Set before the request is sent, because the list may start to arrive on the receive thread
    // before the send returns.
    setProtocolState(kStateWaitingForList);
    if (media == nullptr || !media->sendHttpRequest("GET", "HTTP/1.1", url, std::string()))
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    return KYVCODE_S_OKAY;
}

bool RecordedMediaPlaybackPacket::keyFrames() const {
    return pathParts().mediaKind == "K";
}

bool RecordedMediaPlaybackPacket::storesFrames() const {
    return keyFrames() || gopStorageType_ == 1;
}

// ---- GOP list ----

int RecordedMediaPlaybackPacket::processIndividualMediaInfo(const char* data, int size) {
    // A list is parsed only while one is awaited. In a later state the call goes straight on to
    // choosing the first GOP or key frame from the list already held.
    if (dataState_.load() == kWaitingForList) {
        const int taken = takeList(data, size);
        if (taken != kListParsed)
            return taken;
    }
    return keyFrames() ? announceFirstKeyFrame() : requestFirstGop();
}

// Gathers the list until the expected length is reached, then parses it once. With 1000 bytes
// expected and pieces of 600 and 500, the first piece is kept with kNeedMoreBytes, and 400 bytes
// of the second complete the list.
int RecordedMediaPlaybackPacket::takeList(const char* data, int size) {
    const int64_t expected = expected_.load();
    SDK_LOG(0, service(), "media info list: pkt %08X => a r:%d, p:%d", traceId(this), size,
            static_cast<int>(expected));
    ConsoleTrace::print("media info list: pkt %08X => a r:%d, p:%d\n", traceId(this), size,
                        static_cast<int>(expected));
    if (data == nullptr || size <= 0)
        return kNeedMoreBytes;
    if (static_cast<int64_t>(listPieces_.size()) + size < expected) {
        listPieces_.append(data, static_cast<size_t>(size));
        return kNeedMoreBytes;
    }
    // Bytes beyond the expected length are left out, so they cannot be read as further GOP lines.
    const int64_t missing = expected - static_cast<int64_t>(listPieces_.size());
    listPieces_.append(data, static_cast<size_t>(missing > 0 ? missing : 0));
    SDK_LOG(0, service(), "complete media info list: pkt %08X => b r:%d, p:%d", traceId(this), size,
            static_cast<int>(expected));
    const int parsed = parseList();
    // Cleared on success and on failure alike, so that the next list does not continue this one.
    listPieces_.clear();
    return parsed;
}

// Takes the number between the sequence tag and the end of its line: "SEQUENCE:12" gives 12. A
// missing tag or line end is a protocol error. The list text is kept in listCopy_ only when the
// number is positive.
int RecordedMediaPlaybackPacket::parseList() {
    const std::string_view list(listPieces_);
    const size_t tag = list.find(kGopSequenceTag);
    if (tag == std::string_view::npos) {
        SDK_LOG(1, service(), "M3U8 list error: No Sequence tag %s", listPieces_.c_str());
        return kProtocolError;
    }
    const size_t start = tag + kGopSequenceTag.size();
    const size_t end = list.find(kGopLineEnd, start);
    if (end == std::string_view::npos) {
        SDK_LOG(1, service(), "M3U8 list error: No line end %s", listPieces_.c_str());
        return kProtocolError;
    }
    // Text that is not a number reads as 0 and so falls into the no-recording case below.
    listSequence_ = std::atoi(std::string(list.substr(start, end - start)).c_str());
    if (listSequence_ <= 0)
        return reportNoRecording();
    listCopy_ = listPieces_;
    listCursor_.store(0);
    SDK_LOG(0, service(), "pkt %08X => Media List: %s", traceId(this), listCopy_.c_str());
    // From this state on requestAt accepts speed changes and snapshots, and
    // processIndividualMediaInfo no longer expects list bytes.
    setDataState(kListTaken);
    if (keyFrames())
        SDK_LOG(0, service(), "pkt %08X => remaining", traceId(this));
    return kListParsed;
}

// Ends a period that holds nothing. The period's completion is announced first, then a key-frame
// pass gets an end mark in its queue, so that a reader waiting there sees the end as a frame, and
// the no-recording event comes last.
int RecordedMediaPlaybackPacket::reportNoRecording() {
    SDK_LOG(1, service(), "pkt %08X => There is no any recorded data in the list", traceId(this));
    // The download size travels in the pointer argument as a number; the receiver must not follow
    // it as an address.
    sendUp(kEventPeriodComplete, reinterpret_cast<void*>(static_cast<uintptr_t>(totalDownloadSize_.load())), 0);
    if (keyFrames())
        queueEndEntry();
    sendUp(kEventNoRecording, nullptr, 0);
    return kNoRecording;
}

// Only a free entry carries the end mark: taking a queued frame instead would lose that frame.
void RecordedMediaPlaybackPacket::queueEndEntry() {
    MediaFrameEntry* entry = receivedQueue_.takeAvailableMediaFrameEntry();
    // An entry too small for a 32-bit record is grown first. If that fails, the entry goes back to
    // the queue and is not lost to it.
    if (entry == nullptr || (entry->capacity < kEndRecordSize && !entry->grow(kEndRecordSize))) {
        if (entry != nullptr)
            receivedQueue_.giveBackEntry(entry);
        if (service() != nullptr)
            service()->postEvent(KYVCODE_E_OUT_OF_MEMORY, nullptr, 0);
        SDK_LOG(1, service(), "pkt %08X => There is no buffer to receive frames", traceId(this));
        return;
    }
    // The whole buffer is cleared, not just the record, so nothing of an earlier frame remains
    // behind the mark.
    std::memset(entry->buffer.get(), 0, entry->capacity);
    // The end type is written both into the record, for whoever reads its header, and onto the
    // entry, where getFrameFromQueue sees it and skips the 64-bit conversion. The mark is in the
    // 32-bit layout whatever the server uses.
    write32(entry->buffer.get(), offsetof(FramePackageRecord32, header.frameType), KYV_FRAME_TYPE_END);
    entry->type = KYV_FRAME_TYPE_END;
    entry->time = KyvTime{timeForm_, 0, 0};
    receivedQueue_.pushFrameEntry(entry);
}

int RecordedMediaPlaybackPacket::requestFirstGop() {
    SDK_LOG(0, service(), "pkt %08X => First GOP request after new list is received", traceId(this));
    // Mode 1 accepts the next GOP when the period begins in a gap: a begin of 105 with GOPs 90 to
    // 100 and 110 to 120 starts with the second one.
    const int result = requestGopData(&beginCopy_, 1);
    if (result != 1)
        return result == kNoConnection ? static_cast<int>(KYVCODE_E_NETWORK_CONNECT_FAILED) : kProtocolError;
    // The period now begins where the chosen GOP begins, which may be before or after the time
    // asked for; the event hands on this corrected time.
    beginCopy_ = gopRecord_.beginTime;
    if (upperHandler() == nullptr)
        SDK_LOG(4, service(), "pkt %08X => No uphandler instance is set", traceId(this));
    else
        sendUp(kEventFirstGop, &beginCopy_, 0);
    return kSegmentChosen;
}

// Tells the upper handler about the first line without requesting it. The line and record are
// locals and the cursor is not stored, so the first real request still starts from the same place.
int RecordedMediaPlaybackPacket::announceFirstKeyFrame() {
    SDK_LOG(0, service(), "pkt %08X => receive list complete", traceId(this));
    GopUrlRecord first;
    std::string line;
    getUrl(listCursor_.load(), line, nullptr, first, 1);
    sendUp(kEventGopRequested, &first, 0);
    return kSegmentChosen;
}

// ---- GOP line search ----

size_t RecordedMediaPlaybackPacket::getUrl(size_t cursor, std::string& line, const KyvTime* target,
                                           GopUrlRecord& record, int mode) {
    // Finds the next GOP line of the wanted media kind, from the cursor onward. On success the
    // line is filled and the position of its end is returned. An empty line means no match: with
    // npos the list is exhausted, with another position the search stopped at a gap or at a line
    // it could not parse. The record may be partly overwritten in that case, so callers go by the
    // line.
    const std::string_view list(listCopy_);
    const MediaPathParts parts = pathParts();
    // In reverse the list is taken to run from late to early, which turns round the test of which
    // lines to skip.
    const bool backward = parts.extraDirectories[1] == kReverse;
    const std::string typePrefix = parts.mediaKind + "/";
    const int64_t targetSeconds = target != nullptr ? getTimeSeconds(*target) : 0;
    line.clear();
    while (cursor < list.size()) {
        // Jumps over text between GOP lines, such as the line end on which the previous search
        // stopped.
        const size_t start = list.find(kGopLineStart, cursor);
        if (start == std::string_view::npos) {
            SDK_LOG(0, service(), "The url %s is searched and no match. reset end as start", line.c_str());
            line.clear();
            return std::string::npos;
        }
        const size_t lineEnd = list.find(kGopLineEnd, start);
        if (lineEnd == std::string_view::npos) {
            SDK_LOG(0, service(), "The url %s is searched and no match", line.c_str());
            line.clear();
            return std::string::npos;
        }
        // A line longer than the line scratch is not a GOP line the recorder could mean.
        if (lineEnd - start > kMaxLineLength) {
            SDK_LOG(1, service(), "The url is not correct: a line of %d characters. can't parse it further.",
                    static_cast<int>(lineEnd - start));
            line.clear();
            return lineEnd;
        }
        line = list.substr(start, lineEnd - start);
        // Moved on before the line is read, so that each continue below goes to the following line
        // and the loop cannot stay on one line.
        cursor = lineEnd;
        auto malformed = [&](const char* field) {
            SDK_LOG(1, service(), "The url %s is not correct: %s. can't parse it further.", line.c_str(), field);
            line.clear();
            return lineEnd;
        };
        // For kind G, "Quor/x/G/LINUX-100-0/LINUX-104-0/5.0.1.20.4096.9000.y" gives begin 100
        // after "G/", end 104 up to the next slash, then the dotted fields. A line without the
        // kind or its slashes stops the search, while a time that cannot be read only skips the
        // line.
        const size_t prefix = line.find(typePrefix);
        const size_t beginStart = prefix == std::string::npos ? prefix : prefix + typePrefix.size();
        const size_t beginEnd = beginStart == std::string::npos ? beginStart : line.find('/', beginStart);
        if (beginEnd == std::string::npos)
            return malformed("start time");
        if (!readTime(std::string_view(line).substr(beginStart, beginEnd - beginStart), record.beginTime))
            continue;
        const size_t endEnd = line.find('/', beginEnd + 1);
        if (endEnd == std::string::npos)
            return malformed("end time");
        const std::string endText = line.substr(beginEnd + 1, endEnd - beginEnd - 1);
        if (!readTime(endText, record.endTime)) {
            SDK_LOG(1, service(), "date time %s transform failed", endText.c_str());
            continue;
        }
        // Whole seconds are compared here, both ends included. Forward, lines that end before the
        // target are skipped; in reverse, lines that begin after it.
        if (target != nullptr) {
            const int64_t begin = getTimeSeconds(record.beginTime);
            const int64_t end = getTimeSeconds(record.endTime);
            const bool inside = begin <= targetSeconds && targetSeconds <= end;
            if (!inside && ((!backward && end < targetSeconds) || (backward && begin > targetSeconds))) {
                SDK_LOG(0, service(), "pkt %08X => re-start url search: start %d, end %d, target %d", traceId(this),
                        static_cast<int>(begin), static_cast<int>(end), static_cast<int>(targetSeconds));
                continue;
            }
            // The line lies beyond the target, so the target is in a gap or before the first line.
            // Target 105 after a GOP 90 to 100 stops at GOP 110 to 120 in mode 0; mode 1 falls
            // through and takes that GOP.
            if (!inside && mode == 0) {
                SDK_LOG(1, service(), "pkt %08X => stop url search and no rec -> s:%d, e:%d, d:%d", traceId(this),
                        static_cast<int>(begin), static_cast<int>(end), static_cast<int>(targetSeconds));
                line.clear();
                // Returns the start of the line and not its end: the next search can still take
                // this line, and matchesFirstLine can compare from here.
                return start;
            }
        }
        // The order of these pointers is the order of the fields in the line, and the names below
        // must keep the same order for the log.
        std::string* fields[] = {&record.channel, &record.universe, &record.hardDiskNo,
                                 &record.videoBlockNo, &record.offset, &record.gopSize};
        const char* names[] = {"channel", "universe", "hard disk no", "video block no", "offset", "gop size"};
        size_t fieldStart = endEnd + 1;
        for (size_t field = 0; field < 6; ++field) {
            // Each field must be followed by a dot, the sixth too: in "5.0.1.20.4096.9000.y" the
            // GOP size is "9000", while the same text ending in "9000" would be refused.
            const size_t dot = line.find('.', fieldStart);
            if (dot == std::string::npos)
                return malformed(names[field]);
            *fields[field] = line.substr(fieldStart, dot - fieldStart);
            fieldStart = dot + 1;
        }
        return lineEnd;
    }
    line.clear();
    return std::string::npos;
}

// Tells whether a failed search stopped at the first GOP line, which means the target lies before
// the list. The bounds check also covers npos, for which the comparison would throw.
bool RecordedMediaPlaybackPacket::matchesFirstLine(size_t cursor) const {
    const size_t first = listCopy_.find(kGopLineStart);
    if (first == std::string::npos || cursor >= listCopy_.size())
        return false;
    return listCopy_.compare(first, kFirstLineCompared, listCopy_, cursor, kFirstLineCompared) == 0;
}

// Moves the search on and requests the GOP found. Returns 1 when the request is sent, kGopStopped
// while close or stop forbids new requests, kNotFoundAtEdge when the search ran off the list or
// stopped at its first line, kNotFoundInMiddle for a gap or a bad line, and kNoConnection when
// there is no way to send.
int RecordedMediaPlaybackPacket::requestGopData(const KyvTime* target, int mode) {
    if (isStopNewGop_.load() != 0) {
        SDK_LOG(1, service(), "pkt %08X => Request is stopped", traceId(this));
        return kGopStopped;
    }
    const size_t cursor = listCursor_.load();
    // An exhausted cursor stays exhausted: no search is made until a seek or a new list sets it
    // back to 0, and each call meanwhile reports the edge again.
    const size_t next = cursor == std::string::npos ? cursor : getUrl(cursor, gopLine_, target, gopRecord_, mode);
    if (cursor == std::string::npos)
        gopLine_.clear();
    // Stored for failed searches too, so the next call continues from where this one stopped.
    listCursor_.store(next);
    if (gopLine_.empty()) {
        if (next == std::string::npos) {
            SDK_LOG(1, service(), "pkt %08X => Request is not found in the end", traceId(this));
            return kNotFoundAtEdge;
        }
        if (matchesFirstLine(next)) {
            SDK_LOG(1, service(), "pkt %08X => Request is not found in the beginning", traceId(this));
            return kNotFoundAtEdge;
        }
        SDK_LOG(1, service(), "pkt %08X => Request is not found in the middle", traceId(this));
        return kNotFoundInMiddle;
    }
    SDK_LOG(0, service(), "pkt %08X => Get GOP: %s", traceId(this), gopLine_.c_str());
    HttpConnection* media = mediaConnection();
    if (media == nullptr)
        return kNoConnection;
    if (keyFrames()) {
        SDK_LOG(0, service(), "pkt %08X => requestGopData() isStopNewGop %d", traceId(this), isStopNewGop_.load());
    } else {
        // The storage name is announced once, before the first GOP request that needs it. A reset
        // that clears announcedName_ makes it go out again.
        if (announcedName_ != storageName_) {
            sendUp(kEventStorageName, const_cast<char*>(storageName_.c_str()), 0);
            announcedName_ = storageName_;
        }
        sendUp(kEventGopRequested, &gopRecord_, 0);
    }
    // resetFrameAndGopControl waits as long as this state lasts; completeGop or completeKeyFrame
    // ends it.
    setDataState(kGopRequested);
    // The reply may arrive on the receive thread before the send returns.
    received_.store(0);
    // The line starts without a slash, so one is put in front to make a request path.
    if (!media->sendHttpRequest("GET", "HTTP/1.1", "/" + gopLine_, std::string())) {
        // A connection that failed to send is detached, so later requests stop at the null check
        // above.
        setMediaConnection(nullptr);
        return kNoConnection;
    }
    return 1;
}

// ---- GOP body ----

int RecordedMediaPlaybackPacket::processNormalPayload(const char* data, int size) {
    SDK_LOG(0, service(), "packet %08X, current recv size %d, single recv size %d", traceId(this),
            static_cast<int>(received_.load()), size);
    // A paused connection reads nothing: the spilled bytes are stored as entries become free.
    if (data == nullptr || size <= 0)
        return drainSpill();
    // The body is complete once this piece reaches the expected length. With 5000 expected and
    // 4200 received, 700 more bytes are a further part and 800 complete it.
    if (received_.load() + size < expected_.load())
        return receiveMore(data, size);
    if (keyFrames())
        return completeKeyFrame(data, size);
    if (pathParts().mediaKind == "G")
        return completeGop(data, size);
    return kBodyComplete;
}

// Handles a piece that does not complete the body. Key frames and GOPs kept in memory are cut into
// records; with storage type 0 the bytes go up as they came, and the upper handler must take them
// during the call.
int RecordedMediaPlaybackPacket::receiveMore(const char* data, int size) {
    if (keyFrames() || gopStorageType_ == 1)
        storeAndPause(reinterpret_cast<const uint8_t*>(data), size);
    else if (gopStorageType_ == 0)
        sendUp(kEventBytes, const_cast<char*>(data), size);
    else
        SDK_LOG(4, service(), "gop storage type %d is unknown", gopStorageType_);
    received_ += size;
    return kKeepReceiving;
}

// Stores the bytes and sets the connection's pause to match the outcome: paused when bytes had to
// spill, reading again when everything was stored. Calling it without data retries the spilled
// bytes. Returns 0 for spilled, 1 otherwise.
int RecordedMediaPlaybackPacket::storeAndPause(const uint8_t* data, int size) {
    const int stored = storeFrames(data, size);
    if (HttpConnection* media = mediaConnection()) {
        if (stored == 0)
            waitForRoom(media->HandlerLink());
        media->SetReadPaused(stored == 0);
    }
    return stored;
}

// Keeps a shared link instead of the connection itself, so the thread that frees entries does not
// need a pointer to a connection that may be gone by then.
void RecordedMediaPlaybackPacket::waitForRoom(std::shared_ptr<SocketHandlerLink> receiver) {
    std::lock_guard lock(roomWaiterLock_);
    roomWaiter_ = std::move(receiver);
}

void RecordedMediaPlaybackPacket::wakeWaitingReceiver() {
    std::shared_ptr<SocketHandlerLink> receiver;
    {
        std::lock_guard lock(roomWaiterLock_);
        // Taking the link out under the lock means one registration gives at most one wake-up. The
        // wake itself happens after the lock is released, so a receiver that registers again does
        // not meet it held.
        receiver.swap(roomWaiter_);
    }
    if (receiver)
        receiver->withHandler([](SocketHandler& handler) { handler.Wake(); });
}

// Runs when a paused connection is woken without new data. If the spilled bytes now fit and the
// end of the period was put off for them, a GOP pass asks for the next GOP once more, finds the
// edge of the list again and this time reaches the announcement in finishPeriod.
int RecordedMediaPlaybackPacket::drainSpill() {
    if (!storesFrames() || storeAndPause(nullptr, 0) == 0 || !completionWaiting_)
        return kKeepReceiving;
    completionWaiting_ = false;
    return keyFrames() ? kKeepReceiving : requestNextGop();
}

int RecordedMediaPlaybackPacket::completeGop(const char* data, int size) {
    const int64_t expected = expected_.load();
    // Only the bytes that belong to this GOP are handed on: 5000 expected, 4200 received and a
    // piece of 1000 leave 800.
    const int rest = static_cast<int>(expected - received_.load());
    SDK_LOG(1, service(), "pkt %08X => GOP is received complete with gop size %d. enter post process",
            traceId(this), static_cast<int>(expected));
    ConsoleTrace::print("pkt %08X => GOP is received complete with gop size %d. enter post process\n",
                        traceId(this), static_cast<int>(expected));
    if (gopStorageType_ == 0) {
        sendUp(kEventBytes, const_cast<char*>(data), rest);
    } else if (gopStorageType_ == 1) {
        storeAndPause(reinterpret_cast<const uint8_t*>(data), rest);
        // An event without data tells the upper handler that there are records to fetch from the
        // queue.
        sendUp(kEventBytes, nullptr, 0);
    } else {
        SDK_LOG(4, service(), "gop storage type %d is unknown", gopStorageType_);
    }
    received_ += size;
    {
        // The state leaves kGopRequested under the lock, before the notification, so that a reset
        // waiting for it cannot miss the change. It must also happen before the next request,
        // which sets kGopRequested again.
        std::lock_guard lock(packetLock());
        setDataState(kGopReceived);
    }
    packetCondition().notify_all();
    SDK_LOG(0, service(), "Request new GOP");
    return requestNextGop();
}

bool RecordedMediaPlaybackPacket::readPaused() const {
    HttpConnection* media = mediaConnection();
    return media != nullptr && media->IsReadPaused();
}

int RecordedMediaPlaybackPacket::requestNextGop() {
    // Copied before the search, because getUrl writes into gopRecord_ even when it finds nothing,
    // and the end test needs the times of the GOP just finished.
    const KyvTime lastBegin = gopRecord_.beginTime;
    const KyvTime lastEnd = gopRecord_.endTime;
    const int result = requestGopData(nullptr, 1);
    const auto expected = static_cast<uint32_t>(expected_.load());
    switch (result) {
    case 1:
        // A finished GOP is counted when the request after it succeeds; the last one has no
        // successor and is counted in finishPeriod.
        totalDownloadSize_ += expected;
        SDK_LOG(0, service(), "Request new GOP successfully with GOP size %d and total download size %d",
                static_cast<int>(expected), static_cast<int>(totalDownloadSize_.load()));
        return 1;
    case kNoConnection:
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    // close or stop is at work: the mode is set to stopped and the body ends without a period or
    // list event.
    case kGopStopped:
        setMode(kModeStopped);
        return kBodyComplete;
    case kNotFoundAtEdge:
        // The end of the list is the end of the period only if the last GOP reaches the period's
        // end; otherwise more recording may follow in another list.
        return finishPeriod(holds(lastBegin, lastEnd, endCopy_));
    default:
        return kBodyComplete;
    }
}

// Ends either the whole period or just the current list, once the stored bytes have found room.
int RecordedMediaPlaybackPacket::finishPeriod(bool insideLastGop) {
    if (upperHandler() == nullptr) {
        SDK_LOG(4, service(), "pkt %08X => no stream context set", traceId(this));
        return kBodyComplete;
    }
    // Bytes are still spilled, so the end is not announced ahead of their records. drainSpill sees
    // completionWaiting_ and comes back here through requestNextGop. Nothing has been counted yet,
    // so the last GOP enters the total once.
    if (readPaused()) {
        const char* text = insideLastGop ? "To the end of playback period but there is still data to be processed"
                                         : "To the end of current list but there is still data to be processed";
        ConsoleTrace::print("%s %d\n", text, static_cast<int>(received_.load()));
        SDK_LOG(1, service(), "%s", text);
        completionWaiting_ = true;
        return kKeepReceiving;
    }
    totalDownloadSize_ += static_cast<uint32_t>(expected_.load());
    if (insideLastGop) {
        SDK_LOG(1, service(),
                "GOP receiving and parsing complete in the playback period with total download size %d, last GOP "
                "end time %d.%d",
                static_cast<int>(totalDownloadSize_.load()), static_cast<int>(getTimeSeconds(gopRecord_.endTime)),
                static_cast<int>(getTimeMicroseconds(gopRecord_.endTime)));
        sendUp(kEventPeriodComplete,
               reinterpret_cast<void*>(static_cast<uintptr_t>(totalDownloadSize_.load())), 0);
        return kBodyComplete;
    }
    setMode(kModeRunning);
    // The protocol is put back to waiting for a list before the event below goes out, so that a
    // new list requested in answer to it is parsed as one. The storage name stays announced, since
    // playback goes on within the same period.
    resetFrameAndGopControl(kListEndResetSeconds, false);
    SDK_LOG(1, service(),
            "Request remaining GOP list in the playback period with current download size %d, last GOP end time "
            "%d.%d",
            static_cast<int>(totalDownloadSize_.load()), static_cast<int>(getTimeSeconds(gopRecord_.endTime)),
            static_cast<int>(getTimeMicroseconds(gopRecord_.endTime)));
    sendUp(kEventListEnded, nullptr, 0);
    return kBodyComplete;
}

// Stores the last part of a key frame. Unlike completeGop it requests nothing: the next key frame
// comes with a command. A negative rest stores nothing, because storeFrames returns at once for a
// negative size.
int RecordedMediaPlaybackPacket::completeKeyFrame(const char* data, int size) {
    const int64_t rest = expected_.load() - received_.load();
    if (rest < 0)
        ConsoleTrace::print(
            "processNormalPayload:: pkt %08X => Key Frame is received complete with frame size %d. current "
            "receive size %d, receiveSize %d \n",
            traceId(this), static_cast<int>(expected_.load()), static_cast<int>(received_.load()), size);
    storeAndPause(reinterpret_cast<const uint8_t*>(data), static_cast<int>(rest));
    received_ += size;
    SDK_LOG(1, service(), "pkt %08X => processNormalPayload: isStopNewGop %d", traceId(this), isStopNewGop_.load());
    {
        std::lock_guard lock(packetLock());
        setDataState(kGopReceived);
    }
    packetCondition().notify_all();
    return 1;
}
// ---- Frame records ----

int RecordedMediaPlaybackPacket::storeFrames(const uint8_t* data, int size) {
    // Returns 1 when the bytes are dealt with and 0 when some had to spill. No data with size 0 is
    // a valid call that works off the spilled bytes.
    if (size < 0 || (data == nullptr && size > 0))
        return 1;
    // Bytes that come while others wait go behind them, so that nothing is lost or reordered.
    if (spillFlag_ && size > 0) {
        spill(data, size);
        data = nullptr;
        size = 0;
    }
    // Each turn handles at most one record and moves data and size past it; More means that bytes
    // of a following record are left.
    for (;;) {
        const PieceEnd end = parsePiece(data, size);
        if (end == PieceEnd::Spilled)
            return 0;
        if (end != PieceEnd::More)
            return 1;
    }
}

void RecordedMediaPlaybackPacket::spill(const uint8_t* data, int size) {
    SDK_LOG(0, service(), "No frame entry now. Save in default buffer %d", size);
    try {
        spill_.insert(spill_.end(), data, data + size);
        spillFlag_ = true;
    } catch (const std::bad_alloc&) {
        SDK_LOG(4, service(), "pkt %08X => %d bytes dropped: no memory to keep them", traceId(this), size);
    }
}

// Gives up the record being assembled and returns its entry. A cursor of 0 makes the next bytes
// start a new record.
void RecordedMediaPlaybackPacket::dropRecord() {
    frameCursor_ = 0;
    currentRecord_ = nullptr;
    if (currentEntry_ != nullptr)
        receivedQueue_.giveBackEntry(currentEntry_);
    currentEntry_ = nullptr;
}

// Adds the bytes to the record being assembled. frameCursor_ counts the bytes of that record
// already received, with 0 meaning no entry is held, and currentRecord_ stays null until the
// header has been checked. Both arguments are references, because the method may move them forward
// or point them at the spilled bytes.
RecordedMediaPlaybackPacket::PieceEnd RecordedMediaPlaybackPacket::parsePiece(const uint8_t*& data, int& size) {
    SDK_LOG(0, service(), "pkt %08X: parse %08X, size %d, frame cursor %d", traceId(this), traceId(data), size,
            static_cast<int>(frameCursor_));
    if (frameCursor_ == 0) {
        const PieceEnd begun = beginRecord(data, size);
        // The caller's own bytes are not lost by this switch: storeFrames has already put them
        // behind the spilled ones.
        if (begun == PieceEnd::FromSpill) {
            data = spillWork_.data();
            size = static_cast<int>(spillWork_.size());
        } else if (begun != PieceEnd::More) {
            return begun;
        }
    }
    // With equality the header is complete but is read only when the next byte comes. Given a
    // header of 100 bytes and a cursor of 60, a piece of 40 is just copied; the next piece enters
    // takeHeader, which then has 0 header bytes left to copy.
    if (frameCursor_ + static_cast<uint32_t>(size) <= recordHeaderSize_) {
        // If the entry could not be grown the bytes are not copied but still counted, and
        // takeHeader then drops the record.
        if (currentEntry_->buffer && currentEntry_->capacity >= recordHeaderSize_)
            std::memcpy(currentEntry_->buffer.get() + frameCursor_, data, static_cast<size_t>(size));
        frameCursor_ += static_cast<uint32_t>(size);
        SDK_LOG(0, service(), "pkt: %08X, uncomplete header %d %d, frame cursor %d, size %d", traceId(this),
                size > 0 ? data[0] : 0, size > 1 ? data[1] : 0, static_cast<int>(frameCursor_), size);
        return PieceEnd::Taken;
    }
    // A refused header drops the record, and the rest of this piece goes with it.
    if (currentRecord_ == nullptr && !takeHeader(data, size))
        return PieceEnd::Taken;
    const uint32_t total = read32(currentRecord_ + offsetof(FramePackagePrefix, totalLength));
    if (frameCursor_ + static_cast<uint32_t>(size) < total) {
        SDK_LOG(0, service(), "Copy frame data: from %08X to %08X with %d", traceId(data),
                traceId(currentRecord_ + frameCursor_), size);
        SDK_LOG(0, service(), "Copy frame data: frame cursor %d, frame entry size %d", static_cast<int>(frameCursor_),
                static_cast<int>(currentEntry_->capacity));
        // The bytes fit, because takeHeader has grown the entry to the record's total length and
        // this piece ends before it.
        std::memcpy(currentRecord_ + frameCursor_, data, static_cast<size_t>(size));
        frameCursor_ += static_cast<uint32_t>(size);
        return PieceEnd::Taken;
    }
    return finishRecord(data, size);
}

// Takes a free entry for a new record, and with it the spilled bytes first.
RecordedMediaPlaybackPacket::PieceEnd RecordedMediaPlaybackPacket::beginRecord(const uint8_t* data, int size) {
    currentEntry_ = receivedQueue_.takeAvailableMediaFrameEntry();
    SDK_LOG(0, service(), "pkt %08X, allocate new mediaFrameEntry %08X", traceId(this), traceId(currentEntry_));
    if (currentEntry_ == nullptr) {
        // When the bytes came from spillWork_, this puts the part not yet parsed back into spill_,
        // to be tried again when an entry is free.
        if (data != nullptr && size > 0)
            spill(data, size);
        return PieceEnd::Spilled;
    }
    if (currentEntry_->capacity < recordHeaderSize_)
        currentEntry_->grow(recordHeaderSize_);
    if (spillFlag_) {
        SDK_LOG(0, service(), "process previous buffer %08X, size %d", traceId(spill_.data()),
                static_cast<int>(spill_.size()));
        spillFlag_ = false;
        // The spilled bytes are parsed from a buffer of their own, so that bytes spilled again do not
        // overwrite them.
        spillWork_.swap(spill_);
        // After the swap spill_ holds the work buffer of the previous round; its old content must
        // go before new bytes are added.
        spill_.clear();
        return PieceEnd::FromSpill;
    }
    // There was nothing to parse after all, so the entry must go back or the queue would lose one
    // with each empty call.
    if (data == nullptr || size == 0) {
        receivedQueue_.giveBackEntry(currentEntry_);
        currentEntry_ = nullptr;
        return PieceEnd::Taken;
    }
    return PieceEnd::More;
}

// The sizes a recorder's record must keep before anything is sized by them.
bool RecordedMediaPlaybackPacket::recordIsSane(const uint8_t* record, const FrameHeaderLayout& layout) {
    // The sums use 64 bits, so that large 32-bit sizes from the stream cannot wrap round and pass.
    // The data offset counts from the frame header, not from the record: offset 100 and data size
    // 1000 need a total of at least the prefix plus 1104 bytes, the trailer included.
    const uint8_t* header = record + kFramePackagePrefixSize;
    const uint64_t total = read32(record + offsetof(FramePackagePrefix, totalLength));
    const uint64_t dataOffset = read32(header + layout.dataOffset);
    const uint64_t dataSize = read32(header + offsetof(FrameHeader32, dataSize));
    return std::memcmp(record, kFramePackageMagic, sizeof kFramePackageMagic) == 0 &&
           total >= kFramePackagePrefixSize + layout.headerSize &&
           total <= static_cast<uint64_t>(kMaxPartLength) && dataOffset >= layout.headerSize &&
           kFramePackagePrefixSize + dataOffset + dataSize + kTrailerSize <= total;
}

// Completes the header, checks it and prepares the entry for the whole record. On failure the
// record is dropped and its entry returned, so the caller must not touch currentEntry_ after
// false. frameCursor_ is left alone, as the piece itself is copied later.
bool RecordedMediaPlaybackPacket::takeHeader(const uint8_t* data, int size) {
    if (!currentEntry_->buffer || currentEntry_->capacity < recordHeaderSize_) {
        ConsoleTrace::print("=== Null Frame Buffer:: Entry=%08X ===\n", traceId(currentEntry_));
        dropRecord();
        return false;
    }
    uint8_t* record = currentEntry_->buffer.get();
    // Only the header is needed here; the whole piece is copied once the record's size is known.
    std::memcpy(record + frameCursor_, data, recordHeaderSize_ - frameCursor_);
    const FrameHeaderLayout& layout = frameLayout();
    const uint8_t* header = record + kFramePackagePrefixSize;
    if (!recordIsSane(record, frameLayout())) {
        ConsoleTrace::print("=== Wrong Frame in File:: CH=%d, Codec Type=%d ===\n", read16(header),
                            static_cast<int>(read32(header + layout.fourCC)));
        dropRecord();
        return false;
    }
    const uint32_t total = read32(record + offsetof(FramePackagePrefix, totalLength));
    SDK_LOG(0, service(), "pkt %08X, header is received with header size %d, dataSize %d", traceId(this),
            static_cast<int>(total), size);
    // The record must belong to the camera that open was called for.
    if (read16(header) != cameraId_.load()) {
        SDK_LOG(4, service(), "frame data corrupted");
        dropRecord();
        return false;
    }
    int32_t form = static_cast<int32_t>(read32(header + layout.timeForm));
    // For a layout that vouches only for known time forms, another value is read as LINUX, so the
    // entry's time always has a usable form.
    if (layout.onlyKnownTimeForms && form != KYV_TIME_WINDOWS && form != KYV_TIME_IOS)
        form = KYV_TIME_LINUX;
    currentEntry_->time = KyvTime{form, read32(header + layout.timeHigh), read32(header + layout.timeLow)};
    currentEntry_->type = static_cast<int32_t>(read32(header + offsetof(FrameHeader32, frameType)));
    // The header is in the entry already, whatever part of it came with earlier pieces.
    if (total > currentEntry_->capacity && !currentEntry_->grow(total, recordHeaderSize_)) {
        SDK_LOG(4, service(), "pkt %08X => no memory for a record of %d bytes", traceId(this), static_cast<int>(total));
        dropRecord();
        return false;
    }
    // Taken only after growing, since that may move the buffer and leave the earlier pointer
    // stale.
    currentRecord_ = currentEntry_->buffer.get();
    return true;
}

RecordedMediaPlaybackPacket::PieceEnd RecordedMediaPlaybackPacket::finishRecord(const uint8_t*& data, int& size) {
    const uint32_t total = read32(currentRecord_ + offsetof(FramePackagePrefix, totalLength));
    const uint32_t cursor = frameCursor_;
    // The piece may run into the next record. With a total of 1000, a cursor of 900 and 250 bytes,
    // 100 finish this record and 150 stay for the next turn.
    const uint32_t taken = total - cursor;
    std::memcpy(currentRecord_ + cursor, data, taken);
    SDK_LOG(0, service(), "pkt %08X, currentFrameCursor %d, dataSize %d, headerSize %d", traceId(this),
            static_cast<int>(cursor), size, static_cast<int>(total));
    SDK_LOG(0, service(), "pkt %08X, remainingDataSize %d <= currentFrameCursor %d, dataSize %d, headerSize %d",
            traceId(this), static_cast<int>(cursor + static_cast<uint32_t>(size) - total), static_cast<int>(cursor),
            size, static_cast<int>(total));
    const FrameHeaderLayout& layout = frameLayout();
    const uint8_t* header = currentRecord_ + kFramePackagePrefixSize;
    // The distance between the two offsets must equal the data size. This is checked on the
    // complete record, and a mismatch returns the entry without queueing it.
    if (read32(header + layout.endOffset) - read32(header + layout.dataOffset) !=
        read32(header + offsetof(FrameHeader32, dataSize))) {
        ConsoleTrace::print("=== Not a Correct Gop ===\n");
        dropRecord();
        return PieceEnd::Taken;
    }
    // Done before the push, while the entry is still held here: once queued, the record may be
    // taken and changed by the playing side.
    if (!recordTaken_) {
        recordTaken_ = true;
        warmUpDecoder(currentRecord_);
    }
    receivedQueue_.pushFrameEntry(currentEntry_);
    sendUp(keyFrames() ? kEventKeyFrame : kEventBytes, nullptr, 0);
    frameCursor_ = 0;
    currentRecord_ = nullptr;
    currentEntry_ = nullptr;
    data += taken;
    size -= static_cast<int>(taken);
    return size > 0 ? PieceEnd::More : PieceEnd::Taken;
}

// Pops the next entry and hands out its buffer, which still belongs to the queue; the caller gets
// no copy. Received records of a 64-bit server are turned into the 32-bit layout in place on the
// way out, so readers deal with one layout.
int RecordedMediaPlaybackPacket::getFrameFromQueue(uint8_t** out, int32_t which) {
    if (out == nullptr || (which != kReceivedQueue && which != kDecodedQueue))
        return KYVCODE_E_INVALID_PARAMETER;
    MediaFrameEntry* entry = (which == kReceivedQueue ? receivedQueue_ : decodedQueue_).popFrameEntry();
    if (entry == nullptr)
        return KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA;
    SDK_LOG(0, service(), "pkt: %08X, get frame %08X", traceId(this), traceId(entry));
    *out = entry->buffer.get();
    if (which == kReceivedQueue && is64Bit_ && *out != nullptr && entry->type != KYV_FRAME_TYPE_END)
        adjustFrameBy64Bits(*out);
    return KYVCODE_S_OKAY;
}

// Releases the queue's entries by the given time. For the received queue this is also what
// restarts a paused connection: with 10 entries the receiver is woken once 5 are free, not at the
// first one.
void RecordedMediaPlaybackPacket::resetMediaBuffer(int32_t which, const KyvTime& time) {
    SDK_LOG(0, service(), "resetMediaBuffer %s buf: sec = %d, usec = %d",
            which == kReceivedQueue ? "encoded" : "decoded", static_cast<int>(getTimeSeconds(time)),
            static_cast<int>(getTimeMicroseconds(time)));
    (which == kReceivedQueue ? receivedQueue_ : decodedQueue_).releaseFrameEntryByTime(time);
    // The receiver stores several records per wake-up; half the queue is still there to be played meanwhile.
    if (which == kReceivedQueue && receivedQueue_.freeEntryCount() * 2 >= receivedQueue_.entryCount())
        wakeWaitingReceiver();
}

MediaFrameEntry* RecordedMediaPlaybackPacket::findAvailableMediaFrameEntry() {
    MediaFrameEntry* entry = decodedQueue_.findAvailableMediaFrameEntry();
    SDK_LOG(0, service(), "available frame entry = %08X", traceId(entry));
    return entry;
}

MediaFrameEntry* RecordedMediaPlaybackPacket::peekFrameEntryFromQueue() {
    MediaFrameEntry* entry = receivedQueue_.peekFrameEntryFromQueue();
    SDK_LOG(0, service(), "first frame entry = %08X", traceId(entry));
    return entry;
}

uint8_t* RecordedMediaPlaybackPacket::adjustFrameBy64Bits(uint8_t* record) {
    FrameHeader64 wide;
    // The old header is copied out first, because the narrow one is written over the same bytes.
    std::memcpy(&wide, record + kFramePackagePrefixSize, sizeof wide);
    if (wide.fourCC == 0)
        ConsoleTrace::print("adjustFrameBy64Bits::FramePackageHeader=%08X, Codec Type=%d \n", traceId(record),
                            0);
    FrameHeader32 narrow{};
    narrow.channel = wide.channel;
    narrow.reserved4 = wide.reserved4;
    narrow.dataSize = wide.dataSize;
    narrow.frameType = wide.frameType;
    narrow.width = wide.width;
    narrow.height = wide.height;
    narrow.formatByte = wide.formatByte;
    narrow.sequence = wide.sequence;
    narrow.timeForm = wide.timeForm;
    narrow.timeHigh = wide.timeHigh;
    narrow.timeLow = wide.timeLow;
    narrow.fourCC = wide.fourCC;
    std::memcpy(narrow.videoLoss, wide.videoLoss, sizeof narrow.videoLoss);
    narrow.endOffset = wide.dataSize + static_cast<uint32_t>(sizeof(FrameHeader32));
    // The frame data is not moved, so its offset from the header start remains right.
    narrow.dataOffset = wide.dataOffset;
    narrow.reserved68 = wide.reserved80;
    // Clears the full wide header, so that the gap between the shorter header and the data holds
    // zeros instead of old fields.
    std::memset(record + kFramePackagePrefixSize, 0, sizeof wide);
    std::memcpy(record + kFramePackagePrefixSize, &narrow, sizeof narrow);
    return record;
}

// ---- Decoding ----

int RecordedMediaPlaybackPacket::decodeFrameOnly(const uint8_t* record, uint8_t** out) {
    // Decodes into the decoder's private entry and not into a queue. The returned pointer lies in
    // that entry, so the next decode into it overwrites the picture. The record must already have
    // the 32-bit header layout.
    if (closing())
        return 0;
    // Key-frame passes decode on the receive thread, the others on the media control thread.
    std::lock_guard lock(decoder_.decodeMutex());
    MediaFrameEntry& entry = decoder_.privateEntry();
    const uint32_t type =
        record != nullptr ? read32(record + kFramePackagePrefixSize + offsetof(FrameHeader32, frameType)) : 0;
    entry.state = MediaFrameEntry::kInUse;
    entry.type = static_cast<int32_t>(type);
    uint64_t needed = 0;
    // The mask drops the lowest four bits of the type, so variants that differ only there are
    // treated alike.
    if ((type & 0x1F0) == KYV_FRAME_TYPE_KEY || (type & 0x1F0) == KYV_FRAME_TYPE_PREDICTED) {
        const uint8_t* header = record + kFramePackagePrefixSize;
        const uint64_t pixels = uint64_t{read16(header + offsetof(FrameHeader32, width))} *
                                read16(header + offsetof(FrameHeader32, height));
        // Two bytes for each pixel plus everything in the record except its data. A frame of 1920
        // by 1080 needs 4147200 bytes and that remainder. Audio leaves the need at 0, so the entry
        // keeps its size.
        needed = 2 * pixels + read32(record + offsetof(FramePackagePrefix, totalLength)) -
                 read32(header + offsetof(FrameHeader32, dataSize));
    } else if ((type & 0x1F0) != KYV_FRAME_TYPE_AUDIO) {
        SDK_LOG(5, service(), "Frame Type error %d", static_cast<int>(type));
        if (out != nullptr)
            *out = nullptr;
        return 0;
    }
    entry.time = KyvTime{
        static_cast<int32_t>(read32(record + kFramePackagePrefixSize + offsetof(FrameHeader32, timeForm))),
        read32(record + kFramePackagePrefixSize + offsetof(FrameHeader32, timeHigh)),
        read32(record + kFramePackagePrefixSize + offsetof(FrameHeader32, timeLow))};
    // The need is computed in 64 bits but grow takes 32, so a larger value is refused before it
    // could be cut short.
    if (needed > entry.capacity && (needed > UINT32_MAX || !entry.grow(static_cast<uint32_t>(needed)))) {
        if (out != nullptr)
            *out = nullptr;
        return KYVCODE_E_OUT_OF_MEMORY;
    }
    const int result = decoder_.decodeFrame(record, &entry);
    if (out != nullptr)
        *out = result == 1 ? entry.buffer.get() : nullptr;
    return result;
}

// Decodes into an entry of the decoded queue that the caller has found. Without an entry the frame
// is skipped and 0 returned. The entry is taken from the free ones first, then either queued on
// success or given back with its type and value cleared, so it does not stay taken.
int RecordedMediaPlaybackPacket::decodeFrameAndPushToQueue(const uint8_t* record, MediaFrameEntry* entry,
                                                           intptr_t value) {
    if (closing())
        return 0;
    std::lock_guard lock(decoder_.decodeMutex());
    SDK_LOG(0, service(), "currentDecodedMediaFrameEntry = %08X", traceId(entry));
    const uint32_t type =
        record != nullptr ? read32(record + kFramePackagePrefixSize + offsetof(FrameHeader32, frameType)) : 0;
    if (entry == nullptr) {
        if ((type & 0x30) != 0)
            ConsoleTrace::print("No entry to allocate. Frame No %d\n",
                                record[kFramePackagePrefixSize + offsetof(FrameHeader32, sequence)]);
        return 0;
    }
    decodedQueue_.takeEntry(entry);
    entry->type = static_cast<int32_t>(type);
    entry->value = value;
    const int result = decoder_.decodeFrame(record, entry);
    SDK_LOG(0, service(), "decode ret %d, currentDecodedMediaFrameEntry = %08X", result, traceId(entry));
    if (result == 1) {
        pushDecodedEntry(entry);
    } else {
        entry->type = 0;
        entry->value = 0;
        decodedQueue_.giveBackEntry(entry);
        ConsoleTrace::print("Decode error. Frame type %d\n", static_cast<int>(type));
    }
    return result;
}

// Only notes the wish; the work is done when finishRecord completes the first record, so this has
// to be called before that.
void RecordedMediaPlaybackPacket::warmUpDecoderWithFirstRecord(bool intoDecodedQueue) {
    warmUp_.store(intoDecodedQueue ? WarmUp::kIntoDecodedQueue : WarmUp::kIntoPrivateEntry);
}

// A stream's first decode pays for the decoder's first allocations, tens of milliseconds where memory is
// slow to map. Paid here, while the stream opens, they do not hold up the thread that delivers every stream
// to the play clock. Nothing has been decoded or queued yet, so the entries are the decode's alone.
void RecordedMediaPlaybackPacket::warmUpDecoder(const uint8_t* record) {
    // The exchange reads and clears the wish in one step, so it is carried out at most once.
    const WarmUp target = warmUp_.exchange(WarmUp::kNone);
    if (target == WarmUp::kNone || closing())
        return;
    std::vector<uint8_t> narrow;
    // A copy is converted, not the record itself: the original goes into the received queue next,
    // and getFrameFromQueue would otherwise convert an already narrow header a second time.
    if (is64Bit_) {
        narrow.assign(record, record + read32(record + offsetof(FramePackagePrefix, totalLength)));
        record = adjustFrameBy64Bits(narrow.data());
    }
    std::lock_guard lock(decoder_.decodeMutex());
    if (target == WarmUp::kIntoPrivateEntry) {
        decoder_.warmUp(record, decoder_.privateEntry());
        return;
    }
    MediaFrameEntry* entry = decodedQueue_.findAvailableMediaFrameEntry();
    if (entry == nullptr)
        return;
    // The entry is taken for the decode and given back without being pushed, so the warm-up
    // picture is not played.
    decodedQueue_.takeEntry(entry);
    decoder_.warmUp(record, *entry);
    decodedQueue_.giveBackEntry(entry);
}

void RecordedMediaPlaybackPacket::pushDecodedEntry(MediaFrameEntry* entry) {
    // Pushed before the announcement, so the callback thread finds the entry when it looks.
    decodedQueue_.pushFrameEntry(entry);
    RecordedMediaCallBackThread::announceDecodedRecord();
}

// ---- Close, stop and reset ----

void RecordedMediaPlaybackPacket::waitWhileBusy() {
    // Waits without a time limit until upHandler has returned on the receive thread.
    while (busy_.load())
        sleepMilliseconds(1);
}

// Has the pool remove the connection and waits until its end has been reported. Returns true at
// once when the pool is not asked or does not answer 1, and false when the time runs out. A
// timeout of zero or less counts as one second.
bool RecordedMediaPlaybackPacket::endConnection(HttpConnection& media, bool askPool, int timeoutSeconds) {
    if (!askPool || RecvHandlerPool::getInstance().removeConnection(&media) != 1)
        return true;
    // Bounded: a connection whose end never shows would hold the stream's thread for good.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 1);
    while (!connectionGone()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        sleepMilliseconds(1);
    }
    return true;
}

// Waits until the receive thread is outside upHandler. Returns true when the packet has ended or
// is not busy, false on timeout.
bool RecordedMediaPlaybackPacket::waitForReceiveThread(int timeoutSeconds, bool logWaits) {
    std::unique_lock lock(packetLock());
    if (ended_.load())
        return true;
    while (busy_.load()) {
        if (logWaits)
            SDK_LOG(1, service(), "pkt %08X => To enter waiting for stop event", traceId(this));
        // The condition is shared by all packets, so a wake-up may be meant for another one; the
        // loop therefore checks busy_ again. After a timeout busy_ is read once more, for the case
        // that it was cleared at the last moment.
        if (packetCondition().wait_until(lock, std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds)) ==
                std::cv_status::timeout &&
            busy_.load()) {
            SDK_LOG(5, service(), "pkt: %08x => The HLS process can't be stoped", traceId(this));
            return false;
        }
    }
    return true;
}

int RecordedMediaPlaybackPacket::close(int timeoutSeconds) {
    // Set first, so that a GOP completing on the receive thread meanwhile does not request another
    // one.
    isStopNewGop_.store(1);
    SDK_LOG(1, service(), "CLOSE: pkt %08X, to:%u", traceId(this), static_cast<unsigned>(timeoutSeconds));
    HttpConnection* media = mediaConnection();
    ConsoleTrace::print(" ====== CLOSE IN <%08X>======\n", traceId(media));
    int result = KYVCODE_S_OKAY;
    if (media != nullptr) {
        // Depending on how far the connection has got, it is deleted here, ended through the pool
        // with a wait, or left to end by itself. In each case it no longer counts as one of the
        // service's connections.
        const MediaEnd end = howToEndMediaConnection(media);
        if (end == MediaEnd::OwnerDeletes)
            delete media;
        else if (end == MediaEnd::ThroughPool && !endConnection(*media, true, timeoutSeconds))
            result = KYVCODE_E_RECORDED_MEDIA_DOWNLOAD_PROCESS_STOP_FAILURE;
        if (service() != nullptr)
            service()->decrementConnectionCount();
        SDK_LOG(1, service(), "pkt %08X => delete socket(%08X)", traceId(this), traceId(media));
    }
    ConsoleTrace::print(" ====== CLOSE OUT <%08X>======\n", traceId(media));
    // The receive thread may still be inside this packet, so it has to leave before the connection
    // pointer is cleared and the queues are freed below.
    waitWhileBusy();
    setMediaConnection(nullptr);
    if (!waitForReceiveThread(timeoutSeconds, false))
        result = KYVCODE_E_RECORDED_MEDIA_DOWNLOAD_PROCESS_STOP_FAILURE;
    setDataState(kClosed);
    // Freed at the very end, since records being stored are written straight into these entries.
    receivedQueue_.freeEntries();
    decodedQueue_.freeEntries();
    SDK_LOG(1, service(), "pkt %08X => close complete", traceId(this));
    return result;
}

// Ends the connection like close but keeps the queues allocated: the final reset empties them and
// puts the packet back to waiting for a list, ready for another open.
int RecordedMediaPlaybackPacket::stop(int timeoutSeconds) {
    isStopNewGop_.store(1);
    SDK_LOG(1, service(), "STOP: pkt %08X, to: %u", traceId(this), static_cast<unsigned>(timeoutSeconds));
    ConsoleTrace::print(" ====== STOP IN <%08X>======\n", traceId(this));
    int result = KYVCODE_S_OKAY;
    HttpConnection* media = mediaConnection();
    if (media != nullptr) {
        if (!connectionGone()) {
            if (!endConnection(*media, true, timeoutSeconds))
                result = KYVCODE_E_RECORDED_MEDIA_DOWNLOAD_PROCESS_STOP_FAILURE;
            // Cleared again, so that the end of this connection is not mistaken for the end of the
            // next one.
            setConnectionGone(false);
        }
        if (service() != nullptr)
            service()->decrementConnectionCount();
        SDK_LOG(1, service(), "pkt %08X => delete socket(%08X)", traceId(this), traceId(media));
    }
    ConsoleTrace::print(" ====== STOP OUT <%08X>======\n", traceId(this));
    waitWhileBusy();
    setMediaConnection(nullptr);
    SDK_LOG(1, service(), "STOP: pkt %08X, break link", traceId(this));
    if (!waitForReceiveThread(timeoutSeconds, true))
        result = KYVCODE_E_RECORDED_MEDIA_DOWNLOAD_PROCESS_STOP_FAILURE;
    // With this state in place, the reset below does not wait for a GOP that was requested and
    // will not arrive any more.
    setDataState(kClosed);
    reset(timeoutSeconds);
    return result;
}

// Puts the control state back to waiting for a list, leaving queued frames and the download total
// alone. On timeout nothing is changed and the error is returned.
int RecordedMediaPlaybackPacket::resetFrameAndGopControl(int timeoutSeconds, bool forgetName) {
    {
        std::unique_lock lock(packetLock());
        // One deadline for all turns, so wake-ups meant for other packets do not lengthen the
        // wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (dataState_.load() == kGopRequested) {
            if (packetCondition().wait_until(lock, deadline) == std::cv_status::timeout &&
                dataState_.load() == kGopRequested) {
                SDK_LOG(5, service(), "pkt: %08x => The HLS process can't be reset", traceId(this));
                return KYVCODE_E_RECORDED_MEDIA_DOWNLOAD_PROCESS_STOP_FAILURE;
            }
        }
    }
    SDK_LOG(1, service(), "pkt %08X => reset s: %d, substate: %d", traceId(this), isStopNewGop_.load(),
            dataState_.load());
    clearChosenPaths();
    setProtocolState(kStateWaitingForList);
    setDataState(kWaitingForList);
    // Allows GOP requests again after a close or stop had forbidden them.
    isStopNewGop_.store(0);
    // With the name forgotten, the next GOP request announces the storage name anew.
    if (forgetName)
        announcedName_.clear();
    // A record cut off here would hold its entry for good.
    dropRecord();
    completionWaiting_ = false;
    return KYVCODE_S_OKAY;
}

int RecordedMediaPlaybackPacket::reset(int timeoutSeconds) {
    const int result = resetFrameAndGopControl(timeoutSeconds, true);
    // A GOP is still being received, so the queues and the spilled bytes must stay as they are.
    if (result != KYVCODE_S_OKAY)
        return result;
    totalDownloadSize_.store(0);
    receivedQueue_.reset();
    decodedQueue_.reset();
    // Flag and bytes are cleared together: the flag left set would send the next stream's first
    // bytes behind old ones.
    spillFlag_ = false;
    spill_.clear();
    listPieces_.clear();
    // Every entry is free now: a receiver paused for room reads again.
    wakeWaitingReceiver();
    return KYVCODE_S_OKAY;
}

} // namespace Quor
