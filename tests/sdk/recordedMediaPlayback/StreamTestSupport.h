#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceInfo.h"
#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackService.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackStreamContext.h"

namespace playbacktest {

// What a stream's media callback received: type, time and arrival of every record, and the whole bytes of
// the first records.
class CallbackRecorder {
public:
    struct Delivery {
        uint32_t type = 0;
        KyvTime time{};
        uint32_t dataSize = 0;
        // The stream's key-frame request flag while the callback ran.
        int32_t pendingAtDelivery = 0;
        std::chrono::steady_clock::time_point at;
    };

    static int32_t callback(KyvHandle stream, KyvUserDefinedData userData, KyvFramePackageHeader* record);

    std::vector<Delivery> deliveries();
    // Deliveries of these types only.
    std::vector<Delivery> of(uint32_t type);
    // Until `count` deliveries of `type` arrived.
    bool waitFor(uint32_t type, size_t count, std::chrono::seconds timeout = std::chrono::seconds(30));
    void clear();

private:
    std::mutex mutex_;
    std::vector<Delivery> deliveries_;
};

// The records of a GOP body, one string each.
std::vector<std::string> splitRecords(const std::string& body);

// The body of the GOP of one second as the emulator sends it, asked for in the session of the device whose
// Basic credential is given.
std::string fetchGop(uint16_t port, const std::string& credential, int camera, uint32_t second,
                     const std::string& form = "LINUX");

// A logged-in device on an emulator that records camera 3 from second 1000 on, a playback service, and
// streams opened on it as the service would open them.
class StreamHarness {
public:
    static constexpr uint32_t kStart = 1000;

    explicit StreamHarness(std::vector<std::string> emulatorOptions);
    ~StreamHarness();

    bool ready() const { return device_ != nullptr; }
    uint16_t port() const { return emulator_->port(); }
    const Quor::DeviceInfo& device() const { return info_; }
    std::string requestsFile() const { return scratch_.file("requests"); }
    std::string folder() const { return scratch_.path(); }
    Quor::RecordedMediaPlaybackService& service() { return service_; }
    CallbackRecorder& recorder() { return recorder_; }

    // A second since 1970 in the device's time form.
    KyvTime timeAt(uint32_t second) const;
    KyvPlaybackInfo info(uint32_t begin, uint32_t end, uint32_t flags = 0, int camera = 3) const;
    // Constructs and opens a stream and lists it on the media control thread; its open result in `opened`.
    Quor::RecordedMediaPlaybackStreamContext* openStream(KyvPlaybackInfo info, const char* type, int* opened = nullptr);
    void closeStream(Quor::RecordedMediaPlaybackStreamContext* stream);

private:
    testsupport::ScratchFolder scratch_;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator_;
    KyvHandle device_ = nullptr;
    Quor::DeviceInfo info_;
    Quor::RecordedMediaPlaybackService service_;
    CallbackRecorder recorder_;
    std::vector<Quor::RecordedMediaPlaybackStreamContext*> streams_;
};

} // namespace playbacktest
