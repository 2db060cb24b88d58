/*
 * Runs audio and POS streams through the public control calls against an emulated recorder and
 * checks what reaches the application's callbacks. Each test opens a session, starts a stream with
 * a request, waits until the matching FrameLog has enough entries, and then looks at the logged
 * records. The logs are shared by the whole process, so a test that runs several rounds clears
 * them in between.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "KyvCode.h"
#include "LivePreviewSession.h"
#include "QuorSDK.h"

using namespace livetest;
using namespace std::chrono_literals;

namespace {

// This makes 640 bytes as 16-bit PCM and 320 as mu-law, the two sizes the tests expect.
constexpr size_t kSamplesPerFrame = 320;

// Only the codec varies: "6" makes the emulator send PCM, "1" mu-law. Audio and POS are available
// on all three cameras, but a stream gets them only if its request asks for them.
std::vector<std::string> emulatorWith(const char* codec) {
    return {"--cameras",     "3",   "--video", "160x120@10", "--audio", "all",
            "--audio-codec", codec, "--pos",   "all"};
}

// Audio frames must arrive in the order they were sent. A full audio pool drops arriving frames, so a
// loaded machine may leave gaps, but never a frame older than the one before.
void expectOldestFirst(const std::vector<ReceivedFrame>& frames) {
    for (size_t i = 1; i < frames.size(); ++i) {
        // The sequence is one byte and wraps, so the step is taken modulo 256: from 255 to 0 it is
        // 1. A repeated frame gives 0 and an older one, say 4 after 5, gives 255; both fail. Gaps
        // of up to 127 pass.
        const uint8_t step = uint8_t(frames[i].record.sequence - frames[i - 1].record.sequence);
        EXPECT_GE(step, 1) << i;
        EXPECT_LT(step, 128) << i;
    }
}

TEST(PreviewServiceAudioTest, WithAudioDecodingPcmFramesArriveUndecodedAndOldestFirst) {
    LivePreviewSession session(emulatorWith("6"));
    ASSERT_TRUE(session.ready());
    KyvPreviewInfo request = previewOf(2, KYV_PREVIEW_DECODE_BOTH);
    request.audioEnable = 1;
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
    ASSERT_TRUE(FrameLog::audio().waitForCount(30));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(request));

    const std::vector<ReceivedFrame> frames = FrameLog::audio().frames();
    for (const ReceivedFrame& frame : frames) {
        EXPECT_EQ(6u, frame.record.fourCC);
        EXPECT_EQ(uint32_t(KYV_FRAME_TYPE_AUDIO), frame.record.frameType);
        EXPECT_EQ(kSamplesPerFrame * 2, frame.record.dataSize);
        EXPECT_EQ(8000, frame.record.width);
        EXPECT_EQ(16, frame.record.height);
        EXPECT_EQ(request.streamHandle, frame.stream);
    }
    expectOldestFirst(frames);
}

TEST(PreviewServiceAudioTest, MuLawFramesAreDecodedOnlyWhenTheStreamAsksForIt) {
    LivePreviewSession session(emulatorWith("1"));
    ASSERT_TRUE(session.ready());
    struct Case {
        int32_t decodeMode;
        uint32_t dataSize;
        uint16_t bits;
    };
    // Decoding doubles the size to 640 bytes and reports 16 bits, while a stream that decodes
    // video alone gets the 320 bytes and 8 bits as sent. The codec number stays 1 in both cases.
    for (const Case& c : {Case{KYV_PREVIEW_DECODE_AUDIO, kSamplesPerFrame * 2, 16},
                          Case{KYV_PREVIEW_DECODE_VIDEO, kSamplesPerFrame, 8}}) {
        SCOPED_TRACE(c.decodeMode);
        // Frames of the previous round have another size and would fail the checks below.
        FrameLog::audio().clear();
        KyvPreviewInfo request = previewOf(1, c.decodeMode);
        request.audioEnable = 1;
        ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
        ASSERT_TRUE(FrameLog::audio().waitForCount(5));
        EXPECT_EQ(KYVCODE_S_OKAY, session.stop(request));
        for (const ReceivedFrame& frame : FrameLog::audio().frames()) {
            EXPECT_EQ(1u, frame.record.fourCC);
            EXPECT_EQ(c.dataSize, frame.record.dataSize);
            EXPECT_EQ(c.bits, frame.record.height);
        }
        expectOldestFirst(FrameLog::audio().frames());
    }
}

TEST(PreviewServiceAudioTest, AudioTurnsOnAndOffWhileTheVideoRuns) {
    LivePreviewSession session(emulatorWith("1"));
    ASSERT_TRUE(session.ready());
    KyvPreviewInfo request = previewOf(1, KYV_PREVIEW_DECODE_NONE);
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
    const auto handle = reinterpret_cast<intptr_t>(request.streamHandle);
    // Asking for the state the sound is already in returns 0; a real change returns
    // KYVCODE_S_OKAY.
    EXPECT_EQ(0, session.control(9, handle, 0));
    EXPECT_EQ(KYVCODE_E_COMMAND_NOT_STARTED, session.control(11, handle, 1));
    ASSERT_TRUE(FrameLog::video().waitForCount(3));
    EXPECT_EQ(0u, FrameLog::audio().count());

    EXPECT_EQ(KYVCODE_S_OKAY, session.control(9, handle, 1));
    EXPECT_EQ(0, session.control(9, handle, 1));
    ASSERT_TRUE(FrameLog::audio().waitForCount(3));

    EXPECT_EQ(KYVCODE_S_OKAY, session.control(9, handle, 0));
    const size_t afterOff = FrameLog::audio().count();
    FrameLog::video().clear();
    // Video goes on for a good while; at most the frames already queued follow the sound's end.
    ASSERT_TRUE(FrameLog::video().waitForCount(20));
    // Allows for frames that were queued when the sound was turned off. Twenty further pictures
    // give a stream that is still running ample time to exceed this.
    EXPECT_LE(FrameLog::audio().count(), afterOff + 5);

    EXPECT_EQ(KYVCODE_S_OKAY, session.control(9, handle, 1));
    // Ten is more than the five stragglers allowed above, so the sound must really have come back.
    EXPECT_TRUE(FrameLog::audio().waitForCount(afterOff + 10));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(request));
}

TEST(PreviewServicePosTest, ReceiptLinesArriveAsSentAndThoseArrivingDuringADeliveryAreDropped) {
    LivePreviewSession session(emulatorWith("1"));
    ASSERT_TRUE(session.ready());
    // The application holds the first line long enough for the recorder to send three more.
    FrameLog::pos().setHook([first = true](const KyvFrameData&) mutable {
        if (first)
            std::this_thread::sleep_for(1600ms);
        first = false;
    });
    KyvPreviewInfo request = previewOf(2, KYV_PREVIEW_DECODE_NONE, reinterpret_cast<KyvUserDefinedData>(9));
    request.posEnable = 1;
    ASSERT_EQ(KYVCODE_S_OKAY, session.start(request));
    ASSERT_TRUE(FrameLog::pos().waitForCount(3));
    EXPECT_EQ(KYVCODE_S_OKAY, session.stop(request));

    // The group catches the receipt number, by which the order and the gaps are judged below.
    const std::regex line("REGISTER 2 RECEIPT ([0-9]+) 1 x [A-Z]+ [0-9]+\\.50\r\n");
    std::vector<long long> receipts;
    for (const ReceivedFrame& frame : FrameLog::pos().frames()) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(frame.data, match, line)) << frame.data;
        receipts.push_back(std::stoll(match[1].str()));
        EXPECT_EQ(uint32_t(KYV_FRAME_TYPE_POS), frame.record.frameType);
        EXPECT_EQ(reinterpret_cast<KyvUserDefinedData>(9), frame.userData);
    }
    // If the first line is 7, the next one delivered must be at least 10, so 8 and 9 were dropped.
    // Both entries exist because three lines were waited for.
    EXPECT_GE(receipts[1] - receipts[0], 3)
        << "lines sent while the first was being delivered must be dropped";
    // Starts at 2 because the first pair has just had the stricter check. Later gaps are allowed,
    // going back is not.
    for (size_t i = 2; i < receipts.size(); ++i)
        EXPECT_GT(receipts[i], receipts[i - 1]);
}

} // namespace
