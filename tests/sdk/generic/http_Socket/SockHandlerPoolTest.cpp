/*
 * Drives SockHandlerPool against loopback peers. A test opens a connection under a key and hands
 * over a handler; the thread of the connection's group calls that handler, which records the event
 * and may write the next request into the buffer it is given. The test thread meanwhile waits on
 * the handler's condition variable or on what the peer has received. The fixture owns the
 * handlers, because groups may call them until the pool is released in TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DeviceInfo.h"
#include "KyvCode.h"
#include "LoopbackListener.h"
#include "QuorSDK.h"
#include "ScriptedPeer.h"
#include "ThreadCensus.h"
#include "WaitUntil.h"
#include "generic/http_Socket/SockHandlerPool.h"

using Quor::DeviceInfo;
using Quor::HttpTool;
using Quor::SockHandlerPool;
using testsupport::ScriptedPeer;

namespace {

using namespace std::chrono_literals;

const std::string kFirstRequest = "GET /first HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
const std::string kSecondRequest = "GET /second HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
// The length matches the body `ok`, so the response ends there and the connection can carry
// another request.
const std::string kShortAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// No terminating null is written, so the length is what marks the end of the request.
void writeRequest(const std::string& request, char* buffer, int* length) {
    std::memcpy(buffer, request.data(), request.size());
    *length = static_cast<int>(request.size());
}

// Writes the first request on every connect and, once, a second one at the end of a response; records
// the events and the threads they arrive on.
class GroupHandler : public HttpTool::Handler {
public:
    // An empty string means that nothing is written at that point, which leaves the connection
    // open and idle.
    explicit GroupHandler(std::string firstRequest = kFirstRequest, std::string secondRequest = std::string())
        : firstRequest_(std::move(firstRequest)), secondRequest_(std::move(secondRequest)) {}

    // Runs on the group's thread, with the mutex held throughout, so a test never sees an event
    // without its thread. Marking the thread lets the release test count the group threads still
    // running.
    int onHttpEvent(int event, const char*, int, char* buffer, int* length, int64_t*) override {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        threads_.insert(std::this_thread::get_id());
        testsupport::markCurrentThread();
        if (event == KYVCODE_M_NETWORK_FIRST_WRITE_READY && !firstRequest_.empty())
            writeRequest(firstRequest_, buffer, length);
        if (event == KYVCODE_M_NETWORK_HTTP_END && !secondRequest_.empty()) {
            writeRequest(secondRequest_, buffer, length);
            // Cleared after one use; otherwise each answer to the second request would send it
            // again, without end.
            secondRequest_.clear();
        }
        changed_.notify_all();
        return 0;
    }

    bool waitForEvents(int event, int count) {
        std::unique_lock lock(mutex_);
        // Counts from the handler's start, so events that came before the call are included and
        // none is missed. Gives false after 30 seconds.
        return changed_.wait_for(lock, 30s, [&] { return countLocked(event) >= count; });
    }
    int count(int event) {
        std::lock_guard lock(mutex_);
        return countLocked(event);
    }
    int eventCount() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(events_.size());
    }
    std::set<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    // The caller must hold `mutex_`.
    int countLocked(int event) const {
        return static_cast<int>(std::count(events_.begin(), events_.end(), event));
    }

    const std::string firstRequest_;
    std::string secondRequest_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> events_;
    std::set<std::thread::id> threads_;
};

class SockHandlerPoolTest : public ::testing::Test {
protected:
    // Runs when the test body's locals, such as the peer, are gone but the fixture's members still
    // exist.
    void TearDown() override { SockHandlerPool::release(); }

    DeviceInfo recordFor(uint16_t port) const {
        DeviceInfo record;
        record.ip = "127.0.0.1";
        record.port = port;
        record.timeout = 5;
        return record;
    }

    SockHandlerPool& pool() { return SockHandlerPool::getInstance(); }

    // Handlers outlive the pool's groups, which TearDown releases.
    GroupHandler& newHandler(std::string firstRequest = kFirstRequest,
                             std::string secondRequest = std::string()) {
        // Each handler has its own allocation, so references handed out earlier stay valid when
        // the vector grows.
        handlers_.push_back(
            std::make_unique<GroupHandler>(std::move(firstRequest), std::move(secondRequest)));
        return *handlers_.back();
    }

    // Tests pass its address to openConnection(); as a member it outlasts the groups, which
    // TearDown releases.
    const int oneSecond_ = 1;
    std::vector<std::unique_ptr<GroupHandler>> handlers_;
};

} // namespace

TEST_F(SockHandlerPoolTest, SixtyFifthConnectionOfAKeyOpensASecondGroupWithItsOwnThread) {
    testsupport::LoopbackListener listener;
    const DeviceInfo record = recordFor(listener.port());
    std::vector<GroupHandler*> handlers;
    for (int index = 0; index < 65; ++index) {
        // The explicit empty string turns off the default first request, so all 65 connections
        // stay quiet.
        handlers.push_back(&newHandler(std::string()));
        ASSERT_NE(nullptr, pool().openConnection(7001, record, &oneSecond_, handlers.back())) << index;
    }
    EXPECT_EQ(2, pool().groupCount(7001));
    std::set<std::thread::id> firstGroup;
    for (int index = 0; index < 65; ++index) {
        // A handler knows no thread before its first event, so this wait comes before threads() is
        // read. The size check below then allows begin() to be dereferenced.
        ASSERT_TRUE(handlers[index]->waitForEvents(KYVCODE_M_NETWORK_FIRST_WRITE_READY, 1)) << index;
        ASSERT_EQ(1u, handlers[index]->threads().size());
        if (index < 64)
            firstGroup.insert(*handlers[index]->threads().begin());
    }
    // The first 64 handlers were all called on one thread, and the 65th on another.
    EXPECT_EQ(1u, firstGroup.size());
    EXPECT_FALSE(firstGroup.contains(*handlers[64]->threads().begin()));

    // Another key never shares a group.
    ASSERT_NE(nullptr, pool().openConnection(7002, record, &oneSecond_, &newHandler(std::string())));
    EXPECT_EQ(1, pool().groupCount(7002));
    EXPECT_EQ(2, pool().groupCount(7001));
}

TEST_F(SockHandlerPoolTest, ConnectionsThatNoGroupOwnsAreRefused) {
    testsupport::LoopbackListener listener;
    // Connected by itself, outside the pool. The refusals must leave it as it was: not flagged for
    // closing and still with its socket.
    HttpTool stray(recordFor(listener.port()));
    ASSERT_EQ(KYVCODE_S_OKAY, stray.connect());
    EXPECT_EQ(KYVCODE_E_FAILURE, pool().closeConnection(&stray, 0));
    EXPECT_EQ(KYVCODE_E_FAILURE, pool().closeConnection(&stray, 1));
    EXPECT_EQ(KYVCODE_E_FAILURE, pool().closeConnection(nullptr, 1));
    EXPECT_EQ(KYVCODE_E_FAILURE, pool().sendRequest(&stray, "GET", "/x", ""));
    EXPECT_EQ(nullptr, pool().findHandler(&stray));
    EXPECT_FALSE(stray.closeFlag());
    EXPECT_NE(-1, stray.socket());
}

TEST_F(SockHandlerPoolTest, ConnectFailureGivesNoConnection) {
    // The connect is settled within the call, so a refused port shows at once as a null result.
    EXPECT_EQ(nullptr, pool().openConnection(7003, recordFor(testsupport::unusedLoopbackPort()), &oneSecond_,
                                             nullptr));
    // The group made for it stays, empty.
    EXPECT_EQ(1, pool().groupCount(7003));
}

TEST_F(SockHandlerPoolTest, ClosingWithWaitReturnsOnceTheConnectionIsGone) {
    ScriptedPeer peer;
    GroupHandler& handler = newHandler();
    HttpTool* connection = pool().openConnection(7004, recordFor(peer.port()), &oneSecond_, &handler);
    ASSERT_NE(nullptr, connection);
    // With the wait asked for, the connection is gone when the call returns. The pointer then
    // serves findHandler() just as a value to look up.
    EXPECT_EQ(KYVCODE_S_OKAY, pool().closeConnection(connection, 1));
    EXPECT_EQ(nullptr, pool().findHandler(connection));
    // Taken right after the close and compared once the peer has seen it: no event may reach the
    // handler after a waiting close.
    const int eventsAtClose = handler.eventCount();
    EXPECT_TRUE(peer.waitForClientClose(0));
    EXPECT_EQ(eventsAtClose, handler.eventCount());
}

TEST_F(SockHandlerPoolTest, ResponseEndingWithANewRequestSendsItNext) {
    using Step = ScriptedPeer::Step;
    ScriptedPeer peer(
        {{Step::readRequest(), Step::send(kShortAnswer), Step::readRequest(), Step::send(kShortAnswer)}});
    GroupHandler& handler = newHandler(kFirstRequest, kSecondRequest);
    ASSERT_NE(nullptr, pool().openConnection(7005, recordFor(peer.port()), &oneSecond_, &handler));
    // The first end makes the handler write the second request. The second end finds that request
    // cleared, so the exchange stops after two responses.
    ASSERT_TRUE(handler.waitForEvents(KYVCODE_M_NETWORK_HTTP_END, 2));
    // The exact match shows that each request went out once, in order and with nothing between
    // them.
    EXPECT_EQ(kFirstRequest + kSecondRequest, peer.received(0));
    EXPECT_EQ(2, handler.count(KYVCODE_M_NETWORK_HTTP_CONTENT));
}

TEST_F(SockHandlerPoolTest, RequestsQueuedFromOutsideGoOutOnTheGroupsThread) {
    using Step = ScriptedPeer::Step;
    ScriptedPeer peer({{Step::readRequest(), Step::send(kShortAnswer), Step::readRequest()}});
    GroupHandler& handler = newHandler();
    HttpTool* connection = pool().openConnection(7006, recordFor(peer.port()), &oneSecond_, &handler);
    ASSERT_NE(nullptr, connection);
    ASSERT_TRUE(handler.waitForEvents(KYVCODE_M_NETWORK_HTTP_END, 1));
    // Called from the test thread once the first response is over, so the connection is idle when
    // the request is queued.
    EXPECT_EQ(KYVCODE_S_OKAY, pool().sendRequest(connection, "GET", "/queued", ""));
    ASSERT_TRUE(peer.waitForReceivedSize(0, kFirstRequest.size() + 1));
    // The first request has a blank line of its own, so the search for the end of the queued one
    // starts behind it. Bytes may arrive in pieces, hence the repeated look.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return peer.received(0).find("\r\n\r\n", kFirstRequest.size()) != std::string::npos; }));
    // The queued request begins exactly where the first one ended.
    EXPECT_EQ(kFirstRequest.size(), peer.received(0).find("GET /queued HTTP/1.1\r\n"));
}

TEST_F(SockHandlerPoolTest, LostConnectionStaysWithoutSocketAndIsConnectedAgainLater) {
    using Step = ScriptedPeer::Step;
    // The first connection is closed after its request and gets no answer; the second is there for
    // the reconnect.
    ScriptedPeer peer({{Step::readRequest(), Step::close()}, {Step::readRequest()}});
    GroupHandler& handler = newHandler();
    HttpTool* connection = pool().openConnection(7007, recordFor(peer.port()), &oneSecond_, &handler);
    ASSERT_NE(nullptr, connection);
    ASSERT_TRUE(testsupport::waitUntil([&] { return connection->socket() == -1; }));
    // Without a socket the request is refused, not kept for later, but the group still owns the
    // connection.
    EXPECT_EQ(KYVCODE_E_NETWORK_DISCONNECT, pool().sendRequest(connection, "GET", "/x", ""));
    EXPECT_NE(nullptr, pool().findHandler(connection));

    // The group connects it again and the handler sends its first request on the new connection.
    ASSERT_TRUE(handler.waitForEvents(KYVCODE_M_NETWORK_FIRST_WRITE_READY, 2));
    ASSERT_TRUE(peer.waitForReceivedSize(1, kFirstRequest.size()));
    EXPECT_EQ(kFirstRequest, peer.received(1));
}

TEST_F(SockHandlerPoolTest, ReleaseReturnsOnlyWhenEveryGroupsThreadHasEndedAndItsConnectionsAreClosed) {
    ScriptedPeer peer;
    const int runningBefore = testsupport::markedThreadsRunning();
    for (int32_t key : {7008, 7008, 7009})
        ASSERT_NE(nullptr, pool().openConnection(key, recordFor(peer.port()), &oneSecond_, &newHandler()));
    // A thread is marked in its first event, so the count below is complete only after each
    // handler has had one.
    for (auto& handler : handlers_)
        ASSERT_TRUE(handler->waitForEvents(KYVCODE_M_NETWORK_FIRST_WRITE_READY, 1));
    // The two connections of key 7008 share a thread and key 7009 has its own: three connections,
    // two threads.
    ASSERT_EQ(runningBefore + 2, testsupport::markedThreadsRunning()) << "one thread per group";

    EXPECT_EQ(KYVCODE_S_OKAY, kyvRelease());
    // Looked at right away: after the release nothing of the groups may still run.
    EXPECT_EQ(runningBefore, testsupport::markedThreadsRunning())
        << "kyvRelease returned while connection group threads still ran";
    EXPECT_EQ(0, pool().groupCount(7008));
    EXPECT_EQ(0, pool().groupCount(7009));
    // The peer must see all three connections close, in whichever group they were.
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(peer.waitForClientClose(index)) << index;
}
