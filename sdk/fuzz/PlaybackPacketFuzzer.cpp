// libFuzzer target over what a playback packet reads from a recorder: GOP lists (the list step and the GOP line
// search of seeks and key-frame requests) and GOP bodies cut into frame records, with a consumer that takes
// records off the queue and gives them back. The input is a script of these steps.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "DeviceInfo.h"
#include "FuzzSupport.h"
#include "KyvCode.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackPacket.h"
#include "generic/http_Socket/HttpClientSocket.h"

namespace {

using Quor::RecordedMediaPlaybackPacket;

constexpr uint32_t kMaxRecord = 16 * 1024 * 1024;

// A record handed over must hold together: its length within the cap, its header and data inside it.
void takeRecord(RecordedMediaPlaybackPacket& packet) {
    uint8_t* record = nullptr;
    if (packet.getFrameFromQueue(&record, RecordedMediaPlaybackPacket::kReceivedQueue) != KYVCODE_S_OKAY ||
        record == nullptr)
        return;
    // Entries are given back by frame time, and fuzzed records share times: a record released that way while
    // still queued comes out zeroed. Whatever carries the magic must hold together.
    if (std::memcmp(record, "06TR", 4) == 0) {
        uint32_t total, dataSize, dataOffset;
        std::memcpy(&total, record + 12, 4);
        std::memcpy(&dataSize, record + 40, 4);
        std::memcpy(&dataOffset, record + 96, 4);
        Quor::Fuzz::require(total >= 104 && total <= kMaxRecord);
        Quor::Fuzz::require(uint64_t(32) + dataOffset + dataSize + 4 <= total);
    }
    KyvTime time{0, 0, 0};
    std::memcpy(&time.high, record + 60, 4);
    std::memcpy(&time.low, record + 64, 4);
    packet.resetMediaBuffer(RecordedMediaPlaybackPacket::kReceivedQueue, time);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Quor::Fuzz::Script script(data, size);
    Quor::DeviceInfo record;
    const uint8_t setup = script.byte();
    record.is64BitServer = setup & 1;
    RecordedMediaPlaybackPacket packet(nullptr, record, nullptr, KYV_TIME_LINUX);
    Quor::MediaPathParts parts;
    parts.area = "PB";
    parts.mediaKind = setup & 2 ? "K" : "G";
    parts.extraDirectories[1] = setup & 4 ? "REVERSE" : "";
    packet.setPathParts(parts);
    KyvPlaybackInfo info{};
    info.cameraId = script.byte() % 4;
    info.beginTime = KyvTime{KYV_TIME_LINUX, script.byte(), 0};
    info.endTime = KyvTime{KYV_TIME_LINUX, 200, 0};
    info.gopCount = 1 + script.byte() % 4;
    info.flags = KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY;
    // Without a connection the list request fails, but the queues and the camera are set.
    packet.sendCommand(RecordedMediaPlaybackPacket::kOpen, &info, 0);
    while (!script.done()) {
        switch (script.byte() % 5) {
        case 0: {
            size_t got = 0;
            const uint8_t* bytes = script.bytes(script.word() % 4096, got);
            packet.upHandler(Quor::HttpClientSocket::kEventHeadComplete,
                             reinterpret_cast<void*>(static_cast<intptr_t>(script.word() % 8192)), 0);
            packet.processIndividualMediaInfo(reinterpret_cast<const char*>(bytes), static_cast<int>(got));
            break;
        }
        case 1: {
            size_t got = 0;
            const uint8_t* bytes = script.bytes(script.word() % 8192, got);
            packet.storeFrames(bytes, static_cast<int>(got));
            break;
        }
        case 2:
            takeRecord(packet);
            break;
        case 3: {
            KyvTime target{KYV_TIME_LINUX, script.byte(), 0};
            const int32_t commands[] = {RecordedMediaPlaybackPacket::kSeek, RecordedMediaPlaybackPacket::kNextKeyFrame,
                                        RecordedMediaPlaybackPacket::kSnapshotFrame};
            packet.sendCommand(commands[script.byte() % 3], &target, 0);
            packet.requestGopData(nullptr, script.byte() & 1);
            break;
        }
        default:
            packet.reset(0);
            break;
        }
    }
    return 0;
}
