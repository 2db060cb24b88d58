/*
 * Drives a playback stream without a network by handing its upHandler the events a packet would
 * send, then checks the index and data files, the states, GOP seeks, record reads and request
 * windows. The order of events matters: a storage name starts the files, GOP requests fill the
 * index, bytes fill the data file, and a period-complete event carries the total size. The fixture
 * owns the scratch folder, the device settings and the service that its streams point to. The last
 * test is separate and checks how references keep the media control thread alive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../livePreview/LiveVideoFrames.h"
#include "AtOnce.h"
#include "CapturedProgram.h"
#include "KyvCode.h"
#include "PlaybackTestSupport.h"
#include "ScratchFolder.h"
#include "ThreadCensus.h"
#include "features/recordedMediaPlayback/GopUrlRecord.h"
#include "features/recordedMediaPlayback/MediaControlThread.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackPacket.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackService.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackStreamContext.h"

using Quor::GopUrlRecord;
using Quor::MediaControlThread;
using Quor::RecordedMediaPlaybackPacket;
using Quor::RecordedMediaPlaybackStreamContext;

namespace {

using namespace std::chrono_literals;

// An entry as a GOP list would give it, with its size as text. Times are whole seconds; a test
// that needs a fraction sets the low part, in microseconds, itself.
GopUrlRecord gop(uint32_t begin, uint32_t end, const char* size) {
    GopUrlRecord record;
    record.beginTime = KyvTime{KYV_TIME_LINUX, begin, 0};
    record.endTime = KyvTime{KYV_TIME_LINUX, end, 0};
    record.gopSize = size;
    return record;
}

// A missing file reads as empty, so a size check on it fails instead of throwing.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A stream without a packet or media thread, fed the packet's events by hand.
class StreamEvents : public ::testing::Test {
protected:
    // The path sends the storage files to the scratch folder. The time-out has to be set before
    // the stream is built from device_; its one second bounds how long a seek waits for data. The
    // stream keeps a pointer to service_, so it must not outlive the fixture.
    std::unique_ptr<RecordedMediaPlaybackStreamContext> makeStream(uint32_t flags = 0) {
        KyvPlaybackInfo info = playbacktest::playbackInfo(3, KYV_TIME_LINUX, 100, 700, flags);
        std::snprintf(info.path, sizeof info.path, "%s", scratch_.path().c_str());
        device_.timeout = 1;
        return std::make_unique<RecordedMediaPlaybackStreamContext>(&service_, info, device_);
    }

    // upHandler takes a pointer to non-const, hence the cast. For a period-complete event the
    // argument is no address but the total size as a number.
    int send(RecordedMediaPlaybackStreamContext& stream, int32_t event, const void* data, int32_t size = 0) {
        return stream.upHandler(event, const_cast<void*>(data), size);
    }

    testsupport::ScratchFolder scratch_;
    Quor::DeviceInfo device_;
    Quor::RecordedMediaPlaybackService service_{nullptr, nullptr};
};

} // namespace

TEST_F(StreamEvents, GopsRequestedAreIndexedAtTheRunningOffsetOfTheirListedSizes) {
    auto stream = makeStream();
    const GopUrlRecord first = gop(100, 110, "1000");
    const GopUrlRecord second = gop(120, 130, "2500");
    EXPECT_EQ(1, send(*stream, RecordedMediaPlaybackPacket::kEventStorageName, "0000ABCD"));
    EXPECT_EQ(1, send(*stream, RecordedMediaPlaybackPacket::kEventGopRequested, &first));
    EXPECT_EQ(1, send(*stream, RecordedMediaPlaybackPacket::kEventGopRequested, &second));
    // The sum of the listed sizes, 1000 + 2500, reached before any byte has arrived.
    EXPECT_EQ(3500u, stream->mediaFileOffset());
    const std::string index = scratch_.file("0000ABCD.index");
    // Two index records of 28 bytes each.
    EXPECT_EQ(56u, fileBytes(index).size());
    EXPECT_EQ(scratch_.file("0000ABCD.media"), stream->storage().dataPath());
    // Decoded outside the SDK, so an error shared by its writer and reader would still show. The
    // format is little-endian without padding: seven fields of 4 bytes.
    std::optional<std::vector<uint8_t>> read = testsupport::CapturedProgram::run(
        {"python3", "-c",
         "import struct,sys\nd=open(sys.argv[1],'rb').read()\n"
         "for i in range(0,len(d),28): print(struct.unpack('<iIIiIII', d[i:i+28]))",
         index});
    ASSERT_TRUE(read);
    // Each record holds the begin time, the end time and the offset at which the GOP starts. The
    // second starts at 1000, the size of the first; its own 2500 appears only in the running
    // offset.
    EXPECT_EQ("(0, 100, 0, 0, 110, 0, 0)\n(0, 120, 0, 0, 130, 0, 1000)\n", std::string(read->begin(), read->end()));

    auto inMemory = makeStream(KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY);
    EXPECT_EQ(1, send(*inMemory, RecordedMediaPlaybackPacket::kEventStorageName, "0000ABCE"));
    EXPECT_EQ(1, send(*inMemory, RecordedMediaPlaybackPacket::kEventGopRequested, &first));
    EXPECT_EQ(1, send(*inMemory, RecordedMediaPlaybackPacket::kEventGopRequested, &second));
    // The offset runs on in the same way although nothing is written.
    EXPECT_EQ(3500u, inMemory->mediaFileOffset());
    EXPECT_FALSE(std::ifstream(scratch_.file("0000ABCE.index")).good()) << "no storage files with flag 0x800";
}

TEST_F(StreamEvents, EventsThatChangeStateAndThoseThatChangeNothing) {
    auto stream = makeStream();
    const GopUrlRecord first = gop(100, 110, "1000");
    // No storage name has been sent yet, so there is no index to write to and the event returns 0.
    EXPECT_EQ(0, send(*stream, RecordedMediaPlaybackPacket::kEventGopRequested, &first)) << "no index file";
    // Event 9 is accepted and leaves the stream in PAUSED, the state it had from its construction.
    EXPECT_EQ(1, send(*stream, 9, nullptr));
    EXPECT_EQ(Quor::MEDIA_CONTROL_STATE_PAUSED, stream->state());
    stream->setState(Quor::MEDIA_CONTROL_STATE_OPENING);
    // The null argument means a total of 0 bytes, and a period that completes without data while
    // OPENING ends in NO_DATA.
    EXPECT_EQ(1, send(*stream, RecordedMediaPlaybackPacket::kEventPeriodComplete, nullptr));
    EXPECT_EQ(Quor::MEDIA_CONTROL_STATE_NO_DATA, stream->state());
    EXPECT_EQ(1, send(*stream, RecordedMediaPlaybackPacket::kEventDisconnected, nullptr));
    EXPECT_EQ(1, stream->connectionLost());
    const auto before = std::chrono::steady_clock::now();
    // Each of these kinds would otherwise be free to wait up to the 5 given.
    for (int kind = 1; kind < 4; ++kind)
        EXPECT_EQ(KYVCODE_E_NETWORK_CONNECT_FAILED, stream->waitForState(5, kind)) << kind;
    EXPECT_LT(std::chrono::steady_clock::now() - before, testsupport::kAtOnce);
}

TEST_F(StreamEvents, BadStoredRecordsArePassedOverToTheNextGop) {
    // One size is smaller than the 104-byte header in front of the data, the other reaches far
    // beyond the end of the file.
    for (uint32_t badSize : {100u, 0x7FFFFFFFu}) {
        auto stream = makeStream();
        ASSERT_EQ(1, send(*stream, RecordedMediaPlaybackPacket::kEventStorageName, "0000BAD0"));
        std::string bad = playbacktest::frameRecord(false, 3, 200, 100);
        // Offset 12 holds the record's total size. Only this field is spoilt; the record keeps its
        // real length.
        playbacktest::put32(bad, 12, badSize);
        const std::string good = playbacktest::frameRecord(false, 3, 300, 100, 9);
        // The list gives the real length, so the index still points to the start of the good
        // record whatever the bad header says.
        const std::string sizeText = std::to_string(bad.size());
        const GopUrlRecord first = gop(100, 101, sizeText.c_str());
        const GopUrlRecord second = gop(101, 102, std::to_string(good.size()).c_str());
        send(*stream, RecordedMediaPlaybackPacket::kEventGopRequested, &first);
        send(*stream, RecordedMediaPlaybackPacket::kEventGopRequested, &second);
        const std::string data = bad + good;
        send(*stream, RecordedMediaPlaybackPacket::kEventBytes, data.data(), static_cast<int32_t>(data.size()));
        // The total travels in the pointer argument itself.
        send(*stream, RecordedMediaPlaybackPacket::kEventPeriodComplete,
             reinterpret_cast<void*>(static_cast<uintptr_t>(data.size())));
        const KyvTime at{KYV_TIME_LINUX, 100, 0};
        // Set by hand, as there is no packet here to open the stream.
        stream->setState(Quor::MEDIA_CONTROL_STATE_OPENED);
        ASSERT_EQ(1, stream->gopSeek(&at));
        uint8_t* record = nullptr;
        uint32_t position = 0;
        // The first read finds the bad record, returns 0 and moves on to the next GOP; the second
        // read then returns the good one.
        EXPECT_EQ(0, stream->getFrameFromStorage(&record, &position)) << badSize;
        ASSERT_EQ(1, stream->getFrameFromStorage(&record, &position)) << badSize;
        // The data begins after the 104-byte header. The seed 9 makes it differ from the bad
        // record's data.
        EXPECT_EQ(0, std::memcmp(good.data() + 104, record + 104, 300)) << badSize;
        // The position is the end of the record just read, which here is also the end of the file.
        EXPECT_EQ(data.size(), position);
        // The next round uses the same storage name, so this stream has to let go of its files
        // first.
        stream->close();
    }
}

// Where one GOP ends and the next begins, the time belongs to the later one; a time after the last stored
// GOP's end, even in the same second, is not stored. Files started afresh under the same name are read as
// they are now, not as the readers had buffered them.
TEST_F(StreamEvents, AGopSeekFindsTheGopThatHoldsTheTimeInTheFilesAsTheyAreNow) {
    auto stream = makeStream();
    // Sends one complete period. The name comes first and starts the files afresh, and the bytes
    // are joined in the order of the index entries, or the offsets would point into the wrong GOP.
    // A failed ASSERT in here leaves only the lambda, not the test.
    const auto store = [&](const std::vector<std::pair<GopUrlRecord, std::string>>& gops) {
        ASSERT_EQ(1, send(*stream, RecordedMediaPlaybackPacket::kEventStorageName, "0000F00D"));
        std::string data;
        for (const auto& [entry, bytes] : gops) {
            send(*stream, RecordedMediaPlaybackPacket::kEventGopRequested, &entry);
            data += bytes;
        }
        send(*stream, RecordedMediaPlaybackPacket::kEventBytes, data.data(), static_cast<int32_t>(data.size()));
        send(*stream, RecordedMediaPlaybackPacket::kEventPeriodComplete,
             reinterpret_cast<void*>(static_cast<uintptr_t>(data.size())));
    };
    // The seed of the data of the record read back after a GOP seek to the time.
    const auto seedAt = [&](uint32_t second, uint32_t microsecond) -> int {
        const KyvTime at{KYV_TIME_LINUX, second, microsecond};
        // -1 stands for a time that isn't stored, -2 for a seek that succeeded with no record to
        // read; neither can be taken for a seed.
        if (stream->gopSeek(&at) != 1)
            return -1;
        uint8_t* record = nullptr;
        uint32_t position = 0;
        return stream->getFrameFromStorage(&record, &position) == 1 ? record[104] : -2;
    };
    stream->setState(Quor::MEDIA_CONTROL_STATE_OPENED);
    const std::string first = playbacktest::frameRecord(false, 3, 200, 100, 1);
    const std::string second = playbacktest::frameRecord(false, 3, 200, 101, 2);
    store({{gop(100, 101, std::to_string(first.size()).c_str()), first},
           {gop(101, 102, std::to_string(second.size()).c_str()), second}});
    // The GOPs cover 100 to 101 and 101 to 102. 101.5 lies in the second, 102.5 is past the last
    // end, and 102.0 is that end itself and still counts as stored. 101.0 is shared and goes to
    // the later GOP, while 100.999999 stays in the first.
    EXPECT_EQ(2, seedAt(101, 500000));
    EXPECT_EQ(-1, seedAt(102, 500000));
    EXPECT_EQ(2, seedAt(102, 0));
    EXPECT_EQ(2, seedAt(101, 0));
    EXPECT_EQ(1, seedAt(100, 999999));
    EXPECT_EQ(1, seedAt(100, 0));

    const std::string later = playbacktest::frameRecord(false, 3, 300, 200, 3);
    // A GOP that begins and ends within second 200, at 200.96, so that the end check has to
    // compare the low part too: 200.96 is found and 200.98 is not.
    GopUrlRecord lastFrameEnd = gop(200, 200, std::to_string(later.size()).c_str());
    lastFrameEnd.endTime.low = 960000;
    store({{lastFrameEnd, later}});
    EXPECT_EQ(3, seedAt(200, 960000));
    EXPECT_EQ(-1, seedAt(200, 980000));
    EXPECT_EQ(-1, seedAt(101, 0)) << "the old GOPs are gone";
    stream->close();
}

TEST_F(StreamEvents, AGopSeekOnAPausedStreamWithoutDataEndsWithinTheTimeOut) {
    auto stream = makeStream();
    ASSERT_EQ(1, send(*stream, RecordedMediaPlaybackPacket::kEventStorageName, "0000DA7A"));
    const GopUrlRecord first = gop(100, 110, "1000");
    // The GOP is in the index and holds second 105, but neither its bytes nor the end of the
    // period ever come.
    send(*stream, RecordedMediaPlaybackPacket::kEventGopRequested, &first);
    const KyvTime at{KYV_TIME_LINUX, 105, 0};
    auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA, stream->gopSeek(&at));
    // The margin above the one-second time-out allows for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2500ms) << "device time-out of 1 s";
    send(*stream, RecordedMediaPlaybackPacket::kEventDisconnected, nullptr);
    before = std::chrono::steady_clock::now();
    // The result is the same as before; only the waiting goes away once the connection is lost.
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA, stream->gopSeek(&at));
    EXPECT_LT(std::chrono::steady_clock::now() - before, testsupport::kAtOnce)
        << "at once on a lost connection";
    stream->close();
}

TEST_F(StreamEvents, RequestWindows) {
    struct Case {
        int32_t direction;
        uint32_t time;
        uint32_t openEnd;
        uint32_t begin;
        uint32_t end;
    };
    // A window spans 600 seconds. Direction 0 runs forward from the time: 5000 to 5600, cut to
    // 5300 by an open end there, while an open end of 4000, before the time, is ignored. Direction
    // 1 runs back, 1000 to 400; from 300 it would pass below zero, so the window shrinks to 300 to
    // 300.
    const Case cases[] = {
        {0, 5000, 5900, 5000, 5600}, {0, 5000, 5300, 5000, 5300}, {0, 5000, 4000, 5000, 5600},
        {1, 1000, 0, 400, 1000},     {1, 300, 0, 300, 300},
    };
    for (const Case& c : cases) {
        KyvPlaybackInfo info = playbacktest::playbackInfo(3, KYV_TIME_LINUX, c.time, c.openEnd);
        // Built directly because each case needs its own period, which makeStream fixes at 100 to
        // 700.
        RecordedMediaPlaybackStreamContext stream(&service_, info, device_);
        stream.setRequestWindow(c.direction, KyvTime{KYV_TIME_LINUX, c.time, 0});
        EXPECT_EQ(c.begin, stream.currentRecord().beginTime.high) << c.direction << " " << c.time;
        EXPECT_EQ(c.end, stream.currentRecord().endTime.high) << c.direction << " " << c.time;
    }
}

TEST(MediaControlThreadTest, TheLastReleaseEndsAndJoinsTheThread) {
    // Taken before the first reference, so that the media thread counts as started since.
    const testsupport::ThreadIds baseline = testsupport::baselineThreadIds();
    MediaControlThread::getInstance()->addReference();
    MediaControlThread::getInstance()->addReference();
    EXPECT_FALSE(testsupport::threadsStartedSince(baseline).empty());
    {
        livetest::CapturedLog log;
        // One of two references is left: release returns 0, logs that services are still open and
        // lets the thread run.
        EXPECT_EQ(0, MediaControlThread::release());
        EXPECT_NE(std::string::npos, log.text().find("There are service not to be closed"));
    }
    EXPECT_EQ(1, MediaControlThread::release());
    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEnd(baseline, 5s));
    // With the instance gone, a further release does nothing and still returns 1.
    EXPECT_EQ(1, MediaControlThread::release()) << "no instance";
}
