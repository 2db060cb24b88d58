/*
 * Checks the live preview service end to end: a LivePreviewSession with an emulated recorder is
 * given start, stop and numbered control options, and the tests look at what comes back. Delivered
 * frames gather in the shared FrameLog::video() and loss events in ServiceEvents::instance(). The
 * usual order is start, wait for a number of frames, stop, then check the records. Start fills in
 * the request's streamHandle, so later calls on a stream use the same request struct or the handle
 * taken from it.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BurntInNumbers.h"
#include "FakePreviewStream.h"
#include "KyvCode.h"
#include "LivePreviewSession.h"
#include "QuorSDK.h"
#include "TestPatternLuma.h"

using namespace livetest;
using testsupport::meanLumaDifference;
using testsupport::testPatternLuma;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFramesPerSecond = 25;
// The size and rate repeat kWidth, kHeight and kFramesPerSecond as text; the expected sizes and
// frame numbers below hold only while both agree.
const std::vector<std::string> kCameras320At25 = {"--cameras", "5", "--video", "320x240@25"};

// Carries a plain number in the user data. Casting it back to intptr_t tells which request a frame
// belongs to.
KyvUserDefinedData userDataOf(intptr_t value) {
    return reinterpret_cast<KyvUserDefinedData>(value);
}

class PreviewServiceTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test starts a stream on a
    // session that is not ready.
    void SetUp() override { ASSERT_TRUE(session.ready()); }

    LivePreviewSession session{kCameras320At25};
};

// How many of the frames sent arrive is measured by bench/preview_bench; here that they all come as asked.
TEST_F(PreviewServiceTest, DecodedVideoArrivesAsYuy2WithTheStreamsHandleAndUserData) {
    FrameLog::video().setKeptData(0);
    KyvPreviewInfo request = previewOf(2, KYV_PREVIEW_DECODE_VIDEO, userDataOf(0x2222));
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
    ASSERT_NE(nullptr, request.streamHandle);
    // 25 frames are one second of one camera at the full rate.
    ASSERT_TRUE(FrameLog::video().waitForCount(kFramesPerSecond));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(request));
    for (const ReceivedFrame& frame : FrameLog::video().frames()) {
        ASSERT_EQ(fourCCOf("YUY2"), frame.record.fourCC);
        // YUY2 takes two bytes a pixel, so a picture has 320 x 240 x 2 = 153600 bytes; totalLength
        // adds the 72 bytes of the header and comes to 153672.
        ASSERT_EQ(153600u, frame.record.dataSize);
        ASSERT_EQ(153600u + 72u, frame.record.totalLength) << "header plus decoded data";
        ASSERT_EQ(kWidth, frame.record.width);
        ASSERT_EQ(kHeight, frame.record.height);
        ASSERT_EQ(request.streamHandle, frame.stream);
        ASSERT_EQ(userDataOf(0x2222), frame.userData);
    }
}

TEST_F(PreviewServiceTest, EachPictureShowsItsCameraAndAFrameNumberThatAdvancesWithTheSequence) {
    const std::vector<int> cameras = {2, 3};
    std::vector<KyvPreviewInfo> requests;
    for (int camera : cameras)
        requests.push_back(previewOf(camera, KYV_PREVIEW_DECODE_VIDEO, userDataOf(camera)));
    // Option 6 starts a whole array of requests, given as count and address. The same vector goes
    // to option 7 for the stop, so it must stay alive and unchanged in between.
    ASSERT_EQ(KYVCODE_S_OKAY, session.control(6, static_cast<intptr_t>(requests.size()),
                                              reinterpret_cast<intptr_t>(requests.data())));
    // The 50 frames are the total of both cameras, not 50 of each, which is why every camera's own
    // share is checked further down.
    ASSERT_TRUE(FrameLog::video().waitForCount(2 * kFramesPerSecond));
    EXPECT_EQ(KYVCODE_S_OKAY, session.control(7, static_cast<intptr_t>(requests.size()),
                                              reinterpret_cast<intptr_t>(requests.data())));

    // Per camera, the frame number each picture shows and its sequence; the first misread picture.
    std::map<int, std::vector<std::pair<int, uint8_t>>> numbersAndSequences;
    // Only the first misread picture is kept and it is asserted after the loop, so one failure
    // message names the camera asked for and what was read instead.
    std::string misread;
    for (const ReceivedFrame& frame : FrameLog::video().frames()) {
        ASSERT_EQ(153600u, frame.data.size());
        const auto asked = static_cast<int>(reinterpret_cast<intptr_t>(frame.userData));
        const testsupport::BurntInNumbers picture(
            testsupport::BurntInNumbers::lumaOfYuy2(reinterpret_cast<const uint8_t*>(frame.data.data()),
                                                    kWidth, kHeight),
            kWidth, kHeight);
        // The picture shows the camera first and the frame number second. The number has to lie in
        // 0 to 24; a -1 fails the check and so never reaches the arithmetic on steps below.
        const int camera = picture.number(0);
        const int frameNumber = picture.number(1);
        if (misread.empty() && (camera != asked || frameNumber < 0 || frameNumber >= kFramesPerSecond))
            misread = "a picture of camera " + std::to_string(asked) + " shows camera " +
                      std::to_string(camera) + " and frame number " + std::to_string(frameNumber) +
                      " (-1: none readable)";
        numbersAndSequences[asked].emplace_back(frameNumber, frame.record.sequence);
    }
    ASSERT_EQ("", misread);
    for (int camera : cameras) {
        SCOPED_TRACE(camera);
        // A camera that delivered nothing gets an empty list here, and the size check then fails
        // instead of the loop passing without having compared anything.
        const auto& pictures = numbersAndSequences[camera];
        ASSERT_GE(pictures.size(), 10u);
        // Frames a sequence step apart are a frame number step apart, whatever was dropped between them.
        for (size_t i = 1; i < pictures.size(); ++i) {
            // The cast back to uint8_t takes care of the wrap at 256: from sequence 254 to 1 the
            // difference is -253, which becomes a step of 3.
            const int sequenceStep = uint8_t(pictures[i].second - pictures[i - 1].second);
            // Adding 25 before the modulo keeps the step from going negative: from frame number 24
            // to 2 it is (-22 + 25) % 25 = 3.
            const int numberStep =
                (pictures[i].first - pictures[i - 1].first + kFramesPerSecond) % kFramesPerSecond;
            // Steps are compared and not the values themselves, because 256 is no multiple of 25
            // and the two counters drift apart at each wrap. With 29 frames dropped, a sequence
            // step of 30 matches a number step of 5.
            ASSERT_EQ(sequenceStep % kFramesPerSecond, numberStep)
                << "sequence " << int(pictures[i - 1].second) << " to " << int(pictures[i].second);
        }
    }
}

TEST_F(PreviewServiceTest, OutputFormatRgb3GivesThreeBytesAPixel) {
    FrameLog::video().setKeptData(0);
    KyvPreviewInfo request = previewOf(1, KYV_PREVIEW_DECODE_BOTH, nullptr, fourCCOf("RGB3"));
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
    ASSERT_TRUE(FrameLog::video().waitForCount(3));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(request));
    for (const ReceivedFrame& frame : FrameLog::video().frames()) {
        EXPECT_EQ(fourCCOf("RGB3"), frame.record.fourCC);
        // 320 x 240 x 3 = 230400.
        EXPECT_EQ(230400u, frame.record.dataSize);
    }
}

TEST_F(PreviewServiceTest, WithDecodingOffTheCallbackGetsTheRecordersJpegFramesUnchanged) {
    KyvPreviewInfo request = previewOf(3, KYV_PREVIEW_DECODE_NONE, userDataOf(3));
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
    ASSERT_TRUE(FrameLog::video().waitForCount(5));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(request));

    tjhandle decoder = tjInitDecompress();
    for (const ReceivedFrame& frame : FrameLog::video().frames()) {
        EXPECT_EQ(fourCCOf("MJPG"), frame.record.fourCC);
        EXPECT_EQ(uint32_t(KYV_FRAME_TYPE_KEY), frame.record.frameType);
        EXPECT_EQ(3, frame.record.channel);
        EXPECT_EQ(frame.record.dataSize + 72, frame.record.totalLength);
        // The parse below reads the payload itself, so this test must not shorten the kept data
        // with setKeptData as others do.
        ASSERT_EQ(frame.record.dataSize, frame.data.size());
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        // Only the JPEG header is parsed; that is enough to show that the payload is a JPEG of the
        // camera's size. A result of 0 means success.
        ASSERT_EQ(0, tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(frame.data.data()),
                                         frame.data.size(), &width, &height, &subsampling, &colourspace));
        EXPECT_EQ(320, width);
        EXPECT_EQ(240, height);
        EXPECT_EQ(userDataOf(3), frame.userData);
    }
    tjDestroy(decoder);
}

TEST_F(PreviewServiceTest, InvalidHandlesAreRefusedByEveryOptionThatTakesOne) {
    // This stream keeps running through all the refused calls, so that the end of the test can
    // show they did not disturb it.
    KyvPreviewInfo running = previewOf(1, KYV_PREVIEW_DECODE_VIDEO);
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(running));
    KyvPreviewInfo stopped = previewOf(2, KYV_PREVIEW_DECODE_VIDEO);
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(stopped));
    ASSERT_EQ(KYVCODE_S_OKAY, session.stop(stopped));

    // Valid memory that is no stream: the address is not null, yet the service never handed it out
    // as a handle.
    int notAStream[16] = {};
    struct Case {
        const char* name;
        KyvHandle handle;
    };
    const Case handles[] = {{"null", nullptr}, {"foreign", notAStream}, {"stopped", stopped.streamHandle}};
    for (const Case& c : handles) {
        SCOPED_TRACE(c.name);
        const auto handle = reinterpret_cast<intptr_t>(c.handle);
        // These options take the handle itself as their first argument. Option 8 and stop take it
        // inside a KyvPreviewInfo, hence the separate record below.
        for (int32_t option : {2, 9, 10, 11, 12, 13})
            EXPECT_EQ(KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE, session.control(option, handle, 1))
                << option;
        KyvPreviewInfo record = previewOf(1, KYV_PREVIEW_DECODE_NONE);
        record.streamHandle = c.handle;
        EXPECT_EQ(KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE,
                  session.control(8, reinterpret_cast<intptr_t>(&record), 0));
        EXPECT_EQ(KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE, session.stop(record));
    }
    // The running stream is untouched.
    FrameLog::video().clear();
    EXPECT_TRUE(FrameLog::video().waitForCount(2));
    // One of the options refused above accepts the running handle, which shows that the refusals
    // came from the handles and not from the option.
    EXPECT_EQ(KYVCODE_S_OKAY, session.control(13, reinterpret_cast<intptr_t>(running.streamHandle), 1));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(running));
}

TEST_F(PreviewServiceTest, OptionsWithoutStreamsAnswerAsTheirTableSays) {
    EXPECT_EQ(KYVCODE_S_OKAY, session.control(14, 0, 0));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, session.control(15, 0, 0));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, session.control(0, 0, 0));
    KyvPreviewInfo request = previewOf(1, 0);
    // Options 6 and 7 need both a count and an address, so each is tried once with a count of zero
    // and once with a null address.
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, session.control(6, 0, reinterpret_cast<intptr_t>(&request)));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, session.control(6, 1, 0));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, session.control(7, 0, reinterpret_cast<intptr_t>(&request)));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, session.control(7, 1, 0));
    // Option 3 takes the address of a frame callback. The call without one is expected to answer
    // 0.
    EXPECT_EQ(0, session.control(3, 0, 0));
    EXPECT_EQ(KYVCODE_S_OKAY, session.control(3, reinterpret_cast<intptr_t>(&FrameLog::onVideo), 0));
    // Numbers that do not fit the stream's paths are refused, and nothing is started.
    KyvPreviewInfo largeCamera = previewOf(1000, 0);
    KyvPreviewInfo largeStream = previewOf(1, 0);
    largeStream.streamNo = 1000000000;
    // The loop goes over pointers, so that streamHandle is read from the very struct that start
    // was given and not from a copy.
    for (KyvPreviewInfo* refused : {&largeCamera, &largeStream}) {
        EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, session.start(*refused));
        EXPECT_EQ(nullptr, refused->streamHandle);
    }
}

TEST_F(PreviewServiceTest, PausingLetsTheSegmentInProgressArriveAndResumingStartsAgain) {
    FrameLog::video().setKeptData(0);
    KyvPreviewInfo request = previewOf(4, KYV_PREVIEW_DECODE_NONE);
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
    ASSERT_TRUE(FrameLog::video().waitForCount(3));
    const auto handle = reinterpret_cast<intptr_t>(request.streamHandle);

    // The pause does not wait for the segment in progress: it returns while the recorder, frozen, cannot
    // end it.
    session.emulator().suspend();
    const Clock::time_point paused = Clock::now();
    // The call runs on a thread of its own, so that the test can give up waiting for it.
    std::future<int> pausing = std::async(std::launch::async, [&] { return session.control(10, handle, 1); });
    const bool returnedWhileFrozen = pausing.wait_for(kSessionPatience) == std::future_status::ready;
    // The recorder has to run again before the assertion: leaving the test destroys the future,
    // and the destructor of a std::async future waits for its call to end.
    session.emulator().resume();
    ASSERT_TRUE(returnedWhileFrozen) << "option 10 waited for the recorder to end its segment";
    EXPECT_EQ(KYVCODE_S_OKAY, pausing.get());
    // The segment being received (one second of frames) is still delivered, then nothing comes.
    size_t last = FrameLog::video().count();
    Clock::time_point quietSince = Clock::now();
    // Every new frame restarts the two seconds of quiet. The second condition ends the loop if
    // frames never stop; the check on the elapsed time below then fails.
    while (Clock::now() - quietSince < 2s && Clock::now() - paused < kSessionPatience) {
        std::this_thread::sleep_for(50ms);
        if (FrameLog::video().count() != last) {
            last = FrameLog::video().count();
            quietSince = Clock::now();
        }
    }
    // The time was taken before the pause was asked for, so this counts the frames that still came
    // after it.
    EXPECT_GT(FrameLog::video().countSince(paused), 0u);
    EXPECT_LT(Clock::now() - paused, kSessionPatience);

    EXPECT_EQ(KYVCODE_S_OKAY, session.control(10, handle, 0));
    // The log is not cleared, so the target is the count at the quiet point plus three new frames.
    EXPECT_TRUE(FrameLog::video().waitForCount(last + 3));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(request));
}

TEST_F(PreviewServiceTest, UserDataChangesGoWithTheFollowingFrames) {
    KyvPreviewInfo request = previewOf(1, KYV_PREVIEW_DECODE_VIDEO, userDataOf(1));
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
    ASSERT_TRUE(FrameLog::video().waitForCount(1));
    EXPECT_EQ(KYVCODE_S_OKAY, session.control(2, reinterpret_cast<intptr_t>(request.streamHandle), 77));
    // Taken after the change, so the frames waited for below are further ones.
    const size_t before = FrameLog::video().count();
    // Pictures decoded before the change may still be on their way.
    ASSERT_TRUE(waitFor([&] {
        // The size is tested first, which also guarantees that back() is not called on an empty
        // list.
        auto frames = FrameLog::video().frames();
        return frames.size() > before + 3 && frames.back().userData == userDataOf(77);
    }));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(request));
}

} // namespace

namespace {

TEST(PreviewServiceCodecTest, H264AndMpeg4CamerasAreDecodedToPicturesOfTheirSize) {
    // These cameras need their own size, rate and codecs, so the test builds its own session
    // instead of using the fixture's.
    LivePreviewSession session(
        {"--cameras", "4", "--video", "176x144@10", "--codec", "1=h264", "--codec", "2=mpeg4"});
    ASSERT_TRUE(session.ready());
    constexpr int kSmallWidth = 176;
    constexpr int kSmallHeight = 144;
    // The whole picture has to be kept, 176 x 144 x 2 = 50688 bytes, because its luma is compared
    // below.
    FrameLog::video().setKeptData(kSmallWidth * kSmallHeight * 2);
    std::vector<KyvPreviewInfo> requests = {previewOf(1, KYV_PREVIEW_DECODE_VIDEO, userDataOf(1)),
                                            previewOf(2, KYV_PREVIEW_DECODE_VIDEO, userDataOf(2))};
    ASSERT_EQ(KYVCODE_S_OKAY, session.control(6, 2, reinterpret_cast<intptr_t>(requests.data())));
    // Two seconds of each: key frames and the predicted frames that follow them.
    ASSERT_TRUE(waitFor([] { return FrameLog::video().count() >= 40; }));
    EXPECT_EQ(KYVCODE_S_OKAY, session.control(7, 2, reinterpret_cast<intptr_t>(requests.data())));

    size_t perCamera[3] = {};
    for (const ReceivedFrame& frame : FrameLog::video().frames()) {
        ASSERT_EQ(fourCCOf("YUY2"), frame.record.fourCC);
        ASSERT_EQ(176u * 144u * 2u, frame.record.dataSize);
        ASSERT_EQ(176u * 144u * 2u + 72u, frame.record.totalLength) << "header plus decoded data";
        // This also guards the index into perCamera, whose entry 0 stays unused.
        ASSERT_TRUE(frame.userData == userDataOf(1) || frame.userData == userDataOf(2));
        const int camera = static_cast<int>(reinterpret_cast<intptr_t>(frame.userData));
        ++perCamera[camera];
        // The picture is the camera's test pattern of the frame its sequence names: closer to it than to the
        // next frame's pattern or to another camera's.
        std::vector<uint8_t> luma;
        // In YUY2 every even byte is luma and every odd one chroma, so a step of two picks out the
        // luma plane.
        for (size_t at = 0; at < frame.data.size(); at += 2)
            luma.push_back(static_cast<uint8_t>(frame.data[at]));
        const int number = frame.record.sequence;
        const double own =
            meanLumaDifference(luma, testPatternLuma(kSmallWidth, kSmallHeight, camera, number));
        // The codecs are lossy, so the picture may differ from its pattern by less than 4 luma
        // levels on average.
        EXPECT_LT(own, 4.0) << "camera " << camera << " frame " << number;
        // The modulo leads from 9 back to 0: sequence 9 is compared with pattern 0 as its next
        // frame.
        EXPECT_LT(own, meanLumaDifference(
                           luma, testPatternLuma(kSmallWidth, kSmallHeight, camera, (number + 1) % 10)));
        // Camera 3 is not among the requests, so its pattern is a foreign one for both streams.
        EXPECT_LT(own, meanLumaDifference(luma, testPatternLuma(kSmallWidth, kSmallHeight, 3, number)));
    }
    EXPECT_GE(perCamera[1], 12u);
    EXPECT_GE(perCamera[2], 12u);
}

// A camera that has lost its signal goes on sending key and P frames with the video-loss byte set (a JPEG
// camera, an H.264 one): the service reports event 2000042 with the stream's user data and delivers records
// without a picture, and pictures again once the signal is back.
TEST(PreviewServiceVideoLossTest, LostSignalIsReportedAndDeliveredWithoutPictureUntilItReturns) {
    LivePreviewSession session({"--cameras", "2", "--video", "176x144@10", "--codec", "1=h264",
                                "--video-loss", "0=0", "--video-loss", "1=0"});
    ASSERT_TRUE(session.ready());
    constexpr uint32_t kPictureBytes = 176 * 144 * 2;
    FrameLog::video().setKeptData(0);
    // Events of earlier tests would otherwise satisfy the search for the codes below.
    ServiceEvents::instance().clear();
    std::vector<KyvPreviewInfo> requests = {previewOf(0, KYV_PREVIEW_DECODE_VIDEO, userDataOf(10)),
                                            previewOf(1, KYV_PREVIEW_DECODE_VIDEO, userDataOf(11))};
    ASSERT_EQ(KYVCODE_S_OKAY, session.control(6, 2, reinterpret_cast<intptr_t>(requests.data())));

    // Tells whether a stream, named by its user data, delivered a matching frame at or after the
    // given time. Lost asks for a record with the video-loss byte set; not lost asks for the byte
    // clear and a full picture of 50688 bytes.
    auto lossOf = [](intptr_t userData, Clock::time_point since, bool lost) {
        for (const ReceivedFrame& frame : FrameLog::video().frames()) {
            if (frame.at >= since && frame.userData == userDataOf(userData) &&
                (lost ? frame.record.videoLoss == 1
                      : frame.record.videoLoss == 0 && frame.record.dataSize == kPictureBytes)) {
                return true;
            }
        }
        return false;
    };
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(waitFor([&] { return lossOf(10, start, true) && lossOf(11, start, true); }));
    std::vector<int32_t> codes;
    // The events are read without a further wait, so both must have been raised by the time the
    // loss records of both streams are in. Their code is the stream's user data, 10 or 11.
    for (const ServiceEvent& event : ServiceEvents::instance().of(KYVCODE_M_VIDEO_LOSS)) {
        codes.push_back(event.code);
    }
    EXPECT_NE(std::find(codes.begin(), codes.end(), 10), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), 11), codes.end());
    EXPECT_FALSE(lossOf(10, start, false) || lossOf(11, start, false))
        << "a picture while the signal is lost";

    ASSERT_EQ(200, session.emulator().control("POST", "/emulator/video-loss?camera=0&on=0", ""));
    ASSERT_EQ(200, session.emulator().control("POST", "/emulator/video-loss?camera=1&on=0", ""));
    // Taken only after both requests were answered, so a picture counts only if it arrives once
    // both signals are back.
    const Clock::time_point back = Clock::now();
    EXPECT_TRUE(waitFor([&] { return lossOf(10, back, false) && lossOf(11, back, false); }));
    EXPECT_EQ(KYVCODE_S_OKAY, session.control(7, 2, reinterpret_cast<intptr_t>(requests.data())));
}

} // namespace
