#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A plain HTTP/1.1 client on 127.0.0.1 for talking to test peers byte by byte: it writes what it
// is given and reads answers, multipart parts and the connection's end with bounded waits.
class RawHttpClient {
public:
    using Timeout = std::chrono::milliseconds;
    static constexpr Timeout kDefaultTimeout{30000};

    struct Answer {
        std::string statusLine;
        int status = 0;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string body;

        // A head field by exact name, empty when absent.
        std::string field(const std::string& name) const;
        bool hasField(const std::string& name) const;
    };

    struct Part {
        enum class Kind { Content, End, Closed, TimedOut, Malformed };
        Kind kind = Kind::Malformed;
        std::string content;
    };

    explicit RawHttpClient(uint16_t port);
    ~RawHttpClient();
    RawHttpClient(const RawHttpClient&) = delete;
    RawHttpClient& operator=(const RawHttpClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const std::string& bytes);
    // One answer: the head, then a body of "Content-Length" bytes; an answer without that field
    // (a stream) returns after its head. Nothing on time-out, close or a malformed head.
    std::optional<Answer> readAnswer(Timeout timeout = kDefaultTimeout);
    // The next part of a multipart stream, or how the stream stopped.
    Part readPart(const std::string& boundary, Timeout timeout = kDefaultTimeout);
    // Everything until the peer closes; nothing when it did not close in time.
    std::optional<std::string> readUntilClosed(Timeout timeout = kDefaultTimeout);
    void close();

    // A request as the device library writes it: user agent, date, host, Basic authorization when
    // `credentials` ("user:password") is given, length, XML content type, no-cache.
    std::string makeRequest(const std::string& method, const std::string& target, const std::string& body,
                            const std::string& credentials = std::string()) const;
    static std::string base64(const std::string& text);
    // The boundary of a "multipart/x-mixed-replace;boundary=" content type, empty when not multipart.
    static std::string boundaryOf(const Answer& answer);

private:
    enum class Fill { Data, Closed, TimedOut };
    Fill fill(std::chrono::steady_clock::time_point deadline);
    // A line without its CR LF, waiting for it to arrive.
    std::optional<std::string> readLine(std::chrono::steady_clock::time_point deadline, Fill& failure);
    bool readBytes(std::size_t count, std::string& out, std::chrono::steady_clock::time_point deadline,
                   Fill& failure);

    int fd_ = -1;
    uint16_t port_;
    std::string pending_;
};

} // namespace testsupport
