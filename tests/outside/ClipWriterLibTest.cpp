// The AVI clip writer through its five exports, the clips read back with ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CapturedProgram.h"
#include "ClipWriterLib.h"
#include "ProbedClip.h"
#include "ScratchFolder.h"

using testsupport::ProbedStream;

namespace {

using Bytes = std::vector<uint8_t>;

// Widens byte by byte, which is right for ASCII paths; a multi-byte UTF-8 character would turn
// into several wrong units.
std::u16string utf16(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The path goes over as UTF-16 units with an explicit length. Bits, rate and channels all 0 ask
// for a clip without audio.
bool createClip(const std::string& path, int width, int height, int bits, int rate, int channels) {
    std::u16string text = utf16(path);
    return createAVI(reinterpret_cast<unsigned short*>(text.data()), static_cast<int>(text.size()), width, height,
                     bits, rate, channels);
}

// Bottom-up 32-bit pixels: the upper half of the picture red, the lower half blue.
Bytes redOverBlue(int width, int height) {
    // Zero-filled, so green and the fourth byte need no writing. The bytes of a pixel run blue,
    // green, red, unused.
    Bytes picture(size_t(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        // Row 0 is the bottom of the picture: at height 48, rows 24 to 47 are the upper half. An
        // odd height gives the extra row to red.
        const bool upper = row >= height / 2;
        for (int column = 0; column < width; ++column) {
            uint8_t* pixel = &picture[(size_t(row) * width + column) * 4];
            pixel[0] = upper ? 0 : 255;
            pixel[2] = upper ? 255 : 0;
        }
    }
    return picture;
}

// The order is the directory's own, so comparisons here expect at most one name. A folder that
// cannot be opened lists as empty.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (dirent* entry = readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(directory);
    }
    return names;
}

// A clip made through the exports: pictures at the rate, and samples of the format.
struct ClipCase {
    const char* name;
    int width;
    int height;
    // 0, together with the sample rate and the channels, for a clip without audio.
    int bits;
    int sampleRate;
    int channels;
    int pictures;
    // Handed to the finish, not to the create.
    int frameRate;
    // One sample for each channel makes one sample frame, so 48000 of them in 8-bit stereo are
    // 96000 bytes.
    int sampleFrames;
    // The codec name ffprobe reports, or null when no audio stream is expected.
    const char* audioCodec;
};

// GoogleTest finds this by argument type and shows the name in a failure instead of the raw bytes
// of the struct.
void PrintTo(const ClipCase& clip, std::ostream* out) {
    *out << clip.name;
}

// The clip's audio decoded to 16-bit samples, counted per channel.
int decodedSampleFrames(const std::string& path, int channels) {
    // ffmpeg turns 8-bit audio into 16-bit here too, so two bytes a sample holds for both formats.
    // One second of 16000 Hz stereo is 64000 bytes, / 2 / 2 = 16000 sample frames. A failed run
    // gives -1, which matches no expected count.
    const auto pcm = testsupport::CapturedProgram::run(
        {"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a", "-f", "s16le", "-acodec", "pcm_s16le", "-"});
    return pcm ? static_cast<int>(pcm->size() / 2 / size_t(channels)) : -1;
}

class ClipWriterFormats : public ::testing::TestWithParam<ClipCase> {
protected:
    testsupport::ScratchFolder folder;
};

// Takes one clip through the full order of calls: object, create, pictures and audio in turn,
// finish. The file is probed after the finish, which takes the frame rate.
TEST_P(ClipWriterFormats, TheClipHoldsThePicturesAtTheRateAndTheSamplesInTheirFormat) {
    const ClipCase& clip = GetParam();
    const std::string path = folder.file("1.avi");
    ASSERT_TRUE(newAVIObject());
    ASSERT_TRUE(createClip(path, clip.width, clip.height, clip.bits, clip.sampleRate, clip.channels));
    Bytes picture = redOverBlue(clip.width, clip.height);
    Bytes samples(size_t(clip.sampleFrames) * clip.channels * (clip.bits / 8), 0x40);
    // Audio in uneven pieces between the pictures.
    size_t sent = 0;
    // 333 is odd, so pieces end in the middle of a 16-bit sample or a stereo pair and the writer
    // has to join them up. With 50 pictures the loop sends 50 * 333 = 16650 of the 32000 bytes of
    // the 16-bit mono case.
    for (int index = 0; index < clip.pictures; ++index) {
        ASSERT_TRUE(addFrame(picture.data()));
        // sent never passes the size, so the unsigned subtraction cannot wrap; once all audio is
        // out the piece is 0 and no call is made.
        const size_t piece = std::min<size_t>(samples.size() - sent, 333);
        if (piece > 0) {
            ASSERT_TRUE(addAudioFrame(samples.data() + sent, static_cast<int>(piece)));
        }
        sent += piece;
    }
    // Sends what the loop left over, 15350 bytes in the example above. With no pictures the loop
    // does not run, and this one call carries all the audio.
    if (sent < samples.size()) {
        ASSERT_TRUE(addAudioFrame(samples.data() + sent, static_cast<int>(samples.size() - sent)));
    }
    ASSERT_TRUE(deleteAVIObject(clip.frameRate));

    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"1.avi"}) << "no temporary file stays";
    const auto streams = testsupport::probeClip(path);
    ASSERT_TRUE(streams);
    // Each condition counts as 0 or 1, so a clip with pictures and audio must have two streams and
    // no others.
    EXPECT_EQ(streams->size(), size_t(clip.pictures > 0) + size_t(clip.audioCodec != nullptr));
    if (clip.pictures > 0) {
        const auto video = testsupport::streamOfType(*streams, "video");
        ASSERT_TRUE(video);
        EXPECT_EQ(video->codec, "mjpeg");
        EXPECT_EQ(video->width, clip.width);
        EXPECT_EQ(video->height, clip.height);
        // ffprobe gives the rate as a fraction, such as 10/1.
        EXPECT_EQ(video->frameRate, std::to_string(clip.frameRate) + "/1");
        EXPECT_EQ(video->frames, clip.pictures);
    }
    if (clip.audioCodec != nullptr) {
        const auto audio = testsupport::streamOfType(*streams, "audio");
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->codec, clip.audioCodec);
        EXPECT_EQ(audio->sampleRate, clip.sampleRate);
        EXPECT_EQ(audio->channels, clip.channels);
        EXPECT_EQ(decodedSampleFrames(path, clip.channels), clip.sampleFrames);
    }
    EXPECT_EQ(testsupport::clipDecodeErrors(path), "");
}

