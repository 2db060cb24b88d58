/*
 * Parses HTTP as it arrives and hands its parts to virtual hooks, switching between line mode for
 * heads and raw mode for bodies. OnLine() takes the first line and the headers until an empty line
 * lets EndOfHead() choose the mode; OnRawBytes() then counts the body, decodes its chunks or
 * passes it on as it comes. The parse state belongs to the handler's thread, so Reset() only
 * raises a flag that OnRead() applies before reading. The raw head and its completion flag are
 * shared with the owner's thread under SocketMutex().
 */
#include "HTTPSocket.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>

#include "HttpProtocol.h"
#include "KyvCode.h"
#include "SocketHandler.h"
#include "WordParser.h"

namespace Quor {

namespace {

// HttpClientSocket narrows an accepted length to int32_t, so anything larger has to be refused
// here.
constexpr int64_t kLargestLength = std::numeric_limits<int32_t>::max();

// A chunk size: hexadecimal digits only, within a signed 32-bit count; -1 otherwise.
int64_t parseChunkSize(const std::string& line) {
    std::string word = WordParser(line, ";").nextWord();
    int64_t size = -1;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), size, 16);
    // The whole word must be used up: "1A" gives 26, while "1G" stops at the G and is refused.
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || size > kLargestLength)
        return -1;
    return size;
}

} // namespace

HTTPSocket::HTTPSocket(SocketHandler& handler) : TcpSocket(handler) { SetLineMode(true); }

int64_t HTTPSocket::ParseContentLength(const std::string& value) {
    int64_t length = 0;
    return readContentLength(value, kLargestLength, length) == KYVCODE_S_OKAY ? length : -1;
}

void HTTPSocket::Reset() {
    // Headers for the next request must therefore be set after Reset(), not before it.
    requestHeaders_.clear();
    {
        std::lock_guard lock(SocketMutex());
        // Cleared at once, so an owner waiting for the new answer can't take the last head for it.
        headComplete_ = false;
        rawHead_.clear();
    }
    resetPending_.store(true);
}

void HTTPSocket::ApplyReset() {
    firstLineExpected_ = true;
    inHead_ = true;
    isRequest_ = false;
    isResponse_ = false;
    http11_ = false;
    keepAlive_ = false;
    contentRemaining_ = 0;
    chunked_ = false;
    chunkState_ = 0;
    chunkLine_.clear();
    headerCount_ = 0;
    SetLineMode(true);
}

void HTTPSocket::OnRead() {
    // The exchange takes the flag down as it reads it, so one Reset() is applied once.
    if (resetPending_.exchange(false))
        ApplyReset();
    TcpSocket::OnRead();
}

void HTTPSocket::SetRequestHeader(const std::string& name, const std::string& value) {
    // Erasing first lets the new spelling of the name replace the old one; assigning to the entry
    // would keep the old key.
    requestHeaders_.erase(name);
    requestHeaders_.emplace(name, value);
}

void HTTPSocket::SendRequest(const std::string& body) {
    // No length is added for the body: a caller that sends one has to set Content-Length as a
    // header.
    std::string text = method_ + " " + url_ + " " + httpVersion_ + "\r\n";
    for (const auto& [name, value] : requestHeaders_)
        text += name + ": " + value + "\r\n";
    text += "\r\n";
    text += body;
    Send(text);
}

void HTTPSocket::OnLine(const std::string& line) {
    bool tooLong;
    {
        std::lock_guard lock(SocketMutex());
        // A finished head stays readable until the first line of the next one arrives.
        if (headComplete_) {
            rawHead_.clear();
            headComplete_ = false;
        }
        rawHead_ += line;
        rawHead_ += "\r\n";
        tooLong = rawHead_.size() > kHeadLimit;
    }
    if (tooLong) {
        LogError("OnLine", -1, "http head exceeds builtin limit", SocketHandlerLog::LOG_LEVEL_FATAL);
        SetCloseAndDelete();
        return;
    }
    if (firstLineExpected_) {
        ParseFirstLine(line);
        firstLineExpected_ = false;
        OnFirst();
    } else if (line.empty()) {
        EndOfHead();
    } else {
        ParseHeaderLine(line);
    }
}

