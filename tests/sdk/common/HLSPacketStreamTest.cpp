/*
 * Exercises preview streaming end to end over loopback HTTP, from the first request to the
 * delivered frames. Most tests script a local peer with one list of steps per connection, build a
 * packet from a record that points at the peer's port, and send command 6 to set the fetching
 * going. The packet then asks for a list, a playlist and a segment, and returns to the playlist
 * once the segment has ended. Because this happens while the test body runs on, tests wait for
 * requests, frames or events before they compare them. One test replaces the scripted peer with an
 * emulator process and a real login.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Device.h"
#include "DeviceInfo.h"
#include "HLSPacket.h"
#include "KyvCode.h"
#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "ScriptedPeer.h"
#include "TestFrame.h"
#include "TestMediaPacket.h"
#include "generic/http_Socket/SockHandlerPool.h"

using Quor::DeviceInfo;
using Quor::FrameHeaderLayout;
using Quor::HLSPacket;
using testsupport::ScriptedPeer;
using Step = testsupport::ScriptedPeer::Step;

namespace {

std::string plainReply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Builds a multipart reply that carries no overall Content-Length, so its end is marked in the
// body itself: a part of length zero followed by the closing boundary. Each frame becomes one part
// with its own length.
std::string segmentReply(const std::vector<std::string>& frames) {
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n";
    for (const std::string& frame : frames) {
        // Eight hexadecimal digits and the terminator take nine of the sixteen bytes. A frame of
        // 256 bytes is announced as 00000100.
        char length[16];
        std::snprintf(length, sizeof length, "%08X", static_cast<unsigned>(frame.size()));
        reply += "--b\r\nContent-type: Video/I\r\nContent-length: " + std::string(length) + "\r\n\r\n" +
                 frame + "\r\n";
    }
    return reply + "--b\r\nContent-type: Video/I\r\nContent-length: 00000000\r\n\r\n--b--\r\n";
}

const std::string kListOfCamera3 = "#EXTM3U\r\n/Quor/PV/V/0/3.m3u8\r\n";

class HLSPacketStreamTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, so the packet and the peer, being locals of the body,
    // are already destroyed when the pool is released.
    void TearDown() override { Quor::SockHandlerPool::release(); }

    // The credential is stored in the form in which it goes on the wire: the first test finds the
    // same text again after "Authorization: Basic".
    DeviceInfo recordFor(uint16_t port) {
        DeviceInfo record;
        record.ip = "127.0.0.1";
        record.port = port;
        record.timeout = 5;
        record.credential = "Y3StXFImcEloeH==";
        return record;
    }
};

} // namespace

TEST_F(HLSPacketStreamTest, PreviewOfCamera3AsksForTheListThePlaylistAndTheSegment) {
    const std::string jpeg = "\xFF\xD8 picture \xFF\xD9";
    const std::string frame = TestFrame(Quor::kFrameHeaderLayout32, jpeg).bytes();
    // The inner list is the script of a single connection. Its last step takes in the repeated
    // playlist request, for which no reply is scripted, so the exchange rests there while the test
    // looks at the results.
    ScriptedPeer peer({{Step::readRequest(), Step::send(plainReply(kListOfCamera3)), Step::readRequest(),
                        Step::send(plainReply("#EXTM3U\r\nSEQUENCE:120\r\n/Quor/PV/V/0/3.120\r\n")),
                        Step::readRequest(), Step::send(segmentReply({frame, frame})), Step::readRequest()}});
    const DeviceInfo record = recordFor(peer.port());
    RecordingEventSink sink;
    TestMediaPacket packet(record, 3);
    packet.setUpperHandler(&sink);
    // The packet is idle until command 6; the four requests awaited below follow from it.
    ASSERT_EQ(KYVCODE_S_OKAY, packet.sendCommand(6, nullptr, 0));

    ASSERT_TRUE(packet.waitForRequests(4));
    EXPECT_EQ(
        (std::vector<std::string>{"GET /Quor/PV/list/3.m3u8 HTTP/1.1", "GET /Quor/PV/V/0/3.m3u8 HTTP/1.1",
                                  "GET /Quor/PV/V/0/3.120 HTTP/1.1", "GET /Quor/PV/V/0/3.m3u8 HTTP/1.1"}),
        packet.requestLines());
    // Asserted rather than expected, because the lines below index the first and second frame and
    // would read past the end if fewer had arrived.
    ASSERT_TRUE(packet.waitForFrames(2));
    EXPECT_EQ(0, packet.droppedFrames());
    const KyvFrameData received = packet.frames()[0];
    EXPECT_EQ(3, received.channel);
    EXPECT_EQ(jpeg.size(), received.dataSize);
    EXPECT_EQ(0, std::memcmp(&received.fourCC, "MJPG", 4));
    // The total counts 72 bytes on top of the picture. The picture here has 13 bytes, two markers
    // of two bytes around nine characters, so the total is 85.
    EXPECT_EQ(jpeg.size() + 72, received.totalLength);
    EXPECT_EQ(jpeg, packet.frameData()[1]);

    // Index 0 is the first connection. At least one byte must have arrived there before the text
    // is searched for the header line.
    ASSERT_TRUE(peer.waitForReceivedSize(0, 1));
    const std::string sent = peer.received(0);
    EXPECT_NE(std::string::npos, sent.find("\r\nAuthorization: Basic Y3StXFImcEloeH==\r\n"));
    EXPECT_TRUE(sink.events().empty());
    EXPECT_EQ(KYVCODE_S_OKAY, packet.sendCommand(7, nullptr, 0));
}

// The path for camera 13 ends in "3.m3u8" just like the one for camera 3, so a comparison of line
// endings alone would wrongly accept it. The camera number has to match as a whole path element.
TEST_F(HLSPacketStreamTest, ListOfferingOnlyCamera13ReportsOverStreamAndAsksNoMore) {
    ScriptedPeer peer({{Step::readRequest(), Step::send(plainReply("#EXTM3U\r\n/Quor/PV/V/0/13.m3u8\r\n"))}});
    const DeviceInfo record = recordFor(peer.port());
    RecordingEventSink sink;
    TestMediaPacket packet(record, 3);
    packet.setUpperHandler(&sink);
    // The user data travels with the packet and comes back as the code of each reported event,
    // which is how a receiver can tell its streams apart.
    packet.setUserData(reinterpret_cast<KyvUserDefinedData>(21));
    ASSERT_EQ(KYVCODE_S_OKAY, packet.sendCommand(6, nullptr, 0));

    ASSERT_TRUE(sink.waitForEvent(KYVCODE_M_LIVE_PREVIEW_OVER_STREAM));
    ASSERT_EQ(1u, sink.events().size());
    EXPECT_EQ("V", sink.events()[0].data);
    EXPECT_EQ(21, sink.events()[0].code);
    EXPECT_EQ(std::vector<std::string>{"GET /Quor/PV/list/3.m3u8 HTTP/1.1"}, packet.requestLines());
    EXPECT_EQ(HLSPacket::kStateWaitingForList, packet.protocolState());
}

// A sequence of -1 means that there is no media at present. The packet reports this to its upper
// handler, keeps the connection and repeats the playlist request later, without asking for the
// list again.
TEST_F(HLSPacketStreamTest, PlaylistWithoutMediaAsksAgainAboutThreeSecondsLater) {
    ScriptedPeer peer({{Step::readRequest(), Step::send(plainReply(kListOfCamera3)), Step::readRequest(),
                        Step::send(plainReply("#EXTM3U\r\nSEQUENCE:-1\r\n")), Step::readRequest()}});
    const DeviceInfo record = recordFor(peer.port());
    RecordingEventSink sink;
    TestMediaPacket packet(record, 3);
    packet.setUpperHandler(&sink);
    ASSERT_EQ(KYVCODE_S_OKAY, packet.sendCommand(6, nullptr, 0));

    ASSERT_TRUE(sink.waitForEvent(KYVCODE_M_LIVE_PREVIEW_NO_STREAM));
    // Taken once the event has been seen, so the measured span can be shorter than the real wait
    // but not longer at its start. With whole seconds, an answer read at 10.9 s counts as 10, and
    // a retry due at 13 comes after 2.1 s; the bound of 1500 ms leaves room for both effects.
    const auto reported = std::chrono::steady_clock::now();
    EXPECT_EQ("V", sink.events()[0].data);
    ASSERT_TRUE(packet.waitForRequests(3));
    // The delay counts whole seconds from the time the answer was read.
    EXPECT_GE(std::chrono::steady_clock::now() - reported, std::chrono::milliseconds(1500));
    EXPECT_EQ("GET /Quor/PV/V/0/3.m3u8 HTTP/1.1", packet.requestLines()[2]);
}

TEST_F(HLSPacketStreamTest, FramesThatFailValidationAreDropped) {
    const std::string good = TestFrame(Quor::kFrameHeaderLayout32, "good").bytes();
    // Only the trailer differs from a valid frame. The multipart layer still reads the part
    // normally, and the frame is refused later, when its own contents are checked.
    const std::string badTrailer = TestFrame(Quor::kFrameHeaderLayout32, "bad").setTrailer(4).bytes();
    // The bad frame stands between two good ones, which shows that a refused frame neither ends
    // the segment nor spoils the one after it. The segment line has no leading slash here, unlike
    // in the first test; both forms are accepted.
    ScriptedPeer peer(
        {{Step::readRequest(), Step::send(plainReply(kListOfCamera3)), Step::readRequest(),
          Step::send(plainReply("#EXTM3U\r\nSEQUENCE:7\r\nQuor/PV/V/0/3.7\r\n")), Step::readRequest(),
          Step::send(segmentReply({good, badTrailer, good})), Step::readRequest()}});
    const DeviceInfo record = recordFor(peer.port());
    TestMediaPacket packet(record, 3);
    ASSERT_EQ(KYVCODE_S_OKAY, packet.sendCommand(6, nullptr, 0));
    // The fourth request is the return to the playlist, which follows the segment's end and thus
    // comes after all three parts have been read.
    ASSERT_TRUE(packet.waitForRequests(4));
    EXPECT_EQ(2u, packet.frames().size());
    EXPECT_EQ(1, packet.droppedFrames());
}

TEST_F(HLSPacketStreamTest, LoggedInDeviceGetsLiveVideoInTheHeaderLayoutOfItsServer) {
    struct Case {
        const char* webFile;
        int is64BitServer;
    };
    // Pairs with kyvRelease at the end of the test; both devices are created and destroyed between
    // the two calls.
    ASSERT_EQ(KYVCODE_S_OKAY, kyvInitialize());
    // The server's web file decides the layout: with "OS=64" in it the login must set
    // is64BitServer to 1, without it to 0. The same frame checks then run for both, so a header
    // read in the wrong layout would show up as wrong sizes or channels.
    for (const Case& c : {Case{"Generation2012 OS=64", 1}, Case{"Generation2012", 0}}) {
        SCOPED_TRACE(c.webFile);
        testsupport::RecorderEmulatorProcess emulator(
            {"--cameras", "4", "--video", "64x48@10", "--first-sequence", "120", "--webfile", c.webFile});
        ASSERT_TRUE(emulator.started());
        Quor::Device* device = nullptr;
        ASSERT_EQ(KYVCODE_S_OKAY,
                  Quor::Device::Create(&device, "127.0.0.1", emulator.port(), "admin", "admin", 5, nullptr));
        EXPECT_EQ(c.is64BitServer, device->getDeviceInfo().is64BitServer);
        {
            // The inner block ends the packet's life before Device::Destroy takes away the device
            // whose information it was built from.
            TestMediaPacket packet(device->getDeviceInfo(), 3);
            ASSERT_EQ(KYVCODE_S_OKAY, packet.sendCommand(6, nullptr, 0));

            // Twelve frames span two one-second segments.
            ASSERT_TRUE(packet.waitForFrames(12));
            EXPECT_EQ(0, packet.droppedFrames());
            const std::vector<std::string> requests = packet.requestLines();
            // At ten frames a second a one-second segment holds ten frames, so twelve frames need
            // a second one. That makes at least five requests: list, playlist, segment, playlist,
            // segment.
            ASSERT_GE(requests.size(), 5u);
            EXPECT_EQ("GET /Quor/PV/list/3.m3u8 HTTP/1.1", requests[0]);
            EXPECT_EQ("GET /Quor/PV/V/0/3.m3u8 HTTP/1.1", requests[1]);
            // The emulator starts at 120 but may have moved on by the time the playlist is read,
            // so the sequence is checked as a lower bound. "GET /Quor/PV/V/0/3." has 19
            // characters, and stoll stops at the blank before "HTTP/1.1".
            EXPECT_EQ(0u, requests[2].find("GET /Quor/PV/V/0/3.1"));
            EXPECT_GE(std::stoll(requests[2].substr(19)), 120);
            EXPECT_EQ("GET /Quor/PV/V/0/3.m3u8 HTTP/1.1", requests[3]);
            const std::vector<KyvFrameData> frames = packet.frames();
            const std::vector<std::string> data = packet.frameData();
            for (size_t index = 0; index < frames.size(); ++index) {
                EXPECT_EQ(3, frames[index].channel);
                EXPECT_EQ(64, frames[index].width);
                EXPECT_EQ(48, frames[index].height);
                EXPECT_EQ(16u, frames[index].frameType);
                EXPECT_EQ(0, std::memcmp(&frames[index].fourCC, "MJPG", 4));
                EXPECT_TRUE(data[index].starts_with("\xFF\xD8") && data[index].ends_with("\xFF\xD9"))
                    << index;
                // The frames of the first segment follow each other.
                if (index > 0 && index < 10) {
                    // The sequence is an eight-bit counter. The cast makes the successor of 255
                    // come out as 0, where plain int arithmetic would expect 256.
                    EXPECT_EQ(static_cast<uint8_t>(frames[index - 1].sequence + 1), frames[index].sequence);
                }
            }
            EXPECT_EQ(KYVCODE_S_OKAY, packet.sendCommand(7, nullptr, 0));
        }
        Quor::Device::Destroy(device);
    }
    EXPECT_EQ(KYVCODE_S_OKAY, kyvRelease());
}

namespace {

// A reply to the playlist request that the stream cannot follow.
struct UnfollowableReply {
    // Becomes the suffix of the test's name through the generator at the end, so it has to be
    // unique and limited to letters and digits.
    const char* name;
    std::string reply;
};

class HLSPacketUnfollowableReplyTest : public HLSPacketStreamTest,
                                       public ::testing::WithParamInterface<UnfollowableReply> {};

} // namespace

// Like a connection the recorder dropped: closed, and made again after the reconnect delay, from the list on.
TEST_P(HLSPacketUnfollowableReplyTest, PlaylistIsAskedAgainOnANewConnection) {
    // Two inner lists stand for two connections. The first ends with the reply under test; the
    // second starts over at the list, so a packet that retried the playlist directly would not
    // match the expected requests.
    ScriptedPeer peer({{Step::readRequest(), Step::send(plainReply(kListOfCamera3)), Step::readRequest(),
                        Step::send(GetParam().reply)},
                       {Step::readRequest(), Step::send(plainReply(kListOfCamera3)), Step::readRequest()}});
    const DeviceInfo record = recordFor(peer.port());
    RecordingEventSink sink;
    TestMediaPacket packet(record, 3);
    packet.setUpperHandler(&sink);
    ASSERT_EQ(KYVCODE_S_OKAY, packet.sendCommand(6, nullptr, 0));

    // The packet itself must close the first connection; the peer's script does not do it.
    ASSERT_TRUE(peer.waitForClientClose(0));
    ASSERT_TRUE(packet.waitForRequests(4));
    EXPECT_EQ(
        (std::vector<std::string>{"GET /Quor/PV/list/3.m3u8 HTTP/1.1", "GET /Quor/PV/V/0/3.m3u8 HTTP/1.1",
                                  "GET /Quor/PV/list/3.m3u8 HTTP/1.1", "GET /Quor/PV/V/0/3.m3u8 HTTP/1.1"}),
        packet.requestLines());
    EXPECT_EQ(2, peer.connectionCount());
    EXPECT_EQ(KYVCODE_S_OKAY, packet.sendCommand(7, nullptr, 0));
}

// The replies fail at different points: no playlist at all, a sequence line whose end is missing
// although the body is complete, an error status, and a body announced as one byte over the limit.
// The last sends no body, so the refusal has to come from the head alone.
INSTANTIATE_TEST_SUITE_P(
    Replies, HLSPacketUnfollowableReplyTest,
    ::testing::Values(UnfollowableReply{"Garbage", plainReply("<?xml?><garbage/>")},
                      UnfollowableReply{"NoSequenceEnd", plainReply("#EXTM3U\r\nSEQUENCE:120")},
                      UnfollowableReply{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
                      UnfollowableReply{"Oversized", "HTTP/1.1 200 OK\r\nContent-Length: " +
                                                         std::to_string(HLSPacket::kMaxListLength + 1) +
                                                         "\r\n\r\n"}),
    [](const ::testing::TestParamInfo<UnfollowableReply>& info) { return std::string(info.param.name); });
