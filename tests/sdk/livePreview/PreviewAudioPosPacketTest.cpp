#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "DeviceInfo.h"
#include "FakePreviewStream.h"
#include "HLSPacket.h"
#include "KyvCode.h"
#include "PreviewMediaFrames.h"
#include "PuxAudioCodec.h"
#include "QuorSDK.h"
#include "ScriptedPeer.h"
#include "features/livePreview/PreviewAudioPacket.h"
#include "features/livePreview/PreviewPosPacket.h"
#include "generic/http_Socket/SockHandlerPool.h"

using Quor::FrameEntry;
using Quor::HLSPacket;
using Quor::PreviewAudioPacket;
using Quor::PreviewPosPacket;
using testsupport::ScriptedPeer;
using Step = testsupport::ScriptedPeer::Step;
using Part = std::pair<std::string, livetest::MediaFrame>;

namespace {

// The length is counted from the body, so the client can tell where this reply ends and the next
// one on the same connection begins.
std::string plainReply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// There is no Content-Length here: the segment is a run of parts separated by the boundary b, and
// its end is marked by the --b-- of closingText().
std::string segmentHead() {
    return "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n";
}

// The length goes out as eight hexadecimal digits, so a payload of 26 bytes is announced as
// 0000001A. An empty payload gets no line break of its own, which leaves just the headers and
// their blank line.
std::string partText(const std::string& type, const std::string& payload) {
    char length[16];
    std::snprintf(length, sizeof length, "%08X", static_cast<unsigned>(payload.size()));
    return "--b\r\nContent-type: " + type + "\r\nContent-length: " + length + "\r\n\r\n" + payload +
           (payload.empty() ? "" : "\r\n");
}

std::string partsText(const std::vector<Part>& parts) {
    std::string text;
    for (const Part& part : parts) {
        std::vector<uint8_t> bytes = livetest::wireBytes(part.second);
        text += partText(part.first, std::string(bytes.begin(), bytes.end()));
    }
    return text;
}

// A part of length 00000000 followed by the end boundary. A script that leaves this out keeps its
// segment unfinished.
std::string closingText(const std::string& type) {
    return partText(type, "") + "--b--\r\n";
}

// The list and the playlist of camera 3's media of one kind, up to the segment request.
ScriptedPeer::Script listAndPlaylist(const std::string& kind) {
    // The last step only reads the segment request. The caller appends the answer with
    // withSteps(), or leaves it out to keep the stream waiting.
    return {Step::readRequest(), Step::send(plainReply("#EXTM3U\r\n/Quor/PV/" + kind + "/0/3.m3u8\r\n")),
            Step::readRequest(), Step::send(plainReply("SEQUENCE:120\r\n/Quor/PV/" + kind + "/0/3.120\r\n")),
            Step::readRequest()};
}

ScriptedPeer::Script withSteps(ScriptedPeer::Script script, const std::vector<Step>& more) {
    script.insert(script.end(), more.begin(), more.end());
    return script;
}

// Cuts each request from its GET to the end of that line, without the headers. The search moves on
// by 4, the length of the mark, or it would find the same request for ever. A line whose end has
// not arrived yet is returned as far as it goes.
std::vector<std::string> requestLines(const std::string& received) {
    std::vector<std::string> lines;
    for (size_t at = 0; (at = received.find("GET ", at)) != std::string::npos; at += 4)
        lines.push_back(received.substr(at, received.find("\r\n", at) - at));
    return lines;
}

// Reads the text received on one connection afresh at each poll. The count is a minimum, so tests
// that need an exact number compare it themselves afterwards.
bool waitForRequests(const ScriptedPeer& peer, int connection, size_t count) {
    return livetest::waitFor([&] { return requestLines(peer.received(connection)).size() >= count; });
}

// Takes every queued frame, oldest first, and sets it free.
template <class Pool> std::vector<KyvFrameData> drain(Pool& pool) {
    std::vector<KyvFrameData> frames;
    while (FrameEntry* entry = pool.takeForDelivery()) {
        // The record is copied first because the entry belongs to the pool again once it is
        // released.
        frames.push_back(*entry->record);
        pool.release(entry);
    }
    return frames;
}

class PreviewAudioPosPacketTest : public ::testing::Test {
protected:
    void SetUp() override { PUX_AudioCodecInit(0); }
    // Packets and peers are locals of the test bodies, so they are already destroyed when the
    // handler pool and then the codec are shut down.
    void TearDown() override {
        Quor::SockHandlerPool::release();
        PUX_AudioCodecClose(0);
    }

