/*
 * Runs a preview session against the recorder emulator and logs what the SDK calls back with. The
 * constructor clears the logs, starts the SDK, logs a device in and opens a service; each step
 * needs the one before it. Frames then arrive through the static callbacks into one FrameLog per
 * kind, and messages into ServiceEvents. These logs are shared by the whole process and locked by
 * their own mutexes, so tests can read them while callbacks run.
 */
#include "LivePreviewSession.h"

#include <algorithm>

namespace livetest {

namespace {

constexpr int32_t kPreviewService = 1;
constexpr int32_t kDeviceTimeoutSeconds = 10;

} // namespace

FrameLog& FrameLog::video() {
    static FrameLog log;
    return log;
}

FrameLog& FrameLog::audio() {
    static FrameLog log;
    return log;
}

FrameLog& FrameLog::pos() {
    static FrameLog log;
    return log;
}

void FrameLog::onVideo(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame) {
    video().add(stream, userData, *frame);
}

void FrameLog::onAudio(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame) {
    audio().add(stream, userData, *frame);
}

void FrameLog::onPos(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame) {
    pos().add(stream, userData, *frame);
}

// Copies the record and up to keptData_ bytes of its data, so the log does not depend on the
// callback's buffer. The data pointer inside the copied record still points to that buffer; read
// the data member instead.
void FrameLog::add(KyvHandle stream, KyvUserDefinedData userData, const KyvFrameData& frame) {
    std::function<void(const KyvFrameData&)> hook;
    {
        std::lock_guard lock(mutex_);
        ReceivedFrame& received = frames_.emplace_back();
        received.stream = stream;
        received.userData = userData;
        received.record = frame;
        received.at = Clock::now();
        if (frame.data != nullptr)
            received.data.assign(static_cast<const char*>(frame.data),
                                 std::min<size_t>(frame.dataSize, keptData_));
        // The hook is copied under the lock and run after it is dropped. It may therefore call the
        // log's own methods, such as count or clear, without a deadlock. A waiter can see the
        // frame before the hook has finished.
        hook = hook_;
    }
    changed_.notify_all();
    if (hook)
        hook(frame);
}

void FrameLog::setKeptData(size_t bytes) {
    std::lock_guard lock(mutex_);
    keptData_ = bytes;
}

void FrameLog::setHook(std::function<void(const KyvFrameData&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

// Also removes the hook and the data limit, so neither carries over into the next session.
void FrameLog::clear() {
    std::lock_guard lock(mutex_);
    frames_.clear();
    hook_ = nullptr;
    keptData_ = SIZE_MAX;
}

std::vector<ReceivedFrame> FrameLog::frames() {
    std::lock_guard lock(mutex_);
    return frames_;
}

size_t FrameLog::count() {
    std::lock_guard lock(mutex_);
    return frames_.size();
}

// Counts frames since the last clear, not since the call: with 5 logged, waiting for 3 returns at
// once. To wait for 3 more, pass the current count plus 3.
bool FrameLog::waitForCount(size_t count, std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
}

size_t FrameLog::countSince(Clock::time_point since) {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(frames_.begin(), frames_.end(), [&](const ReceivedFrame& f) { return f.at >= since; }));
}

ServiceEvents& ServiceEvents::instance() {
    static ServiceEvents events;
    return events;
}

// The data is read as a C string for these three events alone; for others, or when it is null, the
// text stays empty. It is copied here, so the stored event does not need the pointer later.
int32_t ServiceEvents::handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code) {
    const bool text = event == KYVCODE_M_LIVE_PREVIEW_OVER_STREAM ||
                      event == KYVCODE_M_LIVE_PREVIEW_NO_STREAM || event == KYVCODE_M_NETWORK_ERROR;
    ServiceEvents& events = instance();
    {
        std::lock_guard lock(events.mutex_);
        events.events_.push_back(
            {device, service, event, text && data != nullptr ? static_cast<const char*>(data) : "", code});
    }
    events.changed_.notify_all();
    return 0;
}

void ServiceEvents::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

std::vector<ServiceEvent> ServiceEvents::of(int32_t event) {
    std::lock_guard lock(mutex_);
    std::vector<ServiceEvent> found;
    for (const ServiceEvent& e : events_)
        if (e.event == event)
            found.push_back(e);
    return found;
}

bool ServiceEvents::waitFor(int32_t event, std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return std::any_of(events_.begin(), events_.end(),
                           [&](const ServiceEvent& e) { return e.event == event; });
    });
}

