/*
 * Parses an HTTP answer incrementally from a fixed buffer, as a state machine that can stop at any
 * byte and resume with the next takeReceived. cursor_ marks the first unread byte and write_ the
 * end of the received ones; remaining_ together with boundary_ says what is expected next. Lines
 * and multipart parts wait until they are complete, while a plain body is passed on piece by
 * piece. When something is incomplete, makeRoom moves the unread bytes to the front so that
 * receiving can go on.
 */
#include "AsyncAnswerReader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "HttpProtocol.h"
#include "SdkLog.h"

namespace Quor {

namespace {

// Inside the multipart loop: go on reading.
constexpr int kGoOn = 0;

constexpr int64_t kExpectStatusLine = 0;
constexpr int64_t kReadingHead = -1;

} // namespace

AsyncAnswerReader::AsyncAnswerReader(const Service* logOwner, Sink sink)
    : logOwner_(logOwner), sink_(std::move(sink)), head_(INT32_MAX), partHead_(INT32_MAX) {
    resetBuffer();
}

void AsyncAnswerReader::reset() {
    resetBuffer();
    remaining_ = kExpectStatusLine;
    boundary_.clear();
    contentLength_ = -1;
    head_.reset();
}

void AsyncAnswerReader::resetBuffer() {
    cursor_ = buffer_;
    write_ = buffer_;
    *write_ = '\0';
}

int AsyncAnswerReader::takeReceived(size_t count) {
    write_ += std::min(count, receiveRoom());
    *write_ = '\0';
    return parseResponse();
}

int AsyncAnswerReader::parseResponse() {
    // A boundary means a multipart stream is under way, where 0 and -1 in remaining_ stand for
    // other states than in a plain answer, so this test must come first.
    if (!boundary_.empty())
        return parseMultipart();
    if (remaining_ == kExpectStatusLine) {
        char* lineEnd = nextLineEnd();
        if (lineEnd == nullptr)
            return makeRoom();
        int result = head_.readStatusLine(cursor_, lineEnd);
        if (result != KYVCODE_S_OKAY) {
            SDK_LOG(3, logOwner_,
                    "function parseResponseStatus(recvCurr, eol, status, statusText) return ERROR(%d)",
                    result);
            return result;
        }
        cursor_ = lineEnd + 2;
        contentLength_ = -1;
        remaining_ = kReadingHead;
    }
    if (remaining_ == kReadingHead)
        return parseHead();
    return deliverBody();
}

int AsyncAnswerReader::parseHead() {
    for (;;) {
        char* lineEnd = nextLineEnd();
        if (lineEnd == nullptr)
            return makeRoom();
        int result = head_.readField(cursor_, lineEnd);
        cursor_ = lineEnd + 2;
        // A result of 2 marks the end of the head. The cursor is already behind that line, so it
        // stands on the first byte of the body.
        if (result == 2)
            return endOfHead();
        if (result != KYVCODE_S_OKAY)
            return result;
    }
}

int AsyncAnswerReader::endOfHead() {
    contentLength_ = head_.contentLength();
    if (!head_.boundary().empty()) {
        boundary_ = head_.boundary();
        remaining_ = 0;
        sink_(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, head_.status());
        return parseMultipart();
    }
    // A plain answer without a length is refused, since nothing else here would tell where its
    // body ends.
    if (contentLength_ < 0)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    remaining_ = contentLength_;
    if (remaining_ == 0) {
        // An empty body gives the head event alone, with no end event. The buffer is reset first
        // because this sink call is the answer's last.
        resetBuffer();
        sink_(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, head_.status());
        return kComplete;
    }
    sink_(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, head_.status());
    return deliverBody();
}

// Hands over what the buffer holds of the body, never more than the body's length.
int AsyncAnswerReader::deliverBody() {
    // With 100 bytes still to come and 130 in the buffer, 100 are delivered and the reset below
    // drops the other 30.
    const auto piece = static_cast<size_t>(std::min<int64_t>(write_ - cursor_, remaining_));
    if (piece > 0) {
        deliver(cursor_, piece);
        remaining_ -= static_cast<int64_t>(piece);
    }
    resetBuffer();
    if (remaining_ > 0)
        return kNeedMore;
    // remaining_ is now 0, the same value as kExpectStatusLine, so the next bytes are read as a
    // new status line.
    sink_(KYVCODE_M_NETWORK_HTTP_END, nullptr, static_cast<int32_t>(contentLength_));
    return kComplete;
}

int AsyncAnswerReader::parseMultipart() {
    for (;;) {
        int result = remaining_ > 0 ? takePart() : remaining_ == 0 ? readBoundaryLine() : readPartHead();
        if (result != kGoOn)
            return result;
    }
}

int AsyncAnswerReader::readBoundaryLine() {
    char* lineEnd = nextLineEnd();
    if (lineEnd == nullptr)
        return makeRoom();
    const std::string_view line(cursor_, static_cast<size_t>(lineEnd - cursor_));
    cursor_ = lineEnd + 2;
    if (line.size() < 3 || !line.starts_with("--"))
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    const std::string_view name = line.substr(2);
    // The closing form is tried before the plain one: for the boundary "abc", "--abc--" ends the
    // stream and "--abc" opens a part. Clearing boundary_ sends the next bytes back to the plain
    // parser.
    if (name.ends_with("--") && name.substr(0, name.size() - 2) == boundary_) {
        boundary_.clear();
        resetBuffer();
        sink_(KYVCODE_M_NETWORK_HTTP_END, nullptr, 0);
        return kComplete;
    }
    if (name != boundary_)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    contentLength_ = -1;
    remaining_ = -1;
    partHead_.reset();
    return kGoOn;
}

int AsyncAnswerReader::readPartHead() {
    char* lineEnd = nextLineEnd();
    if (lineEnd == nullptr)
        return makeRoom();
    int result = partHead_.readField(cursor_, lineEnd);
    cursor_ = lineEnd + 2;
    if (result == KYVCODE_S_OKAY)
        return kGoOn;
    if (result != 2)
        return result;
    contentLength_ = partHead_.contentLength();
    if (contentLength_ < 0)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    // A part is handed over whole, so it must fit into the buffer.
    if (contentLength_ > static_cast<int64_t>(kDataCapacity))
        return KYVCODE_E_BUFFER_FULL;
    // A part of length 0 leads straight back to the boundary line, without a content event.
    remaining_ = contentLength_;
    return kGoOn;
}

int AsyncAnswerReader::takePart() {
    // The part's length was checked against kDataCapacity, so once it is moved to the front of the
    // buffer there is room for all of it.
    if (write_ - cursor_ < remaining_)
        return makeRoom();
    const auto size = static_cast<size_t>(remaining_);
    deliver(cursor_, size);
    cursor_ += size;
    remaining_ = 0;
    return kGoOn;
}

// The content is terminated in place for the sink; the byte under the terminator is put back after.
void AsyncAnswerReader::deliver(char* data, size_t size) {
    // data[size] may be the first byte of the next boundary line, hence the saving. It stays
    // inside the buffer even for a full one, because the last byte is kept for the terminator.
    const char saved = data[size];
    data[size] = '\0';
    sink_(KYVCODE_M_NETWORK_HTTP_CONTENT, data, static_cast<int32_t>(size));
    data[size] = saved;
}

// The CR of the next line's end in the buffered data, or null.
char* AsyncAnswerReader::nextLineEnd() {
    const char* lineEnd = findLineEnd(cursor_, write_);
    return lineEnd == nullptr ? nullptr : cursor_ + (lineEnd - cursor_);
}

int AsyncAnswerReader::makeRoom() {
    int result = compactBuffer();
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner_, "function compactRecvBuffer() return ERROR(%d)", result);
        return result;
    }
    return kNeedMore;
}

int AsyncAnswerReader::compactBuffer() {
    // Nothing can be moved when the unread bytes already start at the front. If the buffer is also
    // full, the line being read is longer than it can hold and the answer fails.
    if (cursor_ == buffer_)
        return write_ == bufferTail_ ? KYVCODE_E_BUFFER_FULL : KYVCODE_S_OKAY;
    const auto size = static_cast<size_t>(write_ - cursor_);
    std::memmove(buffer_, cursor_, size);
    cursor_ = buffer_;
    write_ = buffer_ + size;
    *write_ = '\0';
    return KYVCODE_S_OKAY;
}

} // namespace Quor