void HTTPSocket::ParseFirstLine(const std::string& line) {
    WordParser words(line);
    // "HTTP/1.1 200 OK" is split into the version, the status "200" and the remaining text "OK".
    if (toLower(line.substr(0, 5)) == "http/") {
        parsedVersion_ = words.nextWord();
        statusCode_ = words.nextWord();
        statusText_ = words.rest();
        isResponse_ = true;
        return;
    }
    // A request line: the method, the url and the version, which only the parse's own flags use.
    words.nextWord();
    words.nextWord();
    parsedVersion_ = words.nextWord();
    // For "HTTP/1.1" the text from position 4 is "/1.1". The size test comes first because
    // substr() throws when the position lies beyond the end. After a reset a response leaves both
    // flags false, which sends it to raw mode in EndOfHead().
    http11_ = keepAlive_ = parsedVersion_.size() > 4 && parsedVersion_.substr(4) == "/1.1";
    isRequest_ = true;
}

void HTTPSocket::EndOfHead() {
    if (contentRemaining_ != 0 || !http11_ || !keepAlive_ || chunked_) {
        SetLineMode(false);
        inHead_ = false;
    } else {
        // A keep-alive request without a body: the next line starts the next request.
        firstLineExpected_ = true;
    }
    {
        std::lock_guard lock(SocketMutex());
        // Set and signalled under one lock, so a waiting owner can't miss it between its test and
        // its wait.
        headComplete_ = true;
        SignalSocketLocked();
    }
    OnHeadComplete();
    // Without a length or chunks the body counts as complete at once; bytes that still follow a
    // response reach OnData().
    if (contentRemaining_ == 0 && !chunked_)
        OnBodyComplete();
}

void HTTPSocket::ParseHeaderLine(const std::string& line) {
    size_t colon = line.find(':');
    // A line without a colon becomes a name with an empty value.
    std::string name = line.substr(0, colon);
    std::string value;
    if (colon != std::string::npos) {
        size_t start = line.find_first_not_of(" \t", colon + 1);
        if (start != std::string::npos)
            value = line.substr(start);
    }
    // The hook runs before IsMultipart() is tested below, so a Content-Type header that marks the
    // response as multipart already counts for its own line.
    OnHeader(name, value);
    std::string lowerName = toLower(name);
    if (lowerName == "content-length") {
        contentRemaining_ = ParseContentLength(value);
        if (contentRemaining_ < 0) {
            contentRemaining_ = 0;
            LogError("OnLine", -1, "invalid content length", SocketHandlerLog::LOG_LEVEL_FATAL);
            SetCloseAndDelete();
        }
    } else if (lowerName == "connection" && isRequest_ && http11_ && toLower(value) == "close") {
        keepAlive_ = false;
    } else if (lowerName == "transfer-encoding" && toLower(value) == "chunked") {
        chunked_ = true;
    }
    if (!IsMultipart())
        CountHeader();
}

void HTTPSocket::CountHeader() {
    if (headerCount_ > kHeaderLimit) {
        SetCloseAndDelete();
        LogError("OnLine", -1,
                 "http header count exceeds builtin limit of (" + std::to_string(kHeaderLimit) + ")",
                 SocketHandlerLog::LOG_LEVEL_FATAL);
    }
    ++headerCount_;
}

void HTTPSocket::OnHeader(const std::string&, const std::string&) {}

void HTTPSocket::OnData(const char*, size_t) {}

void HTTPSocket::RestartLineMode() {
    SetLineMode(true);
    contentRemaining_ = 0;
    firstLineExpected_ = true;
    inHead_ = true;
}

