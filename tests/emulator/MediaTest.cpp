/*
 * Checks the live media the emulator serves: the list of a camera's playlists, the playlist that
 * names its current segment, and the segment with its video, sound or POS frames. A test starts
 * the emulator with a session, asks currentSequence for a segment number, fetches that segment and
 * compares the binary frame headers field by field. Sequence numbers move on while a test runs, so
 * expectations are derived from the number just read. Tests that loop over several configurations
 * give up the session and stop the emulator at the end of each round.
 */
#include <turbojpeg.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "MediaTest.h"
#include "WaitUntil.h"

namespace {

// Decodes a JPEG picture to packed RGB; empty when it is no picture of that size.
std::vector<uint8_t> decodeJpeg(const std::string& jpeg, int width, int height) {
    tjhandle decoder = tjInitDecompress();
    int decodedWidth = 0, decodedHeight = 0, subsampling = 0, colourspace = 0;
    std::vector<uint8_t> rgb;
    auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
    // The size is checked before decoding because the buffer is laid out for the expected size,
    // for example 64 * 48 * 3 = 9216 bytes.
    if (tjDecompressHeader3(decoder, bytes, jpeg.size(), &decodedWidth, &decodedHeight, &subsampling,
                            &colourspace) == 0 &&
        decodedWidth == width && decodedHeight == height) {
        rgb.resize(static_cast<std::size_t>(width) * height * 3);
        // Pitch 0 means rows without padding. A failed decode may leave part of a picture behind,
        // so the buffer is cleared to report it as empty.
        if (tjDecompress2(decoder, bytes, jpeg.size(), rgb.data(), width, 0, height, TJPF_RGB, 0) != 0)
            rgb.clear();
    }
    tjDestroy(decoder);
    return rgb;
}

} // namespace

TEST_F(MediaTest, MediaNeedsALoggedInSession) {
    start({});
    ASSERT_TRUE(started());
    for (const char* target : {"/Quor/PV/list/1.m3u8", "/Quor/PV/V/0/1.m3u8", "/Quor/PV/V/0/1.0"}) {
        // Credentials are sent, but no login came before, so they alone must not open the list,
        // the playlist or the segment.
        auto answer = ask("GET", target, "", kCredentials);
        ASSERT_TRUE(answer) << target;
        EXPECT_EQ(401, answer->status) << target;
    }
}

TEST_F(MediaTest, ListNamesTheVideoPlaylistOfOfferedCamerasOnly) {
    startWithSession({"--cameras", "4"});
    struct Case {
        int camera;
        bool offered;
    };
    // With four cameras the numbers 0 to 3 are offered. The others still get status 200, but with
    // a list that names no playlist at all.
    for (const Case& c : {Case{0, true}, Case{3, true}, Case{13, false}, Case{4, false}, Case{5, false}}) {
        auto answer = get("/Quor/PV/list/" + std::to_string(c.camera) + ".m3u8");
        ASSERT_TRUE(answer) << c.camera;
        EXPECT_EQ(200, answer->status) << c.camera;
        const std::string line = "Quor/PV/V/0/" + std::to_string(c.camera) + ".m3u8\r\n";
        EXPECT_EQ(c.offered, answer->body.find(line) != std::string::npos) << answer->body;
        EXPECT_EQ(c.offered, answer->body.find("Quor/") != std::string::npos) << answer->body;
    }
}

