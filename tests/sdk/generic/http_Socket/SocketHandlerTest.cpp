/*
 * Drives a SocketHandler pass by pass against a loopback peer and checks which sockets it holds,
 * which wait, and when they leave. Sockets are opened first, then added, and they take a slot or
 * leave in a later Poll. A subclass counts removal callbacks, so the tests can tell a single
 * removal from a repeated one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ScriptedPeer.h"
#include "SocketTestSupport.h"
#include "generic/http_Socket/Ipv4Address.h"
#include "generic/http_Socket/TcpSocket.h"

using namespace Quor;
using namespace sockettest;
using testsupport::ScriptedPeer;

namespace {

class CountingSocket : public TcpSocket {
public:
    using TcpSocket::TcpSocket;
    ~CountingSocket() override { DetachFromHandler(); }
    void OnRemoved() override { ++removed; }
    int removed = 0;
};

} // namespace

TEST(SocketHandler, SixtyFifthSocketWaitsForAFreeSlot) {
    ScriptedPeer peer;
    CapturingLog log;
    SocketHandler handler(&log);
    std::vector<CountingSocket*> sockets;
    for (int i = 0; i < 65; ++i) {
        auto* socket = new CountingSocket(handler);
        ASSERT_TRUE(socket->Open(Ipv4Address("127.0.0.1", peer.port())));
        handler.Add(socket);
        sockets.push_back(socket);
    }
    handler.Poll(0, 0);
    // One pass takes in 64 sockets in the order they were added; the last one stays pending yet
    // still counts, hence 65.
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(handler.HoldsSocket(sockets[i])) << i;
    EXPECT_FALSE(handler.HoldsSocket(sockets[64]));
    EXPECT_TRUE(handler.IsPending(sockets[64]));
    EXPECT_TRUE(log.contains("socket limit reached"));
    EXPECT_EQ(handler.Count(), 65u);

    ASSERT_TRUE(pollUntil(handler, [&] { return sockets[0]->IsConnected(); }));
    // Closing one socket frees its slot for the pending one, so the count falls from 65 to 64.
    sockets[0]->SetCloseAndDelete();
    ASSERT_TRUE(pollUntil(handler, [&] { return handler.HoldsSocket(sockets[64]); }));
    EXPECT_FALSE(handler.HoldsSocket(sockets[0]));
    EXPECT_EQ(sockets[0]->removed, 1);
    EXPECT_EQ(sockets[0]->GetSocket(), -1);
    EXPECT_EQ(handler.Count(), 64u);
}

TEST(SocketHandler, SocketAddedWithCloseRequestIsClosedAndRemovedInOnePass) {
    ScriptedPeer peer;
    SocketHandler handler;
    auto* socket = new CountingSocket(handler);
    ASSERT_TRUE(socket->Open(Ipv4Address("127.0.0.1", peer.port())));
    // The close request precedes the first pass, so that single pass must admit, close and remove
    // the socket.
    socket->SetCloseAndDelete();
    handler.Add(socket);

    handler.Poll(0, 0);

    EXPECT_FALSE(handler.HoldsSocket(socket));
    EXPECT_FALSE(handler.IsPending(socket));
    EXPECT_EQ(handler.Count(), 0u);
    EXPECT_EQ(socket->GetSocket(), -1);
    EXPECT_EQ(socket->removed, 1);
}