    Quor::DeviceInfo recordFor(uint16_t port) {
        Quor::DeviceInfo record;
        record.ip = "127.0.0.1";
        record.port = port;
        record.timeout = 5;
        return record;
    }

    // Gives the packet its path and running mode before kStart is sent. The area and the camera
    // show up in the list's address, /Quor/PV/list/3.m3u8; the kind first matters in the playlist
    // paths, such as /Quor/PV/A/0/3.m3u8.
    template <class Packet> void aimAtCamera3(Packet& packet, const char* kind) {
        Quor::MediaPathParts parts;
        parts.area = "PV";
        parts.mediaKind = kind;
        parts.streamNumber = "0";
        parts.camera = "3";
        packet.setPathParts(parts);
        packet.setMode(HLSPacket::kModeRunning);
    }

    // Handed over with kStart and kAudioOff; kStop and kResume are sent with a null pointer
    // instead.
    KyvPreviewInfo request{3, 0, 0, KYV_PREVIEW_DECODE_BOTH, nullptr, 1, 1, nullptr, 0};
};

TEST_F(PreviewAudioPosPacketTest, AudioStreamDecodesItsCamerasSoundAndPassesPcmOnAsItCame) {
    // The middle part holds a valid audio frame under a video type, so only its Content-type can
    // be the reason for leaving it out.
    const std::vector<Part> parts = {
        {"Audio", livetest::audioFrame(1, PUX_AUDIO_CODEC_G711_ULAW, {0xFF, 0x80, 0x00})},
        {"Video/I", livetest::audioFrame(2, PUX_AUDIO_CODEC_G711_ULAW, {0xFF})},
        {"Audio", livetest::audioFrame(3, PUX_AUDIO_CODEC_PCM16, {1, 2, 3, 4})},
    };
    ScriptedPeer peer(
        {withSteps(listAndPlaylist("A"), {Step::send(segmentHead() + partsText(parts) + closingText("Audio")),
                                          Step::readRequest()})});
    const Quor::DeviceInfo record = recordFor(peer.port());
    PreviewAudioPacket packet(nullptr, record);
    aimAtCamera3(packet, "A");
    packet.setDecoding(true);
    ASSERT_EQ(KYVCODE_S_OKAY, packet.sendCommand(PreviewAudioPacket::kStart, &request, 0));
    EXPECT_EQ("/Quor/PV/list/3.m3u8", packet.listUrl());

    // The fourth request follows the end of the segment, so the parts have been handled by now and
    // the queue can be drained without another wait.
    ASSERT_TRUE(waitForRequests(peer, 0, 4));
    EXPECT_EQ(
        (std::vector<std::string>{"GET /Quor/PV/list/3.m3u8 HTTP/1.1", "GET /Quor/PV/A/0/3.m3u8 HTTP/1.1",
                                  "GET /Quor/PV/A/0/3.120 HTTP/1.1", "GET /Quor/PV/A/0/3.m3u8 HTTP/1.1"}),
        requestLines(peer.received(0)));
    std::vector<KyvFrameData> queued = drain(packet.frames());
    ASSERT_EQ(2u, queued.size());
    EXPECT_EQ(1, queued[0].sequence);
    // Three mu-law bytes become three 16-bit samples, hence 6 bytes. The PCM frame below keeps its
    // 4 bytes.
    EXPECT_EQ(6u, queued[0].dataSize);
    // Sequence 2 was in the Video/I part and must not appear.
    EXPECT_EQ(3, queued[1].sequence);
    EXPECT_EQ(uint32_t(PUX_AUDIO_CODEC_PCM16), queued[1].fourCC);
    EXPECT_EQ(4u, queued[1].dataSize);
    EXPECT_EQ(KYVCODE_S_OKAY, packet.sendCommand(PreviewAudioPacket::kStop, nullptr, 0));
    EXPECT_EQ(nullptr, packet.connection());
}

TEST_F(PreviewAudioPosPacketTest, PosStreamKeepsOneFrameUntilItIsDelivered) {
    // Both lines come in one segment and nothing takes them meanwhile, so the second finds the
    // first still queued.
    const std::vector<Part> parts = {{"POS", livetest::posFrame("1 x TEA\r\n")},
                                     {"POS", livetest::posFrame("2 x CAKE\r\n")}};
    ScriptedPeer peer(
        {withSteps(listAndPlaylist("P"), {Step::send(segmentHead() + partsText(parts) + closingText("POS")),
                                          Step::readRequest()})});
    const Quor::DeviceInfo record = recordFor(peer.port());
    PreviewPosPacket packet(nullptr, record);
    aimAtCamera3(packet, "P");
    ASSERT_EQ(KYVCODE_S_OKAY, packet.sendCommand(PreviewPosPacket::kStart, &request, 0));

    ASSERT_TRUE(waitForRequests(peer, 0, 4));
    EXPECT_EQ("GET /Quor/PV/P/0/3.120 HTTP/1.1", requestLines(peer.received(0))[2]);
    std::vector<KyvFrameData> queued = drain(packet.frames());
    ASSERT_EQ(1u, queued.size());
    EXPECT_EQ(uint32_t(KYV_FRAME_TYPE_POS), queued[0].frameType);
    // The size tells which line survived: the first has 9 bytes, the second 10.
    EXPECT_EQ(std::string("1 x TEA\r\n").size(), queued[0].dataSize);
}

TEST_F(PreviewAudioPosPacketTest, ResumesThatFindTheStreamStillInItsSegmentReturnAndLeaveItPaused) {
    const std::vector<Part> first = {{"Audio", livetest::audioFrame(1, PUX_AUDIO_CODEC_PCM16, {1, 2})}};
    const std::vector<Part> pos = {{"POS", livetest::posFrame("VOID\r\n")}};
    // The segments never end: the recorder holds them open.
    ScriptedPeer peer({withSteps(listAndPlaylist("A"), {Step::send(segmentHead() + partsText(first))}),
                       withSteps(listAndPlaylist("P"), {Step::send(segmentHead() + partsText(pos))})});
    const Quor::DeviceInfo record = recordFor(peer.port());
    PreviewAudioPacket audio(nullptr, record);
    aimAtCamera3(audio, "A");
    ASSERT_EQ(KYVCODE_S_OKAY, audio.sendCommand(PreviewAudioPacket::kStart, &request, 0));
    // Audio must be inside its segment, on connection 0, before the POS packet starts, because the
    // peer's second script is meant for connection 1.
    ASSERT_TRUE(livetest::waitFor([&] { return audio.frames().queuedCount() == 1; }));
    PreviewPosPacket posPacket(nullptr, record);
    aimAtCamera3(posPacket, "P");
    ASSERT_EQ(KYVCODE_S_OKAY, posPacket.sendCommand(PreviewPosPacket::kStart, &request, 0));
    ASSERT_TRUE(waitForRequests(peer, 1, 3));

    // The mode changes while the segment is still open, so the pause cannot complete and both
    // resumes below find the stream busy.
    posPacket.setMode(HLSPacket::kModePaused);
    testing::internal::CaptureStdout();
    EXPECT_EQ(KYVCODE_S_OKAY, posPacket.sendCommand(PreviewPosPacket::kResume, nullptr, 0));
    EXPECT_EQ(HLSPacket::kModePaused, posPacket.mode());

    audio.setMode(HLSPacket::kModePaused);
    // Only the audio resume is timed: it has to hold out for at least kPauseWait before it gives
    // up, and it still returns KYVCODE_S_OKAY.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(KYVCODE_S_OKAY, audio.sendCommand(PreviewAudioPacket::kResume, nullptr, 0));
    EXPECT_GE(std::chrono::steady_clock::now() - before, PreviewAudioPacket::kPauseWait);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, said.find("######################### TIMEOUT\n")) << said;
    EXPECT_EQ(HLSPacket::kModePaused, audio.mode());
    // Three requests on each connection are the list, the playlist and the segment, so neither
    // resume has asked for anything more.
    EXPECT_EQ(3u, requestLines(peer.received(0)).size());
    EXPECT_EQ(3u, requestLines(peer.received(1)).size());
}