TEST_F(MediaTest, PlaylistNamesTheCurrentSegmentOrTellsThatThereIsNoMedia) {
    startWithSession({"--cameras", "4", "--first-sequence", "120", "--no-media", "2"});
    auto answer = get("/Quor/PV/V/0/3.m3u8");
    ASSERT_TRUE(answer);
    std::smatch match;
    // The pattern takes digits only, so the -1 of a camera without media would not match here.
    ASSERT_TRUE(std::regex_search(answer->body, match, std::regex("SEQUENCE:([0-9]+)\r\n")));
    const std::string sequence = match[1].str();
    EXPECT_GE(std::stoll(sequence), 120);
    EXPECT_NE(std::string::npos, answer->body.find("Quor/PV/V/0/3." + sequence + "\r\n")) << answer->body;

    auto empty = get("/Quor/PV/V/0/2.m3u8");
    ASSERT_TRUE(empty);
    EXPECT_NE(std::string::npos, empty->body.find("SEQUENCE:-1\r\n"));
    EXPECT_EQ(std::string::npos, empty->body.find("Quor/"));

    // In turn: another number in place of the 0, sound that was not switched on, a camera beyond
    // the four, a camera that is no number, and a list with the wrong extension.
    for (const char* target : {"/Quor/PV/V/1/3.m3u8", "/Quor/PV/A/0/3.m3u8", "/Quor/PV/V/0/9.m3u8",
                               "/Quor/PV/V/0/x.m3u8", "/Quor/PV/list/3.txt"}) {
        auto missing = get(target);
        ASSERT_TRUE(missing) << target;
        EXPECT_EQ(404, missing->status) << target;
    }
}

TEST_F(MediaTest, SegmentsOutsideThePlaylistWindowAreNotFound) {
    startWithSession({"--cameras", "4", "--first-sequence", "500", "--no-media", "2"});
    const long long sequence = currentSequence(3);
    ASSERT_GE(sequence, 500);
    // The window moves on between the requests, so both numbers keep a distance from the current
    // one instead of probing the exact edge.
    for (long long outside : {sequence + 5, sequence - 20}) {
        auto answer = get("/Quor/PV/V/0/3." + std::to_string(outside));
        ASSERT_TRUE(answer);
        EXPECT_EQ(404, answer->status) << outside;
    }
    // The number is current for camera 3; camera 2 has no media and so must not serve it.
    auto noMedia = get("/Quor/PV/V/0/2." + std::to_string(sequence));
    ASSERT_TRUE(noMedia);
    EXPECT_EQ(404, noMedia->status);
}

// The frame fields that the two header layouts place differently.
struct HeaderLayout {
    // Passed as --webfile, which decides the header layout the emulator uses.
    const char* webFile;
    std::size_t headerSize;
    std::size_t timeForm;
    std::size_t fourCC;
    // Where the header stores the end of the data, counted from the start of the frame: header
    // size plus data size.
    std::size_t endOffset;
    // Where the header stores the start of the data, which equals the header size.
    std::size_t dataOffset;
};

TEST_F(MediaTest, SegmentCarriesOneSecondOfMotionJpegFramesThenItsClosingPart) {
    const HeaderLayout layouts[] = {{"Generation2012 OS=64", 88, 28, 48, 72, 76},
                                    {"Generation2012", 72, 24, 36, 60, 64}};
    for (const HeaderLayout& layout : layouts) {
        SCOPED_TRACE(layout.webFile);
        startWithSession(
            {"--cameras", "4", "--video", "64x48@5", "--webfile", layout.webFile, "--server-os", "WINDOWS"});
        const long long sequence = currentSequence(3);
        auto segment = fetchSegment("/Quor/PV/V/0/3." + std::to_string(sequence));
        ASSERT_TRUE(segment);
        EXPECT_TRUE(segment->closed);
        // 64x48@5 asks for five pictures a second, and a segment lasts one second.
        ASSERT_EQ(5u, segment->parts.size());
        for (std::size_t index = 0; index < segment->parts.size(); ++index) {
            const MediaPart& part = segment->parts[index];
            const std::string& frame = part.payload;
            EXPECT_EQ("Video/I", part.type);
            ASSERT_GT(frame.size(), layout.headerSize + 4);
            const uint32_t dataSize = read32(frame, 8);
            // The data is followed by four more bytes that repeat its size: 1000 bytes of data
            // under the 88-byte header make a frame of 88 + 1000 + 4 = 1092.
            EXPECT_EQ(frame.size(), layout.headerSize + dataSize + 4);
            EXPECT_EQ(3, read16(frame, 0));
            EXPECT_EQ(16u, read32(frame, 12));
            EXPECT_EQ(64, read16(frame, 16));
            EXPECT_EQ(48, read16(frame, 18));
            // This byte numbers the frames across segments and wraps at 256: frame 3 of segment
            // 100 is 100 * 5 + 3 = 503, stored as 247.
            EXPECT_EQ(static_cast<uint8_t>((sequence * 5 + static_cast<long long>(index)) & 0xFF),
                      static_cast<uint8_t>(frame[21]));
            EXPECT_EQ(1u, read32(frame, layout.timeForm));
            EXPECT_EQ(0, frame.compare(layout.fourCC, 4, "MJPG"));
            EXPECT_EQ(layout.headerSize + dataSize, read32(frame, layout.endOffset));
            EXPECT_EQ(layout.headerSize, read32(frame, layout.dataOffset));
            EXPECT_EQ(dataSize, read32(frame, frame.size() - 4));
            EXPECT_FALSE(decodeJpeg(frame.substr(layout.headerSize, dataSize), 64, 48).empty());
        }
        EXPECT_TRUE(emulator().waitForStateAtLeast("frames", 5));
        EXPECT_TRUE(emulator().waitForStateAtLeast("segments", 1));
        // The session goes before the emulator is stopped, and both must be gone before the next
        // layout starts its own.
        session_.reset();
        EXPECT_EQ(0, emulator().stop());
    }
}

