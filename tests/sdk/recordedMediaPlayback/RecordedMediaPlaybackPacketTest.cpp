/*
 * Drives RecordedMediaPlaybackPacket through the life of a recorded stream: asking for a GOP list,
 * reading it, seeking, cutting received bytes into frame records, and closing. One fixture gets
 * its list over HTTP from a scripted peer, one has no connection and passes bytes straight to
 * storeFrames, and one loses its connection before a close or stop. Results are read from the
 * requests the peer received, the events in the sink, the lines the counting service logged and
 * the packet's own state. Replies are handled on another thread, so the tests with a connection
 * wait for a condition before they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "KyvCode.h"
#include "PlaybackTestSupport.h"
#include "ScriptedPeer.h"
#include "WaitUntil.h"
#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/RecvHandlerPool.h"
#include "features/recordedMediaPlayback/FramePackageRecord.h"

using Quor::HLSPacket;
using Quor::HttpConnection;
using Quor::MediaFrameEntry;
using Quor::RecordedMediaPlaybackPacket;
using Quor::RecvHandlerPool;
using playbacktest::EventSink;
using testsupport::ScriptedPeer;
using Step = testsupport::ScriptedPeer::Step;

namespace {

// Content-Length is the exact byte count of the body, so the client can tell where the reply ends
// although the peer keeps the connection open.
std::string plainReply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The two GOPs leave a gap: the first covers seconds 100 to 110 and the second 120 to 130, so a
// time such as 115 belongs to neither. The sixth number of the last part, 1000 here, is what the
// tests expect back as the GOP size.
const std::string kFirstLine = "Quor/PB/G/LINUX-100-0/LINUX-110-0/3.0.1.2.0.1000.x";
const std::string kSecondLine = "Quor/PB/G/LINUX-120-0/LINUX-130-0/3.0.1.2.1000.2500.x";

// Lines are passed without their leading slash, which is added here, so the tests compare request
// targets with "/" + line. With no lines the list holds a sequence tag and no entries.
std::string gopList(const std::vector<std::string>& lines, const std::string& sequence = "SEQUENCE:2") {
    std::string list = "#EXTM3U\r\n" + sequence + "\r\n";
    for (const std::string& line : lines)
        list += "#EXTINF:10,\r\n/" + line + "\r\n";
    return list;
}

// Index 8 is the letter after "Quor/PB/", so "Quor/PB/G/..." becomes "Quor/PB/K/...". The line is
// taken by value, which leaves the shared constants as they are.
std::string keyForm(std::string line) {
    line[8] = 'K';
    return line;
}

// A packet of camera 3 on a media connection to a scripted recorder that answers the first request (the
// GOP list's) with `list` and then takes requests without answering them.
class PlaybackPacketTest : public ::testing::Test {
protected:
    // As a stream does: the packet is closed before it goes.
    void TearDown() override {
        // Some tests call TearDown themselves between two starts, one of them before its first
        // start, when there is no packet to close yet.
        if (packet_)
            packet_->sendCommand(RecordedMediaPlaybackPacket::kClose, nullptr, 5);
        // The packet holds a raw pointer to its connection, so it is let go before the pool
        // destroys the connections that are left.
        packet_.reset();
        RecvHandlerPool::destroyAll();
    }

    // `entries` received-frame queue entries are made first, `busy` of them in use.
    void start(const std::string& list, const playbacktest::PacketSetup& setup = {}, int32_t entries = 0,
               int32_t busy = 0) {
        peer_ = std::make_unique<ScriptedPeer>(std::vector<ScriptedPeer::Script>{
            {Step::readRequest(), Step::send(plainReply(list))}});
        connection_ = playbacktest::openMediaConnection(peer_->port());
        ASSERT_NE(nullptr, connection_);
        packet_ = std::make_unique<RecordedMediaPlaybackPacket>(&service_, record_, connection_, KYV_TIME_LINUX);
        playbacktest::prepare(*packet_, sink_, setup);
        // The queue is made before the request goes out, because the reply is handled on another
        // thread and may need an entry at once, as the end record of an empty key frame list does.
        if (entries > 0) {
            ASSERT_EQ(1, packet_->receivedQueue().allocateEntries(entries, 8192));
        }
        for (int32_t index = 0; index < busy; ++index)
            packet_->receivedQueue().entry(index)->state = MediaFrameEntry::kInUse;
        // Handler and protocol state come before the request: the reply can arrive as soon as the
        // request is out, and it must find the packet already waiting for a playlist.
        connection_->setUpperHandler(packet_.get());
        packet_->setProtocolState(HLSPacket::kStateWaitingForPlaylist);
        ASSERT_TRUE(connection_->sendHttpRequest("GET", "HTTP/1.1", "/gop-list", ""));
        // A GOP request that follows the list may not have reached the peer when this returns,
        // which is why the tests wait for it separately.
        ASSERT_TRUE(testsupport::waitUntil([&] { return packet_->ended(); }));
    }

    // The targets of the requests after the GOP list's.
    std::vector<std::string> gopRequests() {
        // Parses everything received so far afresh on each call, so the result grows and keeps the
        // order of arrival. A request counts once its whole first line, with the line break, has
        // come.
        std::vector<std::string> targets;
        // The string and the regex need names, since the iterators below refer to both while they
        // run.
        const std::string received = peer_->received(0);
        const std::regex line("GET (\\S+) HTTP/1.1\r\n");
        for (auto match = std::sregex_iterator(received.begin(), received.end(), line);
             match != std::sregex_iterator(); ++match)
            if ((*match)[1] != "/gop-list")
                targets.push_back((*match)[1]);
        return targets;
    }

    bool waitForGopRequests(size_t count) {
        return testsupport::waitUntil([&] { return gopRequests().size() >= count; });
    }

    // The target has the same time form as the packet, so it is not refused for its type. The
    // result is 1 when a GOP was requested, or one of the kNotFound values.
    int seek(uint32_t seconds) {
        KyvTime target{KYV_TIME_LINUX, seconds, 0};
        return packet_->sendCommand(RecordedMediaPlaybackPacket::kSeek, &target, 0);
    }

    playbacktest::CountingService service_;
    playbacktest::PlaybackLog log_;
    EventSink sink_;
    Quor::DeviceInfo record_;
    std::unique_ptr<ScriptedPeer> peer_;
    // Not owned by the fixture: the pool or the packet destroys it, so the address must not be
    // used after TearDown.
    HttpConnection* connection_ = nullptr;
    std::unique_ptr<RecordedMediaPlaybackPacket> packet_;
};

// A packet without a connection whose received-frame queue is set up as an open would, for feeding pieces.
class FrameParseTest : public ::testing::Test {
protected:
    // `wide` goes into the device record before the packet is built from it. Calling this again
    // replaces the packet, which gives each case of a loop an empty queue.
    void open(const std::string& kind, int32_t entries, bool wide = false) {
        record_.is64BitServer = wide ? 1 : 0;
        packet_ = std::make_unique<RecordedMediaPlaybackPacket>(&service_, record_, nullptr, KYV_TIME_LINUX);
        playbacktest::PacketSetup setup;
        setup.kind = kind;
        playbacktest::prepare(*packet_, sink_, setup);
        ASSERT_TRUE(playbacktest::openWithoutConnection(*packet_, KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY, entries));
    }

    // The result is 1 when the whole piece was taken and 0 when a part of it has to wait for a
    // free entry.
    int feed(const std::string& piece) {
        return packet_->storeFrames(reinterpret_cast<const uint8_t*>(piece.data()), static_cast<int>(piece.size()));
    }

    // The records queued so far, taken off the queue.
    std::vector<std::string> taken() {
        // Reads until the queue has no more to give. The length of a record is the word at offset
        // 12, its total size, and the bytes are copied out because the pointer leads into the
        // queue's own entry.
        std::vector<std::string> records;
        uint8_t* record = nullptr;
        while (packet_->getFrameFromQueue(&record, RecordedMediaPlaybackPacket::kReceivedQueue) == KYVCODE_S_OKAY)
            records.emplace_back(reinterpret_cast<const char*>(record), playbacktest::get32(record, 12));
        return records;
    }

    playbacktest::CountingService service_;
    playbacktest::PlaybackLog log_;
    EventSink sink_;
    Quor::DeviceInfo record_;
    std::unique_ptr<RecordedMediaPlaybackPacket> packet_;
};

} // namespace

TEST(PlaybackListRequestTest, ListUrlCarriesThePeriodAndATimeOfAnotherFormIsRefused) {
    playbacktest::CountingService service;
    playbacktest::PlaybackLog log;
    Quor::DeviceInfo record;
    RecordedMediaPlaybackPacket packet(&service, record, nullptr, KYV_TIME_LINUX);
    KyvPlaybackInfo info = playbacktest::playbackInfo(3, KYV_TIME_LINUX, 1000, 1600);
    EXPECT_STREQ("/Quor/PB/list/LINUX-1000-0/LINUX-1600-0/3.0.m3u8",
                 packet.buildCommand(RecordedMediaPlaybackPacket::kOpen, &info, 0));
    EXPECT_EQ("LINUX-1000-0", packet.pathParts().furtherDirectories[0]);
    EXPECT_EQ("LINUX-1600-0", packet.pathParts().furtherDirectories[1]);

    // 3000000000 is above 2147483647, so printing it as a signed number would give -1294967296.
    // Building the URL accepts two different time forms; it is sendCommand below that compares
    // them with the server's.
    info.beginTime = KyvTime{KYV_TIME_WINDOWS, 3000000000u, 30000000};
    EXPECT_STREQ("/Quor/PB/list/WINDOWS-3000000000-30000000/LINUX-1600-0/3.0.m3u8",
                 packet.buildCommand(RecordedMediaPlaybackPacket::kOpen, &info, 0))
        << "the words are unsigned";
    EXPECT_EQ(KYVCODE_E_SERVER_TIME_TYPE_MISMATCH, packet.sendCommand(RecordedMediaPlaybackPacket::kOpen, &info, 0));
    EXPECT_EQ(1, service.logLinesWith("Service Time type mismatch: server 0, begin time 1, end time 0"));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, packet.sendCommand(RecordedMediaPlaybackPacket::kOpen, nullptr, 0));
    EXPECT_EQ(0, packet.sendCommand(24, nullptr, 0));
    // The same `info` gave a mismatch error above, so the 0 below shows that the closing flag is
    // looked at before the parameters.
    packet.setClosing(true);
    EXPECT_EQ(0, packet.sendCommand(RecordedMediaPlaybackPacket::kOpen, &info, 0)) << "a closing packet does nothing";
}

TEST(PlaybackListRequestTest, StorageNamesOfLivePacketsDiffer) {
    playbacktest::CountingService service;
    Quor::DeviceInfo record;
    std::vector<std::unique_ptr<RecordedMediaPlaybackPacket>> packets;
    std::vector<std::string> names;
    for (int index = 0; index < 8; ++index) {
        // The vector keeps the earlier packets alive, so each new name is compared with those of
        // packets that still exist.
        packets.push_back(std::make_unique<RecordedMediaPlaybackPacket>(&service, record, nullptr, 0));
        const std::string& name = packets.back()->storageName();
        EXPECT_TRUE(std::regex_match(name, std::regex("[0-9A-F]{8}"))) << name;
        EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), name)) << name;
        names.push_back(name);
    }
}

TEST_F(PlaybackPacketTest, FirstGopOfANewListIsRequestedAndAnnounced) {
    start(gopList({kFirstLine, kSecondLine}));
    ASSERT_TRUE(waitForGopRequests(1));
    EXPECT_EQ(std::vector<std::string>{"/" + kFirstLine}, gopRequests());
    // The peer leaves the GOP request unanswered, so both states hold still while they are
    // checked.
    EXPECT_EQ(RecordedMediaPlaybackPacket::kGopRequested, packet_->dataState());
    EXPECT_EQ(HLSPacket::kStateReceivingSegment, packet_->protocolState());
    // The order matters: event 1 brings the storage name, 3 the description of the GOP and 4 its
    // begin time, here second 100.
    EXPECT_EQ((std::vector<int32_t>{1, 3, 4}), sink_.numbers());
    EXPECT_EQ(packet_->storageName(), sink_.of(1).at(0).text);
    EXPECT_EQ("1000", sink_.of(3).at(0).gop.gopSize);
    EXPECT_EQ(100u, sink_.of(4).at(0).time.high);
}

TEST_F(PlaybackPacketTest, SeeksFindTheGopOfATimeOrSayWhereNothingIs) {
    start(gopList({kFirstLine, kSecondLine}));
    ASSERT_TRUE(waitForGopRequests(1));
    struct Case {
        uint32_t target;
        int result;
        const char* line;
    };
    // Against GOPs of 100 to 110 and 120 to 130, 115 falls into the gap, 50 lies before the first,
    // 200 after the last, and 125 inside the second.
    const Case cases[] = {
        {115, RecordedMediaPlaybackPacket::kNotFoundInMiddle, "Request is not found in the middle"},
        {50, RecordedMediaPlaybackPacket::kNotFoundAtEdge, "Request is not found in the beginning"},
        {200, RecordedMediaPlaybackPacket::kNotFoundAtEdge, "Request is not found in the end"},
        {125, 1, "Get GOP"},
    };
    for (const Case& c : cases) {
        // The service's log runs on through the whole test and may already hold the line, so the
        // check is on the increase by one.
        const int before = service_.logLinesWith(c.line);
        EXPECT_EQ(c.result, seek(c.target)) << c.target;
        EXPECT_EQ(before + 1, service_.logLinesWith(c.line)) << c.target;
    }
    // The three misses sent nothing: the second request the peer sees is the one for 125.
    ASSERT_TRUE(waitForGopRequests(2));
    EXPECT_EQ("/" + kSecondLine, gopRequests().at(1));

    // Stopped on the later GOP of a gap, the next request without a target takes that GOP.
    EXPECT_EQ(RecordedMediaPlaybackPacket::kNotFoundInMiddle, seek(115));
    EXPECT_EQ(1, packet_->requestGopData(nullptr, 1));
    ASSERT_TRUE(waitForGopRequests(3));
    EXPECT_EQ("/" + kSecondLine, gopRequests().at(2));

    // The last GOP request is still unanswered; the command is turned down with 0 and a log line
    // instead of an error code.
    EXPECT_EQ(0, packet_->sendCommand(RecordedMediaPlaybackPacket::kNextKeyFrame, nullptr, 0));
    EXPECT_EQ(1, service_.logLinesWith("SetSpeed: protocol in State 3"));
}

TEST_F(PlaybackPacketTest, KeyFrameListAnnouncesItsFirstLineAndSnapshotsTakeTheGopAfterAGap) {
    playbacktest::PacketSetup setup;
    setup.kind = "K";
    start(gopList({keyForm(kFirstLine), keyForm(kSecondLine)}), setup);
    ASSERT_TRUE(sink_.waitFor(3));
    EXPECT_EQ("1000", sink_.of(3).at(0).gop.gopSize);
    EXPECT_TRUE(gopRequests().empty()) << "the stream asks for each key frame";
    EXPECT_EQ(RecordedMediaPlaybackPacket::kListTaken, packet_->dataState());

    // 115 lies in the gap, where a seek would report kNotFoundInMiddle. A snapshot moves on to the
    // GOP that begins at 120.
    KyvTime target{KYV_TIME_LINUX, 115, 0};
    EXPECT_EQ(1, packet_->sendCommand(RecordedMediaPlaybackPacket::kSnapshotFrame, &target, 0));
    ASSERT_TRUE(waitForGopRequests(1));
    EXPECT_EQ("/" + keyForm(kSecondLine), gopRequests().at(0));
    EXPECT_EQ(1, sink_.of(3).size()) << "key frames are not announced";
}

TEST_F(PlaybackPacketTest, ListsWithoutGopsEndTheStream) {
    struct Case {
        std::string list;
        std::vector<int32_t> events;
        const char* logLine;
    };
    // An empty list is a regular end and raises events 7 and 5. A sequence tag without a number,
    // or a line that stops right after the GOP size, ends the stream with a log line and no event.
    const std::vector<Case> cases = {
        {gopList({}, "SEQUENCE:0"), {7, 5}, "There is no any recorded data in the list"},
        {gopList({kFirstLine}, "SEQUENCE"), {}, "M3U8 list error: No Sequence tag"},
        {gopList({"Quor/PB/G/LINUX-100-0/LINUX-110-0/3.0.1.2.0.1000"}, "SEQUENCE:1"), {},
         "is not correct: gop size. can't parse it further."},
    };
    for (const Case& c : cases) {
        // Each case needs a new packet and peer. The sink is cleared after the close, so that
        // events left from the former case do not count. The service's log is kept, which works
        // because each case looks for a line of its own.
        TearDown();
        sink_.clear();
        start(c.list);
        ASSERT_TRUE(testsupport::waitUntil([&] { return packet_->protocolState() == HLSPacket::kStateStopped; }))
            << c.list;
        EXPECT_EQ(c.events, sink_.numbers()) << c.list;
        EXPECT_EQ(1, service_.logLinesWith(c.logLine)) << c.list;
        EXPECT_TRUE(gopRequests().empty()) << c.list;
        if (!c.events.empty()) {
            EXPECT_EQ(0u, sink_.of(7).at(0).number) << "the total download size";
        }
    }
}

TEST_F(PlaybackPacketTest, AnEmptyKeyFrameListQueuesOneClearedEndRecordInAFreeEntryOnly) {
    playbacktest::PacketSetup setup;
    setup.kind = "K";
    // Two entries with the first in use, so the end record has to land in entry 1.
    start(gopList({}, "SEQUENCE:0"), setup, 2, 1);
    MediaFrameEntry* end = packet_->receivedQueue().peekFrameEntryFromQueue();
    ASSERT_EQ(packet_->receivedQueue().entry(1), end);
    EXPECT_EQ(KYV_FRAME_TYPE_END, end->type);
    // Offset 44 is the frame type: 32 bytes of package header, then 12 into the frame header.
    EXPECT_EQ(uint32_t{KYV_FRAME_TYPE_END}, playbacktest::get32(end->buffer.get(), 44));
    EXPECT_EQ(0u, playbacktest::get32(end->buffer.get(), 0)) << "no magic in an end record";
    EXPECT_TRUE(service_.postedEvents().empty());

    // With every entry taken, no queued frame is given up for the mark; the service hears of it.
    TearDown();
    sink_.clear();
    start(gopList({}, "SEQUENCE:0"), setup, 1, 1);
    EXPECT_EQ(nullptr, packet_->receivedQueue().peekFrameEntryFromQueue());
    EXPECT_EQ(std::vector<int32_t>{KYVCODE_E_OUT_OF_MEMORY}, service_.postedEvents());
    EXPECT_EQ(1, service_.logLinesWith("There is no buffer to receive frames"));
    EXPECT_EQ((std::vector<int32_t>{7, 5}), sink_.numbers());
}

TEST_F(FrameParseTest, PiecesOfAnySizeBecomeWholeRecords) {
    // A record is 108 bytes longer than its data: 32 of package header, 72 of frame header and 4
    // after the data. These two are 608 and 408 bytes long.
    const std::string first = playbacktest::frameRecord(false, 3, 500, 100, 1);
    const std::string second = playbacktest::frameRecord(false, 3, 300, 101, 2);
    struct Case {
        const char* name;
        std::vector<size_t> cuts;
    };
    // 50 cuts inside the frame header and 110 six bytes into the data. 104 is the end of both
    // headers, and first.size() + 20 stops within the second record's package header, before its
    // frame header has begun.
    const Case cases[] = {
        {"cut after 50 and 110", {50, 110}},
        {"cut after the header exactly", {104}},
        {"cut inside the second record", {first.size() + 20}},
        {"one piece", {}},
    };
    for (const char* kind : {"G", "K"})
        for (const Case& c : cases) {
            open(kind, 4);
            const std::string bytes = first + second;
            size_t from = 0;
            for (size_t cut : c.cuts) {
                EXPECT_EQ(1, feed(bytes.substr(from, cut - from)));
                from = cut;
            }
            EXPECT_EQ(1, feed(bytes.substr(from)));
            EXPECT_EQ((std::vector<std::string>{first, second}), taken()) << kind << ": " << c.name;
            // One event is raised per record, number 0 for GOPs and 6 for key frames, however the
            // bytes were cut. The sink is cleared afterwards because the fixture keeps it for the
            // next case.
            EXPECT_EQ(2u, sink_.of(kind[0] == 'G' ? 0 : 6).size()) << kind << ": " << c.name;
            sink_.clear();
        }
}

TEST_F(FrameParseTest, ALargeRecordGrowsItsEntryAndKeepsItsBytes) {
    open("G", 2);
    // Entries start with 8192 bytes, so this record does not fit. The pieces end at byte 60,
    // inside the frame header, and at 8060, still below the old capacity; the last one goes beyond
    // it. The bytes stored earlier must survive the growth.
    const std::string large = playbacktest::frameRecord(false, 3, 20000 - 108, 100, 7);
    ASSERT_EQ(20000u, large.size());
    EXPECT_EQ(1, feed(large.substr(0, 60)));
    EXPECT_EQ(1, feed(large.substr(60, 8000)));
    EXPECT_EQ(1, feed(large.substr(8060)));
    EXPECT_EQ(20000u, packet_->receivedQueue().entry(0)->capacity);
    EXPECT_EQ(std::vector<std::string>{large}, taken());
}

TEST_F(FrameParseTest, RecordsThatDoNotHoldTogetherAreDroppedWithoutAllocating) {
    const std::string good = playbacktest::frameRecord(false, 3, 64);
    auto withLength = [&](uint32_t total) {
        std::string record = good;
        playbacktest::put32(record, 12, total);
        return record;
    };
    auto withWord = [&](size_t offset, uint32_t value) {
        std::string record = good;
        playbacktest::put32(record, offset, value);
        return record;
    };
    std::string badMagic = good;
    badMagic[0] = 'X';
    struct Case {
        const char* name;
        std::string record;
        const char* logLine;
    };
    // The good record is 32 + 72 + 64 + 4 = 172 bytes. A total of 100 is less than the two headers
    // (104), 65 bytes of data are one more than the record has, an offset of 40 points into the
    // 72-byte frame header, and an end offset of 137 disagrees with 72 + 64 = 136.
    const std::vector<Case> cases = {
        {"channel 5", playbacktest::frameRecord(false, 5, 64), "frame data corrupted"},
        {"bad magic", badMagic, nullptr},
        {"total 100", withLength(100), nullptr},
        {"total 0x7FFFFFFF", withLength(0x7FFFFFFF), nullptr},
        {"data beyond the record", withWord(32 + 8, 65), nullptr},
        {"data offset inside the header", withWord(32 + 64, 40), nullptr},
        {"end offset disagrees", withWord(32 + 60, 72 + 65), nullptr},
    };
    for (const Case& c : cases) {
        open("G", 2);
        const int before = c.logLine ? service_.logLinesWith(c.logLine) : 0;
        // The rest of the piece goes with the bad record; the next piece starts afresh.
        EXPECT_EQ(1, feed(c.record + good)) << c.name;
        // The capacity is still the initial one, so a length such as 0x7FFFFFFF was refused before
        // memory was asked for it.
        EXPECT_EQ(8192u, packet_->receivedQueue().entry(0)->capacity) << c.name;
        EXPECT_TRUE(taken().empty()) << c.name;
        if (c.logLine) {
            EXPECT_EQ(before + 1, service_.logLinesWith(c.logLine)) << c.name;
        }
        EXPECT_EQ(1, feed(good)) << c.name;
        EXPECT_EQ(std::vector<std::string>{good}, taken()) << c.name;
    }
}

TEST_F(FrameParseTest, NotACorrectGopIsPrinted) {
    open("G", 2);
    std::string record = playbacktest::frameRecord(false, 3, 64);
    // With 64 bytes of data the end offset should be 136; 135 is written here. The message goes to
    // standard output and not to the service's log, hence the capture.
    playbacktest::put32(record, 32 + 60, 72 + 63);
    testing::internal::CaptureStdout();
    feed(record);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("=== Not a Correct Gop ==="));
}

TEST_F(FrameParseTest, PiecesWaitForAFreeEntryInTheSpillBuffer) {
    open("K", 2);
    const std::string a = playbacktest::frameRecord(false, 3, 100, 1, 1);
    const std::string b = playbacktest::frameRecord(false, 3, 100, 2, 2);
    const std::string c = playbacktest::frameRecord(false, 3, 100, 3, 3);
    // Two entries take a and b. The third record finds none free and waits in the spill buffer,
    // which the result 0 reports.
    EXPECT_EQ(0, feed(a + b + c));
    EXPECT_TRUE(packet_->spillWaiting());
    EXPECT_EQ(0, feed(std::string())) << "still no free entry";
    uint8_t* record = nullptr;
    ASSERT_EQ(KYVCODE_S_OKAY, packet_->getFrameFromQueue(&record, RecordedMediaPlaybackPacket::kReceivedQueue));
    EXPECT_EQ(a, std::string(reinterpret_cast<const char*>(record), a.size()));
    // Taking a record off the queue leaves its entry in use until this call gives it back. The
    // time is that of record a, second 1.
    packet_->resetMediaBuffer(RecordedMediaPlaybackPacket::kReceivedQueue, KyvTime{0, 1, 0});
    // A call without new bytes moves on what was spilled: c goes into the freed entry, behind b,
    // so the order of arrival is kept.
    EXPECT_EQ(1, packet_->storeFrames(nullptr, 0));
    EXPECT_FALSE(packet_->spillWaiting());
    EXPECT_EQ((std::vector<std::string>{b, c}), taken());
}

TEST_F(FrameParseTest, QueuesAreReadByWhich) {
    open("G", 2);
    uint8_t* record = nullptr;
    // Queues 0 and 1 exist, and 2 is refused. An empty queue has a code of its own, so a caller
    // can tell "nothing yet" from a wrong argument.
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, packet_->getFrameFromQueue(&record, 2));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, packet_->getFrameFromQueue(nullptr, 0));
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA, packet_->getFrameFromQueue(&record, 0));
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA, packet_->getFrameFromQueue(&record, 1));
    EXPECT_NE(nullptr, packet_->findAvailableMediaFrameEntry());
    EXPECT_EQ(nullptr, packet_->peekFrameEntryFromQueue());
}

TEST_F(FrameParseTest, WideRecordsAreTakenInTheNarrowLayout) {
    open("G", 2, true);
    // The wide frame header is 88 bytes against 72, so the data begins at 32 + 88 = 120 and the
    // record ends 44 bytes later, 40 of data and 4 after it.
    const std::string wide = playbacktest::frameRecord(true, 3, 40, 100, 9);
    EXPECT_EQ(1, feed(wide));
    uint8_t* record = nullptr;
    ASSERT_EQ(KYVCODE_S_OKAY, packet_->getFrameFromQueue(&record, RecordedMediaPlaybackPacket::kReceivedQueue));
    Quor::FrameHeader32 header;
    std::memcpy(&header, record + 32, sizeof header);
    EXPECT_EQ(0, std::memcmp(&header.fourCC, "H264", 4));
    // The end offset is recomputed for the narrow header, 40 + 72 = 112, while the data offset
    // stays 88. A reader must therefore find the data by dataOffset and not by the size of the
    // header.
    EXPECT_EQ(40u + 72u, header.endOffset);
    EXPECT_EQ(88u, header.dataOffset) << "the data stays where it was";
    EXPECT_EQ(100u, header.timeHigh);
    EXPECT_EQ(std::string(wide, 120, 44), std::string(reinterpret_cast<const char*>(record) + 120, 44));
    for (size_t byte = 104; byte < 120; ++byte)
        EXPECT_EQ(0, record[byte]) << "the rest of the wide header is cleared";
}

namespace {

// A packet of camera 3 on a media connection to a scripted peer, for the ways a close or a stop meets a
// connection that went. The packet goes before the pool.
class PlaybackCloseTest : public ::testing::Test {
protected:
    void TearDown() override {
        // No close is sent here, because the tests send their own close or stop and count what it
        // does.
        packet_.reset();
        RecvHandlerPool::destroyAll();
    }

    void open(std::vector<ScriptedPeer::Script> scripts = {}) {
        peer_ = std::make_unique<ScriptedPeer>(std::move(scripts));
        connection_ = playbacktest::openMediaConnection(peer_->port());
        ASSERT_NE(nullptr, connection_);
        packet_ = std::make_unique<RecordedMediaPlaybackPacket>(&service_, record_, connection_, KYV_TIME_LINUX);
        playbacktest::prepare(*packet_, sink_, {});
    }

    playbacktest::CountingService service_;
    EventSink sink_;
    Quor::DeviceInfo record_;
    std::unique_ptr<ScriptedPeer> peer_;
    HttpConnection* connection_ = nullptr;
    std::unique_ptr<RecordedMediaPlaybackPacket> packet_;
};

} // namespace

TEST_F(PlaybackCloseTest, ClosingALostConnectionDestroysItWithoutThePool) {
    ASSERT_NO_FATAL_FAILURE(open({{Step::readRequest(), Step::close()}}));
    connection_->setUpperHandler(packet_.get());
    ASSERT_TRUE(connection_->sendHttpRequest("GET", "HTTP/1.1", "/anything", ""));
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventDisconnected));
    // The disconnect event alone is not enough. The close may destroy the connection only after
    // ownership has passed to the packet and the pool has let go of it, so both are waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return connection_->OwnerDeletes(); }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return RecvHandlerPool::getInstance().hasConnection(connection_) == 0; }));
    EXPECT_EQ(KYVCODE_S_OKAY, packet_->sendCommand(RecordedMediaPlaybackPacket::kClose, nullptr, 1));
    EXPECT_EQ(1, service_.decrements.load());
    EXPECT_EQ(nullptr, packet_->mediaConnection());
    EXPECT_EQ(RecordedMediaPlaybackPacket::kClosed, packet_->dataState());
    EXPECT_EQ(1, packet_->isStopNewGop());
}

TEST_F(PlaybackCloseTest, StopAfterTheConnectionWentAsksNoRemovalButStillCounts) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The event is delivered by hand while the connection is in fact still in the pool. That makes
    // a removal request visible: had the stop asked for one, the pool would be told to drop the
    // connection.
    packet_->upHandler(HttpConnection::kEventDestroyed, nullptr, 0);
    ASSERT_TRUE(packet_->connectionGone());
    EXPECT_EQ(KYVCODE_S_OKAY, packet_->sendCommand(RecordedMediaPlaybackPacket::kStop, nullptr, 1));
    EXPECT_EQ(1, service_.decrements.load());
    EXPECT_TRUE(packet_->connectionGone());
    EXPECT_EQ(1, RecvHandlerPool::getInstance().hasConnection(connection_)) << "no removal was asked";
    // Unlike a close, which ends in kClosed with the stop flag set, a stop leaves the packet ready
    // for a new list.
    EXPECT_EQ(RecordedMediaPlaybackPacket::kWaitingForList, packet_->dataState()) << "stop ends with a reset";
    EXPECT_EQ(0, packet_->isStopNewGop());
}

// The pool may destroy the media connection on its receive thread while the packet still holds its address
// (a recorder that went away, an ended request): close must go by the destruction event and never read
// the destroyed connection (ASan reports the read).
TEST_F(PlaybackCloseTest, ClosingAfterThePoolDestroyedTheConnectionNeverTouchesIt) {
    ASSERT_NO_FATAL_FAILURE(open());
    connection_->setUpperHandler(packet_.get());
    // The removal is carried out on the pool's thread, so the result 1 means it was accepted, and
    // the wait below is for the destruction event to reach the packet.
    ASSERT_EQ(1, RecvHandlerPool::getInstance().removeConnection(connection_));
    ASSERT_TRUE(testsupport::waitUntil([&] { return packet_->connectionGone(); }));
    EXPECT_EQ(connection_, packet_->mediaConnection()) << "the packet still holds the address";
    EXPECT_EQ(KYVCODE_S_OKAY, packet_->sendCommand(RecordedMediaPlaybackPacket::kClose, nullptr, 1));
    EXPECT_EQ(1, service_.decrements.load());
    EXPECT_EQ(nullptr, packet_->mediaConnection());
    EXPECT_EQ(RecordedMediaPlaybackPacket::kClosed, packet_->dataState());
}
