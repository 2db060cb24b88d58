/*
 * Speaks HTTP over one blocking loopback socket, with each read bounded by a deadline. Received
 * bytes gather in one buffer, from which the line and byte readers cut what they need; whatever
 * lies beyond stays there for the next call. Answers, multipart parts and the read to the
 * connection's end all draw on that buffer, so they can follow one another on the same connection.
 * Requests are built as plain strings, which the caller may alter before sending.
 */
#include "RawHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

std::string trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The English names come from tables because strftime would follow the process locale. tm_year
// counts from 1900, so 124 prints as 2024.
std::string httpDate() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

} // namespace

// The comparison is case-sensitive, and the first of several equal names wins. An empty result may
// also be a field that is present without a value, which hasField() tells apart.
std::string RawHttpClient::Answer::field(const std::string& name) const {
    for (const auto& [fieldName, value] : fields)
        if (fieldName == name)
            return value;
    return {};
}

bool RawHttpClient::Answer::hasField(const std::string& name) const {
    return std::any_of(fields.begin(), fields.end(), [&](const auto& field) { return field.first == name; });
}

// A failed connection does not throw: fd_ stays -1, connected() is false and send() returns false.
RawHttpClient::RawHttpClient(uint16_t port) : port_(port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

RawHttpClient::~RawHttpClient() {
    close();
}

// Resetting fd_ makes a second call, such as the destructor's, harmless. Bytes already in pending_
// remain readable.
void RawHttpClient::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool RawHttpClient::send(const std::string& bytes) {
    std::size_t offset = 0;
    while (fd_ >= 0 && offset < bytes.size()) {
        // The kernel may take just part of the bytes, hence the offset. MSG_NOSIGNAL turns a write
        // to a closed peer into an error instead of a SIGPIPE that would end the test program.
        ssize_t sent = ::send(fd_, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        offset += static_cast<std::size_t>(sent);
    }
    return fd_ >= 0;
}

// Appends the result of one successful recv to pending_, however few bytes that is, so callers
// loop until they have enough.
RawHttpClient::Fill RawHttpClient::fill(Clock::time_point deadline) {
    if (fd_ < 0)
        return Fill::Closed;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Fill::TimedOut;
        pollfd waiter{fd_, POLLIN, 0};
        // Waiting in slices of at most a second keeps the value within int; the loop then looks at
        // the clock again.
        int ready = ::poll(&waiter, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            return Fill::Closed;
        if (ready <= 0)
            continue;
        char buffer[16384];
        ssize_t received = ::recv(fd_, buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR)
            continue;
        // Zero is the peer's orderly close; errors such as a reset are reported the same way.
        if (received <= 0)
            return Fill::Closed;
        pending_.append(buffer, static_cast<std::size_t>(received));
        return Fill::Data;
    }
}

// Looks in pending_ before touching the socket, so a line that has already arrived is returned
// even after the deadline. On failure the incomplete line stays buffered.
std::optional<std::string> RawHttpClient::readLine(Clock::time_point deadline, Fill& failure) {
    std::size_t end;
    while ((end = pending_.find("\r\n")) == std::string::npos)
        if ((failure = fill(deadline)) != Fill::Data)
            return std::nullopt;
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 2);
    return line;
}

bool RawHttpClient::readBytes(std::size_t count, std::string& out, Clock::time_point deadline,
                              Fill& failure) {
    while (pending_.size() < count)
        if ((failure = fill(deadline)) != Fill::Data)
            return false;
    out = pending_.substr(0, count);
    pending_.erase(0, count);
    return true;
}

std::optional<RawHttpClient::Answer> RawHttpClient::readAnswer(Timeout timeout) {
    // One deadline covers head and body together, so a peer that trickles bytes cannot stretch the
    // wait.
    const Clock::time_point deadline = Clock::now() + timeout;
    Fill failure = Fill::Data;
    Answer answer;
    auto statusLine = readLine(deadline, failure);
    // "HTTP/1.1 200" is exactly 12 characters, with the status at offset 9, where atoi starts
    // below.
    if (!statusLine || statusLine->rfind("HTTP/1.", 0) != 0 || statusLine->size() < 12)
        return std::nullopt;
    answer.statusLine = *statusLine;
    answer.status = std::atoi(statusLine->c_str() + 9);
    for (;;) {
        auto line = readLine(deadline, failure);
        if (!line)
            return std::nullopt;
        if (line->empty())
            break;
        std::size_t colon = line->find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        answer.fields.emplace_back(line->substr(0, colon), trim(line->substr(colon + 1)));
    }
    // Body bytes that arrived along with the head stay in pending_ for readPart() or
    // readUntilClosed().
    if (!answer.hasField("Content-Length"))
        return answer;
    const std::size_t length = std::stoul(answer.field("Content-Length"));
    if (!readBytes(length, answer.body, deadline, failure))
        return std::nullopt;
    return answer;
}

RawHttpClient::Part RawHttpClient::readPart(const std::string& boundary, Timeout timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    Fill failure = Fill::Data;
    Part part;
    // Call this only after a failed read, since it turns the reason left in `failure` into the
    // part's kind.
    auto stopped = [&] {
        part.kind = failure == Fill::TimedOut ? Part::Kind::TimedOut : Part::Kind::Closed;
        return part;
    };
    auto boundaryLine = readLine(deadline, failure);
    if (!boundaryLine)
        return stopped();
    if (*boundaryLine == "--" + boundary + "--") {
        part.kind = Part::Kind::End;
        return part;
    }
    // The part still has its initial kind, Malformed, as it does below when no length was given.
    if (*boundaryLine != "--" + boundary)
        return part;
    long long length = -1;
    for (;;) {
        auto line = readLine(deadline, failure);
        if (!line)
            return stopped();
        if (line->empty())
            break;
        // The name and its colon take 15 characters, and atoll skips the space after them. Other
        // head lines of the part are ignored.
        if (line->rfind("Content-Length:", 0) == 0)
            length = std::atoll(line->c_str() + 15);
    }
    if (length < 0)
        return part;
    // Exactly `length` bytes are taken, so the next call expects its boundary line at the byte
    // right after them.
    if (!readBytes(static_cast<std::size_t>(length), part.content, deadline, failure))
        return stopped();
    part.kind = Part::Kind::Content;
    return part;
}

std::optional<std::string> RawHttpClient::readUntilClosed(Timeout timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    Fill result;
    while ((result = fill(deadline)) == Fill::Data) {
    }
    // What has arrived so far stays in pending_, so a later call can still return it.
    if (result == Fill::TimedOut)
        return std::nullopt;
    std::string all;
    all.swap(pending_);
    return all;
}

std::string RawHttpClient::makeRequest(const std::string& method, const std::string& target,
                                       const std::string& body, const std::string& credentials) const {
    std::string request = method + " " + target + " HTTP/1.1\r\nUser-Agent: QuorRemote/1.0 Protocol/1.0\r\n";
    request += "Date: " + httpDate() + "\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n";
    if (!credentials.empty())
        request += "Authorization: Basic " + base64(credentials) + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) +
               "\r\nContent-Type: text/xml; charset=utf-8\r\nCache-Control: no-cache\r\n\r\n";
    return request + body;
}