void HTTPSocket::OnRawBytes(const char* bytes, size_t n) {
    // The empty call that stands for paused reading is passed on even while the head is being
    // read.
    if (bytes == nullptr || n == 0) {
        OnData(nullptr, 0);
        return;
    }
    // The head is parsed from lines in OnLine(), so raw bytes seen before its end are ignored.
    if (inHead_)
        return;
    if (chunked_) {
        ChunkedBytes(bytes, n);
        return;
    }
    if (isRequest_ && http11_ && keepAlive_ && contentRemaining_ > 0) {
        // With 10 bytes left and 14 arriving, 10 go to OnData() and the other 4 are split into
        // lines as the start of the next request.
        size_t take = std::min(static_cast<size_t>(contentRemaining_), n);
        OnData(bytes, take);
        contentRemaining_ -= static_cast<int64_t>(take);
        if (contentRemaining_ == 0) {
            OnBodyComplete();
            RestartLineMode();
            if (take < n)
                SplitLines(bytes + take, n - take);
        }
        return;
    }
    // Only the call that uses up the count exactly completes the body: of 100 bytes, a read of 60
    // leaves 40, and a following read of 40 matches. Without a length the count starts at 0 and
    // goes negative, so it never matches.
    int64_t before = contentRemaining_;
    OnData(bytes, n);
    contentRemaining_ -= static_cast<int64_t>(n);
    if (static_cast<int64_t>(n) == before)
        OnBodyComplete();
}

// Adds one character to the size or trailer line; true when the line has ended in CR LF.
bool HTTPSocket::CollectChunkLine(char c) {
    chunkLine_ += c;
    // The collected line outlives the call, so CR and LF may arrive in separate reads.
    if (chunkLine_.size() >= 2 && chunkLine_.compare(chunkLine_.size() - 2, 2, "\r\n") == 0) {
        chunkLine_.resize(chunkLine_.size() - 2);
        return true;
    }
    if (chunkLine_.size() >= SocketHandler::kTcpLineSize) {
        LogError("OnRawBytes", -1, "chunk line too long", SocketHandlerLog::LOG_LEVEL_FATAL);
        SetCloseAndDelete();
    }
    return false;
}

void HTTPSocket::ChunkedBytes(const char* bytes, size_t n) {
    size_t i = 0;
    while (i < n && !CloseAndDelete()) {
        // State 0 reads a size line, 1 the chunk's data, 2 and 3 skip the CR and LF after it, and
        // 4 reads the line after the zero chunk. For "5", "hello", "0" and an empty line, each
        // ended by CR LF, the states run 0, 1, 2, 3, 0, 4.
        switch (chunkState_) {
        case 0:
            if (CollectChunkLine(bytes[i++])) {
                chunkRemaining_ = parseChunkSize(chunkLine_);
                chunkLine_.clear();
                if (chunkRemaining_ < 0) {
                    LogError("OnRawBytes", -1, "invalid chunk size", SocketHandlerLog::LOG_LEVEL_FATAL);
                    SetCloseAndDelete();
                    return;
                }
                chunkState_ = chunkRemaining_ > 0 ? 1 : 4;
            }
            break;
        case 1: {
            // A chunk may span several reads; what remains of it is kept for the next call.
            size_t take = std::min(static_cast<size_t>(chunkRemaining_), n - i);
            OnData(bytes + i, take);
            i += take;
            chunkRemaining_ -= static_cast<int64_t>(take);
            if (chunkRemaining_ == 0)
                chunkState_ = 2;
            break;
        }
        case 2:
        case 3:
            ++i;
            chunkState_ = chunkState_ == 2 ? 3 : 0;
            break;
        default:
            if (CollectChunkLine(bytes[i++])) {
                EndOfChunkedBody(bytes + i, n - i);
                return;
            }
            break;
        }
    }
}

void HTTPSocket::EndOfChunkedBody(const char* rest, size_t n) {
    chunkLine_.clear();
    chunkState_ = 0;
    OnBodyComplete();
    chunked_ = false;
    RestartLineMode();
    // These bytes have already been taken from the socket, so they must be split into lines here
    // or the next head would lose its start.
    if (n > 0)
        SplitLines(rest, n);
}

} // namespace Quor
