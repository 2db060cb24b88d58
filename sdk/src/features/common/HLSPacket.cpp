/*
 * Follows a stream over HTTP in a cycle: a list yields a playlist path, the playlist yields a
 * segment path, and the segment's multipart body yields the parts for onMultipartPayLoad(). Two
 * entries feed the same parsers: onHttpEvent() writes the next request into its caller's buffer,
 * while upHandler() reads the replies of the media connection. protocolState_ decides how incoming
 * bytes are read, and mode_ whether the cycle goes on after a part or a segment. mutex_ guards the
 * paths, the list buffer and the parser state; locked methods call others that lock it again, so
 * it has to be recursive.
 */
#include "HLSPacket.h"

#include <charconv>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <string_view>

#include "ConsoleTrace.h"
#include "HttpProtocol.h"
#include "KyvCode.h"
#include "SdkLog.h"
#include "Service.h"
#include "Utility.h"
#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/RecvHandlerPool.h"
#include "generic/http_Socket/SockHandlerPool.h"

namespace Quor {

namespace {

constexpr std::string_view kContentType = "Content-type: ";
constexpr std::string_view kContentLength = "Content-length: ";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kSequenceTag = "SEQUENCE:";
constexpr std::string_view kClosingBoundary = "--\r\n";
constexpr std::string_view kNoMedia = "-1";

// Consumption of a part ended with further bytes, now at the start of the head buffer.
constexpr int kNextPart = -1;

// The part length: one to eight hexadecimal digits, as "%08X" writes it.
std::optional<uint32_t> readHexLength(std::string_view text) {
    // Eight hexadecimal digits fill 32 bits exactly, so the conversion cannot overflow: "0000001F"
    // gives 31. The test of end below refuses text with anything behind the digits, such as "1F ".
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The leading decimal number of a text, as "%d" reads it; nothing when there is none or it does not fit.
std::optional<int> readLeadingNumber(std::string_view text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    // std::from_chars takes no leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Cuts off what follows the number, so that the length limit below applies to the number
    // alone: "17/abc" becomes "17". A minus further in survives the cut, but std::from_chars stops
    // in front of it.
    size_t digits = text.find_first_not_of("-0123456789", text.empty() || text.front() != '-' ? 0 : 1);
    text = text.substr(0, digits);
    if (text.size() > HLSPacket::kMaxNumberLength)
        return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

} // namespace

// The list buffer gets one byte more than listCapacity_ says. That byte holds the terminating zero
// of a full list, and growListBuffer() and expectList() count it the same way.
HLSPacket::HLSPacket(Service* service, const DeviceInfo& record, HttpConnection* mediaConnection)
    : service_(service), record_(record), frameLayout_(FrameHeaderLayout::of(record.is64BitServer == 1)),
      mediaConnection_(mediaConnection), listBuffer_(std::make_unique<char[]>(kInitialListCapacity + 1)),
      listCapacity_(kInitialListCapacity), payload_(std::make_unique<uint8_t[]>(kInitialPayloadCapacity)),
      payloadCapacity_(kInitialPayloadCapacity) {}

HLSPacket::~HLSPacket() = default;

int HLSPacket::downHandler(int32_t, void*, int32_t) {
    return 1;
}

void HLSPacket::onMultipartPayLoad(const uint8_t*, int) {}

// The result 0 leaves the protocol state alone, since onMediaContent() changes it after a plain
// reply only on the result 2.
int HLSPacket::processNormalPayload(const char*, int) {
    return 0;
}

int HLSPacket::onPayloadProcessed(int, int32_t) {
    return 0;
}

void HLSPacket::onHttpError(int, const char*, int) {}

void HLSPacket::onTcpDisconnect() {}

void HLSPacket::setProtocolState(int32_t state) {
    // The exchange stores the new state and fetches the old one in a single step, so the logged
    // pair is a change that really took place even when two threads set the state.
    int32_t old = protocolState_.exchange(state);
    SDK_LOG(0, service_, "set protocol state %d from state %d\n", state, old);
}

void HLSPacket::setPathParts(const MediaPathParts& parts) {
    std::lock_guard lock(mutex_);
    parts_ = parts;
}

MediaPathParts HLSPacket::pathParts() const {
    std::lock_guard lock(mutex_);
    return parts_;
}

void HLSPacket::setListUrl(const std::string& url) {
    std::lock_guard lock(mutex_);
    listUrl_ = url;
}

std::string HLSPacket::listUrl() const {
    std::lock_guard lock(mutex_);
    return listUrl_;
}

std::string HLSPacket::playlistPath() const {
    std::lock_guard lock(mutex_);
    return playlistPath_;
}

std::string HLSPacket::segmentPath() const {
    std::lock_guard lock(mutex_);
    return segmentPath_;
}

// Each list parser returns early while its path is set. Emptying both paths makes the next list
// and the next playlist be searched again.
void HLSPacket::clearChosenPaths() {
    std::lock_guard lock(mutex_);
    playlistPath_.clear();
    segmentPath_.clear();
}

// Prepares for the head of a new segment. segmentPath_ goes too, because
// processIndividualMediaInfo() would otherwise ignore the next playlist, while playlistPath_ stays
// for the next playlist request. A partLength_ of -1 means that no head has given a length yet; 0
// would mean the last part.
void HLSPacket::resetParser() {
    std::lock_guard lock(mutex_);
    headFound_ = false;
    headUsed_ = 0;
    payloadReceived_ = 0;
    partLength_ = -1;
    endAreaCount_ = 0;
    partHead_.fill('\0');
    headBuffer_.fill('\0');
    endArea_.fill('\0');
    segmentPath_.clear();
}

// Area A, media kind K, stream number 1 and camera C give "Quor/A/K/1/C.m3u8", and a suffix S
// turns the end into "C.S.m3u8". Empty directories are skipped together with their slash. The
// extra directories come in only on request, because the list is searched for the name without
// them.
std::string HLSPacket::listName(bool withExtraDirectories) const {
    std::lock_guard lock(mutex_);
    std::string name = "Quor/" + parts_.area + "/" + parts_.mediaKind + "/";
    if (withExtraDirectories)
        for (const std::string& text : parts_.extraDirectories)
            if (!text.empty())
                name += text + "/";
    for (const std::string* text :
         {&parts_.streamNumber, &parts_.furtherDirectories[0], &parts_.furtherDirectories[1]})
        if (!text->empty())
            name += *text + "/";
    name += parts_.camera;
    if (!parts_.suffix.empty())
        name += "." + parts_.suffix;
    return name + ".m3u8";
}

// With area A, media kind K, stream number 1 and camera C the sequence "12" gives
// "Quor/A/K/1/C.12". This is only the start of a name in the playlist; chooseSegment() takes the
// rest of the line from there.
std::string HLSPacket::segmentName(const std::string& sequence) const {
    std::lock_guard lock(mutex_);
    return "Quor/" + parts_.area + "/" + parts_.mediaKind + "/" + parts_.streamNumber + "/" + parts_.camera +
           "." + sequence;
}

// Reads parts_ without locking, so the caller must hold mutex_, as both list parsers do. The text
// handed up points into parts_.mediaKind and is valid only as long as that string is not changed.
void HLSPacket::sendMediaEvent(int event) {
    const auto code = static_cast<int32_t>(reinterpret_cast<intptr_t>(userData_.load()));
    sendUp(event, const_cast<char*>(parts_.mediaKind.c_str()), code);
}

// The old content is not carried over, so this may run only before a list's first byte is
// collected. If memory runs out, the old buffer and its capacity stay in force.
bool HLSPacket::growListBuffer(int length) {
    auto* grown = new (std::nothrow) char[static_cast<size_t>(length) + 1];
    if (grown == nullptr)
        return false;
    listBuffer_.reset(grown);
    listCapacity_ = length;
    return true;
}

// Gathers a list that arrives in pieces. With 500 bytes expected, a piece of 200 returns
// kNeedMoreBytes and a further 300 completes the list. If a piece goes beyond the expected length,
// appendExcess decides: either as much as the buffer holds is added, or the piece is left out and
// only the bytes collected before it count. Both ways end the list.
int HLSPacket::collectListPiece(const char* data, int size, bool appendExcess, int& listLength) {
    // The 64-bit sum cannot overflow, whatever size the piece has.
    const int64_t total = int64_t(listCollected_) + size;
    if (total < listExpected_ && total <= listCapacity_) {
        std::memcpy(listBuffer_.get() + listCollected_, data, static_cast<size_t>(size));
        listCollected_ = static_cast<int>(total);
        return kNeedMoreBytes;
    }
    if (total == listExpected_ && total <= listCapacity_) {
        std::memcpy(listBuffer_.get() + listCollected_, data, static_cast<size_t>(size));
        listCollected_ = static_cast<int>(total);
    } else if (appendExcess) {
        const int room = listCapacity_ - listCollected_;
        const int taken = size < room ? size : room;
        std::memcpy(listBuffer_.get() + listCollected_, data, static_cast<size_t>(taken));
        listCollected_ += taken;
    } else {
        ConsoleTrace::print("===Payload Count=%d Payload Size=%d ===\n", size, listExpected_);
    }
    listLength = listCollected_;
    // The zero fits even when the list fills listCapacity_, thanks to the extra byte of the
    // buffer.
    listBuffer_[static_cast<size_t>(listLength)] = '\0';
    // Without this the next list would be appended to the finished one.
    listCollected_ = 0;
    return kListParsed;
}

int HLSPacket::processCameraMediaInfo(const char* data, int size) {
    if (data == nullptr || size <= 0)
        return kProtocolError;
    std::lock_guard lock(mutex_);
    // The playlist is already chosen, so later pieces of the list reply are passed over.
    if (!playlistPath_.empty())
        return kListParsed;
    ConsoleTrace::print("pkt %08X, process Camera r %d, p %d\n", traceId(this), size, listExpected_);
    SDK_LOG(0, service_, "pkt %08X, process Camera r %d, p %d\n", traceId(this), size, listExpected_);
    int length = 0;
    if (collectListPiece(data, size, false, length) == kNeedMoreBytes)
        return kNeedMoreBytes;

    const std::string_view list(listBuffer_.get(), static_cast<size_t>(length));
    const size_t match = list.find(listName(false));
    if (match == std::string_view::npos) {
        SDK_LOG(1, service_, "pkt %08X, M3U8 list error in media info list %s", traceId(this),
                listBuffer_.get());
        sendMediaEvent(KYVCODE_M_LIVE_PREVIEW_OVER_STREAM);
        return kNotOffered;
    }
    const size_t lineEnd = list.find(kLineEnd, match);
    // A line too long for a path is refused like one that never ends.
    if (lineEnd == std::string_view::npos || lineEnd - match > kMaxLineLength) {
        SDK_LOG(1, service_, "pkt %08X, M3U8 list error in media info list %s", traceId(this),
                listBuffer_.get());
        return kNotOffered;
    }
    // The path runs to the end of the line, so whatever the recorder wrote behind the name stays
    // part of it.
    playlistPath_ = list.substr(match, lineEnd - match);
    SDK_LOG(0, service_, "%s", playlistPath_.c_str());
    // One extra directory that is not empty is enough to replace the path found in the list with a
    // built one. The list served only to show that the camera is offered.
    for (const std::string& text : parts_.extraDirectories)
        if (!text.empty()) {
            playlistPath_ = listName(true);
            break;
        }
    // On the media connection the playlist request goes out here; on the other route
    // onListContent() writes it into the request buffer. A failed send is reported upwards, yet
    // the list still counts as parsed.
    if (HttpConnection* media = mediaConnection_.load())
        if (!media->sendHttpRequest("GET", "HTTP/1.1", "/" + playlistPath_, std::string()))
            sendUp(KYVCODE_M_NETWORK_ERROR, nullptr, KYVCODE_E_NETWORK_SEND_FAILED);
    return kListParsed;
}

int HLSPacket::processIndividualMediaInfo(const char* data, int size) {
    if (data == nullptr || size <= 0)
        return kProtocolError;
    std::lock_guard lock(mutex_);
    // The next segment is already chosen. Further playlist bytes are ignored until resetParser()
    // or clearChosenPaths() empties the path.
    if (!segmentPath_.empty())
        return kSegmentChosen;
    int length = 0;
    // Excess bytes are kept here, unlike in the camera list. A playlist whose reply announced no
    // length has listExpected_ 0 and is therefore parsed with its first piece.
    if (collectListPiece(data, size, true, length) == kNeedMoreBytes)
        return kNeedMoreBytes;

    const std::string_view list(listBuffer_.get(), static_cast<size_t>(length));
    const size_t tag = list.find(kSequenceTag);
    if (tag == std::string_view::npos)
        return kProtocolError;
    const size_t start = tag + kSequenceTag.size();
    const size_t end = list.find(kLineEnd, start);
    if (end == std::string_view::npos || end - start > kMaxNumberLength)
        return kProtocolError;
    newSequence_ = list.substr(start, end - start);
    // The recorder has no media at the moment. The event tells the layer above, and setting the
    // number back to the last one makes the comparison below return kNothingNew, so the playlist
    // is asked for again.
    if (newSequence_ == kNoMedia) {
        ConsoleTrace::print("newGopSequenceId == \"-1\"\n");
        sendMediaEvent(KYVCODE_M_LIVE_PREVIEW_NO_STREAM);
        newSequence_ = lastSequence_;
    }
    // The playlist still announces the segment that was chosen last, so choosing it again would
    // deliver the same media twice.
    if (newSequence_ == lastSequence_)
        return kNothingNew;
    int chosen = chooseSegment(newSequence_, list);
    if (chosen != kNothingNew)
        return chosen;

    // The announced number may have no segment name in the list. Then the largest listed number is
    // tried: with 8 announced but only 6 and 7 listed, 7 is chosen, unless it was the last one.
    newSequence_ = largestSequence(list);
    if (newSequence_ == lastSequence_)
        return kNothingNew;
    return chooseSegment(newSequence_, list);
}

int HLSPacket::chooseSegment(const std::string& sequence, std::string_view list) {
    const size_t match = list.find(segmentName(sequence));
    if (match == std::string_view::npos)
        return kNothingNew;
    const size_t lineEnd = list.find(kLineEnd, match);
    if (lineEnd == std::string_view::npos || lineEnd - match > kMaxLineLength)
        return kProtocolError;
    segmentPath_ = list.substr(match, lineEnd - match);
    SDK_LOG(0, service_, "%s", segmentPath_.c_str());
    // Noted only together with a chosen path. After a failed choice the number still counts as new
    // and can be tried with the next playlist.
    lastSequence_ = sequence;
    return kSegmentChosen;
}

// The number between the first two dots after each "Quor"; the scan ends at the first name without both.
std::string HLSPacket::largestSequence(std::string_view list) const {
    // Starting at 0 means that a list without a usable number, or with negative ones only, gives
    // "0". Names with the numbers 6, 9 and 7 give "9" in whatever order they stand.
    int largest = 0;
    for (size_t at = list.find("Quor"); at != std::string_view::npos; at = list.find("Quor", at + 4)) {
        const size_t firstDot = list.find('.', at);
        const size_t secondDot = firstDot == std::string_view::npos ? firstDot : list.find('.', firstDot + 1);
        if (secondDot == std::string_view::npos)
            break;
        std::optional<int> number = readLeadingNumber(list.substr(firstDot + 1, secondDot - firstDot - 1));
        if (number && *number > largest)
            largest = *number;
    }
    return std::to_string(largest);
}

int HLSPacket::onMultipartHead(const char* text, int length) {
    const std::string_view head(text, static_cast<size_t>(length));
    // Each search starts where the one before it ended and hands a miss on, so the single test of
    // lengthEnd covers all four. The length line therefore has to come after the type line.
    const size_t typeStart = head.find(kContentType);
    const size_t typeEnd = typeStart == std::string_view::npos ? typeStart : head.find(kLineEnd, typeStart);
    const size_t lengthStart =
        typeEnd == std::string_view::npos ? typeEnd : head.find(kContentLength, typeEnd);
    const size_t lengthEnd =
        lengthStart == std::string_view::npos ? lengthStart : head.find(kLineEnd, lengthStart);
    std::optional<uint32_t> announced;
    if (lengthEnd != std::string_view::npos) {
        const size_t digits = lengthStart + kContentLength.size();
        announced = readHexLength(head.substr(digits, lengthEnd - digits));
    }
    if (!announced) {
        partType_.store(kNoPart);
        SDK_LOG(1, service_, "HLS(%08X) : part head without length", traceId(this));
        return kProtocolError;
    }
    // Tested while the value is still unsigned. Cast first, a length of 80000000 hexadecimal or
    // more would turn negative and look like a part without a length.
    if (*announced > static_cast<uint32_t>(kMaxPartLength)) {
        SDK_LOG(1, service_, "HLS(%08X) : part length %u refused", traceId(this), *announced);
        return kProtocolError;
    }
    partLength_ = static_cast<int32_t>(*announced);
    // The buffer only grows and is reused for smaller parts. Its old bytes may be dropped, because
    // a head is read only between two parts, when no payload byte is waiting in it.
    if (partLength_ > payloadCapacity_) {
        payload_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(partLength_)]());
        // After a failed allocation the capacity has to be 0, so that the next part with data
        // allocates again instead of writing through a null pointer.
        payloadCapacity_ = payload_ ? partLength_ : 0;
        if (!payload_) {
            ConsoleTrace::print("===HLS(%08X) realloc frameBuffer in HLSPacket=== \n", traceId(this));
            SDK_LOG(1, service_, "===HLS(%08X) realloc frameBuffer in HLSPacket===", traceId(this));
            return kProtocolError;
        }
    }
    const std::string_view type =
        head.substr(typeStart + kContentType.size(), typeEnd - typeStart - kContentType.size());
    if (type == "Video/I")
        partType_.store(kVideoKeyPart);
    else if (type == "Video/P")
        partType_.store(kVideoPredictedPart);
    else if (type == "Audio")
        partType_.store(kAudioPart);
    else if (type == "POS")
        partType_.store(kPosPart);
    return KYVCODE_S_OKAY;
}

// Runs through as many parts as the received bytes complete. A piece with a whole head, its
// payload and the first bytes of the next head passes takePartHead() and consumePayload(), comes
// round with kNextPart, and returns kKeepReceiving at the unfinished head.
int HLSPacket::processMultiPartPayload(const char* data, int size) {
    std::lock_guard lock(mutex_);
    segmentStepResult_.store(kKeepReceiving);
    if (data == nullptr || size <= 0)
        return kKeepReceiving;
    const char* rest = data;
    int restSize = size;
    // While a head is awaited, all input goes through the head buffer, since a head may be split
    // between pieces. takePartHead() later points rest at whatever lies behind the head in that
    // buffer. Once the head is known, input goes straight to the payload.
    if (!headFound_) {
        if (!appendToHeadBuffer(data, size))
            return kProtocolError;
        restSize = 0;
    }
    for (;;) {
        if (!headFound_) {
            int found = takePartHead(rest, restSize);
            if (found != KYVCODE_S_OKAY)
                return found;
        }
        // A part of length 0 marks the end of the segment: what follows it is the closing boundary
        // and not a payload.
        int result = partLength_ == 0 ? consumeEndArea(rest, restSize) : consumePayload(rest, restSize);
        if (result != kNextPart)
            return result;
    }
}

bool HLSPacket::appendToHeadBuffer(const char* data, int size) {
    // Compared by subtraction, because headUsed_ + size could overflow for a very large piece.
    if (size > kHeadBufferSize - headUsed_) {
        SDK_LOG(1, service_, "HLS(%08X) can't find complete header", traceId(this));
        ConsoleTrace::print("processMultiPartPayload:: HLS(%08X) can't find complete header", traceId(this));
        return false;
    }
    std::memcpy(headBuffer_.data() + headUsed_, data, static_cast<size_t>(size));
    headUsed_ += size;
    return true;
}

int HLSPacket::takePartHead(const char*& rest, int& restSize) {
    const std::string_view collected(headBuffer_.data(), static_cast<size_t>(headUsed_));
    const size_t start = collected.find(kContentType);
    const size_t end = start == std::string_view::npos ? start : collected.find(kHeadEnd, start);
    // An incomplete head is no error. The bytes stay in the head buffer, and the search starts
    // over from its beginning when the next piece has been added.
    if (end == std::string_view::npos) {
        SDK_LOG(1, service_, "HLS(%08X) : can't find Content-Type", traceId(this));
        return kKeepReceiving;
    }
    // Counted from the type line through the empty line, so a boundary line in front is skipped.
    // With 300 bytes collected, a start of 40 and a head of 60 bytes, the 200 bytes from position
    // 100 on are the rest.
    const size_t headLength = end + kHeadEnd.size() - start;
    // The limit comes before the copy, as partHead_ does not grow.
    if (headLength > kMaxLineLength) {
        SDK_LOG(1, service_, "HLS(%08X) : part head of %zu bytes refused", traceId(this), headLength);
        return kProtocolError;
    }
    std::memcpy(partHead_.data(), collected.data() + start, headLength);
    partHead_[headLength] = '\0';
    if (onMultipartHead(partHead_.data(), static_cast<int>(headLength)) != KYVCODE_S_OKAY)
        return kProtocolError;
    headFound_ = true;
    rest = headBuffer_.data() + start + headLength;
    restSize = headUsed_ - static_cast<int>(start + headLength);
    return KYVCODE_S_OKAY;
}

// Collects the bytes behind the last part until they end with the closing boundary. The boundary
// may arrive split, such as "-" and then "-\r\n", so the test looks at everything collected and
// not at the latest piece.
int HLSPacket::consumeEndArea(const char* data, int size) {
    // This is the case right after the head of length 0 when nothing has arrived behind it yet.
    if (size == 0)
        return kKeepReceiving;
    if (size > kEndAreaSize - endAreaCount_) {
        SDK_LOG(1, service_, "HLS(%08X) : no closing boundary after the last part", traceId(this));
        return kProtocolError;
    }
    std::memcpy(endArea_.data() + endAreaCount_, data, static_cast<size_t>(size));
    endAreaCount_ += size;
    if (!std::string_view(endArea_.data(), static_cast<size_t>(endAreaCount_)).ends_with(kClosingBoundary))
        return kKeepReceiving;
    finishSegment();
    return kSegmentEnded;
}

// Fills the payload and hands it on once it is complete. With a length of 100, 70 bytes received
// and a piece of 50, the first 30 finish the part and the other 20 move to the head buffer as the
// start of the next head.
int HLSPacket::consumePayload(const char*& data, int& size) {
    if (size == 0 || partLength_ < 0)
        return kKeepReceiving;
    const int missing = partLength_ - payloadReceived_;
    if (size < missing) {
        std::memcpy(payload_.get() + payloadReceived_, data, static_cast<size_t>(size));
        payloadReceived_ += size;
        return kKeepReceiving;
    }
    std::memcpy(payload_.get() + payloadReceived_, data, static_cast<size_t>(missing));
    onMultipartPayLoad(payload_.get(), partLength_);

    // The bytes behind the payload start the next part: they move to the head buffer's start (they may lie
    // in it already).
    const int leftover = size - missing;
    if (leftover > kHeadBufferSize) {
        SDK_LOG(1, service_, "HLS(%08X) can't find complete header", traceId(this));
        return kProtocolError;
    }
    std::memmove(headBuffer_.data(), data + missing, static_cast<size_t>(leftover));
    // Assigned and not added: the leftover has overwritten the head that was there.
    headUsed_ = leftover;
    resetPart();
    // A stop takes effect between parts, so the part just completed has still been delivered. This
    // test precedes the one for leftover bytes, as a stopped stream takes no further head.
    if (mode_.load() == kModeStopped)
        return kPartWhileStopped;
    if (leftover == 0)
        return kKeepReceiving;
    data = headBuffer_.data();
    // The leftover is already counted in headUsed_. takePartHead() finds it there and sets both
    // data and size anew.
    size = 0;
    return kNextPart;
}

// Unlike resetParser() this leaves the head buffer and its count alone, because they already hold
// the start of the next part. It also keeps segmentPath_, as the segment is not over.
void HLSPacket::resetPart() {
    headFound_ = false;
    payloadReceived_ = 0;
    partHead_.fill('\0');
}

void HLSPacket::finishSegment() {
    resetParser();
    TimeOfDay now;
    getTimeOfDay(now);
    TimeOfDay difference{now.seconds - lastSegmentEnd_.seconds,
                         now.microseconds - lastSegmentEnd_.microseconds};
    // Borrows a second when the microseconds come out negative: from 10 s 900000 to 12 s 100000 is
    // first 2 s and -800000, then 1 s and 200000.
    if (difference.microseconds < 0) {
        difference.microseconds += 1000000;
        difference.seconds -= 1;
    }
    lastSegmentEnd_ = now;
    SDK_LOG(0, service_, "HLS(%08X) : < sendRequestTime low : %d, high : %d >", traceId(this),
            static_cast<int>(now.seconds), static_cast<int>(now.microseconds));
    SDK_LOG(0, service_, "HLS(%08X) : < diffRequestTime low : %d, high : %d >", traceId(this),
            static_cast<int>(difference.seconds), static_cast<int>(difference.microseconds));
    segmentStepResult_.store(kSegmentEnded);
    // A pause is complete only here, at the end of a segment, and not between its parts.
    if (mode_.load() == kModePaused)
        pauseComplete_.store(true);
}

// Returns the length of the request, or 0 when the stream is closing or the request does not fit.
// The buffer must hold kMaxRequestLength + 1 bytes, because the terminating zero is written at
// that index before anything else.
int HLSPacket::writeRequest(char* requestBuffer, const std::string& url) {
    requestBuffer[kMaxRequestLength] = '\0';
    if (closing_.load())
        return 0;
    char* cursor = requestBuffer;
    if (makeHttpRequestHeader(cursor, requestBuffer + kMaxRequestLength, "GET", url.c_str(), record_, 0) !=
        KYVCODE_S_OKAY) {
        SDK_LOG(1, service_, "HLS(%08X) : request for %s does not fit", traceId(this), url.c_str());
        return 0;
    }
    return static_cast<int>(cursor - requestBuffer);
}

// The meaning of size depends on the event: the HTTP status for a response head, the number of
// bytes for content. requestLength brings the content length in with a head and otherwise takes
// the length of the request written here, or -1.
int HLSPacket::onHttpEvent(int event, const char* data, int size, char* requestBuffer, int* requestLength,
                           int64_t* requestTime) {
    std::lock_guard lock(mutex_);
    switch (event) {
    case KYVCODE_M_NETWORK_FIRST_WRITE_READY:
        onConnected(requestBuffer, requestLength);
        break;
    case KYVCODE_M_NETWORK_HTTP_HEADER:
        // The head event carries the content length in the length slot.
        onResponseHead(size, requestLength);
        break;
    case KYVCODE_M_NETWORK_HTTP_CONTENT:
        onContent(data, size, requestBuffer, requestLength, requestTime);
        break;
    // Asks for the same playlist once more, after a reply in which onPlaylistContent() found
    // nothing new.
    case KYVCODE_M_NETWORK_REQUEST_AGAIN:
        if (requestBuffer != nullptr && requestLength != nullptr) {
            setProtocolState(kStateWaitingForPlaylist);
            *requestLength = writeRequest(requestBuffer, "/" + playlistPath_);
        }
        break;
    default:
        break;
    }
    return 1;
}

void HLSPacket::onConnected(char* requestBuffer, int* requestLength) {
    // A connection made again after a loss starts over; a paused stream waits for its resume.
    resetParser();
    // resetParser() covers the segment parser only, so a list cut off by the lost connection has
    // to be discarded separately.
    listCollected_ = 0;
    if (mode_.load() == kModePaused) {
        setProtocolState(kStateStopped);
        return;
    }
    setProtocolState(kStateWaitingForList);
    if (requestBuffer != nullptr && requestLength != nullptr)
        *requestLength = writeRequest(requestBuffer, listUrl_);
}

void HLSPacket::onResponseHead(int status, int* contentLength) {
    // A 401 is answered with -1 in the length slot and leaves the protocol state as it is. It must
    // be caught before the test for 200, which would stop the stream and ask for a reconnect.
    if (status == 401) {
        if (contentLength != nullptr)
            *contentLength = -1;
        return;
    }
    const int32_t state = protocolState_.load();
    // The three receiving states are tested as a range, so their values must stay adjacent, with
    // the list state lowest and the segment state highest.
    if (state < kStateWaitingForList || state > kStateReceivingSegment)
        return;
    // Whatever else the recorder answers is not media: its body must not be parsed as a list or a segment.
    if (status != 200) {
        SDK_LOG(1, service_, "===HLS(%08X) HTTP status %d in protocol state %d===", traceId(this), status,
                state);
        setProtocolState(kStateStopped);
        reconnectLater();
        return;
    }
    // A segment needs no list buffer; onMultipartHead() provides room for each of its parts.
    if (state != kStateReceivingSegment)
        expectList(contentLength != nullptr ? *contentLength : 0);
}

// Makes the list buffer ready before the first byte of a list or playlist. The size limit is
// tested before growing, so an excessive length from the recorder allocates nothing. A negative
// length counts as 0, and the clearing includes the extra byte for the terminating zero.
bool HLSPacket::expectList(int length) {
    if (length > kMaxListLength || (length > listCapacity_ && !growListBuffer(length))) {
        SDK_LOG(1, service_, "===HLS(%08X) list of %d bytes refused===", traceId(this), length);
        setProtocolState(kStateStopped);
        reconnectLater();
        return false;
    }
    listExpected_ = length < 0 ? 0 : length;
    listCollected_ = 0;
    std::memset(listBuffer_.get(), 0, static_cast<size_t>(listCapacity_) + 1);
    return true;
}

void HLSPacket::onContent(const char* data, int size, char* requestBuffer, int* requestLength,
                          int64_t* requestTime) {
    switch (protocolState_.load()) {
    case kStateWaitingForList:
        onListContent(data, size, requestBuffer, requestLength);
        break;
    case kStateWaitingForPlaylist:
        onPlaylistContent(data, size, requestBuffer, requestLength, requestTime);
        break;
    case kStateReceivingSegment:
        onSegmentContent(data, size, requestBuffer, requestLength);
        break;
    default:
        break;
    }
}

// Only a parsed list moves the stream on. An incomplete list, or one that does not offer the
// camera, writes no request and leaves the state waiting for the list.
void HLSPacket::onListContent(const char* data, int size, char* requestBuffer, int* requestLength) {
    if (processCameraMediaInfo(data, size) != kListParsed || requestBuffer == nullptr ||
        requestLength == nullptr)
        return;
    setProtocolState(kStateWaitingForPlaylist);
    *requestLength = writeRequest(requestBuffer, "/" + playlistPath_);
}

void HLSPacket::onPlaylistContent(const char* data, int size, char* requestBuffer, int* requestLength,
                                  int64_t* requestTime) {
    // An incomplete playlist returns kNeedMoreBytes, which matches no branch below: the state
    // stays, and the next piece continues the list.
    const int result = processIndividualMediaInfo(data, size);
    if (result == kSegmentChosen && requestBuffer != nullptr && requestLength != nullptr) {
        setProtocolState(kStateReceivingSegment);
        const std::string url = "/" + segmentPath_;
        if (!closing_.load())
            ConsoleTrace::print("[%s]\n", url.c_str());
        *requestLength = writeRequest(requestBuffer, url);
    } else if (result == kNothingNew) {
        if (requestTime != nullptr)
            *requestTime = static_cast<int64_t>(std::time(nullptr));
        HttpTool* connection = connection_.load();
        // The flag is set only while the pool still knows the connection, since the stored pointer
        // alone does not show that the socket exists.
        if (SockHandlerPool::getInstance().findHandler(connection) != nullptr)
            connection->setRequestAgainFlag(true);
    } else if (result == kProtocolError) {
        setProtocolState(kStateStopped);
        reconnectLater();
    }
}

void HLSPacket::onSegmentContent(const char* data, int size, char* requestBuffer, int* requestLength) {
    switch (processMultiPartPayload(data, size)) {
    case kSegmentEnded:
        if (mode_.load() == kModeStopped || mode_.load() == kModePaused) {
            if (requestLength != nullptr)
                *requestLength = -1;
            setProtocolState(kStateStopped);
        } else {
            // The cycle closes here: finishSegment() has emptied segmentPath_, so the playlist is
            // parsed anew, and lastSequence_ keeps the finished segment from being chosen again.
            if (requestBuffer != nullptr && requestLength != nullptr)
                *requestLength = writeRequest(requestBuffer, "/" + playlistPath_);
            setProtocolState(kStateWaitingForPlaylist);
        }
        break;
    // The stop came in the middle of a segment. Only the state changes, and content that still
    // arrives is ignored by onContent().
    case kPartWhileStopped:
        setProtocolState(kStateStopped);
        break;
    case kProtocolError:
        // The rest of this segment cannot be followed: the stream ends and the connection with it.
        resetParser();
        if (requestLength != nullptr)
            *requestLength = -1;
        setProtocolState(kStateStopped);
        reconnectLater();
        break;
    default:
        break;
    }
}

// Asks for a new connection only while the stream is running and the pool still holds the socket.
// The callers set kStateStopped first, so bytes of the old reply are ignored until onConnected()
// starts over with the list.
void HLSPacket::reconnectLater() {
    HttpTool* connection = connection_.load();
    if (mode_.load() != kModeRunning || connection == nullptr ||
        SockHandlerPool::getInstance().findHandler(connection) == nullptr)
        return;
    SDK_LOG(1, service_, "===HLS(%08X) asked again after the reconnect delay===", traceId(this));
    connection->requestReconnect();
}

// The type behind data depends on the event: for a complete head the pointer itself carries the
// content length as a number, for content it points at size bytes.
int HLSPacket::upHandler(int32_t event, void* data, int32_t size) {
    std::lock_guard lock(mutex_);
    switch (event) {
    case HttpClientSocket::kEventHeadComplete:
        onMediaHead(static_cast<int>(reinterpret_cast<intptr_t>(data)));
        break;
    case HttpClientSocket::kEventContent:
        onMediaContent(static_cast<const char*>(data), size);
        break;
    case HttpConnection::kEventTimeout:
        SDK_LOG(1, service_, "===HLS(%08X) TCP TIMEOUT===", traceId(this));
        break;
    case HttpConnection::kEventDisconnect:
        SDK_LOG(1, service_, "===HLS(%08X) TCP DISCONNECT===", traceId(this));
        onTcpDisconnect();
        break;
    case HttpConnection::kEventDestroyed:
        ConsoleTrace::print("=====>SOCKET_ALREADY_DELETE_BE_SET : %d <%08X, %08X>\n",
                            connectionGone_.load() ? 1 : 0, traceId(this), traceId(mediaConnection_.load()));
        // From here on howToEndMediaConnection() answers Gone, so the deleted connection is not
        // asked anything more.
        connectionGone_.store(true);
        break;
    default:
        break;
    }
    return 1;
}

void HLSPacket::onMediaHead(int contentLength) {
    HttpConnection* media = mediaConnection_.load();
    if (media == nullptr) {
        SDK_LOG(0, service_, "pkt %08X, connection is null", traceId(this));
        return;
    }
    const std::string status = media->GetStatus();
    if (status != "200") {
        reportMediaStatus(status, false);
        return;
    }
    // While closing_ is set, writeRequest() returns 0; a successful head lifts that again.
    closing_.store(false);
    const int32_t state = protocolState_.load();
    SDK_LOG(0, service_, "pkt %08X, Header come in with payload size %d in protocol state %d", traceId(this),
            contentLength, state);
    if (state == kStateWaitingForList || state == kStateWaitingForPlaylist)
        expectList(contentLength);
}

void HLSPacket::onMediaContent(const char* data, int size) {
    HttpConnection* media = mediaConnection_.load();
    if (media == nullptr) {
        SDK_LOG(0, service_, "pkt %08X, connection is null", traceId(this));
        return;
    }
    // Checked again for every piece, because the body of an error reply arrives as content too and
    // must not reach the parsers.
    const std::string status = media->GetStatus();
    if (status != "200") {
        reportMediaStatus(status, true);
        return;
    }
    const int32_t state = protocolState_.load();
    if (state == kStateWaitingForList) {
        SDK_LOG(0, service_, "pkt %08X, payload come in in state %d", traceId(this), state);
        // Only the state is left to change here, as processCameraMediaInfo() has already sent the
        // playlist request over this connection.
        if (processCameraMediaInfo(data, size) == kListParsed)
            setProtocolState(kStateWaitingForPlaylist);
    } else if (state == kStateWaitingForPlaylist) {
        const int result = processIndividualMediaInfo(data, size);
        onPayloadProcessed(result, state);
        if (result == kSegmentChosen)
            setProtocolState(kStateReceivingSegment);
        else if (result == kProtocolError || result == kNothingRecorded)
            setProtocolState(kStateStopped);
    } else if (state == kStateReceivingSegment && media->IsMultipart()) {
        onMediaSegment(*media, data, size);
    } else if (state == kStateReceivingSegment) {
        const int result = processNormalPayload(data, size);
        onPayloadProcessed(result, state);
        // The result 2 ends a plain reply: a stopped stream stays stopped, a running one goes back
        // to waiting for the list. In other modes the state does not change.
        if (result == 2 && mode_.load() == kModeStopped) {
            media->SetMultipart(false);
            setProtocolState(kStateStopped);
        } else if (result == 2 && mode_.load() == kModeRunning) {
            setProtocolState(kStateWaitingForList);
        }
    }
}

// A segment's response is over once it ended or was given up: the next one is read as a plain reply
// unless its own head says otherwise.
void HLSPacket::onMediaSegment(HttpConnection& media, const char* data, int size) {
    switch (processMultiPartPayload(data, size)) {
    case kSegmentEnded:
        media.SetMultipart(false);
        // Only a stopped stream ends here. A paused one goes on to wait for the playlist, unlike
        // in onSegmentContent(), where a pause ends the cycle as well.
        setProtocolState(mode_.load() == kModeStopped ? kStateStopped : kStateWaitingForPlaylist);
        break;
    case kPartWhileStopped:
        media.SetMultipart(false);
        setProtocolState(kStateStopped);
        break;
    case kProtocolError:
        media.SetMultipart(false);
        // The connection must not be touched after this call, because the pool may already have
        // destroyed it. That is why SetMultipart() comes first.
        dropMediaConnection(media);
        setProtocolState(kStateStopped);
        break;
    default:
        break;
    }
}

HLSPacket::MediaEnd HLSPacket::howToEndMediaConnection(const HttpConnection* media) const {
    std::lock_guard lock(mutex_);
    // Tested before media is used: a connection that is gone, or is no longer the one held here,
    // may be a dangling pointer, and asking it who deletes it would read freed memory.
    if (connectionGone_.load() || mediaConnection_.load() != media)
        return MediaEnd::Gone;
    return media->OwnerDeletes() ? MediaEnd::OwnerDeletes : MediaEnd::ThroughPool;
}

// The connection is let go for the pool to destroy; no event 7 follows, so it is marked gone here.
void HLSPacket::dropMediaConnection(HttpConnection& media) {
    // The handler is detached before the pool gets the connection, so its destruction cannot call
    // back into this packet.
    media.setUpperHandler(nullptr);
    RecvHandlerPool::getInstance().removeConnection(&media);
    mediaConnection_.store(nullptr);
    connectionGone_.store(true);
}

void HLSPacket::reportMediaStatus(const std::string& status, bool content) {
    if (status == "404") {
        SDK_LOG(1, service_, "===HLS(%08X) %s NOT FOUND===", traceId(this), status.c_str());
        onHttpError(2, "404", 0);
    } else if (status == "408") {
        ConsoleTrace::print("httpConnection->GetStatus() = %s\n", status.c_str());
        SDK_LOG(1, service_, "===HLS(%08X) %s TIMEOUT===", traceId(this), status.c_str());
        // "401" is singled out below only when it comes with content; on the head alone it takes
        // the last branch and posts no event. One refused reply therefore does not post its error
        // for the head and again for the body.
        onHttpError(2, "408", 0);
    } else if (status == "401" && content) {
        ConsoleTrace::print("<%08X> httpConnection->GetStatus() = %s\n", traceId(this), status.c_str());
        SDK_LOG(1, service_, "===HLS(%08X) %s UNAUTHORIZED===", traceId(this), status.c_str());
        onHttpError(2, "401", 0);
        // The HTTP status is added to the error base, so the receiver can get 401 back by
        // subtracting KYVCODE_E_NETWORK_HTTP_ERROR.
        if (service_ != nullptr)
            service_->postEvent(KYVCODE_M_NETWORK_ERROR, nullptr, KYVCODE_E_NETWORK_HTTP_ERROR + 401);
    } else {
        if (!content)
            ConsoleTrace::print("httpConnection->GetStatus() = %s\n", status.c_str());
        SDK_LOG(1, service_, "===HLS(%08X) EXCEPTION===", traceId(this));
        onHttpError(2, status.c_str(), 0);
    }
}

} // namespace Quor