TEST_F(PreviewAudioPosPacketTest, ResumingAudioThatNeverReceivedASegmentDoesNothing) {
    // The list request is read but never answered, so the stream cannot get as far as a segment.
    ScriptedPeer peer({{Step::readRequest()}});
    const Quor::DeviceInfo record = recordFor(peer.port());
    PreviewAudioPacket audio(nullptr, record);
    aimAtCamera3(audio, "A");
    ASSERT_EQ(KYVCODE_S_OKAY, audio.sendCommand(PreviewAudioPacket::kStart, &request, 0));
    ASSERT_TRUE(waitForRequests(peer, 0, 1));
    audio.setMode(HLSPacket::kModePaused);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(KYVCODE_S_OKAY, audio.sendCommand(PreviewAudioPacket::kResume, nullptr, 0));
    // Without a segment there is nothing to wait for: the call returns before kPauseWait has
    // passed, and the mode stays paused.
    EXPECT_LT(std::chrono::steady_clock::now() - before, PreviewAudioPacket::kPauseWait);
    EXPECT_EQ(HLSPacket::kModePaused, audio.mode());
}

TEST_F(PreviewAudioPosPacketTest, AStreamPausedInItsSegmentStartsAgainFromTheListWhenResumedAfterItsEnd) {
    const std::vector<Part> parts = {{"POS", livetest::posFrame("CASH\r\n")}};
    // The closing part comes a while after the frame, so that the pause falls into the segment.
    ScriptedPeer peer({withSteps(listAndPlaylist("P"),
                                 {Step::send(segmentHead() + partsText(parts)),
                                  Step::sendInPieces(closingText("POS"), 8, std::chrono::milliseconds(200)),
                                  Step::readRequest(), Step::send(plainReply("#EXTM3U\r\n"))})});
    const Quor::DeviceInfo record = recordFor(peer.port());
    PreviewPosPacket packet(nullptr, record);
    aimAtCamera3(packet, "P");
    ASSERT_EQ(KYVCODE_S_OKAY, packet.sendCommand(PreviewPosPacket::kStart, &request, 0));
    // Taking the frame out proves that it arrived; the closing part is still on its way when the
    // mode is set to paused.
    ASSERT_TRUE(livetest::waitFor([&] { return packet.frames().takeForDelivery() != nullptr; }));
    packet.setMode(HLSPacket::kModePaused);

    ASSERT_TRUE(livetest::waitFor([&] { return packet.pauseComplete(); }));
    EXPECT_EQ(HLSPacket::kStateStopped, packet.protocolState());
    // A running stream would have asked for the playlist a fourth time after its segment. A paused
    // one stops at three.
    EXPECT_EQ(3u, requestLines(peer.received(0)).size());
    EXPECT_EQ(KYVCODE_S_OKAY, packet.sendCommand(PreviewPosPacket::kResume, nullptr, 0));
    EXPECT_EQ(HLSPacket::kModeRunning, packet.mode());
    ASSERT_TRUE(waitForRequests(peer, 0, 4));
    // The fourth request goes out on the same connection and is for the list, not for the playlist
    // that an unpaused stream would fetch next.
    EXPECT_EQ("GET /Quor/PV/list/3.m3u8 HTTP/1.1", requestLines(peer.received(0))[3]);
}

