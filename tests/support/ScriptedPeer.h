#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A raw TCP peer on an ephemeral 127.0.0.1 port that plays a script on each connection it accepts and
// records exactly what it received. Connection n (from 0) plays the n-th script given; after its last step,
// or without a script, the connection is held open, still recording, until the client closes it or the
// peer is destroyed. Holding without answering is how a stalled recorder is played.
class ScriptedPeer {
public:
    struct Step {
        enum class Kind { ReadRequest, Send, SendInPieces, Close };

        // Waits for one whole HTTP request: its head and as many body bytes as its Content-Length says.
        static Step readRequest() { return {Kind::ReadRequest, {}, 0}; }
        static Step send(std::string bytes) { return {Kind::Send, std::move(bytes), 0}; }
        // Sends `pieceSize` bytes at a time with a short pause in between, so that they arrive apart.
        static Step sendInPieces(std::string bytes, size_t pieceSize,
                                 std::chrono::milliseconds pause = std::chrono::milliseconds(20)) {
            return {Kind::SendInPieces, std::move(bytes), pieceSize, pause};
        }
        // Closes the connection.
        static Step close() { return {Kind::Close, {}, 0}; }

        Kind kind;
        std::string bytes;
        size_t pieceSize;
        std::chrono::milliseconds pause{0};
    };
    using Script = std::vector<Step>;

    static constexpr std::chrono::seconds kWaitLimit{60};

    explicit ScriptedPeer(std::vector<Script> scripts = {});
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    uint16_t port() const { return port_; }
    int connectionCount() const;
    // Everything connection `index` has received so far; empty for a connection not (yet) accepted.
    std::string received(int index) const;
    // Each waits up to kWaitLimit and tells whether the condition came true.
    bool waitForConnections(int count) const;
    bool waitForReceivedSize(int index, size_t size) const;
    bool waitForClientClose(int index) const;

private:
    struct Connection {
        int fd = -1;
        std::string received;
        size_t consumed = 0;
        bool clientClosed = false;
    };

    void acceptLoop();
    void play(Connection& connection, const Script& script);
    bool readMore(Connection& connection);
    bool readRequest(Connection& connection);
    void sendAll(const Connection& connection, const std::string& bytes) const;
    template <class Predicate> bool waitFor(Predicate predicate) const;

    std::vector<Script> scripts_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<std::thread> players_;
    std::thread acceptor_;
};

} // namespace testsupport
