#pragma once

#include <cstdint>
#include <string>

namespace Quor {

// What an answer's status line and head lines say, read line by line. Fields are recognised by exact,
// case-sensitive name; everything else is ignored.
class HttpResponseHead {
public:
    // A "Content-Length" above `maxContentLength` is refused as malformed.
    explicit HttpResponseHead(int64_t maxContentLength);

    void reset();
    // A line without its CR LF. 1 or 4000011.
    int readStatusLine(const char* begin, const char* end);
    // A head line without its CR LF: 1 for a field, 2 for the empty line that ends the head, 4000011 for a
    // malformed line or a bad or repeated "Content-Length".
    int readField(const char* begin, const char* end);

    int32_t status() const { return status_; }
    const std::string& statusText() const { return statusText_; }
    // -1 while no "Content-Length" was read.
    int64_t contentLength() const { return contentLength_; }
    // From "Content-Type: multipart/x-mixed-replace;boundary=<boundary>"; empty otherwise.
    const std::string& boundary() const { return boundary_; }
    bool hasRange() const { return hasRange_; }
    // "Connection: close": the peer ends the connection after this answer.
    bool closesConnection() const { return closesConnection_; }

private:
    int64_t maxContentLength_;
    int32_t status_ = 0;
    std::string statusText_;
    int64_t contentLength_ = -1;
    std::string boundary_;
    bool hasRange_ = false;
    bool closesConnection_ = false;
};

} // namespace Quor
