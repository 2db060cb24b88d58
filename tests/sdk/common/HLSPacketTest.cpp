/*
 * Checks the packet's protocol steps in memory, without sockets or waiting. A driver takes the
 * place of the connection: it hands events to onHttpEvent and reads back the request, the
 * ended-stream mark or the time for a later request that the packet leaves in the slots passed in.
 * The packet's state decides how the next bytes are read, moving from list to playlist to segment
 * and back to the playlist. Some tests call a single parsing step directly to see its result code,
 * and set the state by hand to get there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "DeviceInfo.h"
#include "HLSPacket.h"
#include "KyvCode.h"
#include "TestMediaPacket.h"

using Quor::DeviceInfo;
using Quor::HLSPacket;

namespace {

// Pads to eight uppercase digits, the form used for part lengths: 256 gives 00000100.
std::string hex8(size_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

// Leaves out the boundary line, since onMultipartHead is given the head without it. The length is
// passed as text so that tests can write malformed or oversized values.
std::string partHead(const std::string& type, const std::string& lengthText) {
    return "Content-type: " + type + "\r\nContent-length: " + lengthText + "\r\n\r\n";
}

std::string part(const std::string& payload, const std::string& type = "Video/I") {
    return "--b\r\n" + partHead(type, hex8(payload.size())) + payload + "\r\n";
}

// Ending a segment takes both pieces: a part of length zero, then the closing boundary.
const std::string kSegmentEnd = "--b\r\n" + partHead("Video/I", "00000000") + "--b--\r\n";

// The path stands inside an absolute URL, after a tag line, so the packet has to find it within
// the line. The path it keeps starts at "Quor", without host or slash.
const std::string kListOfCamera3 =
    "#EXTM3U\r\n#EXT-X-STREAM-INF:PROGRAM-ID=1\r\nhttp://127.0.0.1/Quor/PV/V/0/3.m3u8\r\n";

// The sequence is text, so that "-1" or an overlong number can be written. The lines must bring
// their own line ends, which lets a test leave one out.
std::string playlist(const std::string& sequence, const std::string& lines) {
    return "#EXTM3U\r\nSEQUENCE:" + sequence + "\r\n" + lines;
}

// Drives a packet as a preview connection does, on the test's thread.
class PacketDriver {
public:
    // The number 3 is the camera that appears in the requested paths, and the user data 7 is the
    // code expected in reported events.
    PacketDriver() : packet(record, 3) {
        record.ip = "127.0.0.1";
        record.port = 80;
        packet.setUpperHandler(&sink);
        packet.setUserData(reinterpret_cast<KyvUserDefinedData>(7));
    }

    // The connected event; the request written, or empty.
    std::string connect() { return answerOf(KYVCODE_M_NETWORK_FIRST_WRITE_READY, ""); }

    // A plain reply: the head, the body in pieces cut at the given offsets (only the last one with the
    // request slots), and the end. The request written, "-1" for an ended stream, or empty.
    std::string reply(const std::string& body, std::vector<size_t> cuts = {}, int status = 200) {
        // The length is passed by pointer because the packet may change it: on a 401 it sets it to
        // -1.
        int contentLength = static_cast<int>(body.size());
        packet.onHttpEvent(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, status, nullptr, &contentLength, nullptr);
        size_t start = 0;
        // The cuts are offsets into the body, in ascending order and no larger than its size. A
        // cut at 20 sends bytes 0 to 19 first and leaves the rest, from byte 20, for the call with
        // the request slots.
        for (size_t cut : cuts) {
            packet.onHttpEvent(KYVCODE_M_NETWORK_HTTP_CONTENT, body.data() + start,
                               static_cast<int>(cut - start), nullptr, nullptr, nullptr);
            start = cut;
        }
        return answerOf(KYVCODE_M_NETWORK_HTTP_CONTENT, body.substr(start));
    }

    // Pieces of a multipart body, each with the request slots.
    std::string stream(const std::string& bytes) { return answerOf(KYVCODE_M_NETWORK_HTTP_CONTENT, bytes); }

    // Hands over one event and turns the slots into a short answer. The length starts at 0, so an
    // event that writes nothing gives an empty string; otherwise only the request line is
    // returned, without the header fields.
    std::string answerOf(int event, const std::string& data) {
        char buffer[4096] = {};
        int length = 0;
        // Cleared first, so that a time found afterwards was set by this event and not by an
        // earlier one.
        requestTime = 0;
        packet.onHttpEvent(event, data.empty() ? nullptr : data.data(), static_cast<int>(data.size()), buffer,
                           &length, &requestTime);
        // Must come before the cast below, which would turn -1 into an enormous length.
        if (length == -1)
            return "-1";
        const std::string request(buffer, static_cast<size_t>(length));
        return request.substr(0, request.find("\r\n"));
    }

    // Walks the packet to the segment of the given sequence.
    void startSegment(const std::string& sequence) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with the packet in whatever state was reached.
        ASSERT_EQ("GET /Quor/PV/list/3.m3u8 HTTP/1.1", connect());
        ASSERT_EQ("GET /Quor/PV/V/0/3.m3u8 HTTP/1.1", reply(kListOfCamera3));
        ASSERT_EQ("GET /Quor/PV/V/0/3." + sequence + " HTTP/1.1",
                  reply(playlist(sequence, "Quor/PV/V/0/3." + sequence + "\r\n")));
        ASSERT_EQ(HLSPacket::kStateReceivingSegment, packet.protocolState());
        // A segment's reply is multipart and announces no total length, hence the null pointer
        // where list and playlist replies pass theirs.
        packet.onHttpEvent(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, 200, nullptr, nullptr, nullptr);
    }

    // Has to stay above packet: members are built in the order of declaration, and the packet's
    // constructor takes the record.
    DeviceInfo record;
    TestMediaPacket packet;
    RecordingEventSink sink;
    int64_t requestTime = 0;
};

// Each test gets its own driver by inheritance. Tests that need a second, untouched packet create
// another PacketDriver locally.
class HLSPacketTest : public ::testing::Test, public PacketDriver {};

} // namespace

TEST_F(HLSPacketTest, CycleGoesFromListToPlaylistToSegmentAndBackToThePlaylist) {
    packet.setMode(HLSPacket::kModeRunning);
    startSegment("120");
    // A finished part is delivered at once but asks for nothing; the next request comes with the
    // segment's end.
    EXPECT_EQ("", stream(part("frame")));
    EXPECT_EQ("GET /Quor/PV/V/0/3.m3u8 HTTP/1.1", stream(kSegmentEnd));
    EXPECT_EQ(HLSPacket::kStateWaitingForPlaylist, packet.protocolState());
    EXPECT_EQ(std::vector<std::string>{"frame"}, packet.payloads());
    EXPECT_EQ("Quor/PV/V/0/3.m3u8", packet.playlistPath());
}

TEST_F(HLSPacketTest, ListInTwoPiecesIsParsedOnceAfterTheSecond) {
    connect();
    // Offset 20 lies in the second line, after the nine bytes of the first line and eleven more,
    // so the first piece does not contain the path yet.
    EXPECT_EQ("GET /Quor/PV/V/0/3.m3u8 HTTP/1.1", reply(kListOfCamera3, {20}));
    EXPECT_EQ(HLSPacket::kStateWaitingForPlaylist, packet.protocolState());
    // A first piece alone asks for nothing.
    PacketDriver second;
    second.connect();
    int contentLength = static_cast<int>(kListOfCamera3.size());
    second.packet.onHttpEvent(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, 200, nullptr, &contentLength, nullptr);
    // The head announced the full length, so 20 bytes count as incomplete whatever they contain.
    // State and path stay untouched until the rest arrives.
    EXPECT_EQ(HLSPacket::kNeedMoreBytes, second.packet.processCameraMediaInfo(kListOfCamera3.data(), 20));
    EXPECT_EQ(HLSPacket::kStateWaitingForList, second.packet.protocolState());
    EXPECT_EQ("", second.packet.playlistPath());
}

TEST_F(HLSPacketTest, ListThatDoesNotOfferTheStreamIsReportedAndAsksForNothing) {
    connect();
    // Camera 13 shares the ending "3.m3u8" with the wanted camera 3, yet must not be taken for it.
    // The packet reports the stream as not offered and stays in the list state.
    EXPECT_EQ("", reply("#EXTM3U\r\n/Quor/PV/V/0/13.m3u8\r\n"));
    EXPECT_EQ(HLSPacket::kStateWaitingForList, packet.protocolState());
    ASSERT_EQ(1u, sink.events().size());
    EXPECT_EQ(KYVCODE_M_LIVE_PREVIEW_OVER_STREAM, sink.events()[0].event);
    EXPECT_EQ("V", sink.events()[0].data);
    EXPECT_EQ(7, sink.events()[0].code);
}

TEST_F(HLSPacketTest, PlaylistStepChoosesTheSegmentOfTheNewSequence) {
    struct Case {
        const char* what;
        std::string playlist;
        int result;
        std::string segmentPath;
    };
    // A name that carries the playlist's sequence wins: with 120, the line for 3.120 is taken over
    // 3.119. With 125 no name matches, so the largest number is taken, 119 over 118, and its
    // suffix ".y" stays in the path. Missing line ends, overlong lines and overlong numbers are
    // protocol errors, whereas a playlist that merely names no usable segment gives kNothingNew.
    const Case cases[] = {
        {"the named sequence", playlist("120", "Quor/PV/V/0/3.119\r\nQuor/PV/V/0/3.120\r\n"),
         HLSPacket::kSegmentChosen, "Quor/PV/V/0/3.120"},
        {"largest number of the names", playlist("125", "Quor/PV/V/0/3.118.x\r\nQuor/PV/V/0/3.119.y\r\n"),
         HLSPacket::kSegmentChosen, "Quor/PV/V/0/3.119.y"},
        {"no segment named", playlist("125", "nothing here\r\n"), HLSPacket::kNothingNew, ""},
        {"no sequence line", "#EXTM3U\r\nQuor/PV/V/0/3.120\r\n", HLSPacket::kProtocolError, ""},
        {"sequence line without its end", "#EXTM3U\r\nSEQUENCE:120", HLSPacket::kProtocolError, ""},
        {"segment line without its end", playlist("120", "Quor/PV/V/0/3.120"), HLSPacket::kProtocolError, ""},
        {"overlong segment line", playlist("120", "Quor/PV/V/0/3.120" + std::string(300, 'x') + "\r\n"),
         HLSPacket::kProtocolError, ""},
        {"overlong sequence text", playlist(std::string(64, '9'), ""), HLSPacket::kProtocolError, ""},
        {"numbers beyond any int", playlist("7", "Quor/PV/V/0/3.99999999999.\r\n"), HLSPacket::kNothingNew,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new packet for each case, because a sequence remembered from an earlier one would
        // influence whether the next counts as new.
        TestMediaPacket fresh(record, 3);
        int contentLength = static_cast<int>(c.playlist.size());
        // Skips the list step. The head event that follows is still needed, as it tells the packet
        // how long the body is and so when it is complete.
        fresh.setProtocolState(HLSPacket::kStateWaitingForPlaylist);
        fresh.onHttpEvent(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, 200, nullptr, &contentLength, nullptr);
        EXPECT_EQ(c.result,
                  fresh.processIndividualMediaInfo(c.playlist.data(), static_cast<int>(c.playlist.size())));
        // Outside kSegmentChosen the path is expected to stay empty, so a failed step leaves
        // nothing behind that could be requested.
        EXPECT_EQ(c.segmentPath, fresh.segmentPath());
    }
}

TEST_F(HLSPacketTest, UnchangedOrMissingSequenceAsksAgainLater) {
    packet.setMode(HLSPacket::kModeRunning);
    // Fetching segment 120 makes 120 the known sequence, against which the following playlists are
    // compared.
    startSegment("120");
    stream(kSegmentEnd);
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    // The same sequence again is normal while the recorder is still filling the next segment. No
    // request is written and no event is reported; the packet just leaves a time at which to ask
    // again.
    EXPECT_EQ("", reply(playlist("120", "Quor/PV/V/0/3.120\r\n")));
    EXPECT_GE(requestTime, before);
    EXPECT_TRUE(sink.events().empty());

    // A sequence of -1, in contrast, is reported to the upper handler, but it does not leave the
    // playlist state either.
    EXPECT_EQ("", reply(playlist("-1", "")));
    ASSERT_EQ(1u, sink.events().size());
    EXPECT_EQ(KYVCODE_M_LIVE_PREVIEW_NO_STREAM, sink.events()[0].event);
    EXPECT_EQ("V", sink.events()[0].data);
    EXPECT_EQ(HLSPacket::kStateWaitingForPlaylist, packet.protocolState());

    // This event arrives when the time for asking again has come. It repeats the playlist request,
    // and sequence 121, being new, then leads to its segment.
    EXPECT_EQ("GET /Quor/PV/V/0/3.m3u8 HTTP/1.1", answerOf(KYVCODE_M_NETWORK_REQUEST_AGAIN, ""));
    EXPECT_EQ("GET /Quor/PV/V/0/3.121 HTTP/1.1", reply(playlist("121", "Quor/PV/V/0/3.121\r\n")));
}

TEST_F(HLSPacketTest, PartHeadGivesTypeAndHexadecimalLength) {
    const std::string head = partHead("Video/I", "00000100");
    ASSERT_EQ(KYVCODE_S_OKAY, packet.onMultipartHead(head.data(), static_cast<int>(head.size())));
    // The digits are hexadecimal: 00000100 is 256, where a decimal reading would give 100.
    EXPECT_EQ(256, packet.partLength());
    EXPECT_EQ(HLSPacket::kVideoKeyPart, packet.partType());
    struct Case {
        const char* type;
        int32_t partType;
    };
    // "POS" and the unknown name "Other" give the same value, so an unfamiliar type is accepted
    // and not treated as an error.
    for (const Case& c : {Case{"Video/P", 32}, Case{"Audio", 64}, Case{"POS", 128}, Case{"Other", 128}}) {
        const std::string typed = partHead(c.type, "0000000A");
        ASSERT_EQ(KYVCODE_S_OKAY, packet.onMultipartHead(typed.data(), static_cast<int>(typed.size())));
        EXPECT_EQ(c.partType, packet.partType()) << c.type;
        EXPECT_EQ(10, packet.partLength());
    }
}

TEST_F(HLSPacketTest, PartsArePutTogetherAcrossReadsAndSplitWithinOne) {
    packet.setMode(HLSPacket::kModeRunning);
    const std::string payload(256, 'p');
    const std::string first = part(payload);
    // The cuts fall in the head and in the payload. Boundary line and head take 56 bytes, so the
    // first 20 end inside the type line, and the read up to byte 60 completes the head and brings
    // four payload bytes.
    EXPECT_EQ(HLSPacket::kKeepReceiving, packet.processMultiPartPayload(first.data(), 20));
    EXPECT_EQ(HLSPacket::kKeepReceiving, packet.processMultiPartPayload(first.data() + 20, 40));
    EXPECT_EQ(HLSPacket::kKeepReceiving,
              packet.processMultiPartPayload(first.data() + 60, static_cast<int>(first.size()) - 60));
    ASSERT_EQ(1u, packet.payloads().size());
    EXPECT_EQ(payload, packet.payloads()[0]);

    // One chunk with two parts and the start of a third, then the rest and the segment's end.
    const std::string chunk = part("one") + part("two", "Audio") + part("three");
    // The last four bytes are "ee" and the line end, so the chunk stops after "thr" and the packet
    // must keep that beginning until the next call.
    const size_t cut = chunk.size() - 4;
    EXPECT_EQ(HLSPacket::kKeepReceiving, packet.processMultiPartPayload(chunk.data(), static_cast<int>(cut)));
    const std::string rest = chunk.substr(cut) + kSegmentEnd;
    EXPECT_EQ(HLSPacket::kSegmentEnded,
              packet.processMultiPartPayload(rest.data(), static_cast<int>(rest.size())));
    EXPECT_EQ((std::vector<std::string>{payload, "one", "two", "three"}), packet.payloads());
    EXPECT_EQ(HLSPacket::kSegmentEnded, packet.segmentStepResult());
}

TEST_F(HLSPacketTest, SegmentEndWhilePausedOrStoppedEndsTheStream) {
    for (int32_t mode : {HLSPacket::kModePaused, HLSPacket::kModeStopped}) {
        TestMediaPacket paused(record, 3);
        paused.setMode(HLSPacket::kModeRunning);
        char buffer[4096];
        int length = 0;
        paused.onHttpEvent(KYVCODE_M_NETWORK_FIRST_WRITE_READY, nullptr, 0, buffer, &length, nullptr);
        paused.setProtocolState(HLSPacket::kStateReceivingSegment);
        // Changed only after connecting, since a packet that is already paused when the connection
        // is ready stops there and never gets to a segment.
        paused.setMode(mode);
        // The connect event left the length of its request here; it is reset so that the -1 below
        // can only come from the segment's end.
        length = 0;
        paused.onHttpEvent(KYVCODE_M_NETWORK_HTTP_CONTENT, kSegmentEnd.data(),
                           static_cast<int>(kSegmentEnd.size()), buffer, &length, nullptr);
        EXPECT_EQ(-1, length) << mode;
        EXPECT_EQ(HLSPacket::kStateStopped, paused.protocolState()) << mode;
        // Both modes end the stream, but only a pause is marked as complete.
        EXPECT_EQ(mode == HLSPacket::kModePaused, paused.pauseComplete()) << mode;
    }
}

TEST_F(HLSPacketTest, PartCompletedWhileStoppedStopsFetching) {
    packet.setMode(HLSPacket::kModeRunning);
    startSegment("5");
    packet.setMode(HLSPacket::kModeStopped);
    // The part that was under way is still delivered. The answer is empty rather than "-1",
    // because the ended-stream mark belongs to the segment's end, which has not been reached.
    EXPECT_EQ("", stream(part("last")));
    EXPECT_EQ(HLSPacket::kStateStopped, packet.protocolState());
    EXPECT_EQ(std::vector<std::string>{"last"}, packet.payloads());
}

TEST_F(HLSPacketTest, SegmentBytesWithoutACompleteHeadWithinTheHeadBufferAreAProtocolError) {
    const std::string noise(5000, 'n');
    // Bytes without a complete head are collected up to 8192: 5000 and 3192 fill that space
    // exactly and are still accepted, and one more byte is an error.
    EXPECT_EQ(HLSPacket::kKeepReceiving, packet.processMultiPartPayload(noise.data(), 5000));
    EXPECT_EQ(HLSPacket::kKeepReceiving, packet.processMultiPartPayload(noise.data(), 3192));
    EXPECT_EQ(HLSPacket::kProtocolError, packet.processMultiPartPayload(noise.data(), 1));

    // On the preview connection the segment ends there, and so does the stream.
    PacketDriver other;
    other.packet.setMode(HLSPacket::kModeRunning);
    other.startSegment("9");
    EXPECT_EQ("", other.stream(std::string(8192, 'n')));
    EXPECT_EQ("-1", other.stream("n"));
    EXPECT_EQ(HLSPacket::kStateStopped, other.packet.protocolState());
}

TEST_F(HLSPacketTest, UnreadablePartHeadsAreRefused) {
    // In order: two lengths that are too large, the second being 16777217; nine digits instead of
    // at most eight; a digit that is not hexadecimal; a field name with a capital L, which is not
    // recognised; and a head stretched by a long extra line. In every case the part length must
    // stay at -1, so no payload is expected.
    const std::string cases[] = {
        "--b\r\n" + partHead("Video/I", "7FFFFFFF"),
        "--b\r\n" + partHead("Video/I", "01000001"),
        "--b\r\n" + partHead("Video/I", "123456789"),
        "--b\r\n" + partHead("Video/I", "12G4"),
        "--b\r\nContent-type: Video/I\r\nContent-Length: 00000010\r\n\r\n",
        "--b\r\nContent-type: Video/I\r\nX-Pad: " + std::string(260, 'x') +
            "\r\nContent-length: 00000010\r\n\r\n",
    };
    for (const std::string& head : cases) {
        // Shortened because the last head is several hundred characters long.
        SCOPED_TRACE(head.substr(0, 80));
        TestMediaPacket fresh(record, 3);
        EXPECT_EQ(HLSPacket::kProtocolError,
                  fresh.processMultiPartPayload(head.data(), static_cast<int>(head.size())));
        EXPECT_EQ(-1, fresh.partLength());
    }
}

TEST_F(HLSPacketTest, ClosingBoundaryMustFollowTheEmptyPartSoon) {
    // The empty part alone does not end the segment. After 129 further bytes without the closing
    // boundary the packet gives up instead of waiting on.
    const std::string end = "--b\r\n" + partHead("Video/I", "00000000") + std::string(129, ' ');
    EXPECT_EQ(HLSPacket::kProtocolError,
              packet.processMultiPartPayload(end.data(), static_cast<int>(end.size())));
}

TEST_F(HLSPacketTest, OverlongListLineIsRefusedLikeAnUnendedOne) {
    connect();
    // Both replies leave the packet waiting for a list, without a request and without an event.
    // That differs from a readable list that lacks the camera, which is reported.
    EXPECT_EQ("", reply("Quor/PV/V/0/3.m3u8" + std::string(300, 'x') + "\r\n"));
    EXPECT_EQ("", reply("Quor/PV/V/0/3.m3u8"));
    EXPECT_EQ(HLSPacket::kStateWaitingForList, packet.protocolState());
    EXPECT_TRUE(sink.events().empty());
}

TEST_F(HLSPacketTest, RepliesThatAreNoMediaStopTheStream) {
    connect();
    EXPECT_EQ("", reply("<html>Not Found</html>", {}, 404));
    EXPECT_EQ(HLSPacket::kStateStopped, packet.protocolState());
    EXPECT_TRUE(sink.events().empty());

    PacketDriver huge;
    huge.connect();
    // One byte over the limit is refused on the head event, before any body has been received.
    int contentLength = HLSPacket::kMaxListLength + 1;
    huge.packet.onHttpEvent(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, 200, nullptr, &contentLength, nullptr);
    EXPECT_EQ(HLSPacket::kStateStopped, huge.packet.protocolState());

    PacketDriver refused;
    refused.connect();
    // A 401 is not treated like the 404 above: the packet stays in the list state and sets the
    // caller's length to -1.
    contentLength = 12;
    refused.packet.onHttpEvent(KYVCODE_M_NETWORK_HTTP_HEADER, nullptr, 401, nullptr, &contentLength, nullptr);
    EXPECT_EQ(-1, contentLength);
    EXPECT_EQ(HLSPacket::kStateWaitingForList, refused.packet.protocolState());
}

TEST_F(HLSPacketTest, ClosingPacketWritesNoRequestAndAPausedOneWaitsOnConnect) {
    // Closing suppresses the request but leaves the state alone, while pausing before the
    // connection is ready moves the packet to the stopped state.
    packet.setClosing(true);
    EXPECT_EQ("", connect());
    EXPECT_EQ(HLSPacket::kStateWaitingForList, packet.protocolState());

    PacketDriver paused;
    paused.packet.setMode(HLSPacket::kModePaused);
    EXPECT_EQ("", paused.connect());
    EXPECT_EQ(HLSPacket::kStateStopped, paused.packet.protocolState());
}

TEST_F(HLSPacketTest, ExtraDirectoriesGoBeforeTheStreamInThePlaylistPath) {
    Quor::MediaPathParts parts;
    parts.area = "PB";
    parts.mediaKind = "V";
    // Empty entries are skipped, so the path gets two extra directories and no doubled slashes.
    // The list line is matched without them, and even with other text in front; they are added
    // only to the playlist path built from it.
    parts.extraDirectories = {"LINUX-1000-0", "LINUX-1600-0", "", ""};
    parts.streamNumber = "0";
    parts.camera = "3";
    packet.setPathParts(parts);
    connect();
    EXPECT_EQ("GET /Quor/PB/V/LINUX-1000-0/LINUX-1600-0/0/3.m3u8 HTTP/1.1",
              reply("x/Quor/PB/V/0/3.m3u8\r\n"));
}
