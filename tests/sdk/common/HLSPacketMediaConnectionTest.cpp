/*
 * Runs a media packet on a real pool connection against a scripted peer on 127.0.0.1. A test
 * passes the peer's replies to start(), sends a request on the connection and waits for the packet
 * to change state, since replies arrive asynchronously. The packet moves from the list to the
 * playlist to the segment, and its owner, here the test, has to request the segment. Events posted
 * through the service land in a static store shared by the tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DeviceInfo.h"
#include "HLSPacket.h"
#include "KyvCode.h"
#include "ScriptedPeer.h"
#include "Service.h"
#include "TestFrame.h"
#include "TestMediaPacket.h"
#include "WaitUntil.h"
#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/RecvHandlerPool.h"

using Quor::HLSPacket;
using Quor::HttpConnection;
using Quor::RecvHandlerPool;
using testsupport::ScriptedPeer;
using Step = testsupport::ScriptedPeer::Step;

namespace {

using namespace std::chrono_literals;

std::string plainReply(const std::string& body, const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string multipartHead() {
    return "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n";
}

// The part length is eight hexadecimal digits, unlike the decimal Content-Length of plainReply: a
// payload of 255 bytes gives 000000FF.
std::string part(const std::string& payload) {
    char length[16];
    std::snprintf(length, sizeof length, "%08X", static_cast<unsigned>(payload.size()));
    return "--b\r\nContent-type: Video/I\r\nContent-length: " + std::string(length) + "\r\n\r\n" + payload +
           "\r\n";
}

// An empty part followed by the closing delimiter. After it the packet waits for the playlist
// again and the connection is no longer in multipart mode.
const std::string kSegmentEnd = "--b\r\nContent-type: Video/I\r\nContent-length: 00000000\r\n\r\n--b--\r\n";
const std::string kList = "#EXTM3U\r\n/Quor/PB/V/0/3.m3u8\r\n";
const std::string kPlaylist = "#EXTM3U\r\nSEQUENCE:44\r\n/Quor/PB/V/0/3.44\r\n";

// Events that reach the owning service's caller.
struct ServiceEvents {
    static int32_t handler(KyvHandle, KyvHandle, int32_t event, void*, int32_t code) {
        std::lock_guard lock(mutex());
        all().push_back({event, code});
        return 0;
    }
    // Copies and clears under one lock, so an event posted in between cannot be lost.
    static std::vector<std::pair<int32_t, int32_t>> taken() {
        std::lock_guard lock(mutex());
        auto events = all();
        all().clear();
        return events;
    }
    // Does not lock by itself: callers hold mutex() for as long as they use the reference.
    static std::vector<std::pair<int32_t, int32_t>>& all() {
        static std::vector<std::pair<int32_t, int32_t>> events;
        return events;
    }
    static std::mutex& mutex() {
        static std::mutex lock;
        return lock;
    }
};

// A packet of a playback-like stream: the upper link of a media connection of the pool.
class HLSPacketMediaConnectionTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the pool is told to drop its connections
    // while the packet they point to still exists.
    void TearDown() override { RecvHandlerPool::destroyAll(); }

    void start(std::vector<ScriptedPeer::Script> scripts) {
        peer_ = std::make_unique<ScriptedPeer>(std::move(scripts));
        RecvHandlerPool::ConnectionRequest request;
        request.host = "127.0.0.1";
        request.port = peer_->port();
        request.mode = HttpConnection::kModeAsynchronous;
        request.timeout = 5;
        request.groupKey = 2001;
        request.pollSeconds = 1;
        connection_ = RecvHandlerPool::getInstance().createConnection(request);
        ASSERT_NE(nullptr, connection_);
        record_.ip = "127.0.0.1";
        record_.port = peer_->port();
        packet_ = std::make_unique<TestMediaPacket>(record_, 3, 0, connection_, &service_);
        Quor::MediaPathParts parts;
        parts.area = "PB";
        parts.mediaKind = "V";
        parts.streamNumber = "0";
        parts.camera = "3";
        packet_->setPathParts(parts);
        packet_->setMode(HLSPacket::kModeRunning);
        packet_->setProtocolState(HLSPacket::kStateWaitingForList);
        // Attached last, when the packet already has its path parts, mode and state, so that no
        // reply can reach a half-prepared packet. The state is set directly, as if the list had
        // just been requested.
        connection_->setUpperHandler(packet_.get());
    }

    bool waitForState(int32_t state) {
        return testsupport::waitUntil([&] { return packet_->protocolState() == state; });
    }

    std::unique_ptr<ScriptedPeer> peer_;
    Quor::DeviceInfo record_;
    Quor::Service service_{&ServiceEvents::handler, nullptr, Quor::ServiceClassId::kPlayback};
    // Declared after record_ and service_, which it is built from, and therefore destroyed before
    // them.
    std::unique_ptr<TestMediaPacket> packet_;
    HttpConnection* connection_ = nullptr;
};

} // namespace

TEST_F(HLSPacketMediaConnectionTest, PacketAsksForThePlaylistAndItsOwnerForTheSegment) {
    const std::string frame = TestFrame(Quor::kFrameHeaderLayout32, "picture").bytes();
    // The peer reads three requests before the segment is over, but the test sends two: the packet
    // itself asks for the playlist once the list has arrived.
    start({{Step::readRequest(), Step::send(plainReply(kList)), Step::readRequest(),
            Step::send(plainReply(kPlaylist)), Step::readRequest(),
            Step::send(multipartHead() + part(frame) + part(frame) + kSegmentEnd), Step::readRequest()}});
    ASSERT_TRUE(connection_->sendHttpRequest("GET", "HTTP/1.1", "/Quor/PB/list/3.m3u8", ""));
    ASSERT_TRUE(waitForState(HLSPacket::kStateReceivingSegment));
    EXPECT_EQ("Quor/PB/V/0/3.44", packet_->segmentPath());

    ASSERT_TRUE(connection_->sendHttpRequest("GET", "HTTP/1.1", "/" + packet_->segmentPath(), ""));
    ASSERT_TRUE(packet_->waitForFrames(2));
    ASSERT_TRUE(waitForState(HLSPacket::kStateWaitingForPlaylist));
    EXPECT_FALSE(connection_->IsMultipart());
    const std::string requests = peer_->received(0);
    const size_t list = requests.find("GET /Quor/PB/list/3.m3u8 HTTP/1.1\r\n");
    const size_t playlist = requests.find("GET /Quor/PB/V/0/3.m3u8 HTTP/1.1\r\n");
    const size_t segment = requests.find("GET /Quor/PB/V/0/3.44 HTTP/1.1\r\n");
    // npos is the largest size_t, so the two comparisons together with the last check prove that
    // all three requests were found, and in this order.
    EXPECT_TRUE(list < playlist && playlist < segment && segment != std::string::npos) << requests;
    EXPECT_TRUE(packet_->httpErrors().empty());
}

TEST_F(HLSPacketMediaConnectionTest, RepliesOtherThanOkAreReportedAndOnlyARefusalReachesTheCaller) {
    start({{Step::readRequest(), Step::send(plainReply("missing", "404 Not Found")), Step::readRequest(),
            Step::send(plainReply("nope!", "401 Unauthorized")), Step::readRequest(),
            Step::send(plainReply("oops", "500 Internal Server Error")), Step::readRequest()}});
    // Drops events left over from earlier tests, as the store outlives the fixture.
    ServiceEvents::taken();
    for (const char* url : {"/Quor/PB/list/3.m3u8", "/again", "/third"}) {
        const size_t before = packet_->httpErrors().size();
        ASSERT_TRUE(connection_->sendHttpRequest("GET", "HTTP/1.1", url, ""));
        // Head and content each report the status.
        ASSERT_TRUE(testsupport::waitUntil([&] { return packet_->httpErrors().size() >= before + 2; }))
            << url;
    }
    // Two entries for each of the three requests, in order. Waiting for both before the next
    // request keeps the replies from mixing, and the same connection serves all three.
    EXPECT_EQ((std::vector<std::string>{"2:404", "2:404", "2:401", "2:401", "2:500", "2:500"}),
              packet_->httpErrors());
    // The 401 is reported twice to the packet but posted once to the caller, with the status in
    // the last three digits of the code; 404 and 500 post nothing.
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{KYVCODE_M_NETWORK_ERROR, 4001401}}),
              ServiceEvents::taken());
    EXPECT_EQ(HLSPacket::kStateWaitingForList, packet_->protocolState());
}

TEST_F(HLSPacketMediaConnectionTest, SegmentThatCannotBeFollowedLetsTheConnectionGo) {
    // The segment reply announces multipart content, but its 9000 bytes hold no --b delimiter. The
    // packet stops and gives up its connection, which the peer sees as a close.
    start({{Step::readRequest(), Step::send(plainReply(kList)), Step::readRequest(),
            Step::send(plainReply(kPlaylist)), Step::readRequest(),
            Step::send(multipartHead() + std::string(9000, 'x'))}});
    ASSERT_TRUE(connection_->sendHttpRequest("GET", "HTTP/1.1", "/Quor/PB/list/3.m3u8", ""));
    ASSERT_TRUE(waitForState(HLSPacket::kStateReceivingSegment));
    ASSERT_TRUE(connection_->sendHttpRequest("GET", "HTTP/1.1", "/" + packet_->segmentPath(), ""));
    ASSERT_TRUE(waitForState(HLSPacket::kStateStopped));
    EXPECT_TRUE(packet_->connectionGone());
    EXPECT_EQ(nullptr, packet_->mediaConnection());
    EXPECT_TRUE(peer_->waitForClientClose(0));
}

TEST_F(HLSPacketMediaConnectionTest, DestroyedConnectionIsMarkedGone) {
    start({{Step::readRequest()}});
    EXPECT_FALSE(packet_->connectionGone());
    // Here the connection goes first and the packet has to learn of it. TearDown calls destroyAll
    // again, so a second call on an emptied pool must work.
    RecvHandlerPool::destroyAll();
    EXPECT_TRUE(testsupport::waitUntil([&] { return packet_->connectionGone(); }));
}
