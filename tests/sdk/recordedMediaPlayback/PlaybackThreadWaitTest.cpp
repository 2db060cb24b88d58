/*
 * Checks that the playback threads sleep when they have nothing to deliver, wake when they do, and
 * stay quiet while a stream is paused or stopped. The fixture tests give a stream without a
 * connection to the media control thread or the callback thread, and measure idleness by the
 * context switches of the process and delivery by the records in Arrivals. The last test runs
 * open, play, pause, resume, stop and close through the harness and counts records in MediaLog.
 * Both ways compare a count taken after a short settling time with one taken later.
 */
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DeviceInfo.h"
#include "KyvCode.h"
#include "PlaybackTestSupport.h"
#include "ServiceTestSupport.h"
#include "WaitUntil.h"
#include "features/recordedMediaPlayback/MediaControlThread.h"
#include "features/recordedMediaPlayback/RecordedMediaCallBackThread.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackPacket.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackService.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackStreamContext.h"

using Quor::MediaControlThread;
using Quor::RecordedMediaCallBackThread;
using Quor::RecordedMediaPlaybackStreamContext;
using playbacktest::address;
using playbacktest::MediaLog;
using playbacktest::ServiceHarness;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A thread that polls every millisecond switches about 200 times in this window; one that waits, hardly ever.
constexpr auto kQuietWindow = 200ms;
// The limit holds for the sum over the other threads, not for one of them: 20 switches in 200 ms
// is one every 10 ms for the whole process.
constexpr long kMostSwitchesOfAWaitingThread = 20;

// Context switches of every thread of the process but the calling one.
long otherThreadsSwitches() {
    // The entries in /proc/self/task are named by kernel thread id, so the id has to come from
    // gettid and not from std::thread. The caller is left out because its own sleep would add
    // switches.
    const std::string self = std::to_string(static_cast<long>(::syscall(SYS_gettid)));
    long switches = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self)
            continue;
        // A thread may end between the listing and this open. The stream then fails, the loop
        // below reads nothing, and the thread adds 0.
        std::ifstream status(task.path() / "status");
        std::string key;
        long value = 0;
        while (status >> key) {
            // The whole key is compared, because "voluntary_ctxt_switches:" is also the tail of
            // the nonvoluntary key and a search for it would match both.
            if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                status >> value;
                switches += value;
            }
        }
    }
    return switches;
}

// The difference of two sums over the threads alive at each moment. A thread started in between
// adds its full count and one that ended takes its count away, so the set of threads should stay
// the same during the window.
long switchesOverQuietWindow() {
    const long before = otherThreadsSwitches();
    std::this_thread::sleep_for(kQuietWindow);
    return otherThreadsSwitches() - before;
}

// What the media callback saw of one stream, with the arrival times.
struct Arrivals {
    // Static so that it fits the callback type; the object comes back through the user data that
    // open() sets. It runs on a playback thread while the test reads, hence the lock, and it
    // copies the frame type because only the pointer to the record is passed.
    static int32_t callback(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
        auto* self = static_cast<Arrivals*>(userData);
        std::lock_guard lock(self->mutex);
        self->types.push_back(record->header.frameType);
        self->times.push_back(Clock::now());
        return 0;
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return types.size();
    }
    std::vector<Clock::time_point> arrivalTimes() {
        std::lock_guard lock(mutex);
        return times;
    }
    std::mutex mutex;
    std::vector<uint32_t> types;
    std::vector<Clock::time_point> times;
};

// A stream with a packet but no connection, served by the process-wide playback threads.
class ThreadWaitStream : public ::testing::Test {
protected:
    // Sets the user data before the context is built from `info_`. The connection failure is
    // expected: what the tests need is the packet, which must exist afterwards.
    void open(uint32_t flags) {
        info_ = playbacktest::playbackInfo(3, KYV_TIME_LINUX, 100, 200, flags, 5);
        info_.userData = &arrivals_;
        stream_ = std::make_unique<RecordedMediaPlaybackStreamContext>(&service_, info_, device_);
        stream_->setMediaCallback(&Arrivals::callback);
        ASSERT_EQ(KYVCODE_E_NETWORK_CONNECT_FAILED, stream_->open(nullptr, "G"));
        ASSERT_NE(nullptr, stream_->packet());
    }

