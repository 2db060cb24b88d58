// The clip export's frame pipeline fed with packages the tests build, as the SDK's callback hands them, into
// the real clip writer; the files read back with ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ClipExportFixture.h"
#include "ClipPackages.h"
#include "ProbedClip.h"

namespace exporttest {
namespace {

// Length of the exported period, and the second at which every feed sends its end package.
constexpr uint32_t kSeconds = 60;

// A file has an audio stream when sound came before it opened, or when sound opened it; a camera without
// sound and a key-frame-only export give files without one.
struct ExpectedClip {
    std::string file;
    // 0 means the file must have no video stream; height, rate and frames are then not compared.
    int width;
    int height;
    // Written as ffprobe gives it, a fraction such as "10/1".
    std::string frameRate;
    int frames;
    bool audio;
};

struct PipelineCase {
    const char* name;
    // Sends the whole stream including its end package, since the test then waits for the engine
    // to close the playback.
    std::function<void(ClipPackages&)> feed;
    bool keyFramesOnly;
    std::vector<ExpectedClip> clips;
};

void PrintTo(const PipelineCase& pipelineCase, std::ostream* out) {
    *out << pipelineCase.name;
}

// Sorted by name, which puts "1.avi" before "1_01.avi" and "1_02.avi", the order in which the
// cases list them. A folder that does not exist gives an empty list, as the case without a file
// expects.
std::vector<std::string> clipNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList({"*.avi"}, QDir::Files, QDir::Name)) {
        names.push_back(name.toStdString());
    }
    return names;
}

class ClipPipeline : public ClipExportFixture, public ::testing::WithParamInterface<PipelineCase> {};

TEST_P(ClipPipeline, ThePackagesBecomeTheClipsOfThePeriodFolder) {
    const PipelineCase& pipelineCase = GetParam();
    // The scripted writer answers the playback requests, so the only packages the engine gets are
    // the ones the feed sends.
    makeEngine(false);
    ASSERT_TRUE(startCameraZero(kSeconds, pipelineCase.keyFramesOnly));
    ClipPackages packages(*engine, kPeriodStart);
    pipelineCase.feed(packages);
    ASSERT_TRUE(waitForClosedPlayback());
    // The engine is destroyed before the files are read, so nothing can still be writing to them.
    engine.reset();

    const std::string folder = periodFolder(kSeconds);
    std::vector<std::string> expectedNames;
    for (const ExpectedClip& clip : pipelineCase.clips) {
        expectedNames.push_back(clip.file);
    }
    // Comparing the full list also catches a file too many; the loop below would look only at the
    // expected ones.
    ASSERT_EQ(clipNames(folder), expectedNames);
    for (const ExpectedClip& clip : pipelineCase.clips) {
        const std::string path = folder + "/" + clip.file;
        const auto streams = testsupport::probeClip(path);
        ASSERT_TRUE(streams) << clip.file;
        const auto video = testsupport::streamOfType(*streams, "video");
        if (clip.width > 0) {
            ASSERT_TRUE(video) << clip.file;
            EXPECT_EQ(video->width, clip.width) << clip.file;
            EXPECT_EQ(video->height, clip.height) << clip.file;
            EXPECT_EQ(video->frameRate, clip.frameRate) << clip.file;
            EXPECT_EQ(video->frames, clip.frames) << clip.file;
        } else {
            EXPECT_FALSE(video) << clip.file;
        }
        EXPECT_EQ(testsupport::streamOfType(*streams, "audio").has_value(), clip.audio) << clip.file;
        EXPECT_EQ(testsupport::clipDecodeErrors(path), "") << clip.file;
    }
}

void tenPerSecond(ClipPackages& packages) {
    packages.keySeconds(0, kSeconds, 10, 352, 240);
    packages.end(kSeconds);
}

// 595 pictures go in and 600 are expected, because second 15 is filled up to ten by repeating.
void fiveInSecondFifteen(ClipPackages& packages) {
    packages.keySeconds(0, 15, 10, 352, 240);
    packages.keySeconds(15, 16, 5, 352, 240);
    packages.keySeconds(16, kSeconds, 10, 352, 240);
    packages.end(kSeconds);
}

// A second without any picture is treated differently from one with too few: the ten empty seconds
// are not filled, so 500 frames go in and 500 come out.
void withoutSecondsTwentyToTwentyNine(ClipPackages& packages) {
    packages.keySeconds(0, 20, 10, 352, 240);
    packages.keySeconds(30, kSeconds, 10, 352, 240);
    packages.end(kSeconds);
}

// Ten pictures within the first second and nothing after them leave no file at all, while the
// twenty of twentyInOneSecond do make one.
void tenFramesOnly(ClipPackages& packages) {
    packages.key(0, 352, 240);
    for (int index = 0; index < 9; ++index) {
        packages.predicted(0, 352, 240);
    }
    packages.end(kSeconds);
}

