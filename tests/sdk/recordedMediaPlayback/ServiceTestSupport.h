#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"

namespace playbacktest {

// Every record a playback media callback received, whatever its stream.
class MediaLog {
public:
    struct Record {
        KyvHandle stream = nullptr;
        KyvUserDefinedData userData = nullptr;
        std::thread::id thread;
        uint32_t type = 0;
        uint32_t fourCC = 0;
        uint32_t dataSize = 0;
        uint16_t width = 0;
        uint16_t height = 0;
        KyvTime time{};
        bool hasData = false;
        // The record's first 104 bytes and its data.
        std::string head;
        std::string data;
    };

    static int32_t callback(KyvHandle stream, KyvUserDefinedData userData, KyvFramePackageHeader* record);
    static MediaLog& instance();

    std::vector<Record> records();
    std::vector<Record> of(KyvHandle stream, uint32_t type);
    bool waitFor(KyvHandle stream, uint32_t type, size_t count,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Until `count` records of any stream arrived.
    bool waitForCount(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    void clear();

private:
    std::mutex mutex_;
    std::vector<Record> records_;
};

// The events the service's message handler received.
class EventLog {
public:
    struct Event {
        int32_t event;
        int32_t code;
    };
    static int32_t handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code);
    static EventLog& instance();
    std::vector<Event> events();
    void clear();

private:
    std::mutex mutex_;
    std::vector<Event> events_;
};

// A logged-in device on an emulator that records camera 3 (64 x 48 H.264 at 25 frames a second) from second
// 1000 on, and a playback service opened through the exports with the media callback set.
class ServiceHarness {
public:
    static constexpr uint32_t kStart = 1000;

    explicit ServiceHarness(std::vector<std::string> emulatorOptions = {}, int deviceTimeout = 5);
    ~ServiceHarness();

    bool ready() const { return service_ != nullptr; }
    KyvHandle device() const { return device_; }
    KyvHandle service() const { return service_; }
    testsupport::RecorderEmulatorProcess& emulator() { return *emulator_; }
    std::string folder() const { return scratch_.path(); }
    int control(int32_t option, intptr_t parameter1 = 0, intptr_t parameter2 = 0) const;
    // Another playback service of the device, with the media callback set.
    KyvHandle openService() const;

    KyvPlaybackInfo info(uint32_t begin, uint32_t end, uint32_t flags = 0xA07, int32_t type = 0, int camera = 3) const;
    KyvTime timeAt(uint32_t second) const { return KyvTime{KYV_TIME_LINUX, second, 0}; }
    // The recorded-media GET targets the emulator saw, oldest first.
    std::vector<std::string> playbackRequests() const;
    // Those that ask for a GOP or key-frame list (not the period's media list).
    std::vector<std::string> listRequests() const;

private:
    testsupport::ScratchFolder scratch_;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator_;
    KyvHandle device_ = nullptr;
    KyvHandle service_ = nullptr;
};

uint32_t fourCC(const char* text);

// A pointer as a control parameter.
inline intptr_t address(const void* pointer) {
    return reinterpret_cast<intptr_t>(pointer);
}

} // namespace playbacktest