TEST_F(MediaTest, PicturesMoveFromFrameToFrameAndDifferBetweenCameras) {
    startWithSession({"--cameras", "3", "--video", "96x64@2", "--webfile", "Generation2012"});
    // Returns an empty picture when the segment, the frame or the JPEG is missing, which the
    // ASSERT_FALSE lines below turn into a failure. Each call fetches the segment current at that
    // moment, so the two pictures of camera 1 may come from different segments.
    auto pictureOf = [this](int camera, std::size_t index) {
        auto segment = fetchSegment("/Quor/PV/V/0/" + std::to_string(camera) + "." +
                                    std::to_string(currentSequence(camera)));
        if (!segment || segment->parts.size() <= index)
            return std::vector<uint8_t>();
        const std::string& frame = segment->parts[index].payload;
        // 72 is the header size that goes with the web file "Generation2012".
        return decodeJpeg(frame.substr(72, read32(frame, 8)), 96, 64);
    };
    auto first = pictureOf(1, 0);
    auto second = pictureOf(1, 1);
    auto otherCamera = pictureOf(2, 0);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_FALSE(otherCamera.empty());
    EXPECT_NE(first, second);
    EXPECT_NE(first, otherCamera);
}

// Camera 3 starts with motion, camera 2 has lost its signal from the start and camera 1 from the run's
// second second; the motion and video-loss switches take effect on the next segment.
TEST_F(MediaTest, FramesCarryTheMotionFlagWhileSwitchedOnAndVideoLossFromTheCamerasSecond) {
    const HeaderLayout layouts[] = {{"Generation2012 OS=64", 88, 28, 48, 72, 76},
                                    {"Generation2012", 72, 24, 36, 60, 64}};
    for (const HeaderLayout& layout : layouts) {
        SCOPED_TRACE(layout.webFile);
        // The video-loss byte follows the FourCC; the motion byte follows it.
        const std::size_t loss = layout.fourCC + 4;
        startWithSession({"--cameras", "4", "--video", "64x48@2", "--webfile", layout.webFile, "--first-sequence",
                          "40", "--motion", "3", "--video-loss", "2=0", "--video-loss", "1=1"});
        struct Expected {
            int camera;
            long long sequence;
            uint32_t type;
            char lossByte;
            char motionByte;
        };
        // A failing ASSERT leaves only this lambda, so the checks after it still run; the trace
        // tells which camera and segment failed.
        auto check = [&](const Expected& expected) {
            SCOPED_TRACE("camera " + std::to_string(expected.camera) + " segment " +
                         std::to_string(expected.sequence));
            auto segment = fetchSegment("/Quor/PV/V/0/" + std::to_string(expected.camera) + "." +
                                        std::to_string(expected.sequence));
            ASSERT_TRUE(segment);
            ASSERT_EQ(2u, segment->parts.size());
            for (const MediaPart& part : segment->parts) {
                const std::string& frame = part.payload;
                ASSERT_GT(frame.size(), layout.headerSize);
                EXPECT_EQ(expected.type, read32(frame, 12));
                EXPECT_EQ(expected.lossByte, frame[loss]);
                EXPECT_EQ(expected.motionByte, frame[loss + 1]);
                EXPECT_GT(read32(frame, 8), 0u) << "a lost signal's frame keeps its data";
                EXPECT_EQ(0, frame.compare(layout.fourCC, 4, "MJPG")) << "the flags leave the FourCC";
            }
        };
        // Segment 40 is the run's first second, before the loss of camera 1 begins. It is asked
        // for by number and first, while the emulator still serves it.
        check({1, 40, 16, 0, 0});
        check({3, currentSequence(3), 16, 0, 1});
        // A lost signal keeps the frames' own types: the receiver reads the loss byte of key and P frames.
        check({2, currentSequence(2), 16, 1, 0});
        // Second 1 of a run that starts at 40 is segment 41, the first that can carry the loss.
        ASSERT_GE(currentSequence(1), 41);
        check({1, currentSequence(1), 16, 1, 0});

        EXPECT_EQ(200, emulator().control("POST", "/emulator/motion?camera=3&on=0", ""));
        check({3, currentSequence(3), 16, 0, 0});
        EXPECT_EQ(200, emulator().control("POST", "/emulator/motion?camera=0&on=1", ""));
        check({0, currentSequence(0), 16, 0, 1});
        // The loss ends, or begins, when a test switches it, whatever the option said.
        EXPECT_EQ(200, emulator().control("POST", "/emulator/video-loss?camera=2&on=0", ""));
        check({2, currentSequence(2), 16, 0, 0});
        EXPECT_EQ(200, emulator().control("POST", "/emulator/video-loss?camera=0&on=1", ""));
        // Motion was switched on for camera 0 above and must survive the switching of the loss, so
        // both bytes are set.
        check({0, currentSequence(0), 16, 1, 1});
        // A camera number of 64, a value of "on" other than 0 or 1, and a missing parameter must
        // each be refused.
        for (const char* bad :
             {"/emulator/motion?camera=64&on=1", "/emulator/motion?camera=1&on=2", "/emulator/motion?on=1",
              "/emulator/motion?camera=1", "/emulator/video-loss?camera=64&on=1",
              "/emulator/video-loss?camera=1&on=yes"}) {
            EXPECT_EQ(400, emulator().control("POST", bad, "")) << bad;
        }
        session_.reset();
        EXPECT_EQ(0, emulator().stop());
    }
}

