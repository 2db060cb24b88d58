/*
 * Listens on a loopback port with one acceptor thread and gives each accepted connection a player
 * thread of its own. A player walks through its script, appending what it reads to the
 * connection's buffer, and afterwards keeps reading until the client closes or the peer stops. One
 * mutex guards the connection list and the buffers; changes to them wake the test thread blocked
 * in a wait method. Threads notice the stopping flag between polls.
 */
#include "ScriptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

// The longest one poll blocks, and so about how long an idle thread takes to notice stopping_.
constexpr int kPollTickMs = 20;

// The Content-Length of a request head, 0 when absent; names compare without case, as HTTP says.
size_t contentLengthOf(const std::string& head) {
    // Starting at the first line end skips the request line; a head with no header lines yields 0.
    size_t lineStart = head.find("\r\n");
    while (lineStart != std::string::npos) {
        lineStart += 2;
        size_t lineEnd = head.find("\r\n", lineStart);
        // The head comes without its final blank line, so its last header has no line end and runs
        // to the end of the string.
        std::string line =
            head.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
        constexpr const char* kName = "content-length:";
        if (strncasecmp(line.c_str(), kName, std::char_traits<char>::length(kName)) == 0)
            return std::strtoul(line.c_str() + std::char_traits<char>::length(kName), nullptr, 10);
        lineStart = lineEnd;
    }
    return 0;
}

} // namespace

ScriptedPeer::ScriptedPeer(std::vector<Script> scripts) : scripts_(std::move(scripts)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The zeroed port asks the kernel for a free one, which getsockname reads back below.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // A constructor that throws gets no destructor call, so the socket is closed here.
        if (listenFd_ >= 0)
            ::close(listenFd_);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, since the thread uses the listening socket at once.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

ScriptedPeer::~ScriptedPeer() {
    stopping_ = true;
    // The acceptor is joined first because it adds to players_; after that the list no longer
    // changes and can be walked without the lock. Descriptors are closed once no player can still
    // use them.
    acceptor_.join();
    for (std::thread& player : players_)
        player.join();
    for (auto& connection : connections_)
        if (connection->fd >= 0)
            ::close(connection->fd);
    ::close(listenFd_);
}

void ScriptedPeer::acceptLoop() {
    while (!stopping_) {
        pollfd listening{listenFd_, POLLIN, 0};
        if (::poll(&listening, 1, kPollTickMs) <= 0)
            continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(mutex_);
        size_t index = connections_.size();
        // Held by pointer, so the reference given to the player stays valid when the vector grows.
        connections_.push_back(std::make_unique<Connection>());
        Connection& connection = *connections_.back();
        connection.fd = fd;
        Script script = index < scripts_.size() ? scripts_[index] : Script{};
        // The script is captured by value, since the local copy ends with this loop pass.
        players_.emplace_back([this, &connection, script] { play(connection, script); });
        changed_.notify_all();
    }
}

void ScriptedPeer::play(Connection& connection, const Script& script) {
    for (const Step& step : script) {
        if (stopping_)
            return;
        switch (step.kind) {
        case Step::Kind::ReadRequest:
            if (!readRequest(connection))
                return;
            break;
        case Step::Kind::Send:
            sendAll(connection, step.bytes);
            break;
        case Step::Kind::SendInPieces:
            // Ten bytes with a piece size of 4 go out as 4, 4 and 2; substr shortens the last
            // piece.
            for (size_t at = 0; at < step.bytes.size() && !stopping_; at += step.pieceSize) {
                sendAll(connection, step.bytes.substr(at, step.pieceSize));
                std::this_thread::sleep_for(step.pause);
            }
            break;
        case Step::Kind::Close: {
            std::lock_guard lock(mutex_);
            ::close(connection.fd);
            // Marks the descriptor as closed, so that the destructor does not close a number the
            // system may have reused.
            connection.fd = -1;
            changed_.notify_all();
            return;
        }
        }
    }
    while (!stopping_ && readMore(connection)) {
    }
}

// One poll tick of reading; false once the client has closed its side.
bool ScriptedPeer::readMore(Connection& connection) {
    pollfd readable{connection.fd, POLLIN, 0};
    if (::poll(&readable, 1, kPollTickMs) <= 0)
        return true;
    // Receiving happens without the lock; it is taken just to store the result, so test threads
    // can query meanwhile.
    char chunk[4096];
    ssize_t count = ::recv(connection.fd, chunk, sizeof chunk, 0);
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    std::lock_guard lock(mutex_);
    // An orderly end (0) and a hard error such as a reset both count as the client having closed.
    if (count <= 0)
        connection.clientClosed = true;
    else
        connection.received.append(chunk, static_cast<size_t>(count));
    changed_.notify_all();
    return count > 0;
}

bool ScriptedPeer::readRequest(Connection& connection) {
    while (!stopping_) {
        {
            // The lock must be released before readMore, which takes the same non-recursive mutex.
            std::lock_guard lock(mutex_);
            size_t headEnd = connection.received.find("\r\n\r\n", connection.consumed);
            if (headEnd != std::string::npos) {
                std::string head =
                    connection.received.substr(connection.consumed, headEnd - connection.consumed);
                // With consumed at 0, a 50-byte head and Content-Length 10, the request ends at 50
                // + 4 + 10 = 64. Bytes beyond that stay unconsumed for the next ReadRequest step.
                size_t requestEnd = headEnd + 4 + contentLengthOf(head);
                if (connection.received.size() >= requestEnd) {
                    connection.consumed = requestEnd;
                    return true;
                }
            }
        }
        if (!readMore(connection))
            return false;
    }
    return false;
}

void ScriptedPeer::sendAll(const Connection& connection, const std::string& bytes) const {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a vanished client into an error return instead of a SIGPIPE that
        // would end the test program. The rest is then dropped and the script goes on.
        ssize_t count = ::send(connection.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        sent += static_cast<size_t>(count);
    }
}

int ScriptedPeer::connectionCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(connections_.size());
}

std::string ScriptedPeer::received(int index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || static_cast<size_t>(index) >= connections_.size())
        return {};
    return connections_[static_cast<size_t>(index)]->received;
}

// The predicate runs with mutex_ held, so it may read the connections directly but must not call
// methods that lock, such as received().
template <class Predicate> bool ScriptedPeer::waitFor(Predicate predicate) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWaitLimit, predicate);
}

bool ScriptedPeer::waitForConnections(int count) const {
    return waitFor([&] { return static_cast<int>(connections_.size()) >= count; });
}

bool ScriptedPeer::waitForReceivedSize(int index, size_t size) const {
    return waitFor([&] {
        // A negative index becomes a huge unsigned number, so it is never in range and the wait
        // runs out.
        return static_cast<size_t>(index) < connections_.size() &&
               connections_[static_cast<size_t>(index)]->received.size() >= size;
    });
}

// The flag is set while the player reads, so a close is noticed during a ReadRequest step or the
// final hold, not during a send; after a scripted Close it stays false.
bool ScriptedPeer::waitForClientClose(int index) const {
    return waitFor([&] {
        return static_cast<size_t>(index) < connections_.size() &&
               connections_[static_cast<size_t>(index)]->clientClosed;
    });
}

} // namespace testsupport
