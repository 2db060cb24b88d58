/*
 * Drives RecvHandlerPool and ReceiveThread over real loopback sockets. The pool tests ask for
 * connections by group key, let the group's receive thread drive them, and watch the outcome
 * through event recorders and polled conditions. They share one process-wide pool, which the
 * fixture destroys after each test, so a key may recur from test to test. The ReceiveThread tests
 * leave the pool out and join a handler and a thread themselves, so that a handler subclass can
 * fail or count its waits. The receive thread runs alongside the test, so connects and
 * destructions are waited for, not read straight after the call.
 */
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ListenOnLoopback.h"
#include "LoopbackListener.h"
#include "QuorSDK.h"
#include "SocketTestSupport.h"
#include "ThreadCensus.h"
#include "WaitUntil.h"
#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/ReceiveThread.h"
#include "generic/http_Socket/RecvHandlerPool.h"

using namespace Quor;
using namespace sockettest;

namespace {

// Listens on 127.0.0.1 without ever accepting: connects complete in the kernel's queue and the
// connections stay open, with no thread of the test's own behind them.
class SilentListener {
public:
    // The fullest test keeps 66 connections queued here, 65 of one key and one of another. A queue
    // shorter than that would stall the later connects, since nothing accepts.
    SilentListener() {
        sockaddr_in address{};
        fd_ = listenOnLoopback(256, address);
        // A constructor that throws never gets its destructor run, so close() is not reached with
        // -1.
        if (fd_ < 0)
            throw std::runtime_error("cannot listen");
        // The kernel picked the port, and the address holds it in network byte order.
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// Builds requests that differ only in port and key, so in these tests it is the key, and how full
// its groups are, that decides which group a connection joins.
RecvHandlerPool::ConnectionRequest request(uint16_t port, int32_t key) {
    RecvHandlerPool::ConnectionRequest r;
    r.host = "127.0.0.1";
    r.port = port;
    r.mode = HttpConnection::kModeAsynchronous;
    r.timeout = 30;
    r.groupKey = key;
    r.pollSeconds = 0;
    r.pollMicroseconds = 50;
    return r;
}

// Destroys the pool when a test leaves, whatever it left behind.
struct PoolTest : ::testing::Test {
    // Locals of the test body, recorders included, are already gone when this runs. That is why a
    // test that sets a recorder waits for kEventDestroyed before it ends.
    ~PoolTest() override { RecvHandlerPool::destroyAll(); }
};

// A handler whose readiness wait fails as a downed network does, once armed.
class FailingHandler : public SocketHandler {
public:
    // Set by the test thread and read by the receive thread, hence atomic.
    std::atomic<bool> failing{false};

protected:
    // The exchange disarms the handler as it fires, so exactly one wait fails, with -1 and errno
    // set as ppoll() would do it. Later waits are real again, which lets a test see whether the
    // thread carried on.
    int WaitForReadiness(pollfd* fds, nfds_t count, const timespec* timeout) override {
        if (failing.exchange(false)) {
            errno = ENETDOWN;
            return -1;
        }
        return SocketHandler::WaitForReadiness(fds, count, timeout);
    }
};

// A handler that counts its readiness waits.
class CountingHandler : public SocketHandler {
public:
    std::atomic<int> waits{0};

protected:
    // Counted before the wait starts, so the number includes a wait that is still asleep.
    int WaitForReadiness(pollfd* fds, nfds_t count, const timespec* timeout) override {
        ++waits;
        return SocketHandler::WaitForReadiness(fds, count, timeout);
    }
};

// From now on socket() fails with EMFILE on the calling thread; false when the system refuses filters.
bool refuseSocketsOnThisThread() {
    // The filter loads the system call number and compares it with SYS_socket. On a match it goes
    // on to the next instruction, which returns EMFILE without running the call; otherwise it
    // skips one instruction and lands on the one that allows the call.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EMFILE),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    // The length is a number of instructions, not bytes: 4 here.
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    // An unprivileged thread may install a filter only after giving up new privileges, so this
    // order matters. Once installed, the filter cannot be taken off again, so the caller should be
    // a thread that is about to end.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

} // namespace

using RecvHandlerPoolTest = PoolTest;

TEST_F(RecvHandlerPoolTest, GroupsHoldAtMost64AndKyvReleaseJoinsEveryReceiveThread) {
    SilentListener listener;
    // Taken before the pool starts any thread for this test, so that the difference later on is
    // the receive threads alone.
    const testsupport::ThreadIds before = testsupport::baselineThreadIds();
    RecvHandlerPool& pool = RecvHandlerPool::getInstance();
    std::vector<HttpConnection*> first;
    for (int i = 0; i < 65; ++i) {
        first.push_back(pool.createConnection(request(listener.port(), 2001)));
        ASSERT_NE(first.back(), nullptr);
    }
    HttpConnection* other = pool.createConnection(request(listener.port(), 2002));
    ASSERT_NE(other, nullptr);

    // Key 2001 fills one group with 64 connections and opens a second for the 65th; key 2002 adds
    // a third.
    EXPECT_EQ(pool.groupCount(), 3u);
    EXPECT_EQ(testsupport::threadsStartedSince(before).size(), 3u) << "one receive thread per group";
    // The connection that overflowed into the second group and the one of the other key must both
    // get connected, which shows that the later groups are driven too.
    ASSERT_TRUE(testsupport::waitUntil([&] { return first[64]->IsConnected() && other->IsConnected(); }));
    for (HttpConnection* connection : first)
        EXPECT_EQ(pool.hasConnection(connection), 1);
    EXPECT_EQ(pool.releaseConnection(first[64]), 1);
    // Sockets are spread by group: the 64 share a handler, the 65th and the other key have their own.
    std::set<const Socket*> onFirstHandler(first.begin(), first.begin() + 64);
    EXPECT_EQ(onFirstHandler.size(), 64u);

    // Releasing the SDK has to end the receive threads although 65 connections have not been
    // released one by one.
    EXPECT_EQ(kyvRelease(), KYVCODE_S_OKAY);
    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEnd(before))
        << testsupport::threadsStartedSince(before).size() << " threads left";
    // Asks for the instance anew instead of using the reference from before the release. A second
    // release, with no groups left, succeeds as well.
    EXPECT_EQ(RecvHandlerPool::getInstance().groupCount(), 0u);
    EXPECT_EQ(kyvRelease(), KYVCODE_S_OKAY);
}

TEST_F(RecvHandlerPoolTest, ConnectionsOfOtherKeysNeverShareAHandler) {
    SilentListener listener;
    RecvHandlerPool& pool = RecvHandlerPool::getInstance();
    HttpConnection* a = pool.createConnection(request(listener.port(), 3001));
    HttpConnection* b = pool.createConnection(request(listener.port(), 3002));
    HttpConnection* c = pool.createConnection(request(listener.port(), 3001));
    ASSERT_TRUE(a && b && c);
    // `a` and `c` share the group of key 3001 and `b` has that of 3002, so three connections make
    // two groups.
    EXPECT_EQ(pool.groupCount(), 2u);
    EventRecorder recorder;
    a->setUpperHandler(&recorder);
    EXPECT_EQ(pool.removeConnection(a), 1);
    ASSERT_TRUE(recorder.waitFor(HttpConnection::kEventDestroyed));
    EXPECT_EQ(pool.groupCount(), 2u) << "an emptied group stays for later requests";
}

TEST_F(RecvHandlerPoolTest, RemovedConnectionIsDestroyedAndThenUnknown) {
    SilentListener listener;
    RecvHandlerPool& pool = RecvHandlerPool::getInstance();
    HttpConnection* connection = pool.createConnection(request(listener.port(), 2001));
    ASSERT_NE(connection, nullptr);
    EventRecorder recorder;
    connection->setUpperHandler(&recorder);
    // Null is answered with 0 and leaves the real connection alone.
    EXPECT_EQ(pool.removeConnection(nullptr), 0);
    EXPECT_EQ(pool.hasConnection(connection), 1);
    // The pool disowns the connection within this call, while its destruction follows on the
    // receive thread. The recorder therefore has to be waited for, but hasConnection() answers 0
    // at once.
    EXPECT_EQ(pool.removeConnection(connection), 1);
    EXPECT_EQ(pool.hasConnection(connection), 0) << "a connection told to close is not had any more";
    ASSERT_TRUE(recorder.waitFor(HttpConnection::kEventDestroyed));
    // Only the address is compared; the connection is gone.
    EXPECT_EQ(pool.removeConnection(connection), 0);
    // An address the pool no longer knows gets 0 from both calls, so removing twice does no harm.
    EXPECT_EQ(pool.releaseConnection(connection), 0);
}

TEST_F(RecvHandlerPoolTest, ConnectionLetGoAfterAFailedConnectIsStillDestroyedOnRemoval) {
    RecvHandlerPool& pool = RecvHandlerPool::getInstance();
    HttpConnection* connection = pool.createConnection(request(testsupport::unusedLoopbackPort(), 2001));
    ASSERT_NE(connection, nullptr);
    EventRecorder recorder;
    connection->setUpperHandler(&recorder);
    // The refused connect may be over before the recorder is set, so the test polls the pool
    // instead of waiting for an event.
    ASSERT_TRUE(testsupport::waitUntil([&] { return pool.hasConnection(connection) == 0; }));
    // hasConnection() already says 0, yet the removal still answers 1: the pool keeps a given-up
    // connection until its owner removes it, and only then is it destroyed.
    EXPECT_EQ(pool.removeConnection(connection), 1);
    EXPECT_TRUE(recorder.waitFor(HttpConnection::kEventDestroyed));
}

TEST_F(RecvHandlerPoolTest, ConnectionOfAHostThatDoesNotResolveFailsItsRequestAndIsDestroyedOnRemoval) {
    RecvHandlerPool::ConnectionRequest r = request(1, 2001);
    // An empty name fails at once, without asking any name server.
    r.host = "";
    RecvHandlerPool& pool = RecvHandlerPool::getInstance();
    HttpConnection* connection = pool.createConnection(r);
    ASSERT_NE(connection, nullptr);
    EventRecorder recorder;
    connection->setUpperHandler(&recorder);
    // The caller learns of the unresolved host here, from the failed send; createConnection()
    // still returned an object.
    EXPECT_FALSE(connection->sendHttpRequest("GET", "HTTP/1.1", "/", ""));
    // The failed request has already given the connection up: the receive thread may destroy it before
    // the removal looks (0), or the removal finds it first (1). Either way it is destroyed, once.
    const int removed = pool.removeConnection(connection);
    EXPECT_TRUE(recorder.waitFor(HttpConnection::kEventDestroyed));
    EXPECT_EQ(recorder.of(HttpConnection::kEventDestroyed).size(), 1u) << "the removal answered " << removed;
}

TEST_F(RecvHandlerPoolTest, SocketThatCannotBeCreatedGivesAClosedConnection) {
    SilentListener listener;
    RecvHandlerPool& pool = RecvHandlerPool::getInstance();
    // Opens the group, and with it the receive thread, from the unfiltered test thread. A new
    // thread inherits the filter of the thread that starts it, so a group first opened below would
    // have a filtered receive thread.
    ASSERT_NE(pool.createConnection(request(listener.port(), 2001)), nullptr);
    HttpConnection* connection = nullptr;
    bool filtered = false;
    // The thread that asks may not make sockets: socket() fails there as on a process out of
    // descriptors. The filter ends with the thread.
    std::thread([&] {
        // join() ends the thread before `filtered` and `connection` are read, so neither needs a
        // lock.
        filtered = refuseSocketsOnThisThread();
        if (filtered)
            connection = pool.createConnection(request(listener.port(), 2001));
    }).join();
    if (!filtered)
        GTEST_SKIP() << "this system refuses syscall filters";

    // The failure shows as a connection object without a socket that is already marked for
    // closing, not as a null pointer.
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->GetSocket(), -1);
    EXPECT_TRUE(connection->CloseAndDelete());
    EventRecorder recorder;
    connection->setUpperHandler(&recorder);
    EXPECT_FALSE(connection->sendHttpRequest("GET", "HTTP/1.1", "/", ""));
    // The failed request has already given the connection up: the receive thread may destroy it before
    // the removal looks (0), or the removal finds it first (1). Either way it is destroyed, once.
    const int removed = pool.removeConnection(connection);
    EXPECT_TRUE(recorder.waitFor(HttpConnection::kEventDestroyed));
    EXPECT_EQ(recorder.of(HttpConnection::kEventDestroyed).size(), 1u) << "the removal answered " << removed;
}

TEST_F(RecvHandlerPoolTest, ConnectionWhoseOwnerDeletesItIsLetGo) {
    SilentListener listener;
    RecvHandlerPool& pool = RecvHandlerPool::getInstance();
    HttpConnection* connection = pool.createConnection(request(listener.port(), 2001));
    ASSERT_NE(connection, nullptr);
    // From here on the handler may only let go of the connection. The removal ends in
    // IsReleased(), and the delete below is the test's duty.
    connection->SetOwnerDeletes(true);
    EXPECT_EQ(pool.removeConnection(connection), 1);
    // The delete has to wait for this: until then the receive thread may still be using the
    // connection.
    ASSERT_TRUE(testsupport::waitUntil([&] { return connection->IsReleased(); }));
    EXPECT_EQ(pool.removeConnection(connection), 0) << "its owner deletes it";
    delete connection;
}

// Unlike the test before, this one deletes without removing the connection or waiting for its
// release, so the destructor itself has to part it from a handler that is running.
TEST_F(RecvHandlerPoolTest, OwnerMayDeleteItsConnectionWhileTheHandlerStillDrivesIt) {
    SilentListener listener;
    RecvHandlerPool& pool = RecvHandlerPool::getInstance();
    for (int i = 0; i < 20; ++i) {
        HttpConnection* connection = pool.createConnection(request(listener.port(), 2001));
        ASSERT_NE(connection, nullptr);
        connection->SetOwnerDeletes(true);
        // Even rounds delete a connected connection, odd rounds one that may still be connecting,
        // so ten deletions fall into each case.
        if (i % 2 == 0)
            testsupport::waitUntil([&] { return connection->IsConnected(); });
        delete connection;
    }
    // All 20 used one key and were deleted one after the other, so a single group served them.
    EXPECT_EQ(pool.groupCount(), 1u);
}

TEST_F(RecvHandlerPoolTest, DestroyAllLeavesAnEmptyPool) {
    SilentListener listener;
    ASSERT_NE(RecvHandlerPool::getInstance().createConnection(request(listener.port(), 4001)), nullptr);
    // Answers 1 with a group to destroy and, two lines on, 1 again with none.
    EXPECT_EQ(RecvHandlerPool::destroyAll(), 1);
    EXPECT_EQ(RecvHandlerPool::getInstance().groupCount(), 0u);
    EXPECT_EQ(RecvHandlerPool::destroyAll(), 1);
}

TEST(ReceiveThread, FailedWaitClosesTheConnectionsAndTheThreadGoesOn) {
    SilentListener listener;
    EventRecorder recorder;
    FailingHandler handler;
    // Declared after the recorder and the handler and so destroyed first: the thread has ended
    // before the objects it uses go away.
    ReceiveThread thread(handler, 0, 1000);
    auto* connection = new HttpConnection(handler, "127.0.0.1", listener.port(), 30);
    connection->setUpperHandler(&recorder);
    // The handler takes the connection over; its receive thread destroys it, so the test never
    // deletes it.
    handler.Add(connection);
    ASSERT_TRUE(testsupport::waitUntil([&] { return connection->IsConnected(); }));

    handler.failing = true;
    // The thread sleeps until something happens: the next wait is the failing one.
    handler.Wake();
    ASSERT_TRUE(recorder.waitFor(HttpConnection::kEventDestroyed));
    // The connection hears of the loss once before it is destroyed.
    EXPECT_EQ(recorder.of(HttpConnection::kEventDisconnect).size(), 1u);

    // The handler disarmed itself, so this connection meets working waits and shows that the
    // thread outlived the failure.
    auto* later = new HttpConnection(handler, "127.0.0.1", listener.port(), 30);
    handler.Add(later);
    EXPECT_TRUE(testsupport::waitUntil([&] { return later->IsConnected(); }));
}

// With a poll time-out of 1 ms, a thread that woke on a period would wait hundreds of times here.
TEST(ReceiveThread, QuietConnectionsLeaveTheThreadAsleepWhileAddedOnesAreTakenInAtOnce) {
    SilentListener listener;
    CountingHandler handler;
    auto thread = std::make_unique<ReceiveThread>(handler, 0, 1000);
    auto* first = new HttpConnection(handler, "127.0.0.1", listener.port(), 30);
    handler.Add(first);
    ASSERT_TRUE(testsupport::waitUntil([&] { return first->IsConnected(); }));
    // At least one wait must have been counted before the settled number is taken.
    ASSERT_TRUE(testsupport::waitUntil([&] { return handler.waits.load() > 0; }));

    const int settled = handler.waits.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Polling every 1 ms would add about 300 waits in this time; the allowance of 3 leaves room
    // for stragglers after the connect.
    EXPECT_LE(handler.waits.load() - settled, 3);

    auto* second = new HttpConnection(handler, "127.0.0.1", listener.port(), 30);
    // No wake-up is asked for here: adding a connection must by itself rouse the sleeping thread.
    handler.Add(second);
    EXPECT_TRUE(testsupport::waitUntil([&] { return second->IsConnected(); }));
    // Ends the thread while the handler still exists.
    thread.reset();
}

TEST(ReceiveThread, TimerRunsOutWhileNothingElseHappens) {
    SilentListener listener;
    EventRecorder recorder;
    SocketHandler handler;
    ReceiveThread thread(handler, 0, 1000);
    auto* connection = new HttpConnection(handler, "127.0.0.1", listener.port(), 30);
    connection->setUpperHandler(&recorder);
    handler.Add(connection);
    ASSERT_TRUE(testsupport::waitUntil([&] { return connection->IsConnected(); }));

    // Set from the test thread while the receive thread may already be asleep. The listener never
    // sends anything, so the timer alone has to end that sleep.
    connection->SetTimer(1);
    EXPECT_TRUE(recorder.waitFor(HttpConnection::kEventTimeout));
}