// A paused camera's playlist stays at the segment of the pause and offers nothing newer while the others go
// on; once it goes on it offers the newest segment again.
TEST_F(MediaTest, APausedCameraOffersNoNewerSegmentUntilItGoesOn) {
    startWithSession({"--cameras", "4", "--video", "64x48@2", "--first-sequence", "40"});
    ASSERT_EQ(200, emulator().control("POST", "/emulator/live-pause?camera=1&on=1", ""));
    const long long paused = currentSequence(1);
    const long long other = currentSequence(2);
    // Camera 2 has to advance by two segments, say from 40 to 42, so that camera 1 would certainly
    // have moved as well if it were not paused.
    ASSERT_TRUE(testsupport::waitUntil([&] { return currentSequence(2) > other + 1; }, std::chrono::seconds(20)));
    EXPECT_EQ(paused, currentSequence(1));
    // The number after the pause is already past for camera 2, yet camera 1 must not serve it.
    auto newer = get("/Quor/PV/V/0/1." + std::to_string(paused + 1));
    ASSERT_TRUE(newer);
    EXPECT_EQ(404, newer->status);
    EXPECT_TRUE(fetchSegment("/Quor/PV/V/0/1." + std::to_string(paused)));

    ASSERT_EQ(200, emulator().control("POST", "/emulator/live-pause?camera=1&on=0", ""));
    // The camera jumps to the newest segment instead of resuming with the one after the pause:
    // paused at 40 while the others reached 42, it must name at least 42.
    EXPECT_GT(currentSequence(1), paused + 1);
    for (const char* bad : {"/emulator/live-pause?camera=64&on=1", "/emulator/live-pause?camera=1&on=2",
                            "/emulator/live-pause?on=1"}) {
        EXPECT_EQ(400, emulator().control("POST", bad, "")) << bad;
    }
}

