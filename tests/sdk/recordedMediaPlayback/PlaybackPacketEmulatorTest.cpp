/*
 * Runs playback packets against a recorder emulator process over local connections and checks what
 * they request, report and queue. A test starts the emulator, which also logs in a device, then
 * makes a packet on a new media connection and opens a period of camera 3. The packet reports its
 * progress to an event sink, while the emulator writes the requests it receives to a scratch file,
 * so both ends can be compared. Where frames go to the queue, a consumer thread takes them off at
 * a chosen pace. Receive threads and the test run at the same time, so results are waited for
 * before they are checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Device.h"
#include "KyvCode.h"
#include "PlaybackTestSupport.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"
#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/RecvHandlerPool.h"

using Quor::HLSPacket;
using Quor::HttpConnection;
using Quor::RecordedMediaPlaybackPacket;
using Quor::RecvHandlerPool;
using testsupport::RecorderEmulatorProcess;

namespace {

using namespace std::chrono_literals;

// The recording begins here, and request paths show it as LINUX-1000-0. Its GOPs last one second,
// so second n of a period is its GOP n, counted from 0.
constexpr uint32_t kStart = 1000;

// A logged-in device on an emulator recording from second 1000 on, and playback packets of camera 3 on media
// connections to it, as a stream would set them up.
class PlaybackAgainstEmulator : public ::testing::Test {
protected:
    // The order matters: the packet goes first while its connection still works, then the receive
    // handlers, then the device, and the library last.
    void TearDown() override {
        closePacket();
        RecvHandlerPool::destroyAll();
        if (device_ != nullptr)
            kyvReleaseDevice(device_);
        kyvRelease();
    }

    // Can be called again for a second emulator once the packet, handlers, device and library have
    // been released. The test's own options come before the shared ones.
    void startEmulator(std::vector<std::string> options) {
        // The list must end with --record, because the next value pushed is the file name that
        // belongs to it. At 5 frames a second each one-second GOP has 5 records.
        for (const char* option : {"--cameras", "4", "--codec", "3=h264", "--video", "64x48@5", "--record"})
            options.emplace_back(option);
        options.push_back(scratch_.file("requests"));
        options.push_back("--recording-start");
        options.push_back(std::to_string(kStart));
        emulator_ = std::make_unique<RecorderEmulatorProcess>(options);
        ASSERT_TRUE(emulator_->started());
        ASSERT_EQ(KYVCODE_S_OKAY, kyvInitialize());
        ASSERT_EQ(KYVCODE_S_OKAY, kyvInitializeDevice(&device_, "127.0.0.1", emulator_->port(), "admin", "admin", 1,
                                                      10, nullptr));
        // The login fills in what later steps depend on: the credential for media connections, the
        // server's time type and whether the server is a 64-bit one.
        info_ = static_cast<Quor::Device*>(device_)->getDeviceInfo();
    }

    // Returns null if no connection could be opened; callers check for that.
    HttpConnection* connect() {
        HttpConnection* connection = playbacktest::openMediaConnection(emulator_->port(), 10);
        if (connection != nullptr)
            connection->setAuthorization(info_.credential);
        return connection;
    }

    // Replaces any earlier packet and empties the sink, so event counts start at zero for the new
    // one. A failed assertion here ends only this helper, not the calling test.
    void makePacket(const playbacktest::PacketSetup& setup = {}) {
        closePacket();
        sink_.clear();
        HttpConnection* connection = connect();
        ASSERT_NE(nullptr, connection);
        packet_ = std::make_unique<RecordedMediaPlaybackPacket>(&service_, info_, connection, info_.serverOs);
        playbacktest::prepare(*packet_, sink_, setup);
        // Done after prepare, so that the packet is set up before the connection can pass anything
        // to it.
        connection->setUpperHandler(packet_.get());
    }

    // The end is a whole second and not part of the period: 1000 to 1005 covers five GOPs. For
    // packets that queue frames, gopCount sets the number of entries. Without flags the GOP data
    // is reported as byte events.
    int open(uint32_t begin, uint32_t end, uint32_t flags = 0, int32_t gopCount = 5) {
        KyvPlaybackInfo info = playbacktest::playbackInfo(3, info_.serverOs, begin, end, flags, gopCount);
        return packet_->sendCommand(RecordedMediaPlaybackPacket::kOpen, &info, 0);
    }

    // Does nothing when there is no packet, so makePacket, TearDown and tests may call it in any
    // state. The packet is told to close before it is destroyed.
    void closePacket() {
        if (packet_)
            packet_->sendCommand(RecordedMediaPlaybackPacket::kClose, nullptr, 5);
        packet_.reset();
    }

    // The recorded-media requests the emulator received, in order.
    std::vector<std::string> playbackRequests() const {
        std::vector<std::string> targets;
        // Anchored to the request line, so login and other requests are skipped; only the target
        // is kept.
        const std::regex line("^GET (/Quor/PB/\\S+) HTTP/1.1\r\n");
        std::smatch match;
        for (const std::string& request : RecorderEmulatorProcess::readRecord(scratch_.file("requests")))
            if (std::regex_search(request, match, line))
                targets.push_back(match[1]);
        return targets;
    }

    // The bytes of every GOP of the period as the emulator sends them (storage type 0), one string per GOP.
    std::vector<std::string> gopBodies(uint32_t begin, uint32_t end) {
        makePacket();
        EXPECT_EQ(KYVCODE_S_OKAY, open(begin, end));
        EXPECT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventPeriodComplete));
        std::vector<std::string> bodies;
        // Events are in order, so a GOP request starts a new body and the bytes up to the next
        // request belong to it. Bytes before the first request are ignored.
        for (const playbacktest::EventSink::Event& event : sink_.events()) {
            if (event.event == RecordedMediaPlaybackPacket::kEventGopRequested)
                bodies.emplace_back();
            else if (event.event == RecordedMediaPlaybackPacket::kEventBytes && !bodies.empty())
                bodies.back() += event.text;
        }
        return bodies;
    }

    // Members are destroyed in reverse order: the packet goes before the sink and service it
    // refers to, and the emulator before the folder it writes to.
    testsupport::ScratchFolder scratch_;
    std::unique_ptr<RecorderEmulatorProcess> emulator_;
    KyvHandle device_ = nullptr;
    Quor::DeviceInfo info_;
    playbacktest::CountingService service_;
    playbacktest::EventSink sink_;
    std::unique_ptr<RecordedMediaPlaybackPacket> packet_;
};

// Takes records off the received-frame queue every `pause` and gives their entries back, until stopped.
class Consumer {
public:
    // The packet is held by reference and must stay alive until stop has returned. The thread
    // starts within the constructor.
    Consumer(RecordedMediaPlaybackPacket& packet, std::chrono::milliseconds pause)
        : thread_([this, &packet, pause] { run(packet, pause); }) {}
    ~Consumer() { stop(); }

    // May be called more than once, as the destructor calls it again. When it returns, the thread
    // no longer touches the packet.
    void stop() {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<std::string> records() {
        std::lock_guard lock(mutex_);
        return records_;
    }
    size_t count() {
        std::lock_guard lock(mutex_);
        return records_.size();
    }
    bool sawSpill() const { return sawSpill_; }

private:
    void run(RecordedMediaPlaybackPacket& packet, std::chrono::milliseconds pause) {
        while (!stopping_) {
            // Looked at before a record is taken, while the queue is still as full as it was. The
            // flag stays set once both conditions were seen together, since a later look may find
            // the spill buffer empty again.
            HttpConnection* media = packet.mediaConnection();
            if (packet.spillWaiting() && media != nullptr && media->IsReadPaused())
                sawSpill_ = true;
            uint8_t* record = nullptr;
            if (packet.getFrameFromQueue(&record, RecordedMediaPlaybackPacket::kReceivedQueue) == KYVCODE_S_OKAY &&
                record != nullptr) {
                // The entry is given back by the time of its record, so the seconds and the
                // fraction are read from the header while the record is still ours.
                const KyvTime time{0, playbacktest::get32(record, 32 + 28), playbacktest::get32(record, 32 + 32)};
                {
                    std::lock_guard lock(mutex_);
                    // Copied before the entry is given back, because after that its memory may
                    // take the next record. The length comes from the record's prefix at offset
                    // 12.
                    records_.emplace_back(reinterpret_cast<const char*>(record), playbacktest::get32(record, 12));
                }
                packet.resetMediaBuffer(RecordedMediaPlaybackPacket::kReceivedQueue, time);
            }
            // Also waits when the queue was empty, which keeps the loop from spinning.
            std::this_thread::sleep_for(pause);
        }
    }

    std::mutex mutex_;
    std::vector<std::string> records_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> sawSpill_{false};
    // Declared last so that the mutex, list and flags exist before the thread starts using them.
    std::thread thread_;
};

// The records of a GOP body, one string each.
std::vector<std::string> splitRecords(const std::string& body) {
    std::vector<std::string> records;
    // Sixteen bytes must be left to read the size field at offsets 12 to 15. A size of zero ends
    // the loop, which would otherwise stay at the same place forever; a record cut off at the end
    // comes out shorter than its size says.
    for (size_t at = 0; at + 16 <= body.size();) {
        const uint32_t total = playbacktest::get32(reinterpret_cast<const uint8_t*>(body.data()) + at, 12);
        if (total == 0)
            break;
        records.push_back(body.substr(at, total));
        at += total;
    }
    return records;
}

} // namespace

TEST_F(PlaybackAgainstEmulator, OpenAsksForTheListThenTheGopListThenTheFirstGop) {
    startEmulator({});
    makePacket();
    // A period in Windows time doesn't match this server, so the open is refused before any
    // request goes out.
    KyvPlaybackInfo windows = playbacktest::playbackInfo(3, KYV_TIME_WINDOWS, kStart, kStart + 600);
    EXPECT_EQ(KYVCODE_E_SERVER_TIME_TYPE_MISMATCH, packet_->sendCommand(RecordedMediaPlaybackPacket::kOpen, &windows, 0));
    EXPECT_TRUE(playbackRequests().empty());

    ASSERT_EQ(KYVCODE_S_OKAY, open(kStart, kStart + 600, KYV_PLAYBACK_FLAG_INFALLIBLE));
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventFirstGop));
    // The emulator writes its record in another process, so the third request may show up there
    // after the event has fired.
    ASSERT_TRUE(testsupport::waitUntil([&] { return playbackRequests().size() >= 3; }));
    const std::vector<std::string> requests = playbackRequests();
    EXPECT_EQ("/Quor/PB/list/LINUX-1000-0/LINUX-1600-0/3.0.m3u8", requests.at(0));
    EXPECT_EQ("/Quor/PB/G/INFALLIBLE/QUALITYMODE/2/LINUX-1000-0/LINUX-1600-0/3.0.m3u8", requests.at(1));
    // Of the 600 seconds asked for, the first GOP request covers just the first one, 1000 to 1001.
    EXPECT_TRUE(std::regex_match(requests.at(2), std::regex("/Quor/PB/G/LINUX-1000-0/LINUX-1001-0/3\\.0\\..*")))
        << requests.at(2);

    const std::vector<int32_t> numbers = sink_.numbers();
    ASSERT_GE(numbers.size(), 3u);
    // Checks the raw numbers and their order: event 1 brings a name of eight hex digits, 3 the GOP
    // that was requested and 4 the time it begins.
    EXPECT_EQ((std::vector<int32_t>{1, 3, 4}), std::vector<int32_t>(numbers.begin(), numbers.begin() + 3));
    EXPECT_TRUE(std::regex_match(sink_.of(1).at(0).text, std::regex("[0-9A-F]{8}")));
    EXPECT_EQ(kStart, sink_.of(4).at(0).time.high) << "the first GOP's begin";
    // The target ends with the GOP's size as listed, so the request and the event must agree on
    // it.
    EXPECT_EQ(requests.at(2), "/Quor/PB/G/LINUX-1000-0/LINUX-1001-0/3.0.0.0.0." + sink_.of(3).at(0).gop.gopSize + ".gop");
}

TEST_F(PlaybackAgainstEmulator, GopBodiesArriveWholeUntilThePeriodOrTheListEnds) {
    // With five one-second GOPs to a list, a five-second period ends together with its list, while
    // a longer one outlasts it.
    startEmulator({"--gops-per-list", "5"});
    makePacket();
    ASSERT_EQ(KYVCODE_S_OKAY, open(kStart, kStart + 5));
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventPeriodComplete));
    uint64_t listed = 0;
    std::string body;
    std::vector<uint64_t> sizes;
    for (const playbacktest::EventSink::Event& event : sink_.events()) {
        if (event.event == RecordedMediaPlaybackPacket::kEventGopRequested) {
            listed += std::stoull(event.gop.gopSize);
            sizes.push_back(std::stoull(event.gop.gopSize));
            // When a new GOP is requested, the body collected so far belongs to the one before it
            // and must already have its full listed size. The last body has no request after it
            // and is checked behind the loop.
            if (sizes.size() > 1) {
                EXPECT_EQ(sizes[sizes.size() - 2], body.size());
            }
            body.clear();
        } else if (event.event == RecordedMediaPlaybackPacket::kEventBytes) {
            body += event.text;
        }
    }
    EXPECT_EQ(5u, sizes.size());
    EXPECT_EQ(sizes.back(), body.size());
    // The completion event carries the total number of bytes, which must equal the sum of the
    // listed sizes.
    EXPECT_EQ(listed, sink_.of(RecordedMediaPlaybackPacket::kEventPeriodComplete).at(0).number);
    EXPECT_TRUE(sink_.of(RecordedMediaPlaybackPacket::kEventListEnded).empty());
    // The state may change shortly after the event, so it is waited for instead of read once.
    EXPECT_TRUE(testsupport::waitUntil([&] { return packet_->protocolState() == HLSPacket::kStateWaitingForList; }));

    // Five GOPs of a longer period: the list ends first, and the stream is to ask for the rest.
    makePacket();
    ASSERT_EQ(KYVCODE_S_OKAY, open(kStart, kStart + 10));
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventListEnded));
    EXPECT_EQ(5u, sink_.of(RecordedMediaPlaybackPacket::kEventGopRequested).size());
    EXPECT_TRUE(sink_.of(RecordedMediaPlaybackPacket::kEventPeriodComplete).empty());
    EXPECT_TRUE(testsupport::waitUntil([&] { return packet_->protocolState() == HLSPacket::kStateWaitingForList; }));
    EXPECT_EQ(RecordedMediaPlaybackPacket::kWaitingForList, packet_->dataState());

    // A period that ends half a second into the GOP after the list's last one: the list ends, not the period.
    makePacket();
    KyvPlaybackInfo halfSecond = playbacktest::playbackInfo(3, info_.serverOs, kStart, kStart + 5);
    // The low part counts microseconds, so the period ends at 1005.5 while the list covers up to
    // 1005. The missing half second has to count as unfinished.
    halfSecond.endTime.low = 500000;
    ASSERT_EQ(KYVCODE_S_OKAY, packet_->sendCommand(RecordedMediaPlaybackPacket::kOpen, &halfSecond, 0));
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventListEnded));
    EXPECT_EQ(5u, sink_.of(RecordedMediaPlaybackPacket::kEventGopRequested).size());
    EXPECT_TRUE(sink_.of(RecordedMediaPlaybackPacket::kEventPeriodComplete).empty());
}

TEST_F(PlaybackAgainstEmulator, FramesInMemoryReachTheQueueOnceAndInOrderWhateverTheConsumersPace) {
    // Records of a 32-bit server are handed over exactly as they came.
    startEmulator({"--webfile", "Generation2012"});
    // The reference records come from a packet that reports plain bytes, so the queue is compared
    // with data that never went through it. Three GOPs of 5 frames make 15.
    std::vector<std::string> expected;
    for (const std::string& body : gopBodies(kStart, kStart + 3))
        for (std::string& record : splitRecords(body))
            expected.push_back(std::move(record));
    ASSERT_EQ(15u, expected.size());

    struct Case {
        int32_t entries;
        std::chrono::milliseconds pause;
    };
    // The first case has room and a fast consumer. In the second, 15 records pass through 2
    // entries at one every 50 ms, so data arrives faster than it is taken and reading has to
    // pause.
    for (const Case& c : {Case{10, 1ms}, Case{2, 50ms}}) {
        makePacket();
        ASSERT_EQ(KYVCODE_S_OKAY, open(kStart, kStart + 3, KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY, c.entries));
        // Local to the loop body, so its thread has ended before makePacket replaces the packet it
        // refers to.
        Consumer consumer(*packet_, c.pause);
        ASSERT_TRUE(testsupport::waitUntil([&] { return consumer.count() >= expected.size(); }));
        ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventPeriodComplete));
        consumer.stop();
        // Compared inside EXPECT_TRUE so that a failure prints the number of entries and not the
        // binary records.
        EXPECT_TRUE(expected == consumer.records()) << c.entries << " entries";
        if (c.entries == 2) {
            EXPECT_TRUE(consumer.sawSpill()) << "pieces waited in the spill buffer with reading paused";
        }
    }

    // Key frames, one request each: the first record of each GOP.
    playbacktest::PacketSetup keyFrames;
    keyFrames.kind = "K";
    makePacket(keyFrames);
    ASSERT_EQ(KYVCODE_S_OKAY, open(kStart, kStart + 3, 0, 2));
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventGopRequested));
    Consumer consumer(*packet_, 50ms);
    for (uint32_t second = 0; second < 3; ++second) {
        KyvTime at{KYV_TIME_LINUX, kStart + second, 0};
        // The next command waits until the packet has its list or has finished the previous GOP.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return packet_->dataState() == RecordedMediaPlaybackPacket::kListTaken ||
                   packet_->dataState() == RecordedMediaPlaybackPacket::kGopReceived;
        }));
        ASSERT_EQ(1, packet_->sendCommand(RecordedMediaPlaybackPacket::kSnapshotFrame, &at, 0)) << second;
        // The sink isn't cleared between commands, so the number awaited rises by one each time.
        ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventKeyFrame, second + 1)) << second;
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return consumer.count() >= 3; }));
    consumer.stop();
    // With 5 frames a GOP, the key frames are records 0, 5 and 10.
    EXPECT_TRUE((std::vector<std::string>{expected[0], expected[5], expected[10]}) == consumer.records());
}

TEST_F(PlaybackAgainstEmulator, RecordsOfAWideServerAreTakenInTheNarrowLayoutWithTheSameData) {
    std::vector<std::vector<std::string>> runs;
    for (const char* webFile : {"Generation2012", "Generation2012 OS=64"}) {
        // Same order as TearDown, because the second round needs a new emulator with another
        // server type and a new login to it.
        closePacket();
        RecvHandlerPool::destroyAll();
        if (device_ != nullptr)
            kyvReleaseDevice(device_);
        device_ = nullptr;
        kyvRelease();
        startEmulator({"--webfile", webFile});
        // Makes sure that the login reports the server type the option asks for; otherwise both
        // runs could use the same layout and the comparison would prove nothing.
        ASSERT_EQ(std::string(webFile).find("OS=64") != std::string::npos, info_.is64BitServer == 1);
        makePacket();
        // Two seconds give 10 records, which fit into 20 entries, so the period can complete
        // before the consumer starts.
        ASSERT_EQ(KYVCODE_S_OKAY, open(kStart, kStart + 2, KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY, 20));
        ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventPeriodComplete));
        Consumer consumer(*packet_, 1ms);
        ASSERT_TRUE(testsupport::waitUntil([&] { return consumer.count() >= 10; }));
        consumer.stop();
        runs.push_back(consumer.records());
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t index = 0; index < runs[0].size(); ++index) {
        const auto* narrow = reinterpret_cast<const uint8_t*>(runs[0][index].data());
        const auto* wide = reinterpret_cast<const uint8_t*>(runs[1][index].data());
        for (size_t field : {0u, 8u, 12u, 16u, 28u, 32u, 36u}) // channel, size, type, picture, time, codec
            EXPECT_EQ(playbacktest::get32(narrow, 32 + field), playbacktest::get32(wide, 32 + field)) << field;
        const uint32_t dataSize = playbacktest::get32(wide, 32 + 8);
        // A converted record has its fields at the narrow positions and an end offset counted with
        // the 72-byte header, but its data still lies 88 bytes after the header's start. Readers
        // must therefore use the data offset and not assume 72.
        EXPECT_EQ(dataSize + 72, playbacktest::get32(wide, 32 + 60)) << "end offset";
        EXPECT_EQ(88u, playbacktest::get32(wide, 32 + 64)) << "data offset";
        // The data starts at 32 + 72 = 104 in one record and at 32 + 88 = 120 in the other.
        EXPECT_EQ(runs[0][index].substr(104, dataSize), runs[1][index].substr(120, dataSize)) << index;
    }
}

TEST_F(PlaybackAgainstEmulator, ResetWaitsForAnOutstandingGopNoLongerThanItsTimeOut) {
    startEmulator({});
    makePacket();
    ASSERT_EQ(KYVCODE_S_OKAY, open(kStart, kStart + 5));
    // The target to delay contains the GOP's size, which is known only from a list. A first
    // emulator is run to learn it, and the second serves the same recording with that target held
    // back.
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventFirstGop));
    const std::string gop = "/" + std::string("Quor/PB/G/LINUX-1000-0/LINUX-1001-0/3.0.0.0.0.") +
                            sink_.of(3).at(0).gop.gopSize + ".gop";
    closePacket();
    RecvHandlerPool::destroyAll();
    kyvReleaseDevice(device_);
    device_ = nullptr;
    kyvRelease();

    startEmulator({"--delay", gop + "=60000"});
    makePacket();
    playbacktest::PlaybackLog log;
    ASSERT_EQ(KYVCODE_S_OKAY, open(kStart, kStart + 5));
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventFirstGop));
    // The reply is held back for far longer than the test runs, so the GOP is certain to be
    // outstanding when reset is called.
    ASSERT_EQ(RecordedMediaPlaybackPacket::kGopRequested, packet_->dataState());
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_DOWNLOAD_PROCESS_STOP_FAILURE, packet_->reset(1));
    // The limit is one second; the check allows a little less to leave room for timer differences.
    EXPECT_GE(std::chrono::steady_clock::now() - before, 900ms);
    EXPECT_EQ(1, service_.logLinesWith("The HLS process can't be reset"));
    EXPECT_EQ(RecordedMediaPlaybackPacket::kGopRequested, packet_->dataState()) << "a failed reset changes nothing";
}

TEST_F(PlaybackAgainstEmulator, AStoppedPacketRequestsGopsAgainOnANewConnection) {
    startEmulator({});
    makePacket();
    ASSERT_EQ(KYVCODE_S_OKAY, open(kStart, kStart + 5));
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventFirstGop));
    EXPECT_EQ(KYVCODE_S_OKAY, packet_->sendCommand(RecordedMediaPlaybackPacket::kStop, nullptr, 5));
    // A stop leaves the packet without a connection, but with new GOPs allowed again, so it can be
    // opened once more.
    EXPECT_EQ(1, service_.decrements.load());
    EXPECT_EQ(nullptr, packet_->mediaConnection());
    EXPECT_EQ(0, packet_->isStopNewGop());
    const size_t requested = sink_.of(RecordedMediaPlaybackPacket::kEventGopRequested).size();

    HttpConnection* connection = connect();
    ASSERT_NE(nullptr, connection);
    // The packet needs its connection, and the connection its handler, before open sends the first
    // request.
    packet_->setMediaConnection(connection);
    connection->setUpperHandler(packet_.get());
    ASSERT_EQ(KYVCODE_S_OKAY, open(kStart + 2, kStart + 5));
    // The same packet and sink go on, so the first GOP of the second open is the second such
    // event.
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventFirstGop, 2));
    EXPECT_GT(sink_.of(RecordedMediaPlaybackPacket::kEventGopRequested).size(), requested);
    EXPECT_EQ(2u, sink_.of(RecordedMediaPlaybackPacket::kEventStorageName).size()) << "the stop forgot the name";
    EXPECT_EQ(kStart + 2, sink_.of(RecordedMediaPlaybackPacket::kEventFirstGop).back().time.high);
}

TEST_F(PlaybackAgainstEmulator, CloseDuringASlowGopReturnsOnceTheReceiveThreadHasLeft) {
    startEmulator({});
    makePacket();
    ASSERT_EQ(KYVCODE_S_OKAY, open(kStart, kStart + 5));
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventFirstGop));
    // As the slowed target must include the GOP's size, this first run serves only to find it out.
    const std::string gop = "/Quor/PB/G/LINUX-1000-0/LINUX-1001-0/3.0.0.0.0." + sink_.of(3).at(0).gop.gopSize + ".gop";
    closePacket();
    RecvHandlerPool::destroyAll();
    kyvReleaseDevice(device_);
    device_ = nullptr;
    kyvRelease();

    startEmulator({"--slow", gop + "=64:20"});
    makePacket();
    ASSERT_EQ(KYVCODE_S_OKAY, open(kStart, kStart + 5));
    // Three pieces of the slow body have arrived by then, so the close falls into the middle of a
    // GOP.
    ASSERT_TRUE(sink_.waitFor(RecordedMediaPlaybackPacket::kEventBytes, 3));
    EXPECT_EQ(KYVCODE_S_OKAY, packet_->sendCommand(RecordedMediaPlaybackPacket::kClose, nullptr, 5));
    EXPECT_FALSE(packet_->busy());
    EXPECT_EQ(nullptr, packet_->mediaConnection());
    // Counted right after close returned; the pause that follows gives a receive thread that was
    // still running time to add an event.
    const size_t events = sink_.events().size();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(events, sink_.events().size()) << "nothing reaches the stream after close";
    // Destroyed here without closePacket, as the packet has been closed already; TearDown then
    // finds none and sends no second close.
    packet_.reset();
}
