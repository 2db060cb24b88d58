/*
 * Lets tests run playback through the public kyv calls against a recorder emulator in its own
 * process. ServiceHarness starts the emulator, connects a device, opens a service and builds
 * playback requests, and it reads the request targets back from the file the emulator records to.
 * What the service delivers goes to MediaLog and EventLog, two process-wide logs behind mutexes,
 * because the callbacks are plain functions without an object. Each new harness clears both logs,
 * so two harnesses at once would mix their results.
 */
#include "ServiceTestSupport.h"

#include <cstring>
#include <regex>

#include "KyvCode.h"
#include "WaitUntil.h"

namespace playbacktest {

namespace {

constexpr size_t kRecordHead = sizeof(KyvFramePackageHeader);

} // namespace

// Copies the first four characters as they lie in memory, so `text` needs at least four. On a
// little-endian machine "H264" gives 0x34363248.
uint32_t fourCC(const char* text) {
    uint32_t value = 0;
    std::memcpy(&value, text, sizeof value);
    return value;
}

MediaLog& MediaLog::instance() {
    static MediaLog log;
    return log;
}

// Everything a test may want is copied out, data included, so the log does not depend on the
// record after the return. The lock is taken only for the append, which keeps the copying outside
// it.
int32_t MediaLog::callback(KyvHandle stream, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    Record seen;
    seen.stream = stream;
    seen.userData = userData;
    seen.thread = std::this_thread::get_id();
    seen.type = record->header.frameType;
    seen.fourCC = record->header.fourCC;
    seen.dataSize = record->header.dataSize;
    seen.width = record->header.width;
    seen.height = record->header.height;
    seen.time = record->header.time;
    seen.hasData = record->header.data != nullptr;
    seen.head.assign(reinterpret_cast<const char*>(record), kRecordHead);
    if (record->header.data != nullptr)
        seen.data.assign(static_cast<const char*>(record->header.data), record->header.dataSize);
    MediaLog& log = instance();
    std::lock_guard lock(log.mutex_);
    log.records_.push_back(std::move(seen));
    return 0;
}

std::vector<MediaLog::Record> MediaLog::records() {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<MediaLog::Record> MediaLog::of(KyvHandle stream, uint32_t type) {
    std::vector<Record> found;
    // records() returns a copy, so moving elements out of it leaves the log itself whole.
    for (Record& record : records())
        if (record.stream == stream && record.type == type)
            found.push_back(std::move(record));
    return found;
}

bool MediaLog::waitFor(KyvHandle stream, uint32_t type, size_t count, std::chrono::milliseconds timeout) {
    return testsupport::waitUntil([&] { return of(stream, type).size() >= count; }, timeout);
}

bool MediaLog::waitForCount(size_t count, std::chrono::milliseconds timeout) {
    return testsupport::waitUntil([&] { return records().size() >= count; }, timeout);
}

void MediaLog::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

EventLog& EventLog::instance() {
    static EventLog log;
    return log;
}

// Only the event number and its code are kept, so events of several services cannot be told apart.
int32_t EventLog::handler(KyvHandle, KyvHandle, int32_t event, void*, int32_t code) {
    EventLog& log = instance();
    std::lock_guard lock(log.mutex_);
    log.events_.push_back(Event{event, code});
    return 0;
}

void EventLog::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

std::vector<EventLog::Event> EventLog::events() {
    std::lock_guard lock(mutex_);
    return events_;
}

ServiceHarness::ServiceHarness(std::vector<std::string> emulatorOptions, int deviceTimeout) {
    MediaLog::instance().clear();
    EventLog::instance().clear();
    // "--record" comes last because its value, the scratch file, is appended right after the loop.
    for (const char* option : {"--cameras", "4", "--codec", "3=h264", "--video", "64x48@25", "--record"})
        emulatorOptions.emplace_back(option);
    emulatorOptions.push_back(scratch_.file("requests"));
    emulatorOptions.push_back("--recording-start");
    emulatorOptions.push_back(std::to_string(kStart));
    emulator_ = std::make_unique<testsupport::RecorderEmulatorProcess>(emulatorOptions);
    if (!emulator_->started() || kyvInitialize() != KYVCODE_S_OKAY)
        return;
    if (kyvInitializeDevice(&device_, "127.0.0.1", emulator_->port(), "admin", "admin", 1, deviceTimeout,
                            nullptr) != KYVCODE_S_OKAY) {
        // The destructor releases any device that is not null, so a failed connect must leave null
        // here.
        device_ = nullptr;
        return;
    }
    emulator_->waitForStateAtLeast("sessions", 1);
    service_ = openService();
}

ServiceHarness::~ServiceHarness() {
    // The device goes before the library is released. The emulator is a member and outlives this
    // body, so it still runs while the device disconnects.
    if (device_ != nullptr)
        kyvReleaseDevice(device_);
    kyvRelease();
}

KyvHandle ServiceHarness::openService() const {
    KyvHandle service = nullptr;
    if (kyvOpenService(&service, device_, 2, &EventLog::handler) != KYVCODE_S_OKAY)
        return nullptr;
    // Each service opened here reports to the same MediaLog; records are told apart by their
    // stream handle.
    kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK,
               reinterpret_cast<intptr_t>(&MediaLog::callback), 0);
    return service;
}

int ServiceHarness::control(int32_t option, intptr_t parameter1, intptr_t parameter2) const {
    return kyvControl(service_, option, parameter1, parameter2);
}

KyvPlaybackInfo ServiceHarness::info(uint32_t begin, uint32_t end, uint32_t flags, int32_t type, int camera) const {
    KyvPlaybackInfo info{};
    info.cameraId = camera;
    // A path longer than the field is cut off but still ends with a null.
    std::snprintf(info.path, sizeof info.path, "%s", scratch_.path().c_str());
    info.beginTime = timeAt(begin);
    info.endTime = timeAt(end);
    info.gopCount = 10;
    info.flags = flags;
    info.dataRequestType = type;
    info.outputFormat = fourCC("YUY2");
    return info;
}

std::vector<std::string> ServiceHarness::playbackRequests() const {
    std::vector<std::string> targets;
    const std::regex line("^GET (/Quor/PB/\\S+) HTTP/1.1\r\n");
    std::smatch match;
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(scratch_.file("requests")))
        if (std::regex_search(request, match, line))
            targets.push_back(match[1]);
    return targets;
}

std::vector<std::string> ServiceHarness::listRequests() const {
    std::vector<std::string> lists;
    // Leaves out the lists under /Quor/PB/list/, such as
    // /Quor/PB/list/LINUX-1000-0/LINUX-1600-0/3.0.m3u8, and keeps the .m3u8 targets elsewhere
    // under /Quor/PB/. Targets without .m3u8 are dropped.
    for (const std::string& target : playbackRequests())
        if (target.rfind("/Quor/PB/list/", 0) != 0 && target.find(".m3u8") != std::string::npos)
            lists.push_back(target);
    return lists;
}

} // namespace playbacktest