namespace {

// ITU-T G.711 mu-law expansion.
int muLawValue(uint8_t code) {
    // Mu-law codes are stored with all bits inverted. After undoing that, bit 7 is the sign, bits
    // 4 to 6 are the shift and the low four bits the step; 0x84 is the bias added before the shift
    // and taken off at the end. So 0xFF gives 132 - 132 = 0, and 0x80 gives (120 + 132) << 7 =
    // 32256, less 132 = 32124.
    const int inverted = ~code & 0xFF;
    const int magnitude = (((inverted & 0x0F) << 3) + 0x84) << ((inverted >> 4) & 0x07);
    return (inverted & 0x80) != 0 ? 0x84 - magnitude : magnitude - 0x84;
}

} // namespace

TEST_F(MediaTest, ListNamesSoundAndPosPlaylistsOfTheCamerasThatHaveThem) {
    startWithSession({"--cameras", "4", "--audio", "1,3", "--pos", "2"});
    struct Case {
        int camera;
        bool sound;
        bool pos;
    };
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, false}}) {
        const std::string camera = std::to_string(c.camera);
        auto answer = get("/Quor/PV/list/" + camera + ".m3u8");
        ASSERT_TRUE(answer) << camera;
        EXPECT_NE(std::string::npos, answer->body.find("Quor/PV/V/0/" + camera + ".m3u8\r\n"))
            << answer->body;
        EXPECT_EQ(c.sound, answer->body.find("Quor/PV/A/0/" + camera + ".m3u8\r\n") != std::string::npos);
        EXPECT_EQ(c.pos, answer->body.find("Quor/PV/P/0/" + camera + ".m3u8\r\n") != std::string::npos);
        for (const char* kind : {"A", "P"}) {
            const bool offered = std::string(kind) == "A" ? c.sound : c.pos;
            auto playlist = get(std::string("/Quor/PV/") + kind + "/0/" + camera + ".m3u8");
            ASSERT_TRUE(playlist);
            // Unlike the list, which answers 200 and leaves the line out, the playlist of a kind
            // the camera lacks is not found.
            EXPECT_EQ(offered ? 200 : 404, playlist->status) << kind << camera;
            if (offered) {
                // The trailing dot checks for a segment name, which continues with the sequence
                // number.
                EXPECT_NE(std::string::npos,
                          playlist->body.find(std::string("Quor/PV/") + kind + "/0/" + camera + "."));
            }
        }
    }
}

