#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "HttpResponseHead.h"
#include "KyvCode.h"

namespace Quor {

class Service;

// Reads an answer as its bytes arrive: plain answers with a length, and multipart/x-mixed-replace streams
// whose parts are handed over whole. The bytes are received straight into its buffer. What it reads goes to
// the sink as the asynchronous socket's handler events (head, content, end); a failure is returned instead.
class AsyncAnswerReader {
public:
    static constexpr size_t kBufferSize = 8192;
    // The last byte of the buffer holds a terminating zero.
    static constexpr size_t kDataCapacity = kBufferSize - 1;

    // takeReceived results besides a failure code.
    static constexpr int kComplete = KYVCODE_S_OKAY;
    static constexpr int kNeedMore = 3;

    using Sink = std::function<void(int32_t event, void* data, int32_t code)>;

    // Log lines are written for `logOwner` (may be null).
    AsyncAnswerReader(const Service* logOwner, Sink sink);
    AsyncAnswerReader(const AsyncAnswerReader&) = delete;
    AsyncAnswerReader& operator=(const AsyncAnswerReader&) = delete;

    // Forgets everything read: the next bytes begin an answer.
    void reset();
    // Where the next received bytes go, and how many fit there; never 0 while more bytes are needed.
    char* receiveSpace() const { return write_; }
    size_t receiveRoom() const { return static_cast<size_t>(bufferTail_ - write_); }
    // Reads `count` bytes just received into receiveSpace(): kComplete, kNeedMore or the failure code.
    // Every sink call that may be the answer's last comes after the reader's own last touch of the buffer.
    int takeReceived(size_t count);

    const HttpResponseHead& head() const { return head_; }
    // Of the answer or of the current multipart part; -1 until read.
    int64_t contentLength() const { return contentLength_; }

private:
    void resetBuffer();
    int parseResponse();
    int parseHead();
    int endOfHead();
    int deliverBody();
    int parseMultipart();
    int readBoundaryLine();
    int readPartHead();
    int takePart();
    void deliver(char* data, size_t size);
    char* nextLineEnd();
    int makeRoom();
    int compactBuffer();

    const Service* logOwner_;
    Sink sink_;
    char buffer_[kBufferSize];
    char* const bufferTail_ = buffer_ + kDataCapacity;
    char* cursor_ = buffer_;
    char* write_ = buffer_;
    // Plain answer: 0 status line expected, -1 head lines, above 0 body bytes to come. Multipart stream:
    // 0 boundary line expected, -1 part head lines, above 0 part bytes to come.
    int64_t remaining_ = 0;
    // Not empty while a multipart stream is being read.
    std::string boundary_;
    int64_t contentLength_ = -1;
    HttpResponseHead head_;
    HttpResponseHead partHead_;
};

} // namespace Quor
