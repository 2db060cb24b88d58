/*
 * Checks a pool that runs blocking HTTP requests over one socket shared by its callers. Requests
 * go through doHttpRequest, while some tests take the socket by hand with acquireSocket and have
 * to return it with releaseSocket. A server process delivers real files and numbers its
 * connections; scripted peers play faults and delays. Unlike the bare socket, the pool turns an
 * HTTP error status into a failure code, yet it keeps the connection for the next request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <regex>
#include <string>
#include <thread>

#include "DeviceInfo.h"
#include "HttpServerProcess.h"
#include "LoopbackInfo.h"
#include "LoopbackListener.h"
#include "ScriptedPeer.h"
#include "SocketPool.h"

using namespace Quor;
using devicetest::loopbackInfo;
using testsupport::HttpServerProcess;
using testsupport::ScriptedPeer;
using Step = ScriptedPeer::Step;
using namespace std::chrono_literals;

namespace {

// Twice the longest deadline used below, 30 seconds, so that a request ends by what its test does
// and not by this timeout.
constexpr int32_t kPoolTimeout = 60;

// The connection number python's server writes into each answer.
std::string connectionOf(const std::string& header) {
    // The line end in the pattern makes the whole number match, not a part of it. A header without
    // the line gives an empty string.
    std::smatch match;
    return std::regex_search(header, match, std::regex("\r\nX-Connection: (\\d+)\r\n")) ? match[1].str() : "";
}

// Bytes of every value, line ends and zeros included, longer than the socket's buffer.
std::string binaryFile(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    // 131 is odd, so any 256 neighbouring bytes take on every value once: seed 7 gives 7, 138, 13
    // and so on. Files made with seeds 1 and 2 differ at every position.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed) % 256);
    return bytes;
}

const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

class SocketPoolWithHttpServer : public ::testing::Test {
protected:
    // The order of the members counts: info needs the port of the running server, and pool is
    // built from info and goes on reading it, so pool has to be destroyed first.
    HttpServerProcess server;
    DeviceInfo info = loopbackInfo(server.port(), kPoolTimeout);
    SocketPool pool{info};
};

} // namespace

TEST_F(SocketPoolWithHttpServer, DeliversFilesExactlyOverOneConnection) {
    std::string f = binaryFile(70000, 7);
    server.writeFile("f", f);
    server.writeFile("empty", "");

    std::string header;
    std::string content;
    ASSERT_EQ(pool.doHttpRequest("GET", "/f", "", &header, &content), 1);
    EXPECT_EQ(content, f);
    std::string firstConnection = connectionOf(header);
    // Without this check two missing numbers would compare equal below.
    ASSERT_NE(firstConnection, "") << header;

    // Reuses the filled strings, so the empty body also has to clear the 70000 bytes left in
    // content.
    ASSERT_EQ(pool.doHttpRequest("GET", "/empty", "", &header, &content), 1);
    EXPECT_EQ(content, "");
    EXPECT_EQ(connectionOf(header), firstConnection);
}

TEST_F(SocketPoolWithHttpServer, MissingFileGivesHttpErrorWithItsBody) {
    std::string content;
    // The code is 4001000 plus the status, so 404 becomes 4001404; the error page is still
    // delivered as content.
    EXPECT_EQ(pool.doHttpRequest("GET", "/missing", "", nullptr, &content), 4001404);
    EXPECT_NE(content.find("404"), std::string::npos) << content;

    server.writeFile("f", "after");
    ASSERT_EQ(pool.doHttpRequest("GET", "/f", "", nullptr, &content), 1);
    EXPECT_EQ(content, "after");
}

TEST_F(SocketPoolWithHttpServer, ConcurrentCallersEachGetTheirOwnBody) {
    const std::string a = binaryFile(20000, 1);
    const std::string b = binaryFile(30000, 2);
    server.writeFile("a", a);
    server.writeFile("b", b);
    // Counts mismatches instead of asserting inside the threads. Each thread has its own counter,
    // read only after the join, so no lock is needed.
    auto requester = [this](const char* url, const std::string& expected, int& mismatches) {
        for (int i = 0; i < 25; ++i) {
            std::string content;
            if (pool.doHttpRequest("GET", url, "", nullptr, &content) != 1 || content != expected)
                ++mismatches;
        }
    };
    int mismatchesA = 0;
    int mismatchesB = 0;
    // std::thread copies its arguments, so the counters have to be passed through std::ref to be
    // written back.
    std::thread first(requester, "/a", std::cref(a), std::ref(mismatchesA));
    std::thread second(requester, "/b", std::cref(b), std::ref(mismatchesB));
    first.join();
    second.join();
    EXPECT_EQ(mismatchesA, 0);
    EXPECT_EQ(mismatchesB, 0);
}

TEST_F(SocketPoolWithHttpServer, CloseAllMakesTheNextRequestReconnect) {
    server.writeFile("f", "x");
    std::string header;
    ASSERT_EQ(pool.doHttpRequest("GET", "/f", "", &header, nullptr), 1);
    std::string before = connectionOf(header);
    pool.closeAllSockets();
    ASSERT_EQ(pool.doHttpRequest("GET", "/f", "", &header, nullptr), 1);
    EXPECT_NE(connectionOf(header), before);
}

TEST(SocketPool, NewCredentialAppliesToTheNextRequest) {
    ScriptedPeer peer({{Step::readRequest(), Step::send(kOk), Step::readRequest(), Step::send(kOk)}});
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    SocketPool pool(info);
    ASSERT_EQ(pool.doHttpRequest("GET", "/before", "", nullptr, nullptr), 1);
    // Changes the caller's DeviceInfo after the pool was built: the pool has to read the
    // credential afresh for the next request.
    info.credential = "bmV3";
    ASSERT_EQ(pool.doHttpRequest("GET", "/after", "", nullptr, nullptr), 1);

    std::string received = peer.received(0);
    size_t second = received.find("GET /after HTTP/1.1\r\n");
    ASSERT_NE(second, std::string::npos);
    // Both searches return the first hit, so equality means that the first Authorization line
    // already carries the new credential. As it lies behind second, /before was sent without one.
    EXPECT_EQ(received.find("Authorization"), received.find("Authorization: Basic bmV3\r\n"));
    EXPECT_GT(received.find("Authorization"), second);
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST(SocketPool, AcquireAndReleaseRules) {
    ScriptedPeer peer;
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    SocketPool pool(info);
    EXPECT_EQ(pool.acquireSocket(nullptr), 1004);
    EXPECT_EQ(pool.releaseSocket(nullptr), 1004);

    SimpleSocket* socket = nullptr;
    ASSERT_EQ(pool.acquireSocket(&socket), 1);
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(pool.releaseSocket(socket), 1);
    EXPECT_EQ(pool.releaseSocket(socket), 1004);
    SimpleSocket stranger;
    EXPECT_EQ(pool.releaseSocket(&stranger), 1004);
}

TEST(SocketPool, ConnectFailureIsReportedAndRetriedByTheNextCaller) {
    DeviceInfo info = loopbackInfo(testsupport::unusedLoopbackPort(), kPoolTimeout);
    SocketPool pool(info);
    SimpleSocket* socket = nullptr;
    // The failed acquire leaves nothing to release: the next call reports the connect failure
    // again instead of waiting for a socket in use.
    EXPECT_EQ(pool.acquireSocket(&socket), 4000005);
    EXPECT_EQ(pool.doHttpRequest("GET", "/x", "", nullptr, nullptr), 4000005);

    ScriptedPeer peer({{Step::readRequest(), Step::send(kOk)}});
    // The same pool picks up the new port, since it reads info again when it connects.
    info.port = peer.port();
    EXPECT_EQ(pool.doHttpRequest("GET", "/x", "", nullptr, nullptr), 1);
}

TEST(SocketPool, HttpErrorKeepsTheSocketIdleAndOpen) {
    ScriptedPeer peer(
        {{Step::readRequest(), Step::send("HTTP/1.1 401 Unauthorized\r\nContent-Length: 6\r\n\r\ndenied"),
          Step::readRequest(), Step::send(kOk)}});
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    SocketPool pool(info);
    std::string content;
    EXPECT_EQ(pool.doHttpRequest("GET", "/a", "", nullptr, &content), 4001401);
    EXPECT_EQ(content, "denied");
    EXPECT_EQ(pool.doHttpRequest("GET", "/b", "", nullptr, &content), 1);
    EXPECT_EQ(content, "ok");
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST(SocketPool, OverflowedHeadIsNotReadAsTheNextAnswer) {
    // The head does not fit, so its rest and the body "no" may still be unread. On a kept
    // connection the next request would take them for its answer, so the pool has to drop it and
    // move on to the second script.
    std::string overflowing =
        "HTTP/1.1 200 OK\r\nX-Long: " + std::string(600, 'x') + "\r\nContent-Length: 2\r\n\r\nno";
    ScriptedPeer peer(
        {{Step::readRequest(), Step::send(overflowing)}, {Step::readRequest(), Step::send(kOk)}});
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    SocketPool pool(info);
    std::string content;
    EXPECT_EQ(pool.doHttpRequest("GET", "/a", "", nullptr, &content), 1006);
    EXPECT_EQ(pool.doHttpRequest("GET", "/b", "", nullptr, &content), 1);
    EXPECT_EQ(content, "ok");
    EXPECT_EQ(peer.connectionCount(), 2);
    EXPECT_TRUE(peer.waitForClientClose(0));
}

TEST(SocketPool, CloseAllEndsARequestInProgress) {
    ScriptedPeer peer({{Step::readRequest()}, {Step::readRequest(), Step::send(kOk)}});
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    SocketPool pool(info);
    int stalledResult = 0;
    std::thread stalled([&] { stalledResult = pool.doHttpRequest("GET", "/stalled", "", nullptr, nullptr); });
    ASSERT_TRUE(peer.waitForReceivedSize(0, 1));
    pool.closeAllSockets();
    stalled.join();
    // Either code is accepted, since the outcome depends on where the request stands when its
    // connection is closed.
    EXPECT_TRUE(stalledResult == 4000008 || stalledResult == 4000009) << stalledResult;
    EXPECT_EQ(pool.doHttpRequest("GET", "/next", "", nullptr, nullptr), 1);
    EXPECT_EQ(peer.connectionCount(), 2);
}

TEST(SocketPool, DeadlineBoundsTheWaitForTheSocketInUse) {
    ScriptedPeer peer({{Step::readRequest(), Step::send(kOk)}});
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    SocketPool pool(info);
    SimpleSocket* held = nullptr;
    ASSERT_EQ(pool.acquireSocket(&held), 1);

    std::future<int> waiting = std::async(std::launch::async, [&pool] {
        return pool.doHttpRequest("GET", "ALIVE", "", nullptr, nullptr, SimpleSocket::Clock::now() + 300ms);
    });
    // The 30 seconds only keep the test from hanging; the waiter should give up after 300 ms and
    // leave the socket that another user holds open.
    EXPECT_EQ(waiting.wait_for(30s), std::future_status::ready) << "still waiting for the socket";
    EXPECT_TRUE(held->isOpen());
    // Lets a waiter that did not give up go on, too.
    ASSERT_EQ(pool.releaseSocket(held), 1);
    EXPECT_EQ(waiting.get(), 4000007);

    // The one scripted answer is still unused, as the request that gave up never reached the
    // connection.
    EXPECT_EQ(pool.doHttpRequest("GET", "ALIVE", "", nullptr, nullptr, SimpleSocket::Clock::now() + 30s), 1);
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST(SocketPool, RequestPastItsDeadlineLeavesNoHalfReadAnswerBehind) {
    // The first answer's rest comes after the deadline: read by the next request, it would be taken for
    // that request's answer.
    const std::string stale = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstale";
    ScriptedPeer peer({{Step::readRequest(), Step::sendInPieces(stale, 20, 800ms)},
                       {Step::readRequest(), Step::send(kOk)}});
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    SocketPool pool(info);
    // The 300 ms run out inside the first 800 ms pause, before the answer is complete.
    EXPECT_EQ(pool.doHttpRequest("GET", "ALIVE", "", nullptr, nullptr, SimpleSocket::Clock::now() + 300ms),
              4000007);
    EXPECT_TRUE(peer.waitForClientClose(0));

    std::string content;
    EXPECT_EQ(pool.doHttpRequest("GET", "/next", "", nullptr, &content, SimpleSocket::Clock::now() + 30s), 1);
    EXPECT_EQ(content, "ok");
    EXPECT_EQ(peer.connectionCount(), 2);
}
