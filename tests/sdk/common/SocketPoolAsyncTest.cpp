/*
 * Checks how a socket pool lends out its asynchronous socket. A user acquires it, starts a request
 * with a handler and gives it back from inside that handler at the end or error event; the test
 * thread waits for the handler and then looks at what it recorded. Other users have to wait until
 * the release, and the connection is reused unless it was closed. Scripted peers supply the
 * answers and count the connections.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DeviceInfo.h"
#include "KyvCode.h"
#include "LoopbackInfo.h"
#include "ScriptedPeer.h"
#include "SocketPool.h"

using namespace std::chrono_literals;
using namespace Quor;
using devicetest::answer;
using devicetest::loopbackInfo;
using testsupport::ScriptedPeer;
using Step = ScriptedPeer::Step;

namespace {

// Longer than the 30 seconds a handler is waited for, so a stalled request that ends in time was
// ended by the pool and not by this timeout.
constexpr int32_t kPoolTimeout = 60;

// Plays a user of the pooled asynchronous socket as the backup and search jobs are: it gives the socket back
// from within its handler once the answer has ended or failed.
class ReleasingHandler : public SimpleAsyncSocket::Handler {
public:
    ReleasingHandler(SocketPool& pool, SimpleAsyncSocket* socket) : pool_(pool), socket_(socket) {}

    // For content events, data points to code bytes; an answer may come in several pieces, which
    // are joined here.
    int upHandler(int32_t event, void* data, int32_t code) override {
        if (event == KYVCODE_M_NETWORK_HTTP_CONTENT)
            body_.append(static_cast<const char*>(data), static_cast<size_t>(code));
        if (event != KYVCODE_M_NETWORK_HTTP_END && event != KYVCODE_M_NETWORK_ERROR)
            return 1;
        // Releases before taking mutex_ and before setting finished_: the pool is called without
        // this lock held, and once waitFinished returns true the socket is already back. It is not
        // touched afterwards, since another user may have it by then.
        const int released = pool_.releaseAsyncSocket(socket_);
        std::lock_guard lock(mutex_);
        lastEvent_ = event;
        lastCode_ = code;
        releaseResult_ = released;
        finished_ = true;
        // Notifying under the lock keeps the woken test thread from destroying the handler while
        // notify_all is still running.
        changed_.notify_all();
        return 1;
    }

    bool waitFinished() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [this] { return finished_; });
    }
    int32_t lastEvent() {
        std::lock_guard lock(mutex_);
        return lastEvent_;
    }
    int32_t lastCode() {
        std::lock_guard lock(mutex_);
        return lastCode_;
    }
    int releaseResult() {
        std::lock_guard lock(mutex_);
        return releaseResult_;
    }
    // Takes no lock, so read it only after waitFinished has returned true; the final event adds
    // nothing to body_ after that.
    const std::string& body() const { return body_; }

private:
    SocketPool& pool_;
    SimpleAsyncSocket* socket_;
    std::string body_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
    int32_t lastEvent_ = 0;
    int32_t lastCode_ = 0;
    int releaseResult_ = 0;
};

} // namespace

TEST(SocketPoolAsync, AcquireAndReleaseRules) {
    ScriptedPeer peer;
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    SocketPool pool(info);
    EXPECT_EQ(pool.acquireAsyncSocket(nullptr), KYVCODE_E_INVALID_PARAMETER);
    EXPECT_EQ(pool.releaseAsyncSocket(nullptr), KYVCODE_E_INVALID_PARAMETER);

    SimpleAsyncSocket* socket = nullptr;
    ASSERT_EQ(pool.acquireAsyncSocket(&socket), KYVCODE_S_OKAY);
    ASSERT_NE(socket, nullptr);
    EXPECT_TRUE(socket->isOpen());
    EXPECT_EQ(pool.releaseAsyncSocket(socket), KYVCODE_S_OKAY);
    // A second release finds the socket no longer lent out and is refused with the same code as a
    // socket from elsewhere.
    EXPECT_EQ(pool.releaseAsyncSocket(socket), KYVCODE_E_INVALID_PARAMETER);
    SimpleAsyncSocket stranger;
    EXPECT_EQ(pool.releaseAsyncSocket(&stranger), KYVCODE_E_INVALID_PARAMETER);
}

TEST(SocketPoolAsync, SecondUserWaitsUntilTheFirstGivesTheSocketBack) {
    ScriptedPeer peer;
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    SocketPool pool(info);
    SimpleAsyncSocket* first = nullptr;
    ASSERT_EQ(pool.acquireAsyncSocket(&first), KYVCODE_S_OKAY);

    std::atomic<bool> released{false};
    std::atomic<bool> acquiredAfterRelease{false};
    SimpleAsyncSocket* second = nullptr;
    std::thread waiter([&] {
        if (pool.acquireAsyncSocket(&second) == KYVCODE_S_OKAY)
            acquiredAfterRelease = released.load();
    });
    // Set before the release, so a waiter that was held back reads true; false would mean that it
    // got the socket while first was still in use.
    released = true;
    EXPECT_EQ(pool.releaseAsyncSocket(first), KYVCODE_S_OKAY);
    waiter.join();
    EXPECT_TRUE(acquiredAfterRelease.load());
    EXPECT_EQ(second, first);
    EXPECT_EQ(pool.releaseAsyncSocket(second), KYVCODE_S_OKAY);
    // No request was exchanged, so the peer may not have accepted the connection yet; counting
    // without this wait could give 0.
    ASSERT_TRUE(peer.waitForConnections(1));
    EXPECT_EQ(peer.connectionCount(), 1);
}

// Each handler gives the socket back while its completion is still running; the next request starts at once
// on the same connection.
TEST(SocketPoolAsync, RequestsHandTheSocketOnFromTheirHandlers) {
    constexpr int kRequests = 40;
    ScriptedPeer::Script script;
    for (int i = 0; i < kRequests; ++i) {
        script.push_back(Step::readRequest());
        script.push_back(Step::send(answer("answer " + std::to_string(i))));
    }
    ScriptedPeer peer({script});
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    SocketPool pool(info);
    for (int i = 0; i < kRequests; ++i) {
        SimpleAsyncSocket* socket = nullptr;
        ASSERT_EQ(pool.acquireAsyncSocket(&socket), KYVCODE_S_OKAY);
        // Each round has its own handler and numbered answer, so a completion delivered to the
        // wrong request would show in the body.
        auto handler = std::make_unique<ReleasingHandler>(pool, socket);
        socket->doHttpRequest(handler.get(), "GET", "/Quor/BU/B/" + std::to_string(i), "");
        ASSERT_TRUE(handler->waitFinished());
        EXPECT_EQ(handler->lastEvent(), KYVCODE_M_NETWORK_HTTP_END);
        EXPECT_EQ(handler->releaseResult(), KYVCODE_S_OKAY);
        EXPECT_EQ(handler->body(), "answer " + std::to_string(i));
    }
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST(SocketPoolAsync, CloseAllEndsAnOutstandingRequestAndTheNextAcquireReconnects) {
    ScriptedPeer peer({{Step::readRequest()}, {Step::readRequest(), Step::send(answer("ok"))}});
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    SocketPool pool(info);
    SimpleAsyncSocket* socket = nullptr;
    ASSERT_EQ(pool.acquireAsyncSocket(&socket), KYVCODE_S_OKAY);
    ReleasingHandler stalled(pool, socket);
    socket->doHttpRequest(&stalled, "GET", "/stalled", "");
    // Makes sure the request is on its way before the close; otherwise there might be nothing
    // outstanding to end.
    ASSERT_TRUE(peer.waitForReceivedSize(0, 1));
    pool.closeAllSockets();
    ASSERT_TRUE(stalled.waitFinished());
    EXPECT_EQ(stalled.lastEvent(), KYVCODE_M_NETWORK_ERROR);
    EXPECT_NE(stalled.lastCode(), 0);
    // Closing the connections does not end the loan, so the release from the handler is still
    // accepted.
    EXPECT_EQ(stalled.releaseResult(), KYVCODE_S_OKAY);

    ASSERT_EQ(pool.acquireAsyncSocket(&socket), KYVCODE_S_OKAY);
    ReleasingHandler next(pool, socket);
    socket->doHttpRequest(&next, "GET", "/next", "");
    ASSERT_TRUE(next.waitFinished());
    EXPECT_EQ(next.lastEvent(), KYVCODE_M_NETWORK_HTTP_END);
    EXPECT_EQ(next.body(), "ok");
    EXPECT_EQ(peer.connectionCount(), 2);
}

TEST(SocketPoolAsync, DestroyingThePoolEndsARequestWhoseHandlerGivesTheSocketBack) {
    // Announces 10 bytes but sends 5, so the request cannot finish by itself.
    ScriptedPeer peer(
        {{Step::readRequest(), Step::send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345")}});
    DeviceInfo info = loopbackInfo(peer.port(), kPoolTimeout);
    auto pool = std::make_unique<SocketPool>(info);
    SimpleAsyncSocket* socket = nullptr;
    ASSERT_EQ(pool->acquireAsyncSocket(&socket), KYVCODE_S_OKAY);
    ReleasingHandler handler(*pool, socket);
    socket->doHttpRequest(&handler, "GET", "/long", "");
    ASSERT_TRUE(peer.waitForReceivedSize(0, 1));
    // The handler calls back through its reference to the pool, so the failure has to reach it
    // before the destructor ends. By then the pool no longer takes the socket back, hence the
    // invalid parameter below.
    pool.reset();
    ASSERT_TRUE(handler.waitFinished());
    EXPECT_EQ(handler.lastEvent(), KYVCODE_M_NETWORK_ERROR);
    EXPECT_EQ(handler.releaseResult(), KYVCODE_E_INVALID_PARAMETER);
}
