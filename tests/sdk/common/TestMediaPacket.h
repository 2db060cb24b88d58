#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "ChainHandler.h"
#include "FrameEntry.h"
#include "HLSPacket.h"
#include "PreviewFrame.h"

// A small owner of the media protocol packet, as the preview packets will be: it names one video stream,
// starts it on a preview connection group and keeps what the packet hands out (payloads, the frames parsed
// from them, the requests it wrote). Safe to read from the test's thread while a group's thread feeds it.
class TestMediaPacket : public Quor::HLSPacket {
public:
    static constexpr int32_t kGroupKey = 1001;

    TestMediaPacket(const Quor::DeviceInfo& record, int camera, int stream = 0,
                    Quor::HttpConnection* mediaConnection = nullptr, Quor::Service* service = nullptr);
    ~TestMediaPacket() override;

    const char* buildCommand(int32_t option, void* parameter, intptr_t value) override;
    // 6 starts the stream on a connection of the preview groups, 7 stops it and waits until the connection
    // is gone.
    int sendCommand(int32_t option, void* parameter, intptr_t value) override;
    void onMultipartPayLoad(const uint8_t* payload, int length) override;
    int onHttpEvent(int event, const char* data, int size, char* requestBuffer, int* requestLength,
                    int64_t* requestTime) override;
    void onHttpError(int kind, const char* status, int code) override;

    // The request lines ("GET /... HTTP/1.1") of the requests the packet wrote, in order.
    std::vector<std::string> requestLines();
    std::vector<std::string> payloads();
    // Frames that made it into the entry, with a copy of their data, and those dropped.
    std::vector<KyvFrameData> frames();
    std::vector<std::string> frameData();
    int droppedFrames();
    // "<kind>:<status>" of every HTTP error reported.
    std::vector<std::string> httpErrors();

    bool waitForRequests(std::size_t count, std::chrono::seconds timeout = std::chrono::seconds(30));
    bool waitForFrames(std::size_t count, std::chrono::seconds timeout = std::chrono::seconds(30));

private:
    template <class Condition> bool waitFor(Condition condition, std::chrono::seconds timeout);

    const Quor::DeviceInfo& record_;
    std::string command_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> requestLines_;
    std::vector<std::string> payloads_;
    std::vector<KyvFrameData> frames_;
    std::vector<std::string> frameData_;
    int dropped_ = 0;
    std::vector<std::string> httpErrors_;
    KyvFrameData entryRecord_{};
    Quor::FrameEntry entry_;
};

// The upper link of a packet: records the events that would go to the application.
class RecordingEventSink : public Quor::ChainHandler {
public:
    struct Event {
        int32_t event;
        std::string data;
        int32_t code;
    };

    int upHandler(int32_t event, void* data, int32_t size) override;
    std::vector<Event> events();
    bool waitForEvent(int32_t event, std::chrono::seconds timeout = std::chrono::seconds(30));

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};