TEST_F(PreviewAudioPosPacketTest, AudioOffClosesTheConnectionAndAudioOnAsksForTheListOnANewOne) {
    // One script for each connection: the first leaves the segment request unanswered, the second
    // only reads the new list request.
    ScriptedPeer peer({listAndPlaylist("A"), {Step::readRequest()}});
    const Quor::DeviceInfo record = recordFor(peer.port());
    PreviewAudioPacket audio(nullptr, record);
    aimAtCamera3(audio, "A");
    ASSERT_EQ(KYVCODE_S_OKAY, audio.sendCommand(PreviewAudioPacket::kStart, &request, 0));
    ASSERT_TRUE(waitForRequests(peer, 0, 3));

    EXPECT_EQ(KYVCODE_S_OKAY, audio.sendCommand(PreviewAudioPacket::kAudioOff, &request, 0));
    EXPECT_EQ(HLSPacket::kModeStopped, audio.mode());
    EXPECT_EQ(HLSPacket::kStateStopped, audio.protocolState());
    // With the playlist path forgotten, the next start has to begin at the list again.
    EXPECT_TRUE(audio.playlistPath().empty());
    EXPECT_TRUE(peer.waitForClientClose(0));

    // kAudioOff left the mode at kModeStopped, so it is set back to running before the second
    // kStart.
    audio.setMode(HLSPacket::kModeRunning);
    ASSERT_EQ(KYVCODE_S_OKAY, audio.sendCommand(PreviewAudioPacket::kStart, &request, 0));
    ASSERT_TRUE(waitForRequests(peer, 1, 1));
    EXPECT_EQ("GET /Quor/PV/list/3.m3u8 HTTP/1.1", requestLines(peer.received(1))[0]);
}

} // namespace
