/*
 * Plays recorded media from a recorder emulator process and checks what reaches the media
 * callback, the data file and the emulator's record of requests. Each test builds a StreamHarness
 * with emulator options and opens a "G" or "K" stream on it; the harness's CallbackRecorder
 * gathers the deliveries while the test polls copies of them. Pace and pause checks compare the
 * steady-clock stamps taken at delivery, so they hold within tolerances and not exactly. Request
 * targets are read back from the emulator's record file, either to send the requests again or to
 * learn a GOP's path for a second emulator.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <numeric>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "AtOnce.h"
#include "KyvCode.h"
#include "RawHttpClient.h"
#include "RecorderEmulatorProcess.h"
#include "StreamTestSupport.h"
#include "WaitUntil.h"
#include "features/recordedMediaPlayback/PlayClock.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackPacket.h"

using Quor::RecordedMediaPlaybackStreamContext;
using playbacktest::CallbackRecorder;
using playbacktest::StreamHarness;

namespace {

using namespace std::chrono_literals;
// The harness passes the same value as --recording-start, so periods that begin here begin with
// the recording.
constexpr uint32_t kStart = StreamHarness::kStart;

// Binary mode keeps the bytes as they are stored. A file that can't be opened gives an empty
// string, not an error.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The callback also receives records of type 0 and the end record, which must not count as frames.
bool isVideo(uint32_t type) {
    return type == KYV_FRAME_TYPE_KEY || type == KYV_FRAME_TYPE_PREDICTED;
}

// Works on a copy of the deliveries, so the result doesn't grow. Deliveries are only appended
// until a clear, so an index into one result means the same frame in a later one.
std::vector<CallbackRecorder::Delivery> videoOf(CallbackRecorder& recorder) {
    std::vector<CallbackRecorder::Delivery> video;
    for (const CallbackRecorder::Delivery& delivery : recorder.deliveries())
        if (isVideo(delivery.type))
            video.push_back(delivery);
    return video;
}

bool waitForVideo(CallbackRecorder& recorder, size_t count, std::chrono::seconds timeout = 30s) {
    return testsupport::waitUntil([&] { return videoOf(recorder).size() >= count; }, timeout);
}

// Mean milliseconds between the video deliveries from `first` on, over `intervals` intervals.
double meanInterval(const std::vector<CallbackRecorder::Delivery>& video, size_t first, size_t intervals) {
    // Needs first + intervals + 1 deliveries, or at() throws: 50 intervals from index 1 read
    // indexes 1 and 51, hence at least 52 deliveries.
    const auto span = video.at(first + intervals).at - video.at(first).at;
    return std::chrono::duration<double, std::milli>(span).count() / static_cast<double>(intervals);
}

// The GET targets of recorded media in the emulator's record file.
std::vector<std::string> playbackRequests(const std::string& file) {
    std::vector<std::string> targets;
    // The capture is the target alone, without the method and the protocol, so it can be used as a
    // path in an emulator option.
    const std::regex line("^GET (/Quor/PB/\\S+) HTTP/1.1\r\n");
    std::smatch match;
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(file))
        if (std::regex_search(request, match, line))
            targets.push_back(match[1]);
    return targets;
}

// The path of the GOP of camera 3 at `second` as an emulator with these options lists it.
std::string gopPath(std::vector<std::string> options, uint32_t second) {
    // The path is known only from a list the emulator answers, so this runs an emulator of its
    // own, which ends with the harness on return. A caller can then start another with the same
    // options and name the path in one more.
    StreamHarness harness(std::move(options));
    // Fetching it leaves its request in the emulator's record.
    playbacktest::fetchGop(harness.port(), harness.device().credential, 3, second);
    // The list request comes first in the record, but its target ends in .m3u8 and is passed over.
    for (const std::string& target : playbackRequests(harness.requestsFile()))
        if (target.find(".gop") != std::string::npos)
            return target;
    // Empty when no GOP was requested; the caller has to check for it before building an option
    // from it.
    return std::string();
}

} // namespace

TEST(StreamAgainstEmulator, AGopStreamIsOpenedByItsFirstDataAndItsFileHoldsTheGopsAsSent) {
    StreamHarness harness({"--codec", "3=h264", "--video", "64x48@5"});
    ASSERT_TRUE(harness.ready());
    RecordedMediaPlaybackStreamContext* stream = harness.openStream(harness.info(kStart, kStart + 4), "G");
    EXPECT_EQ(1, stream->waitForState(5, 0));
    EXPECT_EQ(Quor::MEDIA_CONTROL_STATE_OPENED, stream->state());
    // The file is read only after this wait, because the comparison below needs the complete
    // download on disk.
    ASSERT_TRUE(testsupport::waitUntil([&] { return stream->downloadTotalSize() > 0 || stream->playedToEnd(); }));
    const std::string stored = fileBytes(stream->storage().dataPath());
    EXPECT_EQ(stream->downloadTotalSize(), stored.size());

    // The GOP requests as the emulator recorded them, sent again.
    std::string sentAgain;
    size_t gops = 0;
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(harness.requestsFile())) {
        // rfind at position 0 tests for a prefix. The blank after .gop ends the target, so list
        // requests don't match.
        if (request.rfind("GET /Quor/PB/G/LINUX-", 0) != 0 || request.find(".gop ") == std::string::npos)
            continue;
        testsupport::RawHttpClient client(harness.port());
        // The request goes out exactly as it was recorded, with the stream's own headers, so the
        // answer should be the body the stream was given.
        ASSERT_TRUE(client.send(request));
        std::optional<testsupport::RawHttpClient::Answer> answer = client.readAnswer();
        ASSERT_TRUE(answer);
        sentAgain += answer->body;
        ++gops;
    }
    // One GOP for each second of the four-second period.
    EXPECT_EQ(4u, gops);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the binary bodies.
    EXPECT_TRUE(sentAgain == stored) << "the data file is the GOP bodies, concatenated";
}

TEST(StreamAgainstEmulator, EmptyListsAndListsHeldBack) {
    // The gap covers the whole period of the first stream, 1010 to 1020. The delay names the exact
    // list target of the second, 1200 to 1210, so the first stream's list is not held back.
    StreamHarness harness({"--recording-gap", "3=1000-1100", "--delay", "/Quor/PB/list/LINUX-1200-0/LINUX-1210-0/3.0.m3u8=3000"});
    ASSERT_TRUE(harness.ready());
    RecordedMediaPlaybackStreamContext* empty = harness.openStream(harness.info(kStart + 10, kStart + 20), "G");
    ASSERT_TRUE(testsupport::waitUntil([&] { return empty->state() == Quor::MEDIA_CONTROL_STATE_NO_DATA; }));
    // The failed play also takes the stream out of NO_DATA and back to OPENED, which the next line
    // checks.
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA, empty->play(0));
    EXPECT_EQ(Quor::MEDIA_CONTROL_STATE_OPENED, empty->state());

    RecordedMediaPlaybackStreamContext* held = harness.openStream(harness.info(1200, 1210), "G");
    const auto before = std::chrono::steady_clock::now();
    // Played without waiting for the open, so play itself has to wait for the list that is held
    // back.
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_RECORD_STATUS_FAILURE, held->play(0));
    const auto waited = std::chrono::steady_clock::now() - before;
    // The lower bound shows that play waited for the list, the upper one that it gave up after
    // about a second.
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 2500ms);
}

TEST(StreamAgainstEmulator, AKeyFrameStreamShowsItsFirstKeyFrameWhilePaused) {
    StreamHarness harness({"--codec", "3=h264", "--video", "64x48@5"});
    ASSERT_TRUE(harness.ready());
    int opened = 0;
    RecordedMediaPlaybackStreamContext* stream = harness.openStream(harness.info(kStart, kStart + 10), "K", &opened);
    EXPECT_EQ(KYVCODE_S_OKAY, opened);
    // The second open gets no connection; it returns 0 where the first returned KYVCODE_S_OKAY.
    EXPECT_EQ(0, stream->open(nullptr, "K")) << "its key-frame request is outstanding";
    ASSERT_TRUE(harness.recorder().waitFor(KYV_FRAME_TYPE_KEY, 1));
    EXPECT_EQ(Quor::MEDIA_CONTROL_STATE_PAUSED, stream->state());
    EXPECT_EQ(Quor::KEY_FRAME_MODE_SEEK, stream->keyFrameSubMode());
    EXPECT_EQ(1, harness.recorder().of(KYV_FRAME_TYPE_KEY).front().pendingAtDelivery)
        << "delivered inside the key frame's event, before it cleared the request";
    // The request is cleared after the callback returns, so the test may get here first and has to
    // poll.
    EXPECT_TRUE(testsupport::waitUntil([&] { return stream->keyRequestPending() == 0; }));
    EXPECT_EQ(kStart, harness.recorder().of(KYV_FRAME_TYPE_KEY).front().time.high);
}

namespace {

// One way of playing and the mean interval it should give, in milliseconds. At 25 frames a second
// the normal interval is 1000 / 25 = 40. Speed works as a power of two: speed 2 gives 40 / 4 = 10
// and speed -1 gives 40 * 2 = 80.
struct PaceCase {
    const char* name;
    std::vector<std::string> options;
    uint32_t flags;
    int32_t speed;
    double interval;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const PaceCase& pace, std::ostream* out) {
    *out << pace.name;
}

class PacedDelivery : public ::testing::TestWithParam<PaceCase> {};

} // namespace

TEST_P(PacedDelivery, VideoFramesComeAtTheirIntervalThenTheEnd) {
    const PaceCase& pace = GetParam();
    std::vector<std::string> options = {"--codec", "3=h264", "--video", "64x48@25"};
    options.insert(options.end(), pace.options.begin(), pace.options.end());
    StreamHarness harness(options);
    ASSERT_TRUE(harness.ready());
    // Both lengths hold more than the 52 frames measured below: 3 seconds are 75 frames, 4 seconds
    // are 100.
    const uint32_t seconds = pace.speed == 2 ? 4 : 3;
    RecordedMediaPlaybackStreamContext* stream =
        harness.openStream(harness.info(kStart, kStart + seconds, pace.flags), "G");
    ASSERT_EQ(1, stream->waitForState(5, 0));
    // Setting the speed a stream already has returns 0, so the cases at speed 0 must skip the
    // call.
    if (pace.speed != 0) {
        EXPECT_EQ(1, stream->setSpeed(pace.speed));
    }
    ASSERT_EQ(KYVCODE_S_OKAY, stream->play(0));
    // 52 frames give the 50 intervals measured from the second frame on; the first frame is left
    // out of the mean.
    ASSERT_TRUE(waitForVideo(harness.recorder(), 52));
    const std::vector<CallbackRecorder::Delivery> video = videoOf(harness.recorder());
    // The tolerance is on the mean, so all 50 intervals together may be off by 250 ms.
    EXPECT_NEAR(pace.interval, meanInterval(video, 1, 50), 5.0) << pace.name;

    ASSERT_TRUE(harness.recorder().waitFor(KYV_FRAME_TYPE_END, 1));
    // Counted after the end record, so this shows that no frame was dropped or sent twice.
    EXPECT_EQ(seconds * 25u, videoOf(harness.recorder()).size());
    EXPECT_EQ(1, stream->playedToEnd());
    // Reaching the end pauses the stream; nothing here called pause.
    EXPECT_EQ(Quor::MEDIA_CONTROL_STATE_PAUSED, stream->state());
    EXPECT_FALSE(harness.recorder().of(0).empty()) << "empty records between due frames";
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, PacedDelivery,
    ::testing::Values(PaceCase{"storage", {}, 0, 0, 40.0},
                      PaceCase{"in memory", {}, KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY, 0, 40.0},
                      PaceCase{"speed 2", {}, 0, 2, 10.0},
                      PaceCase{"speed -1", {}, KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY, -1, 80.0},
                      PaceCase{"windows", {"--server-os", "WINDOWS"}, 0, 0, 40.0},
                      PaceCase{"windows in memory", {"--server-os", "WINDOWS"}, KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY, 0, 40.0}),
    [](const ::testing::TestParamInfo<PaceCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, and names must differ:
        // "speed 2" becomes speed_2 and "speed -1" becomes speed__1.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(StreamAgainstEmulator, APausedStreamResumesOneIntervalAfterPlay) {
    StreamHarness harness({"--codec", "3=h264", "--video", "64x48@25"});
    ASSERT_TRUE(harness.ready());
    RecordedMediaPlaybackStreamContext* stream = harness.openStream(harness.info(kStart, kStart + 4), "G");
    ASSERT_EQ(1, stream->waitForState(5, 0));
    ASSERT_EQ(KYVCODE_S_OKAY, stream->play(0));
    ASSERT_TRUE(waitForVideo(harness.recorder(), 10));
    ASSERT_EQ(KYVCODE_S_OKAY, stream->pause());
    // Counted after pause has returned, so a frame delivered later than that fails the check
    // below.
    const size_t shown = videoOf(harness.recorder()).size();
    // Long enough for 25 frames at 40 ms, had the stream gone on.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(shown, videoOf(harness.recorder()).size()) << "nothing while paused";
    const auto resumed = std::chrono::steady_clock::now();
    ASSERT_EQ(KYVCODE_S_OKAY, stream->play(0));
    ASSERT_TRUE(waitForVideo(harness.recorder(), shown + 3));
    const std::vector<CallbackRecorder::Delivery> video = videoOf(harness.recorder());
    // Index `shown` is the first frame after the pause, since the earlier deliveries keep their
    // places.
    const double first = std::chrono::duration<double, std::milli>(video.at(shown).at - resumed).count();
    // Not at once (a burst of the frames due while paused), not after the paused second: a busy machine may
    // only make it later.
    EXPECT_GE(first, 25.0) << "the next frame one interval after play";
    EXPECT_LT(first, 1000.0) << "the paused time is not waited again";
    // The third is due two intervals after the first; a first frame shown late does not bring it nearer.
    const double third = std::chrono::duration<double, std::milli>(video.at(shown + 2).at - resumed).count();
    // 25 is the lower bound of the first frame, 80 the two further intervals of 40 ms.
    EXPECT_GE(third, 25.0 + 80.0) << "not in a burst";
}

TEST(StreamAgainstEmulator, Controls) {
    StreamHarness harness({"--codec", "3=h264", "--video", "64x48@25"});
    ASSERT_TRUE(harness.ready());
    RecordedMediaPlaybackStreamContext* stream = harness.openStream(harness.info(kStart, kStart + 5), "G");
    ASSERT_EQ(1, stream->waitForState(5, 0));

    // setSpeed returns 1 when the speed changes and 0 when it doesn't, whether it is the current
    // one or, like -4, is refused.
    EXPECT_EQ(0, stream->setSpeed(0)) << "the current speed";
    EXPECT_EQ(0, stream->setSpeed(-4));
    EXPECT_EQ(0, stream->speed());
    EXPECT_EQ(1, stream->setSpeed(6));
    // Back to normal speed before play, from the 6 just accepted.
    EXPECT_EQ(1, stream->setSpeed(0));

    ASSERT_EQ(KYVCODE_S_OKAY, stream->play(0));
    ASSERT_TRUE(waitForVideo(harness.recorder(), 5));
    // A frame may be seen before the state is, and setPlayTime is expected to fail because the
    // stream is PLAYING.
    ASSERT_TRUE(testsupport::waitUntil([&] { return stream->state() == Quor::MEDIA_CONTROL_STATE_PLAYING; }));
    const KyvTime at{KYV_TIME_LINUX, kStart, 0};
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_MEDIA_CONTROL_WRONG_STATE, stream->setPlayTime(&at));
    EXPECT_EQ(KYVCODE_S_OKAY, stream->pause());
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(KYVCODE_S_OKAY, stream->pause());
    EXPECT_LT(std::chrono::steady_clock::now() - before, testsupport::kAtOnce) << "the second pause at once";

    // Read after the pause, so no later frame can replace the last one.
    const KyvTime last = videoOf(harness.recorder()).back().time;
    KyvTime played{};
    EXPECT_EQ(KYVCODE_S_OKAY, stream->getPlayTime(&played));
    EXPECT_EQ(last.high, played.high);
    EXPECT_EQ(last.low, played.low);
    // The play time is handed out once: a second call with no frame in between succeeds but gives
    // zero.
    EXPECT_EQ(KYVCODE_S_OKAY, stream->getPlayTime(&played));
    EXPECT_EQ(0u, played.high);
    EXPECT_EQ(0u, played.low);
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, stream->getPlayTime(nullptr));

    EXPECT_EQ(KYVCODE_S_OKAY, stream->stop());
    // Taken between the two stops, so the comparison covers the repeated stop alone.
    const int connections = harness.service().connectionCount();
    EXPECT_EQ(KYVCODE_S_OKAY, stream->stop());
    EXPECT_EQ(connections, harness.service().connectionCount()) << "no command to the packet";
}

TEST(StreamAgainstEmulator, AConnectionEndedInTheMiddleOfAGopIsLost) {
    // The emulator started here has gone before the next one starts; both get the same codec and
    // video options so that they list the GOP under the same path.
    const std::string gop = gopPath({"--codec", "3=h264", "--video", "64x48@25"}, kStart);
    ASSERT_FALSE(gop.empty());
    StreamHarness harness({"--codec", "3=h264", "--video", "64x48@25", "--close-after", gop + "=3000"});
    ASSERT_TRUE(harness.ready());
    RecordedMediaPlaybackStreamContext* stream = harness.openStream(harness.info(kStart, kStart + 4), "G");
    ASSERT_TRUE(testsupport::waitUntil([&] { return stream->connectionLost() == 1; }));
    const auto before = std::chrono::steady_clock::now();
    // Neither call may use up its waiting time once the connection is lost, which the clock check
    // below covers.
    EXPECT_EQ(KYVCODE_E_NETWORK_CONNECT_FAILED, stream->waitForState(5, 1));
    EXPECT_EQ(KYVCODE_E_NETWORK_CONNECT_FAILED, stream->pause());
    EXPECT_LT(std::chrono::steady_clock::now() - before, testsupport::kAtOnce);
    // Set by hand, without play. The state still moves on to PLAYING, so the silence checked below
    // is not that of a stream left waiting to play.
    stream->setState(Quor::MEDIA_CONTROL_STATE_PLAY_REQUESTED);
    ASSERT_TRUE(testsupport::waitUntil([&] { return stream->state() == Quor::MEDIA_CONTROL_STATE_PLAYING; }));
    harness.recorder().clear();
    // Time for five frames at 40 ms. The recorder was cleared just before, so frames from before
    // the loss don't count.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(harness.recorder().deliveries().empty()) << "no delivery passes for a lost stream";
}
