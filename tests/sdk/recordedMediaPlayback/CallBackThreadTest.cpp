/*
 * Exercises the delivery of decoded frames to the media callback, first by popping them on the
 * test's own thread and then through the shared callback thread. The fixture opens a stream
 * without a connection, which still leaves a packet whose decoded queue the tests fill by hand.
 * The stream reports to a callback that counts and can be slowed down, so that removing a stream
 * in the middle of a call can be observed. Trace lines arrive as events at a service that stores
 * them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DeviceInfo.h"
#include "KyvCode.h"
#include "PlaybackTestSupport.h"
#include "Utility.h"
#include "WaitUntil.h"
#include "features/recordedMediaPlayback/CallBackLog.h"
#include "features/recordedMediaPlayback/RecordedMediaCallBackThread.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackPacket.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackService.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackStreamContext.h"

using Quor::RecordedMediaCallBackThread;
using Quor::RecordedMediaPlaybackStreamContext;

namespace {

using namespace std::chrono_literals;

// A playback service that keeps its log lines.
class LoggingPlaybackService : public Quor::RecordedMediaPlaybackService {
public:
    // Needs neither a handler nor a device, because the log events end in the override below.
    LoggingPlaybackService() : RecordedMediaPlaybackService(nullptr, nullptr) {}
    int postEvent(int32_t event, void* data, int32_t) override {
        // The callback thread can post while the test reads, so both sides take the same mutex;
        // lines() returns a copy for that reason.
        std::lock_guard lock(mutex_);
        if (event == KYVCODE_M_LOG && data != nullptr)
            lines_.emplace_back(static_cast<const char*>(data));
        return 0;
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// What the media callback saw, and whether one is running.
struct Delivered {
    // Static so that it fits the callback type; the object comes back through the user data set in
    // SetUp. The count rises before inside is cleared, so whoever sees inside turn false also sees
    // the finished call counted.
    static int32_t callback(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
        auto* self = static_cast<Delivered*>(userData);
        self->inside = true;
        self->types.push_back(record->header.frameType);
        std::this_thread::sleep_for(std::chrono::milliseconds(self->sleepMs));
        ++self->count;
        self->inside = false;
        return 0;
    }
    std::atomic<bool> inside{false};
    std::atomic<int> count{0};
    std::vector<uint32_t> types;
    int sleepMs = 0;
};

// A stream whose packet has a decoded-frame queue (open without a connection) that the test fills itself.
class DecodedQueueStream : public ::testing::Test {
protected:
    void SetUp() override {
        info_ = playbacktest::playbackInfo(3, KYV_TIME_LINUX, 100, 200, KYV_PLAYBACK_FLAG_DECODED_QUEUE, 5);
        // Must be set before the stream is built from this structure, since the callback casts the
        // pointer without checking it.
        info_.userData = &delivered_;
        stream_ = std::make_unique<RecordedMediaPlaybackStreamContext>(&service_, info_, device_);
        stream_->setMediaCallback(&Delivered::callback);
        // The connection failure is expected: opening without one still creates the packet and its
        // queue, which is what these tests need.
        ASSERT_EQ(KYVCODE_E_NETWORK_CONNECT_FAILED, stream_->open(nullptr, "G"));
        ASSERT_NE(nullptr, stream_->packet());
    }

    // Queues a decoded record of this type and time.
    void queue(uint32_t type, uint32_t second) {
        Quor::MediaQueue& decoded = stream_->packet()->decodedQueue();
        Quor::MediaFrameEntry* entry = decoded.findAvailableMediaFrameEntry();
        ASSERT_NE(nullptr, entry);
        const std::string record = playbacktest::frameRecord(false, 3, 16, second, 0, type);
        // Checked before the copy, as memcpy would otherwise write beyond the entry's buffer.
        ASSERT_GE(entry->capacity, record.size());
        std::memcpy(entry->buffer.get(), record.data(), record.size());
        // Taken out of the free entries before it is pushed, so that the next search does not
        // return the same entry again.
        entry->state = Quor::MediaFrameEntry::kInUse;
        entry->type = static_cast<int32_t>(type);
        entry->time = KyvTime{KYV_TIME_LINUX, second, 0};
        decoded.pushFrameEntry(entry);
    }

    // Counts by taking: marking a found entry as in use makes the next search move on to another,
    // and all of them are set free again afterwards. Nothing else may use the queue meanwhile, or
    // it would find no free entry.
    int freeEntries() {
        int free = 0;
        Quor::MediaQueue& decoded = stream_->packet()->decodedQueue();
        std::vector<Quor::MediaFrameEntry*> taken;
        while (Quor::MediaFrameEntry* entry = decoded.findAvailableMediaFrameEntry()) {
            entry->state = Quor::MediaFrameEntry::kInUse;
            taken.push_back(entry);
            ++free;
        }
        for (Quor::MediaFrameEntry* entry : taken)
            entry->state = Quor::MediaFrameEntry::kFree;
        return free;
    }

    LoggingPlaybackService service_;
    playbacktest::PlaybackLog log_;
    Quor::DeviceInfo device_;
    KyvPlaybackInfo info_{};
    Delivered delivered_;
    // Declared last and so destroyed first, while the service, the device and the callback's
    // target that it was given still exist.
    std::unique_ptr<RecordedMediaPlaybackStreamContext> stream_;
};

} // namespace

TEST_F(DecodedQueueStream, AudioWhileTheAudioSwitchIsOffIsGivenBackWithoutACallback) {
    stream_->setAudioSwitch(0);
    queue(KYV_FRAME_TYPE_AUDIO, 150);
    queue(KYV_FRAME_TYPE_KEY, 151);
    // Measured with both records queued, so the one entry gained below must be that of the dropped
    // audio record.
    const int before = freeEntries();
    // 0 stands for a record consumed without delivery, as opposed to the frame type of a delivered
    // one or the code for an empty queue.
    EXPECT_EQ(0, stream_->decodedMediaPopOut());
    EXPECT_EQ(0, delivered_.count.load());
    EXPECT_EQ(before + 1, freeEntries()) << "its entry is given back";
    EXPECT_EQ(KYV_FRAME_TYPE_KEY, stream_->decodedMediaPopOut());
    EXPECT_EQ(1, delivered_.count.load());
    KyvTime shown{};
    stream_->getPlayTime(&shown);
    EXPECT_EQ(151u, shown.high) << "the key frame's time is the play time";
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA, stream_->decodedMediaPopOut()) << "empty";
}

TEST_F(DecodedQueueStream, NoCallbackStartsOnceRemoveContextHasReturned) {
    // Five calls of at least 10 ms keep the thread busy for 50 ms or more, which leaves time to
    // remove the stream while frames are still waiting.
    delivered_.sleepMs = 10;
    for (uint32_t second = 150; second < 155; ++second)
        queue(KYV_FRAME_TYPE_KEY, second);
    RecordedMediaCallBackThread* thread = RecordedMediaCallBackThread::getInstance();
    thread->addReference();
    thread->addContext(stream_.get());
    // Waits until a callback is running, so that the removal has one to wait for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return delivered_.inside.load(); }));
    thread->removeContext(stream_.get());
    EXPECT_FALSE(delivered_.inside.load());
    const int count = delivered_.count.load();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(count, delivered_.count.load());
    // Fewer than five calls means that frames were left in the queue, so the silence during the 50
    // ms comes from the removal and not from running out of work.
    EXPECT_LT(count, 5);
    // A second removal of the same stream has to be accepted without effect.
    thread->removeContext(stream_.get());
    EXPECT_EQ(1, RecordedMediaCallBackThread::release()) << "the last reference ends and joins it";
    EXPECT_EQ(nullptr, RecordedMediaCallBackThread::instance());
}

namespace {

struct TraceCase {
    uint32_t type;
    // Used as a format string with the trace id as its only argument, so it may hold one
    // conversion and no other percent sign.
    const char* expected; // %08X is the stream's trace id
};

} // namespace

TEST_F(DecodedQueueStream, EachRecordTypeHasItsTraceLine) {
    // Only the first type prints the picture size and user data. The time is its two numbers
    // joined by a dot, so 1000 and 5 give 1000.5, where the 5 is no decimal fraction.
    const TraceCase cases[] = {
        {0x11, "V cH = 3, sH = %08X, w = 64, h = 48, t = 1000.5, ud = 7"},
        {KYV_FRAME_TYPE_PREDICTED, "P cH = 3, sH = %08X, t = 1000.5"},
        {KYV_FRAME_TYPE_AUDIO, "A cH = 3, sH = %08X, t = 1000.5"},
        {KYV_FRAME_TYPE_POS, "P cH = 3, sH = %08X, con = sale, t = 1000.5"},
        {KYV_FRAME_TYPE_NONE, "sH = %08X => No frame data received"},
        {KYV_FRAME_TYPE_END, " ============ sH = %08X, End frame is received"},
        {0x30, "sH = %08X => Unknown frame type"},
    };
    char pos[] = "sale";
    for (const TraceCase& trace : cases) {
        KyvFramePackageHeader record{};
        record.header.channel = 3;
        record.header.frameType = trace.type;
        record.header.width = 64;
        record.header.height = 48;
        record.header.time = KyvTime{KYV_TIME_LINUX, 1000, 5};
        record.header.data = pos;
        // Four characters without the terminator; the length and not a zero byte delimits the
        // text.
        record.header.dataSize = 4;
        // The user data is a bare number here, expected in the trace as 7, so it must be printed
        // and not followed as a pointer.
        Quor::CallBackLog(stream_.get(), &record, reinterpret_cast<KyvUserDefinedData>(7));
        char expected[128];
        std::snprintf(expected, sizeof expected, trace.expected, Quor::traceId(stream_.get()));
        const std::vector<std::string> lines = service_.lines();
        // The service keeps the lines of earlier cases too, so the newest one is compared.
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(std::string::npos, lines.back().find(expected)) << lines.back();
        EXPECT_NE(std::string::npos, lines.back().find("CallBackLog")) << lines.back();
    }
}
