// The reachability test of a recorder: the TCP stand-in against a listening and a closed loopback port, and
// the ICMP echo where the system allows unprivileged ICMP sockets.
#include <gtest/gtest.h>

#include "IcmpEcho.h"
#include "LoopbackListener.h"

namespace {

using testsupport::LoopbackListener;

constexpr auto kTimeout = std::chrono::milliseconds(1000);

TEST(IcmpEcho, TheTcpStandInReachesOnlyAListeningPort) {
    LoopbackListener listener;

    EXPECT_TRUE(IcmpEcho::connects("127.0.0.1", listener.port(), kTimeout));
    EXPECT_FALSE(IcmpEcho::connects("127.0.0.1", testsupport::unusedLoopbackPort(), kTimeout));
    EXPECT_FALSE(IcmpEcho::connects("not an address", listener.port(), kTimeout));
    EXPECT_FALSE(IcmpEcho::connects("::1", listener.port(), kTimeout));
}

TEST(IcmpEcho, ALoopbackHostAnswersWhicheverWayTheSystemAllows) {
    LoopbackListener listener;

    EXPECT_TRUE(IcmpEcho::reaches("127.0.0.1", listener.port(), kTimeout));
    EXPECT_FALSE(IcmpEcho::reaches("", listener.port(), kTimeout));
    const IcmpEcho::Outcome echo = IcmpEcho::echo("127.0.0.1", kTimeout);
    if (echo == IcmpEcho::Outcome::Forbidden) {
        GTEST_SKIP() << "unprivileged ICMP sockets are not allowed here (net.ipv4.ping_group_range)";
    }
    EXPECT_EQ(echo, IcmpEcho::Outcome::Reply);
}

} // namespace
