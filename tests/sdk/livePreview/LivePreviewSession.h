#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"

namespace livetest {

using Clock = std::chrono::steady_clock;

// Far beyond any honest wait, so that a loaded machine never trips it.
constexpr auto kSessionPatience = std::chrono::seconds(60);

// What a frame callback was handed, copied while the record was valid.
struct ReceivedFrame {
    KyvHandle stream = nullptr;
    KyvUserDefinedData userData = nullptr;
    KyvFrameData record{};
    std::string data;
    Clock::time_point at;
};

// The frames one of the three callbacks received, in order. A test may hook a function into the callback.
class FrameLog {
public:
    static FrameLog& video();
    static FrameLog& audio();
    static FrameLog& pos();
    static void onVideo(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);
    static void onAudio(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);
    static void onPos(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);

    // Keeps the data of at most this many bytes of each frame (all of it by default).
    void setKeptData(size_t bytes);
    // Runs inside the callback, after the frame is logged.
    void setHook(std::function<void(const KyvFrameData&)> hook);
    void clear();
    std::vector<ReceivedFrame> frames();
    size_t count();
    bool waitForCount(size_t count, std::chrono::seconds timeout = kSessionPatience);
    // Frames received from the given moment on.
    size_t countSince(Clock::time_point since);

private:
    void add(KyvHandle stream, KyvUserDefinedData userData, const KyvFrameData& frame);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ReceivedFrame> frames_;
    size_t keptData_ = SIZE_MAX;
    std::function<void(const KyvFrameData&)> hook_;
};

struct ServiceEvent {
    KyvHandle device;
    KyvHandle service;
    int32_t event;
    std::string text;
    int32_t code;
};

// Every event posted to the session's message handler.
class ServiceEvents {
public:
    static ServiceEvents& instance();
    static int32_t handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code);

    void clear();
    std::vector<ServiceEvent> of(int32_t event);
    bool waitFor(int32_t event, std::chrono::seconds timeout = kSessionPatience);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ServiceEvent> events_;
};

// The recorder emulator, the SDK started, a device logged in to the emulator and a preview service open
// on it with the three frame callbacks of FrameLog. Ends all of it in reverse order.
class LivePreviewSession {
public:
    explicit LivePreviewSession(std::vector<std::string> emulatorOptions);
    ~LivePreviewSession();
    LivePreviewSession(const LivePreviewSession&) = delete;
    LivePreviewSession& operator=(const LivePreviewSession&) = delete;

    bool ready() const { return service_ != nullptr; }
    KyvHandle device() const { return device_; }
    KyvHandle service() const { return service_; }
    testsupport::RecorderEmulatorProcess& emulator() { return emulator_; }

    int control(int32_t option, intptr_t parameter1, intptr_t parameter2);
    // Option 6 and 7 for one request.
    int start(KyvPreviewInfo& request);
    int stop(KyvPreviewInfo& request);
    // Opens a further preview service on the same device, with the same handler and callbacks.
    KyvHandle openAnotherService();
    int closeService(KyvHandle service);
    // Closes the session's own service (the destructor then leaves it alone).
    int closeOwnService();
    // Logs the device out and ends the SDK now; each returns its result.
    int releaseDevice();

private:
    testsupport::RecorderEmulatorProcess emulator_;
    KyvHandle device_ = nullptr;
    KyvHandle service_ = nullptr;
    bool sdkStarted_ = false;
};

// A request for a camera's stream with the fields the tests vary.
KyvPreviewInfo previewOf(int32_t camera, int32_t decodeMode, KyvUserDefinedData userData = nullptr,
                         uint32_t outputFormat = 0);
uint32_t fourCCOf(const char (&text)[5]);

} // namespace livetest
