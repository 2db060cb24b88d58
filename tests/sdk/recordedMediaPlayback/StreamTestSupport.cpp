/*
 * Runs playback streams on a real SDK device logged in to a recorder emulator, and records what
 * their media callback receives. The harness starts the emulator, logs in, opens a service, and
 * then creates streams whose user data points to its recorder. Callbacks append to the recorder
 * under a mutex while tests poll copies of the list. Separate helpers fetch a GOP over a plain
 * HTTP connection and cut its body into records. Teardown goes from the streams to the service,
 * the receive handlers, the device and last the SDK.
 */
#include "StreamTestSupport.h"

#include <algorithm>
#include <cstring>
#include <regex>
#include <thread>

#include "Device.h"
#include "KyvCode.h"
#include "RawHttpClient.h"
#include "features/recordedMediaPlayback/PlayClock.h"
#include "features/recordedMediaPlayback/MediaControlThread.h"
#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/RecvHandlerPool.h"

using Quor::RecordedMediaPlaybackStreamContext;

namespace playbacktest {

namespace {

// Copied because the field may lie at an unaligned address; the bytes are taken in the host's
// order.
uint32_t read32(const char* bytes) {
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// A GET in the session of the device whose Basic credential is given.
std::string get(uint16_t port, const std::string& target, const std::string& credential) {
    testsupport::RawHttpClient client(port);
    std::string request = client.makeRequest("GET", target, "");
    // Puts the header directly after the request line, whose end is the first line break.
    request.insert(request.find("\r\n") + 2, "Authorization: Basic " + credential + "\r\n");
    client.send(request);
    std::optional<testsupport::RawHttpClient::Answer> answer = client.readAnswer();
    return answer ? answer->body : std::string();
}

} // namespace

int32_t CallbackRecorder::callback(KyvHandle stream, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    // The user data is the recorder that StreamHarness::info stored in the playback info.
    auto* self = static_cast<CallbackRecorder*>(userData);
    Delivery delivery;
    delivery.type = record->header.frameType;
    delivery.time = record->header.time;
    delivery.dataSize = record->header.dataSize;
    // Has to be read here, during the callback, as the stream may clear the request right after
    // it. The cast holds because the handle is the stream context itself.
    delivery.pendingAtDelivery = static_cast<RecordedMediaPlaybackStreamContext*>(stream)->keyRequestPending();
    delivery.at = std::chrono::steady_clock::now();
    // Taken only for the append. The delivery holds copies of the header's fields, so nothing
    // points into the record after the callback returns.
    std::lock_guard lock(self->mutex_);
    self->deliveries_.push_back(delivery);
    return 0;
}

std::vector<CallbackRecorder::Delivery> CallbackRecorder::deliveries() {
    std::lock_guard lock(mutex_);
    return deliveries_;
}

std::vector<CallbackRecorder::Delivery> CallbackRecorder::of(uint32_t type) {
    std::vector<Delivery> found;
    for (const Delivery& delivery : deliveries())
        if (delivery.type == type)
            found.push_back(delivery);
    return found;
}

bool CallbackRecorder::waitFor(uint32_t type, size_t count, std::chrono::seconds timeout) {
    // Polls every 2 ms. The count is checked before the deadline, so records that arrive during
    // the last sleep still count.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (of(type).size() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void CallbackRecorder::clear() {
    std::lock_guard lock(mutex_);
    deliveries_.clear();
}

std::vector<std::string> splitRecords(const std::string& body) {
    std::vector<std::string> records;
    // The 4-byte total at offset 12 includes the header, so a record can be measured only while 16
    // bytes are left. With totals of 304 and 404 the records start at 0 and 304.
    for (size_t at = 0; at + 16 <= body.size();) {
        const uint32_t total = read32(body.data() + at + 12);
        // A total of 0 would never advance, and one past the end is a cut record. Either ends the
        // split and drops the rest.
        if (total == 0 || at + total > body.size())
            break;
        records.push_back(body.substr(at, total));
        at += total;
    }
    return records;
}

std::string fetchGop(uint16_t port, const std::string& credential, int camera, uint32_t second,
                     const std::string& form) {
    // Asks for one second. For form LINUX, second 1000 and camera 3 the list target is
    // /Quor/PB/G/LINUX-1000-0/LINUX-1001-0/3.0.m3u8.
    const std::string period = form + "-" + std::to_string(second) + "-0/" + form + "-" + std::to_string(second + 1) + "-0/";
    const std::string list = get(port, "/Quor/PB/G/" + period + std::to_string(camera) + ".0.m3u8", credential);
    std::smatch line;
    // Takes the first GOP listed; a list without one gives an empty string. The capture leaves out
    // the leading slash, which the request below puts back.
    if (!std::regex_search(list, line, std::regex("/(Quor/PB/G/\\S+\\.gop)")))
        return std::string();
    return get(port, "/" + line[1].str(), credential);
}

StreamHarness::StreamHarness(std::vector<std::string> emulatorOptions) : service_(nullptr, nullptr) {
    // --record must stay last here, because the file name added next is its value.
    for (const char* option : {"--cameras", "4", "--record"})
        emulatorOptions.emplace_back(option);
    emulatorOptions.push_back(scratch_.file("requests"));
    emulatorOptions.push_back("--recording-start");
    emulatorOptions.push_back(std::to_string(kStart));
    emulator_ = std::make_unique<testsupport::RecorderEmulatorProcess>(emulatorOptions);
    // An early return leaves the harness not ready, which tests check before they open a stream.
    if (!emulator_->started() || kyvInitialize() != KYVCODE_S_OKAY)
        return;
    if (kyvInitializeDevice(&device_, "127.0.0.1", emulator_->port(), "admin", "admin", 1, 10, nullptr) !=
        KYVCODE_S_OKAY) {
        // Keeps the destructor from releasing a device that was never logged in.
        device_ = nullptr;
        return;
    }
    // Recorded media is served to a logged-in session only.
    emulator_->waitForStateAtLeast("sessions", 1);
    // A copy, so the shorter time-out applies to the streams built from it.
    info_ = static_cast<Quor::Device*>(device_)->getDeviceInfo();
    info_.timeout = 3;
    service_.openService();
    service_.setMediaCallback(&CallbackRecorder::callback);
}

StreamHarness::~StreamHarness() {
    // Goes through a copy, since closeStream erases from streams_.
    for (RecordedMediaPlaybackStreamContext* stream : std::vector(streams_))
        closeStream(stream);
    service_.closeService();
    Quor::RecvHandlerPool::destroyAll();
    if (device_ != nullptr)
        kyvReleaseDevice(device_);
    kyvRelease();
}

KyvTime StreamHarness::timeAt(uint32_t second) const {
    constexpr int64_t kFileTimeEpochSeconds = 11644473600LL;
    // Windows time counts from 1601, which is 11644473600 seconds before 1970. Second 1000 becomes
    // 11644474600 seconds, passed on in microseconds.
    if (info_.serverOs == KYV_TIME_WINDOWS)
        return Quor::PlayClock::fromMicroseconds(KYV_TIME_WINDOWS, (second + kFileTimeEpochSeconds) * 1000000LL);
    return KyvTime{info_.serverOs, second, 0};
}

KyvPlaybackInfo StreamHarness::info(uint32_t begin, uint32_t end, uint32_t flags, int camera) const {
    KyvPlaybackInfo info{};
    info.cameraId = camera;
    std::snprintf(info.path, sizeof info.path, "%s", scratch_.path().c_str());
    info.beginTime = timeAt(begin);
    info.endTime = timeAt(end);
    info.gopCount = 10;
    info.flags = flags;
    // The method is const but the callback has to write to the recorder, hence the cast.
    info.userData = const_cast<CallbackRecorder*>(&recorder_);
    info.qualityMode = 2;
    return info;
}

RecordedMediaPlaybackStreamContext* StreamHarness::openStream(KyvPlaybackInfo info, const char* type, int* opened) {
    auto* stream = new RecordedMediaPlaybackStreamContext(&service_, info, info_);
    // Set before open, since data may arrive as soon as the request is out.
    stream->setMediaCallback(service_.mediaCallback());
    Quor::HttpConnection* connection = stream->renewConnection();
    const int result = stream->open(connection, type);
    if (opened != nullptr)
        *opened = result;
    // Added even when open failed; the caller learns the result through `opened`. The harness owns
    // the stream until closeStream.
    Quor::MediaControlThread::getInstance()->addContext(stream);
    streams_.push_back(stream);
    return stream;
}

void StreamHarness::closeStream(RecordedMediaPlaybackStreamContext* stream) {
    // Comes first, so that the media thread no longer works on the stream while it is closed and
    // deleted.
    Quor::MediaControlThread::getInstance()->removeContext(stream);
    stream->close();
    stream->setConnectionLost(1);
    delete stream;
    streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end());
}

} // namespace playbacktest
