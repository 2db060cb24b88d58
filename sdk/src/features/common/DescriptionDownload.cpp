/*
 * Downloads an XML description over a plain socket and parses it. The location is split into host,
 * port and path, and the host must equal the answering address before a connection is made. The
 * answer is then read until the peer closes, checked for status 200 and size, and handed to ixml.
 * Any step that fails yields null, and the socket is closed before the answer is examined.
 */
#include "DescriptionDownload.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace Quor {

namespace {

constexpr char kScheme[] = "http://";
constexpr std::size_t kSchemeLength = sizeof kScheme - 1;
constexpr std::size_t kMaxHeadBytes = 8 * 1024;

struct Target {
    std::string host;
    uint16_t port = 80;
    std::string path = "/";
};

// "http://host[:port][/path]"; false for anything else.
bool parseLocation(const char* location, Target& target) {
    if (location == nullptr || strncasecmp(location, kScheme, kSchemeLength) != 0)
        return false;
    const char* authority = location + kSchemeLength;
    // The authority ends at the first of these characters or at the end of the text.
    const std::size_t authorityLength = std::strcspn(authority, "/?#");
    // A user part ("name@host") would put another host behind the address.
    if (authorityLength == 0 || std::memchr(authority, '@', authorityLength) != nullptr)
        return false;
    const std::string hostPort(authority, authorityLength);
    const std::size_t colon = hostPort.find(':');
    // Without a colon the count is npos, which takes the whole text; "host:8080" gives "host" and
    // goes on to the port.
    target.host = hostPort.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = hostPort.substr(colon + 1);
        // At most five digits are let through, so atoi cannot overflow before the range check:
        // "65535" passes, while "65536", "0" and "80a" fail.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            std::atoi(port.c_str()) == 0 || std::atoi(port.c_str()) > 65535)
            return false;
        target.port = static_cast<uint16_t>(std::atoi(port.c_str()));
    }
    // When a query or fragment follows the host directly, the path stays "/".
    if (authority[authorityLength] == '/')
        target.path = authority + authorityLength;
    return true;
}

// A connected socket with send and receive time-outs, or -1.
int connectTo(const Target& target) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(target.port);
    // inet_pton takes numeric IPv4 addresses only, so a host name fails here and no name lookup
    // takes place.
    if (inet_pton(AF_INET, target.host.c_str(), &address.sin_addr) != 1)
        return -1;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const timeval timeout{DescriptionDownload::kTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a closed connection an error result instead of a SIGPIPE that could
        // end the process. send may take only part of the bytes, hence the loop.
        const ssize_t written = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        sent += static_cast<std::size_t>(written);
    }
    return true;
}

// The whole answer until the peer closes; false when it grows past `limit` or a read fails.
bool receiveAll(int fd, std::size_t limit, std::string& answer) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        // The request asks for the connection to be closed, so an orderly close marks the end of
        // the answer. A time-out arrives as a negative result and fails.
        if (got == 0)
            return true;
        if (got < 0 || answer.size() + static_cast<std::size_t>(got) > limit)
            return false;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
}

// The body of a complete "200" answer.
bool bodyOf(const std::string& answer, std::string& body) {
    const std::size_t headEnd = answer.find("\r\n\r\n");
    if (headEnd == std::string::npos || headEnd > kMaxHeadBytes || answer.compare(0, 5, "HTTP/") != 0)
        return false;
    // In "HTTP/1.1 200 OK" the first space is at 8 and the status is compared from 9.
    const std::size_t space = answer.find(' ');
    if (space == std::string::npos || answer.compare(space + 1, 3, "200") != 0)
        return false;
    body = answer.substr(headEnd + 4);
    return body.size() <= DescriptionDownload::kMaxBytes;
}

} // namespace

IXML_Document* DescriptionDownload::fetch(const char* location, const char* answeringAddress) {
    Target target;
    // The comparison is textual, so the location must spell the address exactly as the caller
    // does.
    if (answeringAddress == nullptr || !parseLocation(location, target) || target.host != answeringAddress)
        return nullptr;
    const int fd = connectTo(target);
    if (fd < 0)
        return nullptr;
    const std::string request = "GET " + target.path + " HTTP/1.0\r\nHost: " + target.host + ":" +
                                std::to_string(target.port) + "\r\nConnection: close\r\n\r\n";
    std::string answer;
    // The limit covers head and body together; bodyOf then checks each part against its own limit.
    const bool received = sendAll(fd, request) && receiveAll(fd, kMaxHeadBytes + kMaxBytes, answer);
    close(fd);
    std::string body;
    if (!received || !bodyOf(answer, body))
        return nullptr;
    IXML_Document* document = nullptr;
    if (ixmlParseBufferEx(body.c_str(), &document) != IXML_SUCCESS)
        return nullptr;
    return document;
}

} // namespace Quor