// Each group of three bytes forms 24 bits, read as four 6-bit indexes. "Ma" (0x4D, 0x61) gives 19,
// 22 and 4, then padding: "TWE=". The unsigned char casts keep bytes above 0x7F from spilling sign
// bits into their neighbours.
std::string RawHttpClient::base64(const std::string& text) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (std::size_t index = 0; index < text.size(); index += 3) {
        unsigned bits = static_cast<unsigned char>(text[index]) << 16;
        if (index + 1 < text.size())
            bits |= static_cast<unsigned char>(text[index + 1]) << 8;
        if (index + 2 < text.size())
            bits |= static_cast<unsigned char>(text[index + 2]);
        encoded += alphabet[bits >> 18 & 63];
        encoded += alphabet[bits >> 12 & 63];
        encoded += index + 1 < text.size() ? alphabet[bits >> 6 & 63] : '=';
        encoded += index + 2 < text.size() ? alphabet[bits & 63] : '=';
    }
    return encoded;
}

std::string RawHttpClient::boundaryOf(const Answer& answer) {
    const std::string prefix = "multipart/x-mixed-replace;boundary=";
    std::string type = answer.field("Content-Type");
    return type.rfind(prefix, 0) == 0 ? type.substr(prefix.size()) : std::string();
}

} // namespace testsupport
