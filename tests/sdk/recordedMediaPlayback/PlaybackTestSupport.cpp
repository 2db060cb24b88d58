#include "PlaybackTestSupport.h"

#include <cstring>

#include "KyvCode.h"
#include "SdkLog.h"
#include "generic/http_Socket/RecvHandlerPool.h"

namespace playbacktest {

CountingService::CountingService() : Quor::Service(nullptr, nullptr, Quor::ServiceClassId::kPlayback) {}

CountingService::~CountingService() = default;

// The log text is copied during the call, so the caller's buffer need not live on. A log event
// without data is kept as a plain event number.
int CountingService::postEvent(int32_t event, void* data, int32_t) {
    std::lock_guard lock(mutex_);
    if (event == KYVCODE_M_LOG && data != nullptr)
        logLines_.emplace_back(static_cast<const char*>(data));
    else
        posted_.push_back(event);
    return 0;
}

int CountingService::logLinesWith(const std::string& text) {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const std::string& line : logLines_)
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

std::vector<int32_t> CountingService::postedEvents() {
    std::lock_guard lock(mutex_);
    return posted_;
}

// The event number decides how `data` is read: 0 as `size` bytes, 1 as a terminated string, 3 as a
// GopUrlRecord, 4 as a KyvTime. For other events the pointer is not followed; its value stays in
// `number`. A new event that carries a structure needs its own branch here.
int EventSink::upHandler(int32_t event, void* data, int32_t size) {
    Event copy;
    copy.event = event;
    copy.size = size;
    copy.withData = data != nullptr;
    copy.number = reinterpret_cast<uintptr_t>(data);
    if (event == 0 && data != nullptr)
        copy.text.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    else if (event == 1 && data != nullptr)
        copy.text = static_cast<const char*>(data);
    else if (event == 3 && data != nullptr)
        copy.gop = *static_cast<const Quor::GopUrlRecord*>(data);
    else if (event == 4 && data != nullptr)
        copy.time = *static_cast<const KyvTime*>(data);
    {
        // The copy is complete before the lock is taken, and the lock is released before waiters
        // are woken, so they can take it at once.
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(copy));
    }
    changed_.notify_all();
    return 1;
}

std::vector<EventSink::Event> EventSink::events() {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<int32_t> EventSink::numbers() {
    std::vector<int32_t> numbers;
    for (const Event& event : events())
        numbers.push_back(event.event);
    return numbers;
}

std::vector<EventSink::Event> EventSink::of(int32_t number) {
    std::vector<Event> found;
    for (Event& event : events())
        if (event.event == number)
            found.push_back(event);
    return found;
}

// Counts the events stored since the last clear(), so those that came before the call count too.
// Returns false if `count` is not reached within the time-out.
bool EventSink::waitFor(int32_t number, size_t count, std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        size_t seen = 0;
        for (const Event& event : events_)
            if (event.event == number)
                ++seen;
        return seen >= count;
    });
}

void EventSink::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

// Changes a copy of the packet's current path parts and sets it back, so parts not named here keep
// their values. The packet is given the address of `sink`, which must live as long as the packet
// may report to it.
void prepare(Quor::RecordedMediaPlaybackPacket& packet, EventSink& sink, const PacketSetup& setup) {
    Quor::MediaPathParts parts = packet.pathParts();
    parts.area = "PB";
    parts.mediaKind = setup.kind;
    parts.extraDirectories[1] = setup.reverse ? "REVERSE" : "";
    parts.extraDirectories[3] = "QUALITYMODE/" + std::to_string(setup.qualityMode);
    parts.camera = std::to_string(setup.camera);
    parts.suffix = std::to_string(setup.secondary);
    packet.setPathParts(parts);
    packet.setUpperHandler(&sink);
    packet.setMode(Quor::HLSPacket::kModeRunning);
}

Quor::HttpConnection* openMediaConnection(uint16_t port, int32_t timeoutSeconds) {
    Quor::RecvHandlerPool::ConnectionRequest request;
    request.host = "127.0.0.1";
    request.port = port;
    request.mode = Quor::HttpConnection::kModeAsynchronous;
    request.timeout = timeoutSeconds;
    request.groupKey = 2001;
    request.pollSeconds = 1;
    return Quor::RecvHandlerPool::getInstance().createConnection(request);
}

KyvPlaybackInfo playbackInfo(int camera, int32_t form, uint32_t begin, uint32_t end, uint32_t flags,
                             int32_t gopCount) {
    KyvPlaybackInfo info{};
    info.cameraId = camera;
    info.beginTime = KyvTime{form, begin, 0};
    info.endTime = KyvTime{form, end, 0};
    info.gopCount = gopCount;
    info.flags = flags;
    info.qualityMode = 2;
    return info;
}

// The connection failure is the result wanted here; any other code, success included, gives false.
bool openWithoutConnection(Quor::RecordedMediaPlaybackPacket& packet, uint32_t flags, int32_t gopCount) {
    KyvPlaybackInfo info = playbackInfo(3, KYV_TIME_LINUX, 100, 200, flags, gopCount);
    return packet.sendCommand(Quor::RecordedMediaPlaybackPacket::kOpen, &info, 0) ==
           KYVCODE_E_NETWORK_CONNECT_FAILED;
}

// Copying bytes allows unaligned offsets and writes in the byte order of the host. The string must
// already reach to `offset + 4`, as nothing is grown here.
void put32(std::string& bytes, size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

uint32_t get32(const uint8_t* bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// The parts are a 32-byte prefix, the header, the data and a 4-byte trailer. A narrow record with
// 16 data bytes has 32 + 72 + 16 + 4 = 124 bytes: data starts at 104 and the trailer at 120.
std::string frameRecord(bool wide, uint16_t channel, uint32_t dataSize, uint32_t time, uint8_t seed,
                        uint32_t frameType) {
    const uint32_t header = wide ? 88 : 72;
    std::string bytes(32 + header + dataSize + 4, '\0');
    std::memcpy(bytes.data(), "06TR", 4);
    put32(bytes, 12, static_cast<uint32_t>(bytes.size()));
    std::memcpy(bytes.data() + 32, &channel, sizeof channel);
    put32(bytes, 32 + 8, dataSize);
    put32(bytes, 32 + 12, frameType);
    // The wide header places its later fields further back, so each offset from here on depends on
    // `wide`.
    put32(bytes, 32 + (wide ? 32 : 28), time);
    std::memcpy(bytes.data() + 32 + (wide ? 48 : 36), "H264", 4);
    // Header and data together, then the header alone: 88 and 72 for a narrow record with 16 data
    // bytes.
    put32(bytes, 32 + (wide ? 72 : 60), header + dataSize);
    put32(bytes, 32 + (wide ? 76 : 64), header);
    // The values wrap at one byte: with seed 250, the data byte at index 6 is 0.
    for (uint32_t byte = 0; byte < dataSize; ++byte)
        bytes[32 + header + byte] = static_cast<char>(seed + byte);
    put32(bytes, bytes.size() - 4, dataSize);
    return bytes;
}

// The log is set through static calls and shared by the process, so keep one such object at a
// time: the first one destroyed resets the log for the other as well.
PlaybackLog::PlaybackLog() {
    Quor::SdkLog::setTarget(KYV_LOG_TARGET_MESSAGE_HANDLER, nullptr);
    Quor::SdkLog::start(Quor::ServiceClassId::kPlayback + 1, 0);
}

PlaybackLog::~PlaybackLog() {
    Quor::SdkLog::reset();
}

} // namespace playbacktest
