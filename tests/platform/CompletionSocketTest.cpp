/*
 * Drives CompletionSocket against a hand-operated loopback peer and checks what each asynchronous
 * receive or send reports. A start call returns an errno-style code at once, and the tests expect
 * a completion only for a start that returned 0. The completion arrives on another thread, so it
 * is recorded in a locked list on which the tests wait with a time limit. The last two tests cover
 * lifetime: the destructor waits for a completion, and a pool shutdown cancels a receive but
 * leaves the socket object usable.
 */
#include "CompletionSocket.h"
#include "CompletionPool.h"
#include "LoopbackListener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::CompletionPool;
using platform::CompletionSocket;

namespace {

// Address and port are stored in network byte order. Port 0 asks the system to pick a free port
// when the address is bound.
sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A listening socket on 127.0.0.1 whose accepted connections the test drives by hand.
class Peer {
public:
    // Binds to port 0 and reads the chosen port back with getsockname, so parallel test runs don't
    // compete for a fixed port. Since the socket already listens, the kernel can finish a client's
    // connect before accept() is called, which lets one thread do both in turn.
    Peer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        address_ = address;
    }
    ~Peer() {
        if (connection_ >= 0)
            ::close(connection_);
        ::close(listener_);
    }
    const sockaddr_in& address() const { return address_; }
    bool accept() {
        // Bounds the wait to ten seconds, so a connection that never comes gives false and not a
        // hanging test.
        pollfd watched{listener_, POLLIN, 0};
        if (::poll(&watched, 1, 10000) != 1)
            return false;
        connection_ = ::accept(listener_, nullptr, nullptr);
        return connection_ >= 0;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; SIGPIPE would
    // otherwise end the whole test program.
    void send(const std::string& text) { ::send(connection_, text.data(), text.size(), MSG_NOSIGNAL); }
    void hangUp() {
        ::close(connection_);
        // Keeps the destructor from closing the same descriptor number a second time.
        connection_ = -1;
    }
    // Loops because one recv may return only part of a large send. On a timeout, an error or a
    // close it returns what has arrived so far, so the caller has to compare the result.
    std::string receiveAll(std::size_t expected) {
        std::string received;
        char chunk[65536];
        while (received.size() < expected) {
            pollfd watched{connection_, POLLIN, 0};
            if (::poll(&watched, 1, 10000) != 1)
                break;
            const ssize_t got = ::recv(connection_, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            received.append(chunk, static_cast<std::size_t>(got));
        }
        return received;
    }

private:
    int listener_ = -1;
    int connection_ = -1;
    sockaddr_in address_{};
};

struct Completion {
    int error;
    std::size_t bytes;
    void* operation;
    bool onCompletionThread;
};

// Records every completion; the tests wait for a number of them.
class Completions {
public:
    // The routine captures this, so the Completions object must outlive each socket that holds it.
    // The thread check runs inside the routine because it describes the thread that calls it.
    CompletionSocket::Routine routine() {
        return [this](int error, std::size_t bytes, void* operation) {
            std::lock_guard lock(mutex_);
            list_.push_back({error, bytes, operation, CompletionPool::isCompletionThread()});
            changed_.notify_all();
        };
    }
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        // The condition is tested under the lock before waiting, so completions that were recorded
        // earlier count and are not missed.
        return changed_.wait_for(lock, 10s, [&] { return list_.size() >= count; });
    }
    // Returns a copy, because another thread may append to the list and move its elements once the
    // lock is released.
    Completion at(std::size_t index) {
        std::lock_guard lock(mutex_);
        return list_.at(index);
    }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return list_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Completion> list_;
};

class CompletionSocketTest : public ::testing::Test {
protected:
    void connect() {
        ASSERT_EQ(socket.open(), 0);
        ASSERT_EQ(socket.connect(peer.address(), 10s), 0);
        ASSERT_TRUE(peer.accept());
    }

    Peer peer;
    Completions completions;
    char buffer[64] = {};
    int operation = 0;
    // Declared last and therefore destroyed first, while the completion list, the buffer and the
    // operation that a late completion may use still exist.
    CompletionSocket socket{completions.routine()};
};

} // namespace

TEST_F(CompletionSocketTest, ReceivesDataThenReportsTheOrderlyClose) {
    connect();
    ASSERT_EQ(socket.startReceive(buffer, sizeof buffer, &operation), 0);
    peer.send("hello");
    ASSERT_TRUE(completions.waitFor(1));
    const Completion data = completions.at(0);
    EXPECT_EQ(data.error, 0);
    EXPECT_EQ(data.bytes, 5u);
    EXPECT_EQ(data.operation, &operation);
    EXPECT_TRUE(data.onCompletionThread);
    EXPECT_EQ(std::string(buffer, 5), "hello");

    ASSERT_EQ(socket.startReceive(buffer, sizeof buffer, &operation), 0);
    // An orderly close is reported as success with 0 bytes, and the byte count alone tells it from
    // received data.
    peer.hangUp();
    ASSERT_TRUE(completions.waitFor(2));
    EXPECT_EQ(completions.at(1).error, 0);
    EXPECT_EQ(completions.at(1).bytes, 0u);
}

