/*
 * Exercises TcpSocket in two ways: by feeding bytes straight into its line splitter, and by
 * running handler passes against loopback peers. A recording subclass stores lines, raw bytes and
 * connection callbacks, and the tests compare these with what was sent. Network tests open a
 * socket, add it to a handler and poll until a condition holds, since a single pass need not
 * complete a connect or a read. The later tests cover pausing, waking and closing with data still
 * queued.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ListenOnLoopback.h"
#include "LoopbackListener.h"
#include "ScriptedPeer.h"
#include "SocketTestSupport.h"
#include "generic/http_Socket/Ipv4Address.h"
#include "generic/http_Socket/TcpSocket.h"

using namespace Quor;
using namespace sockettest;
using testsupport::ScriptedPeer;
using Step = ScriptedPeer::Step;

namespace {

// Records what the socket layer hands over. Tests that run passes on another thread read the
// atomics only until that thread has stopped.
class RecordingSocket : public TcpSocket {
public:
    explicit RecordingSocket(SocketHandler& handler) : TcpSocket(handler) { SetLineMode(true); }
    // Detaches here, while the members that the callbacks write to still exist; they are gone by
    // the time the base destructor runs.
    ~RecordingSocket() override { DetachFromHandler(); }

    // The bytes of one read.
    void feed(const std::string& bytes) { HandOverRead(bytes.data(), bytes.size()); }

    // The line "raw" switches line mode off from inside the callback, so the splitter must notice
    // the change in the middle of a read and hand the remaining bytes to OnRawBytes.
    void OnLine(const std::string& line) override {
        lines.push_back(line);
        if (line == "raw")
            SetLineMode(false);
    }
    // A null pointer stands for a pass that had no bytes to hand over. The pause tests count these
    // calls to see that passes still reach the socket.
    void OnRawBytes(const char* bytes, size_t n) override {
        if (bytes == nullptr)
            ++emptyReads;
        else
            raw.append(bytes, n);
    }
    void OnConnected() override { connected = true; }
    void OnConnectFailure() override { connectFailed = true; }
    void OnDisconnected() override { disconnected = true; }

    std::vector<std::string> lines;
    std::string raw;
    std::atomic<int> emptyReads{0};
    std::atomic<bool> connected{false};
    std::atomic<bool> connectFailed{false};
    std::atomic<bool> disconnected{false};
};

// The pieces as they are read, then the lines and the raw remainder that must come out of them.
struct SplitCase {
    std::vector<std::string> reads;
    std::vector<std::string> lines;
    std::string raw;
};

// A listener whose accept queue is full, so that a further connect to it never completes.
class FullListener {
public:
    FullListener() {
        sockaddr_in address{};
        fd_ = listenOnLoopback(0, address);
        if (fd_ < 0)
            throw std::runtime_error("cannot listen");
        port_ = ntohs(address.sin_port);
        // The fillers take up the queue of a listener opened with backlog 0. They are non-blocking
        // because a connect that finds the queue full would otherwise hang the constructor. They
        // stay open until the destructor, which keeps the queue full.
        for (int& filler : fillers_) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
    }
    ~FullListener() {
        for (int filler : fillers_)
            ::close(filler);
        ::close(fd_);
    }
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    int fillers_[3] = {-1, -1, -1};
    uint16_t port_ = 0;
};

} // namespace

TEST(TcpSocketLines, SplitterJoinsPiecesAndPairsLineEnds) {
    // CR and LF in either order make one line end, even when split over two reads, while a
    // repeated character makes two: "a\r\r" gives "a" and an empty line. The same pairing applies
    // at the switch to raw bytes. After "raw\r" a following "\n" is swallowed, but in "\r\n" the
    // CR is no partner, so both bytes stay raw. After a complete "raw\r\n" the next "\n" is raw
    // too. Text without a line end is not reported.
    const std::vector<SplitCase> cases = {
        {{"abc\r", "\ndef\n"}, {"abc", "def"}, ""},
        {{"ab", "c\r\n"}, {"abc"}, ""},
        {{"a\n\rb\r\n"}, {"a", "b"}, ""},
        {{"a\r\r"}, {"a", ""}, ""},
        {{"x\r\n", "\n"}, {"x", ""}, ""},
        {{"x\r\n\r\n"}, {"x", ""}, ""},
        {{"one\r\nraw\r\nrest of", " it"}, {"one", "raw"}, "rest of it"},
        {{"one\r\nraw\r", "\nrest"}, {"one", "raw"}, "rest"},
        {{"raw\n", "\rrest"}, {"raw"}, "rest"},
        {{"raw\r", "\r\n"}, {"raw"}, "\r\n"},
        {{"raw\r\n", "\nrest"}, {"raw"}, "\nrest"},
        {{"unfinished"}, {}, ""},
    };
    for (const SplitCase& c : cases) {
        SocketHandler handler;
        // Each case gets a fresh socket, so no half-finished line or line-end pair carries over.
        // The socket is never opened; feed() stands in for the network.
        auto* socket = new RecordingSocket(handler);
        for (const std::string& read : c.reads)
            socket->feed(read);
        EXPECT_EQ(socket->lines, c.lines) << c.reads.front();
        EXPECT_EQ(socket->raw, c.raw) << c.reads.front();
        EXPECT_FALSE(socket->CloseAndDelete());
    }
}

TEST(TcpSocketLines, LineOf8192BytesClosesTheConnection) {
    SocketHandler handler;
    auto* longest = new RecordingSocket(handler);
    longest->feed(std::string(4096, 'a'));
    // 4096 + 4095 = 8191 bytes is the longest line that is accepted, and it is counted without its
    // line end.
    longest->feed(std::string(4095, 'a') + "\r\n");
    ASSERT_EQ(longest->lines.size(), 1u);
    EXPECT_EQ(longest->lines[0].size(), 8191u);
    EXPECT_FALSE(longest->CloseAndDelete());

    auto* tooLong = new RecordingSocket(handler);
    tooLong->feed(std::string(4096, 'a'));
    // 4096 + 4096 = 8192 bytes reaches the limit before a line end has come, so the socket must
    // ask to be closed.
    tooLong->feed(std::string(4096, 'a'));
    tooLong->feed("\r\n");
    EXPECT_TRUE(tooLong->CloseAndDelete());
    // The test leaves open whether anything is reported for the overlong line, as long as no line
    // of 8192 bytes or more comes first.
    EXPECT_TRUE(tooLong->lines.empty() || tooLong->lines[0].size() < 8192);
}

TEST(TcpSocket, LinesArriveAcrossReadsFromAPeer) {
    ScriptedPeer peer({{Step::sendInPieces("abc\r\ndef\n", 4)}});
    SocketHandler handler;
    auto* socket = new RecordingSocket(handler);
    ASSERT_TRUE(socket->Open(Ipv4Address("127.0.0.1", peer.port())));
    handler.Add(socket);
    ASSERT_TRUE(pollUntil(handler, [&] { return socket->lines.size() >= 2; }));
    EXPECT_EQ(socket->lines, (std::vector<std::string>{"abc", "def"}));
    EXPECT_TRUE(socket->connected);
    EXPECT_TRUE(socket->IsConnected());
}

TEST(TcpSocket, BytesSentWhileConnectingGoOutInOrderOnceConnected) {
    ScriptedPeer peer;
    SocketHandler handler;
    auto* socket = new RecordingSocket(handler);
    ASSERT_TRUE(socket->Open(Ipv4Address("127.0.0.1", peer.port())));
    // Both sends come before the socket is added and before any pass, so the bytes must be queued
    // and keep their order: 6 + 5 = 11 bytes.
    socket->Send("hello ");
    socket->Send("world");
    handler.Add(socket);
    ASSERT_TRUE(pollUntil(handler, [&] { return peer.received(0).size() >= 11; }));
    EXPECT_EQ(peer.received(0), "hello world");
}

TEST(TcpSocket, RefusedConnectReportsFailureAndLeavesTheHandler) {
    SocketHandler handler;
    auto* socket = new RecordingSocket(handler);
    // A refusal may show at once, as a false result from Open, or later during a pass. In the
    // first case the socket is never added, so the count is already 0 and no failure callback is
    // demanded.
    bool opened = socket->Open(Ipv4Address("127.0.0.1", testsupport::unusedLoopbackPort()));
    if (opened)
        handler.Add(socket);
    ASSERT_TRUE(pollUntil(handler, [&] { return handler.Count() == 0; }));
    EXPECT_TRUE(!opened || socket->connectFailed);
    EXPECT_FALSE(socket->IsConnected());
    EXPECT_EQ(socket->GetSocket(), -1);
}

TEST(TcpSocket, ConnectThatDoesNotCompleteTimesOut) {
    FullListener listener;
    SocketHandler handler;
    auto* socket = new RecordingSocket(handler);
    socket->SetConnectTimeout(1);
    ASSERT_TRUE(socket->Open(Ipv4Address("127.0.0.1", listener.port())));
    // Makes sure the connect is really pending; otherwise the test would pass through some other
    // failure and not through the time-out.
    ASSERT_TRUE(socket->IsConnecting());
    handler.Add(socket);
    ASSERT_TRUE(pollUntil(handler, [&] { return handler.Count() == 0; }));
    EXPECT_TRUE(socket->connectFailed);
    EXPECT_FALSE(socket->IsConnected());
}

TEST(TcpSocket, PeerCloseEndsTheSocketAsLostAndDestroysIt) {
    ScriptedPeer peer({{Step::send("bye\r\n"), Step::close()}});
    SocketHandler handler;
    auto* socket = new RecordingSocket(handler);
    // Leaves deletion to the test, so the flags can still be read once the handler has let go.
    // IsReleased must be true before the delete at the end.
    socket->SetOwnerDeletes(true);
    ASSERT_TRUE(socket->Open(Ipv4Address("127.0.0.1", peer.port())));
    handler.Add(socket);
    ASSERT_TRUE(pollUntil(handler, [&] { return socket->IsReleased(); }));
    EXPECT_TRUE(socket->disconnected);
    EXPECT_TRUE(socket->IsLost());
    EXPECT_TRUE(socket->DestroyOnRemoval());
    EXPECT_EQ(socket->lines, std::vector<std::string>{"bye"});
    delete socket;
}

TEST(TcpSocket, PausedReadsReportNothingUntilResumed) {
    ScriptedPeer peer({{Step::send("line\r\n")}});
    SocketHandler handler;
    auto* socket = new RecordingSocket(handler);
    // Paused before the connect, so the line cannot slip through in an early pass.
    socket->SetReadPaused(true);
    ASSERT_TRUE(socket->Open(Ipv4Address("127.0.0.1", peer.port())));
    handler.Add(socket);
    // Three empty reads show that passes keep reaching the paused socket while its line stays
    // unread.
    ASSERT_TRUE(pollUntil(handler, [&] { return socket->emptyReads.load() >= 3; }));
    EXPECT_TRUE(socket->lines.empty());
    socket->SetReadPaused(false);
    ASSERT_TRUE(pollUntil(handler, [&] { return !socket->lines.empty(); }));
    EXPECT_EQ(socket->lines, std::vector<std::string>{"line"});
}

// Unread bytes of a paused socket do not end the handler's wait, so that the receive thread does not spin
// while the owner has no room; Wake and resuming end the wait at once.
TEST(TcpSocket, APausedSocketWaitsUntilWokenOrResumed) {
    ScriptedPeer peer({{Step::send("line\r\n")}});
    SocketHandler handler;
    auto* socket = new RecordingSocket(handler);
    ASSERT_TRUE(socket->Open(Ipv4Address("127.0.0.1", peer.port())));
    socket->SetReadPaused(true);
    handler.Add(socket);
    ASSERT_TRUE(pollUntil(handler, [&] { return socket->connected.load() && socket->emptyReads.load() > 0; }));
    // Gives the peer's line time to arrive, so that unread bytes are waiting when the timed pass
    // begins.
    std::this_thread::sleep_for(100ms);

    const int before = socket->emptyReads.load();
    const auto waitStart = std::chrono::steady_clock::now();
    // The wait is 300000 microseconds, or 300 ms; the 250 ms bound leaves some room for timer
    // error. A pass that returned early would mean the unread bytes had ended the wait. The one
    // pass adds exactly one empty read.
    handler.Poll(0, 300000);
    EXPECT_GE(std::chrono::steady_clock::now() - waitStart, 250ms);
    EXPECT_EQ(socket->emptyReads.load(), before + 1);

    // Runs the action from another thread 100 ms into a wait of 60 seconds. Returning in under 30
    // seconds can then only mean that the action ended the wait, even on a slow machine.
    const auto endsLongWait = [&](auto action) {
        std::thread other([&] {
            std::this_thread::sleep_for(100ms);
            action();
        });
        const auto start = std::chrono::steady_clock::now();
        handler.Poll(60, 0);
        other.join();
        return std::chrono::steady_clock::now() - start < 30s;
    };
    EXPECT_TRUE(endsLongWait([&] { handler.Wake(); }));
    // The woken pass still visits the paused socket and adds one more empty read, but Wake alone
    // must not release the line.
    EXPECT_EQ(socket->emptyReads.load(), before + 2);
    EXPECT_TRUE(socket->lines.empty());

    EXPECT_TRUE(endsLongWait([&] { socket->SetReadPaused(false); }));
    ASSERT_TRUE(pollUntil(handler, [&] { return !socket->lines.empty(); }));
    EXPECT_EQ(socket->lines, std::vector<std::string>{"line"});
}

TEST(TcpSocket, CloseWithQueuedMegabytesDeliversThemAll) {
    ScriptedPeer peer;
    SocketHandler handler;
    auto* socket = new RecordingSocket(handler);
    ASSERT_TRUE(socket->Open(Ipv4Address("127.0.0.1", peer.port())));
    handler.Add(socket);
    ASSERT_TRUE(pollUntil(handler, [&] { return socket->IsConnected(); }));

    std::string payload(2 * 1024 * 1024, '\0');
    // The pattern repeats every 256 bytes but shifts by one with each 4096-byte block: byte 0 is 0
    // and byte 4096 is 1. A lost or swapped block therefore shows up in the comparison.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 7 + i / 4096);
    {
        // The send and the close request come from this thread while another runs the passes. The
        // scope joins that thread before pollUntil runs passes here again.
        PassLoop passes(handler);
        socket->Send(payload);
        socket->SetCloseAndDelete();
        ASSERT_TRUE(peer.waitForClientClose(0));
    }
    // Compared inside EXPECT_TRUE so that a failure prints the size and not two megabytes of
    // content.
    EXPECT_TRUE(peer.received(0) == payload) << peer.received(0).size() << " bytes arrived";
    // The sending side is shut down first; the handle closes a pass later.
    ASSERT_TRUE(pollUntil(handler, [&] { return !handler.HoldsSocket(socket); }));
    EXPECT_EQ(socket->GetSocket(), -1);
}