// A key frame and nine predicted ones each second, an audio package behind each.
void groupsWithAudio(ClipPackages& packages) {
    // Used by two cases. In a full export the 600 pictures and the sound all arrive in the file;
    // with key frames only, 60 key frames still have to give 600 frames at 10/1, and no audio
    // stream.
    for (uint32_t second = 0; second < kSeconds; ++second) {
        for (int index = 0; index < 10; ++index) {
            packages.picture(index == 0 ? KYV_FRAME_TYPE_KEY : KYV_FRAME_TYPE_PREDICTED, second, 352, 240);
            packages.audio(second);
        }
    }
    packages.end(kSeconds);
}

// Sound starts after two seconds of pictures: the file without sound ends there and one with it follows.
void soundFromTheThirdSecond(ClipPackages& packages) {
    packages.keySeconds(0, 2, 10, 352, 240);
    for (uint32_t second = 2; second < kSeconds; ++second) {
        for (int index = 0; index < 10; ++index) {
            // Sound comes before the picture here, so the first file is cut after exactly the 20
            // pictures of seconds 0 and 1, and the other 580 go to the second one.
            packages.audio(second);
            packages.key(second, 352, 240);
        }
    }
    packages.end(kSeconds);
}

// Each new size begins with a key frame, which closes the current file and opens the next: 20
// seconds of ten pictures give 200 frames in each of the three.
void twoSizeChanges(ClipPackages& packages) {
    packages.keySeconds(0, 20, 10, 352, 240);
    packages.keySeconds(20, 40, 10, 704, 480);
    packages.keySeconds(40, kSeconds, 10, 176, 120);
    packages.end(kSeconds);
}

// Predicted frames of another size without a key frame: they do not fit the file and are dropped.
void largerPredictedFrames(ClipPackages& packages) {
    for (uint32_t second = 0; second < kSeconds; ++second) {
        packages.key(second, 352, 240);
        for (int index = 0; index < 9; ++index) {
            // From second 30 on, nine of ten pictures do not fit. Only 330 fitting pictures are
            // sent, yet 600 frames are expected, as each second is filled up from its key frame.
            packages.predicted(second, second >= 30 ? 704 : 352, second >= 30 ? 480 : 240);
        }
    }
    packages.end(kSeconds);
}

// The first audio package opens a file without pictures; the first key frame then starts the split file.
void audioFirst(ClipPackages& packages) {
    // This one package is enough to open "1.avi" with sound alone; the pictures cannot be added to
    // it and go to "1_01.avi", which has both.
    packages.audio(0);
    for (uint32_t second = 0; second < kSeconds; ++second) {
        for (int index = 0; index < 10; ++index) {
            packages.key(second, 352, 240);
            packages.audio(second);
        }
    }
    packages.end(kSeconds);
}

// The frame rate follows what arrives: twenty pictures in a second give 20/1 instead of 10/1. The
// 59 empty seconds before the end add no frames.
void twentyInOneSecond(ClipPackages& packages) {
    packages.keySeconds(0, 1, 20, 352, 240);
    packages.end(kSeconds);
}

// Each case gives its name, its feed, the key-frame-only switch and the files expected in name
// order; an empty list means that no file may appear. The name also becomes the suffix of the
// test, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Feeds, ClipPipeline,
    ::testing::Values(
        PipelineCase{"TenKeyFramesASecond", tenPerSecond, false, {{"1.avi", 352, 240, "10/1", 600, false}}},
        PipelineCase{"FiveMissingAreRepeated", fiveInSecondFifteen, false, {{"1.avi", 352, 240, "10/1", 600, false}}},
        PipelineCase{"AGapIsNotFilled", withoutSecondsTwentyToTwentyNine, false,
                     {{"1.avi", 352, 240, "10/1", 500, false}}},
        PipelineCase{"TenFramesMakeNoFile", tenFramesOnly, false, {}},
        PipelineCase{"KeyFramesOnlyCountEveryPredictedFrame", groupsWithAudio, true,
                     {{"1.avi", 352, 240, "10/1", 600, false}}},
        PipelineCase{"SoundBehindEachPicture", groupsWithAudio, false, {{"1.avi", 352, 240, "10/1", 600, true}}},
        PipelineCase{"SoundFromTheThirdSecondOn", soundFromTheThirdSecond, false,
                     {{"1.avi", 352, 240, "10/1", 20, false}, {"1_01.avi", 352, 240, "10/1", 580, true}}},
        PipelineCase{"EachSizeItsFile", twoSizeChanges, false,
                     {{"1.avi", 352, 240, "10/1", 200, false},
                      {"1_01.avi", 704, 480, "10/1", 200, false},
                      {"1_02.avi", 176, 120, "10/1", 200, false}}},
        PipelineCase{"PredictedFramesOfAnotherSizeAreDropped", largerPredictedFrames, false,
                     {{"1.avi", 352, 240, "10/1", 600, false}}},
        PipelineCase{"KeyFramesAfterAFirstAudioPackage", audioFirst, false,
                     {{"1.avi", 0, 0, "", 0, true}, {"1_01.avi", 352, 240, "10/1", 600, true}}},
        PipelineCase{"TwentyInOneSecond", twentyInOneSecond, false, {{"1.avi", 352, 240, "20/1", 20, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace exporttest
