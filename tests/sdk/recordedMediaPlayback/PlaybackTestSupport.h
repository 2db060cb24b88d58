#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ChainHandler.h"
#include "DeviceInfo.h"
#include "QuorSDK.h"
#include "Service.h"
#include "features/recordedMediaPlayback/GopUrlRecord.h"
#include "generic/http_Socket/HttpConnection.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackPacket.h"

namespace playbacktest {

// The playback service as far as its packets see it: it counts the open-connection decrements and keeps
// what is posted to it, the SDK log lines of its module among them.
class CountingService : public Quor::Service {
public:
    CountingService();
    ~CountingService() override;

    int postEvent(int32_t event, void* data, int32_t code) override;
    void decrementConnectionCount() override { ++decrements; }

    // Log lines so far that contain `text`.
    int logLinesWith(const std::string& text);
    std::vector<int32_t> postedEvents();

    std::atomic<int> decrements{0};

private:
    std::mutex mutex_;
    std::vector<std::string> logLines_;
    std::vector<int32_t> posted_;
};

// The stream as far as a packet sees it: every event, with copies of what the pointers showed.
class EventSink : public Quor::ChainHandler {
public:
    struct Event {
        int32_t event = 0;
        int32_t size = 0;
        bool withData = false;
        std::string text;
        Quor::GopUrlRecord gop;
        KyvTime time{};
        uintptr_t number = 0;
    };

    int upHandler(int32_t event, void* data, int32_t size) override;
    std::vector<Event> events();
    std::vector<int32_t> numbers();
    // The events of this number.
    std::vector<Event> of(int32_t event);
    bool waitFor(int32_t event, size_t count = 1, std::chrono::seconds timeout = std::chrono::seconds(60));
    void clear();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

// A packet of camera `camera` as a stream sets it up: kind, area, quality mode, camera and secondary texts,
// the sink as its upper link, mode running.
struct PacketSetup {
    std::string kind = "G";
    int camera = 3;
    int secondary = 0;
    int qualityMode = 2;
    bool reverse = false;
};
void prepare(Quor::RecordedMediaPlaybackPacket& packet, EventSink& sink, const PacketSetup& setup);

// An asynchronous connection of the receive pool to 127.0.0.1:`port`, of the playback kind, as a stream
// opens its media connection; null when the pool refuses it.
Quor::HttpConnection* openMediaConnection(uint16_t port, int32_t timeoutSeconds = 5);

KyvPlaybackInfo playbackInfo(int camera, int32_t form, uint32_t begin, uint32_t end, uint32_t flags = 0,
                             int32_t gopCount = 5);
// The open of a prepared packet of camera 3 without a connection: the list request cannot go out, but the
// queues are made for `flags` and `gopCount` and the camera is set, as for a stream. False when it did not go
// that far.
bool openWithoutConnection(Quor::RecordedMediaPlaybackPacket& packet, uint32_t flags, int32_t gopCount);

// A record as a recorder sends it: the prefix ("06TR", its length at byte 12), a 72- or 88-byte header,
// `dataSize` data bytes counting up from `seed`, the trailer. `time` is the header's first time word.
std::string frameRecord(bool wide, uint16_t channel, uint32_t dataSize, uint32_t time = 100, uint8_t seed = 0,
                        uint32_t frameType = KYV_FRAME_TYPE_KEY);
void put32(std::string& bytes, size_t offset, uint32_t value);
uint32_t get32(const uint8_t* bytes, size_t offset);

// Starts the SDK log of the playback module into the service's postEvent; undone by the destructor.
class PlaybackLog {
public:
    PlaybackLog();
    ~PlaybackLog();
};

} // namespace playbacktest