// The cases cover video alone, both sample sizes with video, and odd dimensions. In the last one a
// size of 0 by 0 means no video stream, so the clip holds audio alone.
INSTANTIATE_TEST_SUITE_P(
    Clips, ClipWriterFormats,
    ::testing::Values(ClipCase{"VideoOnly", 352, 240, 0, 0, 0, 60, 10, 0, nullptr},
                      ClipCase{"VideoAndSigned16Mono", 320, 240, 16, 8000, 1, 50, 25, 16000, "pcm_s16le"},
                      ClipCase{"VideoAndUnsigned8Stereo", 160, 120, 8, 16000, 2, 15, 5, 48000, "pcm_u8"},
                      ClipCase{"OddPictureSize", 161, 121, 0, 0, 0, 3, 1, 0, nullptr},
                      ClipCase{"AudioOnlyForAZeroSize", 0, 0, 16, 8000, 1, 0, 25, 8000, "pcm_s16le"}),
    [](const auto& info) { return std::string(info.param.name); });

// ffmpeg writes raw RGB with the top row first and three bytes a pixel, the reverse of the row
// order the writer takes.
std::optional<Bytes> firstPictureRgb(const std::string& path) {
    return testsupport::CapturedProgram::run({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-frames:v", "1",
                                              "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
}

TEST(ClipWriter, TheBottomUpPictureIsStoredUpright) {
    testsupport::ScratchFolder folder;
    const std::string path = folder.file("upright.avi");
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    ASSERT_TRUE(newAVIObject());
    ASSERT_TRUE(createClip(path, kWidth, kHeight, 0, 0, 0));
    Bytes picture = redOverBlue(kWidth, kHeight);
    ASSERT_TRUE(addFrame(picture.data()));
    ASSERT_TRUE(deleteAVIObject(25));
    const auto rgb = firstPictureRgb(path);
    ASSERT_TRUE(rgb);
    ASSERT_EQ(rgb->size(), size_t(kWidth) * kHeight * 3);
    // Both pixels lie in column 32, well away from the colour border at row 24: row 4 starts its
    // pixel at byte (4 * 64 + 32) * 3 = 864, row 44 at 8544.
    const uint8_t* top = &(*rgb)[(4 * kWidth + 32) * 3];
    const uint8_t* bottom = &(*rgb)[((kHeight - 4) * kWidth + 32) * 3];
    // The limits are loose because JPEG compression and the colour conversion shift the values a
    // little. A picture stored upside down would swap red and blue and fail all four.
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_LT(bottom[0], 60);
    EXPECT_GT(bottom[2], 200);
}

TEST(ClipWriter, ARateBelowOneIsWrittenAsOne) {
    testsupport::ScratchFolder folder;
    const std::string path = folder.file("slow.avi");
    ASSERT_TRUE(newAVIObject());
    ASSERT_TRUE(createClip(path, 32, 32, 0, 0, 0));
    Bytes picture = redOverBlue(32, 32);
    ASSERT_TRUE(addFrame(picture.data()));
    ASSERT_TRUE(deleteAVIObject(0));
    const auto streams = testsupport::probeClip(path);
    ASSERT_TRUE(streams);
    ASSERT_EQ(streams->size(), 1u);
    EXPECT_EQ(streams->front().frameRate, "1/1");
}

// The exports share one writer object for the process, so this walks its states in order: no
// object, object without a clip, object with a clip, finished. The earlier refusals must not
// change the state that the later steps rely on.
TEST(ClipWriter, OneWriterObjectAtATimeAndNothingWithoutIt) {
    testsupport::ScratchFolder folder;
    Bytes picture = redOverBlue(32, 32);
    uint8_t sample[2] = {};
    EXPECT_FALSE(createClip(folder.file("none.avi"), 32, 32, 0, 0, 0));
    EXPECT_FALSE(addFrame(picture.data()));
    EXPECT_FALSE(addAudioFrame(sample, 2));
    EXPECT_FALSE(deleteAVIObject(25));

    ASSERT_TRUE(newAVIObject());
    EXPECT_FALSE(newAVIObject());
    EXPECT_FALSE(addFrame(picture.data())) << "no clip yet";
    ASSERT_TRUE(createClip(folder.file("one.avi"), 32, 32, 0, 0, 0));
    EXPECT_FALSE(createClip(folder.file("two.avi"), 32, 32, 0, 0, 0)) << "the object has its clip";
    EXPECT_FALSE(addAudioFrame(sample, 2)) << "the clip has no audio";
    ASSERT_TRUE(addFrame(picture.data()));
    EXPECT_TRUE(deleteAVIObject(25));
    EXPECT_FALSE(deleteAVIObject(25)) << "the object went with the first finish";
    // The refused second create must not have left a two.avi behind.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"one.avi"});
}

struct RefusedCreate {
    const char* name;
    // Appended to the scratch folder's path. Nothing creates the folder /missing, so a clip cannot
    // be opened there.
    const char* subFolder;
    int width;
    int height;
    int bits;
    int rate;
    int channels;
};

void PrintTo(const RefusedCreate& refused, std::ostream* out) {
    *out << refused.name;
}

class ClipWriterRefusals : public ::testing::TestWithParam<RefusedCreate> {};

// A refused create leaves the object in place without a clip. The finish then reports false,
// having no clip to complete, yet it still has to free the object.
TEST_P(ClipWriterRefusals, TheCreateFailsLeavesNoFileAndTheFinishFreesTheObject) {
    testsupport::ScratchFolder folder;
    const RefusedCreate& refused = GetParam();
    const std::string path = folder.path() + refused.subFolder + "/clip.avi";
    ASSERT_TRUE(newAVIObject());
    EXPECT_FALSE(createClip(path, refused.width, refused.height, refused.bits, refused.rate, refused.channels));
    EXPECT_FALSE(deleteAVIObject(1));
    EXPECT_TRUE(namesIn(folder.path()).empty());
    // A second object is refused while one lives, so success here proves that the first is gone.
    ASSERT_TRUE(newAVIObject()) << "the finish freed the object";
    // Frees the object again, since a leftover one would make the next test's newAVIObject fail.
    EXPECT_FALSE(deleteAVIObject(1));
}

// Each case breaks one thing in an otherwise acceptable create. A rate or channel count of 0 is
// refused here because the bits ask for audio; all three at 0 would simply mean none.
INSTANTIATE_TEST_SUITE_P(Creates, ClipWriterRefusals,
                         ::testing::Values(RefusedCreate{"MissingFolder", "/missing", 32, 32, 0, 0, 0},
                                           RefusedCreate{"TwentyFourBitSamples", "", 32, 32, 24, 8000, 1},
                                           RefusedCreate{"NoSampleRate", "", 32, 32, 16, 0, 1},
                                           RefusedCreate{"NoChannels", "", 32, 32, 16, 8000, 0},
                                           RefusedCreate{"NegativeWidth", "", -2, 32, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipWriter, AClipWithNeitherPicturesNorAudioLeavesNoFile) {
    testsupport::ScratchFolder folder;
    ASSERT_TRUE(newAVIObject());
    // The create accepts a clip with no size and no audio; the failure comes at the finish, which
    // has nothing to write.
    ASSERT_TRUE(createClip(folder.file("empty.avi"), 0, 0, 0, 0, 0));
    EXPECT_FALSE(deleteAVIObject(25));
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

} // namespace