    // Queues one key frame record of 124 bytes (32 + 72 + 16 + 4), stamped with `second`, as if a
    // decoder had produced it.
    void queueDecoded(uint32_t second) {
        Quor::MediaFrameEntry* entry = stream_->packet()->findAvailableMediaFrameEntry();
        ASSERT_NE(nullptr, entry);
        const std::string record = playbacktest::frameRecord(false, 3, 16, second, 0, KYV_FRAME_TYPE_KEY);
        ASSERT_GE(entry->capacity, record.size());
        std::memcpy(entry->buffer.get(), record.data(), record.size());
        // State, type and time are filled in before the push, since the callback thread may take
        // the entry as soon as it is queued.
        entry->state = Quor::MediaFrameEntry::kInUse;
        entry->type = KYV_FRAME_TYPE_KEY;
        entry->time = KyvTime{KYV_TIME_LINUX, second, 0};
        stream_->packet()->pushDecodedEntry(entry);
    }

    // The state is changed by the control thread, so it is polled rather than read once.
    bool reaches(int32_t state) {
        return testsupport::waitUntil([&] { return stream_->state() == state; });
    }

    // The order of these members matters: `stream_` comes last and is destroyed first, while the
    // service, device and arrivals it was given still exist.
    Quor::RecordedMediaPlaybackService service_{nullptr, nullptr};
    Quor::DeviceInfo device_;
    KyvPlaybackInfo info_{};
    Arrivals arrivals_;
    std::unique_ptr<RecordedMediaPlaybackStreamContext> stream_;
};

} // namespace

// Without flags 0x800 and 0x4 and without stored data, every delivery pass of a playing stream gives the
// callback one empty record: the records count the passes.
TEST_F(ThreadWaitStream, TheMediaControlThreadSleepsWhileNoStreamPlaysAndWakesForEachRequest) {
    open(0);
    MediaControlThread* thread = MediaControlThread::getInstance();
    thread->addReference();
    thread->addContext(stream_.get());
    // Adding the stream may itself wake the thread; this pause keeps that activity out of the
    // measurement.
    std::this_thread::sleep_for(20ms);
    EXPECT_LT(switchesOverQuietWindow(), kMostSwitchesOfAWaitingThread) << "a paused stream is not polled";
    EXPECT_EQ(0u, arrivals_.count());

    // The test only sets the request; the control thread answers by moving the state to PLAYING,
    // which shows that it woke up.
    stream_->setState(Quor::MEDIA_CONTROL_STATE_PLAY_REQUESTED);
    ASSERT_TRUE(reaches(Quor::MEDIA_CONTROL_STATE_PLAYING));
    ASSERT_TRUE(testsupport::waitUntil([&] { return arrivals_.count() >= 5; })) << "passes while playing";

    stream_->setState(Quor::MEDIA_CONTROL_STATE_PAUSE_REQUESTED);
    ASSERT_TRUE(reaches(Quor::MEDIA_CONTROL_STATE_PAUSED));
    // A pass already under way may still deliver, so the count to compare with is taken only after
    // this pause.
    std::this_thread::sleep_for(20ms);
    const size_t paused = arrivals_.count();
    EXPECT_LT(switchesOverQuietWindow(), kMostSwitchesOfAWaitingThread);
    EXPECT_EQ(paused, arrivals_.count()) << "no pass while paused";

    stream_->setState(Quor::MEDIA_CONTROL_STATE_PLAY_REQUESTED);
    EXPECT_TRUE(testsupport::waitUntil([&] { return arrivals_.count() > paused; })) << "resumed";
    // The stream must leave the thread before the fixture destroys it. Removal also closes it,
    // which the next line checks.
    thread->removeContext(stream_.get());
    EXPECT_EQ(Quor::MEDIA_CONTROL_STATE_CLOSED, stream_->state());
    EXPECT_EQ(1, MediaControlThread::release());
}

