/*
 * Cuts HTTP requests out of a connection's byte stream. read() works on the connection's own
 * unread buffer: fill() appends to it until the head and then the body are there, parseHead()
 * checks the head and finds the body length, and the finished request is removed from the front.
 * Bytes of a following request stay in the buffer for the next call.
 */
#include "HttpRequestReader.h"

#include <strings.h>

#include <charconv>

namespace emulator {

namespace {

constexpr int kPollSliceMs = 1000;

// from_chars accepts a minus sign, hence the check for a negative length; a leading plus or
// trailing characters fail.
bool parseLength(const std::string& text, long long& length) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, length);
    return !text.empty() && error == std::errc() && rest == end && length >= 0;
}

std::string trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

HttpRequestReader::Result HttpRequestReader::read(HttpRequest& request, int& errorStatus) {
    std::string& pending = connection_.unread();
    std::size_t headEnd;
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        // Bounds the buffer when a client never ends its head.
        if (pending.size() > kMaxHeadBytes) {
            errorStatus = 431;
            return Result::Malformed;
        }
        if (!fill())
            return Result::Closed;
    }
    // The end of the head may arrive in the same chunk that takes it over the limit, which the
    // check inside the loop does not see.
    if (headEnd > kMaxHeadBytes) {
        errorStatus = 431;
        return Result::Malformed;
    }
    request = HttpRequest{};
    long long contentLength = 0;
    if (!parseHead(pending.substr(0, headEnd), request, contentLength, errorStatus))
        return Result::Malformed;
    const std::size_t bodyStart = headEnd + 4;
    // With the blank line's CRLFs found at 100 and a Content-Length of 20, the body starts at 104
    // and the request ends at 124.
    const std::size_t total = bodyStart + static_cast<std::size_t>(contentLength);
    while (pending.size() < total)
        if (!fill())
            return Result::Closed;
    request.body = pending.substr(bodyStart, static_cast<std::size_t>(contentLength));
    request.raw = pending.substr(0, total);
    pending.erase(0, total);
    return Result::Complete;
}

bool HttpRequestReader::fill() {
    char buffer[16384];
    for (;;) {
        long received = connection_.receive(buffer, sizeof buffer, kPollSliceMs);
        // -2 means that nothing arrived within the slice, so the wait goes on; 0 and the other
        // negative results end the connection.
        if (received == -2)
            continue;
        if (received <= 0)
            return false;
        connection_.unread().append(buffer, static_cast<std::size_t>(received));
        return true;
    }
}

bool HttpRequestReader::parseHead(const std::string& head, HttpRequest& request, long long& contentLength,
                                  int& errorStatus) {
    // The status for every refusal below that does not set its own.
    errorStatus = 400;
    std::size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    std::size_t firstSpace = requestLine.find(' ');
    std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    // Demands exactly two spaces with a non-empty method and target between them, so "GET  /" with
    // two spaces in a row is refused. If there is no first space, the second search starts again
    // at 0, but the first condition already refuses the line.
    if (firstSpace == std::string::npos || firstSpace == 0 || secondSpace == std::string::npos ||
        secondSpace == firstSpace + 1 || requestLine.find(' ', secondSpace + 1) != std::string::npos)
        return false;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    request.version = requestLine.substr(secondSpace + 1);
    if (request.version != "HTTP/1.1" && request.version != "HTTP/1.0")
        return false;

    bool lengthSeen = false;
    // lineEnd is the break before the next field; it is npos after the last field, or at once when
    // the head is only a request line.
    while (lineEnd != std::string::npos) {
        std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        std::string line =
            head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            return false;
        std::string name = line.substr(0, colon);
        std::string value = trim(line.substr(colon + 1));
        // The body is read by Content-Length alone, so a transfer coding is refused with 501
        // rather than misread as the next request.
        if (::strcasecmp(name.c_str(), "Transfer-Encoding") == 0) {
            errorStatus = 501;
            return false;
        }
        if (::strcasecmp(name.c_str(), "Content-Length") == 0) {
            // A repeated Content-Length passes only if it gives the same number, since two
            // different lengths would leave the end of the body unclear.
            long long length = 0;
            if (!parseLength(value, length) || (lengthSeen && length != contentLength))
                return false;
            // Checked before the length is used, so read() never waits for or buffers a body above
            // the limit.
            if (length > static_cast<long long>(kMaxBodyBytes)) {
                errorStatus = 413;
                return false;
            }
            contentLength = length;
            lengthSeen = true;
        }
        request.fields.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

} // namespace emulator
