/*
 * Drives one PreviewVideoPacket from its commands to the frames it hands out, first with hand-made
 * multipart parts and a scripted HTTP peer, then against a recorder emulator. A part enters as a
 * head followed by its payload and, if kept, waits in a queue until getFrameInfoFromDeque takes
 * it: index 0 gives compressed frames, index 1 decoded pictures. Every entry taken goes back
 * through setFrameFree. Pool size and semaphores are set before the first frame arrives.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ChainHandler.h"
#include "Device.h"
#include "DeviceInfo.h"
#include "KyvCode.h"
#include "LiveVideoFrames.h"
#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "ScriptedPeer.h"
#include "WaitUntil.h"
#include "features/livePreview/DecodedPicturePool.h"
#include "features/livePreview/PreviewVideoDecodingThread.h"
#include "features/livePreview/PreviewVideoPacket.h"
#include "features/livePreview/PreviewVideoThreadManagement.h"
#include "generic/http_Socket/Semaphore.h"
#include "generic/http_Socket/SockHandlerPool.h"
#include "generic/mediaCodec/VideoOutputFormat.h"

using namespace Quor;
using namespace livetest;
using namespace std::chrono_literals;
using testsupport::ScriptedPeer;
using Step = testsupport::ScriptedPeer::Step;

namespace {

constexpr auto kPatience = 30s;

bool eventually(const std::function<bool()>& condition) {
    return testsupport::waitUntil(condition, kPatience);
}

struct Event {
    int32_t event;
    void* data;
    int32_t code;
};

class EventRecorder : public ChainHandler {
public:
    int upHandler(int32_t event, void* data, int32_t code) override {
        events.push_back({event, data, code});
        return 1;
    }
    std::vector<Event> events;
};

// What the stream context does before it starts the packet: the stream's path texts and running mode.
void nameStream(PreviewVideoPacket& packet, int camera) {
    MediaPathParts parts;
    parts.area = "PV";
    parts.mediaKind = "V";
    parts.streamNumber = "0";
    parts.camera = std::to_string(camera);
    packet.setPathParts(parts);
    packet.setMode(HLSPacket::kModeRunning);
}

// The length goes out as eight hexadecimal digits, so a payload of 100 bytes is announced as
// 00000064.
std::string partHead(const char* type, size_t length) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(length));
    return std::string("--b\r\nContent-type: ") + type + "\r\nContent-length: " + text + "\r\n\r\n";
}

// Hands a frame to the packet as the media protocol does: the part head, then the payload.
void receivePart(PreviewVideoPacket& packet, const char* type, const VideoFrame& frame) {
    std::vector<uint8_t> bytes = wireBytes(frame);
    std::string head = partHead(type, bytes.size());
    // A failed assertion leaves only this helper: the payload is then skipped, but the calling
    // test runs on.
    ASSERT_EQ(packet.onMultipartHead(head.c_str(), static_cast<int>(head.size())), KYVCODE_S_OKAY);
    packet.onMultipartPayLoad(bytes.data(), static_cast<int>(bytes.size()));
}

// Takes compressed frames until none is left. The number is read before setFrameFree, since after
// that the entry may be reused for another frame.
std::vector<int> deliveredSequences(PreviewVideoPacket& packet) {
    std::vector<int> sequences;
    FrameEntry* entry = nullptr;
    while (packet.getFrameInfoFromDeque(0, entry) == 1) {
        sequences.push_back(entry->record->sequence);
        packet.setFrameFree(0, entry);
    }
    return sequences;
}

// Content-Length is taken from the body, so the client knows where the reply ends although the
// connection stays open.
std::string plainReply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class VideoPacket : public ::testing::Test {
protected:
    void SetUp() override {
        record.ip = "127.0.0.1";
        record.timeout = 5;
        info.cameraUid = 3;
    }
    void TearDown() override { SockHandlerPool::release(); }

    DeviceInfo record;
    KyvPreviewInfo info{};
};

struct RouteCase {
    const char* partType;
    uint32_t frameType;
    bool queued;
};

} // namespace

TEST_F(VideoPacket, CommandsNameTheCameraListAndUnknownOptionsAreRefused) {
    PreviewVideoPacket packet(nullptr, record);
    info.cameraUid = 12;
    EXPECT_STREQ(packet.buildCommand(PreviewVideoPacket::kStart, &info, 0), "/Quor/PV/list/12.m3u8");
    // No info is passed here, so camera 12 must come from the kStart command built just before.
    EXPECT_STREQ(packet.buildCommand(PreviewVideoPacket::kStop, nullptr, 0), "/Quor/PV/list/12.m3u8");
    EXPECT_EQ(packet.sendCommand(9, &info, 0), KYVCODE_E_INVALID_PARAMETER);
}

TEST_F(VideoPacket, ResumeWaitsForThePausedSegmentToEnd) {
    PreviewVideoPacket packet(nullptr, record);
    packet.setMode(HLSPacket::kModePaused);
    CapturedLog log;
    // The paused segment has not ended yet, so the call reports success but leaves the mode
    // paused.
    EXPECT_EQ(packet.sendCommand(PreviewVideoPacket::kResume, &info, 0), KYVCODE_S_OKAY);
    EXPECT_EQ(packet.mode(), HLSPacket::kModePaused);

    packet.setPauseComplete(true);
    // Without a connection the request cannot go out, and its failure is the result.
    EXPECT_NE(packet.sendCommand(PreviewVideoPacket::kResume, &info, 0), KYVCODE_S_OKAY);
    // Running mode, the wait for a new list and the cleared pause flag all take effect even though
    // the send failed.
    EXPECT_EQ(packet.mode(), HLSPacket::kModeRunning);
    EXPECT_EQ(packet.protocolState(), HLSPacket::kStateWaitingForList);
    EXPECT_FALSE(packet.pauseComplete());
    std::string text = log.text();
    EXPECT_NE(text.find("######################### 1 Video Last Status = 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("######################### 2 Video Last Status = 1\n"), std::string::npos) << text;
}

TEST_F(VideoPacket, OnlyVideoPartsHoldingFramesOfTheirKindAreKept) {
    const std::vector<RouteCase> cases = {
        {"Video/I", KYV_FRAME_TYPE_KEY, true},        {"Video/P", KYV_FRAME_TYPE_PREDICTED, true},
        {"Video/I", KYV_FRAME_TYPE_PREDICTED, false}, {"Video/P", KYV_FRAME_TYPE_KEY, false},
        {"Audio", KYV_FRAME_TYPE_KEY, false},
    };
    // Each case gets its own packet, so neither queued frames nor the last sequence number carry
    // over.
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(std::string(c.partType) + " " + std::to_string(c.frameType));
        Semaphore callbackSemaphore{0, 128};
        PreviewVideoPacket packet(nullptr, record);
        packet.setFramePoolSize(5);
        // Decoding is left off, so a kept frame needs only the callback semaphore and turns up at
        // index 0.
        packet.setCallbackSemaphore(&callbackSemaphore);
        VideoFrame frame = keyFrame(1);
        // Overwriting the type lets a Video/I head carry a predicted frame and the other way
        // round. Such a pair is dropped, as is a key frame under an Audio head.
        frame.type = c.frameType;
        receivePart(packet, c.partType, frame);
        EXPECT_EQ(deliveredSequences(packet).size(), c.queued ? 1u : 0u);
    }
}

TEST_F(VideoPacket, VideoLossIsReportedWithTheUserDataAndTheFrameStillGoesOn) {
    Semaphore callbackSemaphore{0, 128};
    EventRecorder service;
    PreviewVideoPacket packet(nullptr, record);
    packet.setUpperHandler(&service);
    packet.setUserData(reinterpret_cast<KyvUserDefinedData>(77));
    packet.setFramePoolSize(5);
    packet.setCallbackSemaphore(&callbackSemaphore);
    VideoFrame lost = keyFrame(4);
    lost.videoLoss = 1;
    receivePart(packet, "Video/I", lost);
    ASSERT_EQ(service.events.size(), 1u);
    EXPECT_EQ(service.events[0].event, KYVCODE_M_VIDEO_LOSS);
    EXPECT_EQ(service.events[0].data, nullptr);
    // The user data travels as the event code, while the data pointer stays null.
    EXPECT_EQ(service.events[0].code, 77);
    FrameEntry* entry = nullptr;
    ASSERT_EQ(packet.getFrameInfoFromDeque(0, entry), 1);
    EXPECT_EQ(entry->record->videoLoss, 1);
    EXPECT_EQ(entry->userData, reinterpret_cast<KyvUserDefinedData>(77));
    packet.setFrameFree(0, entry);
}

// The closing flag stops decoding without using up the frame: the first call returns 0, and once
// the flag is cleared the same frame decodes and the call returns 1.
TEST_F(VideoPacket, ClosingStreamDecodesNothingAndKeepsItsFrames) {
    ScriptedPlugins plugins;
    Semaphore decodingSemaphore{0, 128};
    Semaphore callbackSemaphore{0, 128};
    PreviewVideoPacket packet(nullptr, record);
    packet.setFramePoolSize(5);
    packet.setDecode(true);
    packet.setDecodingSemaphore(&decodingSemaphore);
    DecodedPicturePool::instance().setCallbackSemaphore(&callbackSemaphore);
    receivePart(packet, "Video/I", keyFrame(0, 9));
    packet.setClosing(true);
    EXPECT_EQ(packet.decodeVideoFrame(), 0);
    packet.setClosing(false);
    EXPECT_EQ(packet.decodeVideoFrame(), 1);
    FrameEntry* picture = nullptr;
    ASSERT_EQ(packet.getFrameInfoFromDeque(1, picture), 1);
    EXPECT_EQ(static_cast<const uint8_t*>(picture->record->data)[0], 9);
    packet.setFrameFree(1, picture);
    // The shared pool was given the address of a semaphore local to this test, so it is released
    // while that semaphore still exists.
    DecodedPicturePool::instance().releaseSharedResources();
}

TEST_F(VideoPacket, SwitchingStreamsOpensANewConnectionThatAsksForTheNewStream) {
    const std::string list = "#EXTM3U\r\n/Quor/PV/V/0/3.m3u8\r\n/Quor/PV/V/1/3.m3u8\r\n";
    // Each inner list scripts one connection: read the list request, answer with the playlist,
    // read the request for the chosen stream. A switch starts again from the list.
    ScriptedPeer peer({{Step::readRequest(), Step::send(plainReply(list)), Step::readRequest()},
                       {Step::readRequest(), Step::send(plainReply(list)), Step::readRequest()}});
    record.port = peer.port();
    PreviewVideoPacket packet(nullptr, record);
    nameStream(packet, 3);
    ASSERT_EQ(packet.sendCommand(PreviewVideoPacket::kStart, &info, 0), KYVCODE_S_OKAY);
    ASSERT_TRUE(
        eventually([&] { return peer.received(0).find("GET /Quor/PV/V/0/3.m3u8 ") != std::string::npos; }));
    EXPECT_EQ(peer.received(0).find("GET /Quor/PV/list/3.m3u8 "), 0u);

    // The last argument is the new stream number. It changes the path part from 0 to 1, so the
    // second line of the same playlist is chosen.
    ASSERT_EQ(packet.sendCommand(PreviewVideoPacket::kSwitchStream, &info, 1), KYVCODE_S_OKAY);
    EXPECT_TRUE(peer.waitForClientClose(0));
    ASSERT_TRUE(
        eventually([&] { return peer.received(1).find("GET /Quor/PV/V/1/3.m3u8 ") != std::string::npos; }));
    EXPECT_EQ(peer.received(1).find("GET /Quor/PV/list/3.m3u8 "), 0u);
    EXPECT_EQ(packet.pathParts().streamNumber, "1");
    EXPECT_EQ(packet.sendCommand(PreviewVideoPacket::kStop, &info, 0), KYVCODE_S_OKAY);
    EXPECT_EQ(packet.connection(), nullptr);
}

namespace {

// A logged-in device of the recorder emulator whose camera 3 sends 64 x 48 Motion-JPEG pictures.
class EmulatorStream : public ::testing::Test {
protected:
    void SetUp() override {
        // The SDK is initialised before the login. If an assertion here fails, the test body is
        // skipped but TearDown still runs, so it has to check device for null.
        ASSERT_EQ(kyvInitialize(), KYVCODE_S_OKAY);
        ASSERT_TRUE(emulator.started());
        ASSERT_EQ(Device::Create(&device, "127.0.0.1", emulator.port(), "admin", "admin", 5, nullptr),
                  KYVCODE_S_OKAY);
        info.cameraUid = 3;
    }
    // Undoes SetUp in reverse: the device goes first, then the shared sockets and pictures, and
    // the SDK last.
    void TearDown() override {
        if (device != nullptr)
            Device::Destroy(device);
        SockHandlerPool::release();
        DecodedPicturePool::instance().releaseSharedResources();
        kyvRelease();
    }

    testsupport::RecorderEmulatorProcess emulator{{"--cameras", "4", "--video", "64x48@10"}};
    Device* device = nullptr;
    KyvPreviewInfo info{};
    // A member rather than a local, because the shared picture pool may refer to it until TearDown
    // releases that pool.
    Semaphore callbackSemaphore{0, 128};
};

} // namespace

TEST_F(EmulatorStream, DecodedPicturesOfTheStreamReachTheSharedQueue) {
    // Declared outside the inner block so that the packet is destroyed before the threads are
    // released.
    PreviewVideoThreadManagement<PreviewVideoDecodingThread> threads;
    threads.startThreads(2);
    {
        PreviewVideoPacket packet(nullptr, device->getDeviceInfo());
        nameStream(packet, 3);
        packet.setUserData(reinterpret_cast<KyvUserDefinedData>(0x77));
        packet.setFramePoolSize(5);
        packet.setOutputFormat(VideoOutputFormat::kYuy2);
        packet.setDecode(true);
        DecodedPicturePool::instance().setCallbackSemaphore(&callbackSemaphore);
        // The packet is bound to a thread before the stream starts, so the first frames already
        // have a consumer.
        ASSERT_EQ(threads.dispatch(&packet), 1);
        ASSERT_EQ(packet.sendCommand(PreviewVideoPacket::kStart, &info, 0), KYVCODE_S_OKAY);

        std::vector<KyvFrameData> pictures;
        EXPECT_TRUE(eventually([&] {
            FrameEntry* entry = nullptr;
            if (packet.getFrameInfoFromDeque(1, entry) == 1) {
                EXPECT_NE(entry->record->data, nullptr);
                EXPECT_EQ(entry->userData, reinterpret_cast<KyvUserDefinedData>(0x77));
                // Copies the record's fields only. The data pointer in the copy must not be
                // followed after setFrameFree, so it is checked before.
                pictures.push_back(*entry->record);
                packet.setFrameFree(1, entry);
            }
            return pictures.size() >= 5;
        }));
        for (const KyvFrameData& picture : pictures) {
            EXPECT_EQ(picture.width, 64);
            EXPECT_EQ(picture.height, 48);
            EXPECT_EQ(picture.fourCC, VideoOutputFormat::kYuy2);
            // YUY2 takes two bytes per pixel, so 64 x 48 gives 6144 bytes.
            EXPECT_EQ(picture.dataSize, 64u * 48u * 2u);
            EXPECT_EQ(picture.channel, 3);
        }
        // Unbinding comes first, so that the thread no longer serves a packet that is about to
        // stop and be destroyed.
        threads.findThread(&packet)->removeContext(&packet);
        EXPECT_EQ(packet.sendCommand(PreviewVideoPacket::kStop, &info, 0), KYVCODE_S_OKAY);
    }
    EXPECT_EQ(threads.releaseThreads(), 1);
}

TEST_F(EmulatorStream, CompressedFramesReachTheCallbackSide) {
    PreviewVideoPacket packet(nullptr, device->getDeviceInfo());
    nameStream(packet, 3);
    packet.setFramePoolSize(5);
    // Decoding stays off, so the compressed frames are delivered as received and no decoding
    // threads are needed.
    packet.setCallbackSemaphore(&callbackSemaphore);
    ASSERT_EQ(packet.sendCommand(PreviewVideoPacket::kStart, &info, 0), KYVCODE_S_OKAY);

    std::vector<KyvFrameData> frames;
    EXPECT_TRUE(eventually([&] {
        FrameEntry* entry = nullptr;
        if (packet.getFrameInfoFromDeque(0, entry) == 1) {
            const uint8_t* data = static_cast<const uint8_t*>(entry->record->data);
            // FF D8 is the JPEG start-of-image marker. The size test stands before the byte reads,
            // so a shorter frame fails the check instead of being read past its end.
            EXPECT_TRUE(data != nullptr && entry->record->dataSize > 2 && data[0] == 0xFF && data[1] == 0xD8);
            frames.push_back(*entry->record);
            packet.setFrameFree(0, entry);
        }
        return frames.size() >= 5;
    }));
    for (const KyvFrameData& frame : frames) {
        // A Motion-JPEG picture is complete in itself, so each frame counts as a key frame.
        EXPECT_EQ(frame.frameType, static_cast<uint32_t>(KYV_FRAME_TYPE_KEY));
        EXPECT_EQ(std::memcmp(&frame.fourCC, "MJPG", 4), 0);
    }
    EXPECT_EQ(packet.sendCommand(PreviewVideoPacket::kStop, &info, 0), KYVCODE_S_OKAY);
}