TEST_F(MediaTest, SoundSegmentCarriesTwentyFiveFramesOfTheCamerasToneInEitherCodec) {
    struct Case {
        const char* codec;
        uint32_t codecNumber;
        uint16_t bits;
        std::size_t bytesPerSample;
    };
    // Codec 1 is 8-bit mu-law with one byte a sample, codec 6 is signed 16-bit samples with two.
    for (const Case& c : {Case{"1", 1, 8, 1}, Case{"6", 6, 16, 2}}) {
        SCOPED_TRACE(c.codec);
        startWithSession(
            {"--cameras", "3", "--audio", "all", "--audio-codec", c.codec, "--webfile", "Generation2012"});
        const long long sequence = currentSequence(2);
        auto segment = fetchSegment("/Quor/PV/A/0/2." + std::to_string(sequence));
        ASSERT_TRUE(segment);
        EXPECT_TRUE(segment->closed);
        ASSERT_EQ(25u, segment->parts.size());
        // Camera 2 sounds at 300 + 100 * 2 = 500 Hz; at 8000 samples a second one period takes 16
        // samples.
        const double step = 2.0 * M_PI * (300 + 100 * 2) / 8000.0;
        for (std::size_t index = 0; index < segment->parts.size(); ++index) {
            const std::string& frame = segment->parts[index].payload;
            EXPECT_EQ("Audio", segment->parts[index].type);
            // 320 samples make 72 + 320 + 4 = 396 bytes in mu-law and 72 + 640 + 4 = 716 in 16
            // bits. 25 such frames hold the 8000 samples of one second.
            ASSERT_EQ(frame.size(), 72 + 320 * c.bytesPerSample + 4);
            EXPECT_EQ(2, read16(frame, 0));
            EXPECT_EQ(320 * c.bytesPerSample, read32(frame, 8));
            EXPECT_EQ(64u, read32(frame, 12));
            EXPECT_EQ(8000, read16(frame, 16));
            EXPECT_EQ(c.bits, read16(frame, 18));
            EXPECT_EQ(1, frame[20]);
            EXPECT_EQ(c.codecNumber, read32(frame, 36));
            // The tone runs on across frames and segments without restarting its phase: frame 3 of
            // segment 10 begins at sample (250 + 3) * 320 = 80960.
            const long long first = (sequence * 25 + static_cast<long long>(index)) * 320;
            // 37 has no factor in common with the 16-sample period, so the nine samples tested
            // fall on nine different phases.
            for (std::size_t i = 0; i < 320; i += 37) {
                const double expected = 8000.0 * std::sin(step * double(first + static_cast<long long>(i)));
                // read16 is unsigned, so the cast to int16_t brings back the sign of the lower
                // half-wave.
                const int value = c.bytesPerSample == 1 ? muLawValue(static_cast<uint8_t>(frame[72 + i]))
                                                        : static_cast<int16_t>(read16(frame, 72 + 2 * i));
                // The tolerance of 250 leaves room for mu-law rounding: near the peak of 8000 its
                // steps are 256 wide, an error of up to 128.
                EXPECT_NEAR(expected, value, 8000.0 / 32) << i;
            }
        }
        EXPECT_TRUE(emulator().waitForStateAtLeast("audio", 25));
        session_.reset();
        EXPECT_EQ(0, emulator().stop());
    }
}

TEST_F(MediaTest, PosSegmentCarriesTwoReceiptLinesASecond) {
    startWithSession({"--cameras", "5", "--pos", "4", "--webfile", "Generation2012"});
    const long long sequence = currentSequence(4);
    auto segment = fetchSegment("/Quor/PV/P/0/4." + std::to_string(sequence));
    ASSERT_TRUE(segment);
    EXPECT_TRUE(segment->closed);
    ASSERT_EQ(2u, segment->parts.size());
    for (std::size_t index = 0; index < 2; ++index) {
        const std::string& frame = segment->parts[index].payload;
        EXPECT_EQ("POS", segment->parts[index].type);
        // The type field tells the streams apart: 16 in the video frames above, 64 in sound and
        // 128 here.
        EXPECT_EQ(128u, read32(frame, 12));
        const std::string text = frame.substr(72, read32(frame, 8));
        // Receipts are numbered through all segments, two to each: segment 10 carries numbers 20
        // and 21.
        const long long number = sequence * 2 + static_cast<long long>(index);
        // regex_match covers the whole text, so nothing may stand before REGISTER or after the
        // CRLF.
        EXPECT_TRUE(std::regex_match(
            text, std::regex("REGISTER 4 RECEIPT " + std::to_string(number) + " 1 x [A-Z]+ [0-9]+\\.50\r\n")))
            << text;
    }
    EXPECT_TRUE(emulator().waitForStateAtLeast("pos", 2));
}
