/*
 * Fetches live segments from the emulator and checks both the frame records and the pictures they
 * decode to. The fixture starts cameras with different codecs, and checkSegment walks a segment in
 * order with one decoder, since a later frame needs the ones before it. Each decoded picture is
 * compared with the generated test pattern for its camera and frame number. A camera without a
 * codec option is checked for independent JPEG frames instead.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MediaTest.h"
#include "TestPatternLuma.h"
#include "VideoDecoder.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kFramesPerSecond = 5;
// Bytes in front of the coded data in each part; four more bytes follow the data.
constexpr std::size_t kHeaderSize = 72;

std::vector<uint8_t> patternLuma(int camera, int frame) {
    return testsupport::testPatternLuma(kWidth, kHeight, camera, frame);
}

} // namespace

class CodedVideoTest : public MediaTest {
protected:
    // Cameras 1 and 2 get H.264 and MPEG-4, while 3 is left without a codec for the Motion JPEG
    // test. The size and rate come from the constants that also shape the expected patterns, so
    // both sides change together.
    void startCodedCameras() {
        startWithSession(
            {"--cameras", "4", "--codec", "1=h264", "--codec", "2=mpeg4", "--video",
             std::to_string(kWidth) + "x" + std::to_string(kHeight) + "@" + std::to_string(kFramesPerSecond),
             "--webfile", "Generation2012", "--first-sequence", "100"});
    }

    // Checks a segment's frames and decodes them with a decoder of its own, as a viewer that joins at
    // this segment: every frame must give the picture of its place in the second.
    void checkSegment(const Segment& segment, int camera, const std::string& fourCC) {
        EXPECT_TRUE(segment.closed);
        ASSERT_EQ(std::size_t(kFramesPerSecond), segment.parts.size());
        VideoDecoder decoder(fourCC);
        ASSERT_TRUE(decoder.opened());
        for (std::size_t index = 0; index < segment.parts.size(); ++index) {
            SCOPED_TRACE(index);
            // Only the first frame of a segment is a key frame; the others are predicted from
            // earlier ones.
            const bool key = index == 0;
            const std::string& frame = segment.parts[index].payload;
            EXPECT_EQ(key ? "Video/I" : "Video/P", segment.parts[index].type);
            ASSERT_GT(frame.size(), kHeaderSize + 4);
            const uint32_t dataSize = read32(frame, 8);
            // The sizes must add up before the fields are read: 72 header bytes, the data, and a
            // 4-byte trailer that repeats the data size. For 1000 data bytes the part is 1076
            // long, and the field at 60 holds 1072.
            ASSERT_EQ(frame.size(), kHeaderSize + dataSize + 4);
            EXPECT_EQ(camera, read16(frame, 0));
            EXPECT_EQ(key ? 16u : 32u, read32(frame, 12));
            EXPECT_EQ(kWidth, read16(frame, 16));
            EXPECT_EQ(kHeight, read16(frame, 18));
            EXPECT_EQ(index, static_cast<uint8_t>(frame[21]));
            EXPECT_EQ(fourCC, frame.substr(36, 4));
            EXPECT_EQ(kHeaderSize + dataSize, read32(frame, 60));
            EXPECT_EQ(kHeaderSize, read32(frame, 64));
            EXPECT_EQ(dataSize, read32(frame, frame.size() - 4));

            auto picture = decoder.decode(frame.substr(kHeaderSize, dataSize));
            ASSERT_TRUE(picture);
            EXPECT_EQ(kWidth, picture->width);
            EXPECT_EQ(kHeight, picture->height);
            const int number = static_cast<int>(index);
            // Coding is lossy, so the picture only has to be near its pattern, with a mean
            // difference below 2.
            const double own = testsupport::meanLumaDifference(picture->luma, patternLuma(camera, number));
            EXPECT_LT(own, 2.0);
            // It must also be nearer than the next frame's pattern, which shows the frame is in
            // its right place. The modulo wraps the last frame, 4, to 0.
            EXPECT_LT(own,
                      testsupport::meanLumaDifference(picture->luma, patternLuma(camera, (number + 1) % kFramesPerSecond)));
            // A different camera's pattern must fit worse too: camera 1 is compared with 2, and
            // camera 2 with 3.
            EXPECT_LT(own, testsupport::meanLumaDifference(picture->luma, patternLuma(camera % 3 + 1, number)));
        }
    }
};

TEST_F(CodedVideoTest, EverySegmentIsAGroupOfPicturesThatDecodesToTheCamerasPattern) {
    struct Case {
        int camera;
        const char* fourCC;
    };
    startCodedCameras();
    for (const Case& c : {Case{1, "H264"}, Case{2, "XVID"}}) {
        SCOPED_TRACE(c.fourCC);
        const long long current = currentSequence(c.camera);
        ASSERT_GE(current, 100);
        for (long long sequence : {current - 1, current}) {
            auto segment =
                fetchSegment("/Quor/PV/V/0/" + std::to_string(c.camera) + "." + std::to_string(sequence));
            ASSERT_TRUE(segment) << sequence;
            checkSegment(*segment, c.camera, c.fourCC);
        }
    }
    // Two cameras with two segments each make the four.
    EXPECT_TRUE(emulator().waitForStateAtLeast("segments", 4));
}

TEST_F(CodedVideoTest, CameraWithoutCodecOptionStaysMotionJpeg) {
    startCodedCameras();
    auto segment = fetchSegment("/Quor/PV/V/0/3." + std::to_string(currentSequence(3)));
    ASSERT_TRUE(segment);
    ASSERT_FALSE(segment->parts.empty());
    for (const MediaPart& part : segment->parts) {
        EXPECT_EQ("Video/I", part.type);
        EXPECT_EQ(16u, read32(part.payload, 12));
        EXPECT_EQ("MJPG", part.payload.substr(36, 4));
    }
}