TEST_F(CompletionSocketTest, CloseCompletesTheOutstandingReceiveWithAnError) {
    connect();
    ASSERT_EQ(socket.startReceive(buffer, sizeof buffer, &operation), 0);
    socket.close();
    EXPECT_FALSE(socket.isOpen());
    ASSERT_TRUE(completions.waitFor(1));
    EXPECT_EQ(completions.at(0).error, ECANCELED);
    EXPECT_EQ(completions.at(0).bytes, 0u);
}

TEST_F(CompletionSocketTest, RefusesASecondReceiveAClosedSocketAndAnEmptyBuffer) {
    // Nothing has opened the socket yet, so the start is refused with EBADF.
    EXPECT_EQ(socket.startReceive(buffer, sizeof buffer, &operation), EBADF);
    connect();
    // The refused empty buffer must not count as the outstanding receive, or the valid start on
    // the next line would get EBUSY.
    EXPECT_EQ(socket.startReceive(buffer, 0, &operation), EINVAL);
    ASSERT_EQ(socket.startReceive(buffer, sizeof buffer, &operation), 0);
    EXPECT_EQ(socket.startReceive(buffer, sizeof buffer, &operation), EBUSY);
    EXPECT_EQ(socket.open(), EISCONN);
    socket.close();
    ASSERT_TRUE(completions.waitFor(1));
    // The three refused receives must add nothing; the one completion belongs to the receive that
    // close() cancelled.
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(CompletionSocketTest, SendsEveryByteOfTheGatheredBuffers) {
    connect();
    const std::string head = "HEAD\r\n\r\n";
    // 4 << 20 is 4194304 bytes. The peer reads nothing before receiveAll, so this send is expected
    // to be still unfinished when the second start is tried.
    std::string body(4 << 20, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 26);
    // The empty buffer in the middle must be skipped without ending the send, giving 8 + 4194304 =
    // 4194312 bytes in total.
    const CompletionSocket::Buffer buffers[] = {
        {head.data(), head.size()}, {nullptr, 0}, {body.data(), body.size()}};
    ASSERT_EQ(socket.startSend(buffers, &operation), 0);
    EXPECT_EQ(socket.startSend(buffers, &operation), EBUSY);
    const std::string received = peer.receiveAll(head.size() + body.size());
    ASSERT_TRUE(completions.waitFor(1));
    EXPECT_EQ(completions.at(0).error, 0);
    EXPECT_EQ(completions.at(0).bytes, head.size() + body.size());
    EXPECT_TRUE(received == head + body);
}

TEST_F(CompletionSocketTest, ConnectToAClosedPortFailsAndTheSocketCanTryAgain) {
    ASSERT_EQ(socket.open(), 0);
    EXPECT_EQ(socket.connect(loopback(testsupport::unusedLoopbackPort()), 10s), ECONNREFUSED);
    // The test closes and reopens the socket after the refused connect before it tries the next
    // address.
    socket.close();
    ASSERT_EQ(socket.open(), 0);
    EXPECT_EQ(socket.connect(peer.address(), 10s), 0);
}

TEST(CompletionSocket, DestructorReturnsOnlyAfterTheOutstandingCompletionRan) {
    Peer peer;
    std::atomic<bool> completionEnded{false};
    char buffer[16];
    {
        CompletionSocket socket([&](int, std::size_t, void*) {
            // The delay makes a destructor that didn't wait visible: the check after the block
            // would then still find the flag false.
            std::this_thread::sleep_for(100ms);
            completionEnded = true;
        });
        ASSERT_EQ(socket.open(), 0);
        ASSERT_EQ(socket.connect(peer.address(), 10s), 0);
        ASSERT_TRUE(peer.accept());
        ASSERT_EQ(socket.startReceive(buffer, sizeof buffer, nullptr), 0);
    }
    EXPECT_TRUE(completionEnded.load());
}

TEST(CompletionSocket, ShutdownClosesOpenSocketsAndTheLayerRestartsOnUse) {
    Peer peer;
    Completions completions;
    CompletionSocket socket(completions.routine());
    char buffer[16];
    ASSERT_EQ(socket.open(), 0);
    ASSERT_EQ(socket.connect(peer.address(), 10s), 0);
    ASSERT_TRUE(peer.accept());
    ASSERT_EQ(socket.startReceive(buffer, sizeof buffer, nullptr), 0);

    EXPECT_EQ(CompletionPool::shutdown(), 0);
    EXPECT_EQ(CompletionPool::threadCount(), 0u);
    // There is deliberately no wait before this check: the cancelled receive must have completed
    // by the time shutdown() returns.
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions.at(0).error, ECANCELED);
    EXPECT_FALSE(socket.isOpen());

    ASSERT_EQ(socket.open(), 0);
    ASSERT_EQ(socket.connect(peer.address(), 10s), 0);
    ASSERT_TRUE(peer.accept());
    ASSERT_EQ(socket.startReceive(buffer, sizeof buffer, nullptr), 0);
    peer.send("x");
    // Counts to 2 because the cancelled receive already holds index 0, so the new one lands at
    // index 1.
    ASSERT_TRUE(completions.waitFor(2));
    EXPECT_EQ(completions.at(1).bytes, 1u);
}