TEST_F(ThreadWaitStream, TheCallbackThreadSleepsUntilADecodedRecordIsQueuedAndKeepsItsPace) {
    // The flag gives the packet the decoded queue that queueDecoded() pushes into.
    open(KYV_PLAYBACK_FLAG_DECODED_QUEUE);
    RecordedMediaCallBackThread* thread = RecordedMediaCallBackThread::getInstance();
    thread->addReference();
    EXPECT_LT(switchesOverQuietWindow(), kMostSwitchesOfAWaitingThread) << "no stream listed";
    thread->addContext(stream_.get());
    std::this_thread::sleep_for(20ms);
    EXPECT_LT(switchesOverQuietWindow(), kMostSwitchesOfAWaitingThread) << "a listed stream with nothing queued";

    // A single record first, so that its arrival proves the wake-up from sleep; the four queued
    // together afterwards, 151 to 154, show the pace.
    queueDecoded(150);
    ASSERT_TRUE(testsupport::waitUntil([&] { return arrivals_.count() == 1; }))
        << "woken by the queued record";
    for (uint32_t second = 151; second < 155; ++second)
        queueDecoded(second);
    ASSERT_TRUE(testsupport::waitUntil([&] { return arrivals_.count() == 5; }));
    const std::vector<Clock::time_point> times = arrivals_.arrivalTimes();
    // Starts at 2 because the gap between records 0 and 1 includes the test's own wait. The gaps
    // checked are 1 to 2, 2 to 3 and 3 to 4, within the records queued together.
    for (size_t index = 2; index < times.size(); ++index)
        EXPECT_GE(times[index] - times[index - 1], 1ms) << "one record per walk of 1 ms, record " << index;

    thread->removeContext(stream_.get());
    EXPECT_EQ(1, RecordedMediaCallBackThread::release());
}

// Through the exports against the emulator: a paused stream gets nothing, a resume brings the next frames and
// a stop returns; every wait is bounded.
TEST(PlaybackPauseResume, APausedStreamIsQuietAResumeDeliversAgainAndAStopReturns) {
    ServiceHarness harness;
    ASSERT_TRUE(harness.ready());
    KyvPlaybackInfo info = harness.info(ServiceHarness::kStart, ServiceHarness::kStart + 20);
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&info)));
    // The open fills in the handle. Play, pause and stop take the handle itself as their argument,
    // while open and close take the address of `info` and a count of 1.
    KyvHandle stream = info.streamHandle;
    ASSERT_NE(nullptr, stream);
    MediaLog& log = MediaLog::instance();
    // Cleared before the play, so the counts below start from this playback.
    log.clear();
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, address(stream), 0));
    ASSERT_TRUE(log.waitFor(stream, KYV_FRAME_TYPE_PREDICTED, 5));

    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE, address(stream), 0));
    // Pictures decoded before the pause may still be on their way to the callback.
    std::this_thread::sleep_for(100ms);
    const size_t paused = log.records().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(paused, log.records().size()) << "no record at all while paused, not even an empty one";

    // Taken while the stream is quiet, so reaching `framesBefore + 1` needs a predicted frame
    // delivered after the resume.
    const size_t framesBefore = log.of(stream, KYV_FRAME_TYPE_PREDICTED).size();
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, address(stream), 0));
    EXPECT_TRUE(log.waitFor(stream, KYV_FRAME_TYPE_PREDICTED, framesBefore + 1, 5s)) << "the next frame after the resume";

    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_STOP, address(stream), 0));
    // As with the pause, records already on their way get 100 ms to arrive before the count that
    // must then hold for 300 ms.
    std::this_thread::sleep_for(100ms);
    const size_t stopped = log.records().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(stopped, log.records().size()) << "nothing after the stop";
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, address(&info)));
}