// A failed step returns early and leaves service_ null, so ready() is false. The destructor then
// undoes just the steps that succeeded.
LivePreviewSession::LivePreviewSession(std::vector<std::string> emulatorOptions)
    : emulator_(std::move(emulatorOptions)) {
    FrameLog::video().clear();
    FrameLog::audio().clear();
    FrameLog::pos().clear();
    ServiceEvents::instance().clear();
    sdkStarted_ = kyvInitialize() == KYVCODE_S_OKAY;
    if (!sdkStarted_ || !emulator_.started())
        return;
    if (kyvInitializeDevice(&device_, "127.0.0.1", emulator_.port(), "admin", "admin", 1,
                            kDeviceTimeoutSeconds, ServiceEvents::handler) != KYVCODE_S_OKAY) {
        device_ = nullptr;
        return;
    }
    service_ = openAnotherService();
}

// The service is closed before its device, and the device before the SDK. The emulator is a
// member, so it is destroyed after this body and is still there during the logout.
LivePreviewSession::~LivePreviewSession() {
    if (service_ != nullptr)
        kyvCloseService(device_, service_);
    if (device_ != nullptr)
        kyvReleaseDevice(device_);
    if (sdkStarted_)
        kyvRelease();
}

// Options 3, 4 and 5 set the video, audio and POS callbacks. The session does not keep this handle
// when a test calls the method, so the test has to close the service or release the device.
KyvHandle LivePreviewSession::openAnotherService() {
    KyvHandle service = nullptr;
    if (kyvOpenService(&service, device_, kPreviewService, ServiceEvents::handler) != KYVCODE_S_OKAY)
        return nullptr;
    kyvControl(service, 3, reinterpret_cast<intptr_t>(&FrameLog::onVideo), 0);
    kyvControl(service, 4, reinterpret_cast<intptr_t>(&FrameLog::onAudio), 0);
    kyvControl(service, 5, reinterpret_cast<intptr_t>(&FrameLog::onPos), 0);
    return service;
}

int LivePreviewSession::closeService(KyvHandle service) {
    return kyvCloseService(device_, service);
}

// The handle is forgotten whatever the result, so ready() turns false and the destructor does not
// close it again.
int LivePreviewSession::closeOwnService() {
    const int result = kyvCloseService(device_, service_);
    service_ = nullptr;
    return result;
}

// Forgets the service too, so the destructor will not close it on a released device. sdkStarted_
// stays set, and the destructor still calls kyvRelease.
int LivePreviewSession::releaseDevice() {
    const int result = kyvReleaseDevice(device_);
    device_ = nullptr;
    service_ = nullptr;
    return result;
}

int LivePreviewSession::control(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    return kyvControl(service_, option, parameter1, parameter2);
}

int LivePreviewSession::start(KyvPreviewInfo& request) {
    return control(6, 1, reinterpret_cast<intptr_t>(&request));
}

int LivePreviewSession::stop(KyvPreviewInfo& request) {
    return control(7, 1, reinterpret_cast<intptr_t>(&request));
}

KyvPreviewInfo previewOf(int32_t camera, int32_t decodeMode, KyvUserDefinedData userData,
                         uint32_t outputFormat) {
    KyvPreviewInfo request{};
    request.cameraUid = camera;
    request.decodeMode = decodeMode;
    request.userDefinedData = userData;
    request.outputFormat = outputFormat;
    return request;
}

// The first character goes into the lowest byte: "H264" gives 0x34363248. The casts to uint8_t
// keep a negative char from setting the higher bytes.
uint32_t fourCCOf(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

} // namespace livetest
