#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "HLSPacket.h"
#include "QuorSDK.h"

namespace Quor {

class HttpConnection;
class SimpleSocket;

// Two-way audio of the tool service: the recorder's sound arrives as the multipart answer of a GET on a media
// connection (the read stream); the operator's goes out as the multipart body of a POST on a blocking socket
// (the write stream), one part per send. Received chunks wait in ten reusable buffers until the delivery
// thread hands them to the caller's callback, oldest first.
class ToolTwoWayAudioPacket : public HLSPacket {
public:
    static constexpr int32_t kStart = 155;
    static constexpr int32_t kStop = 156;
    static constexpr int32_t kSend = 157;
    static constexpr size_t kEntryCount = 10;
    static constexpr int kReadResponseWaits = 6;
    static constexpr std::chrono::milliseconds kDefaultReadResponseWait{10000};

    // Read status values.
    static constexpr int32_t kReadAccepted = 1;
    static constexpr int32_t kReadNotFound = 4001404;
    static constexpr int32_t kReadUnavailable = 4001503;

    ToolTwoWayAudioPacket(Service& service, const DeviceInfo& record, HttpConnection& readConnection,
                          SimpleSocket& writeSocket, KyvTwoWayAudioCallback callback);
    ~ToolTwoWayAudioPacket() override;

    // Read-stream events: response head (0), body bytes (1), disconnect (4), destruction (7).
    int upHandler(int32_t event, void* data, int32_t size) override;
    int downHandler(int32_t event, void* data, int32_t size) override;
    // "/Quor/ToolService/TwoWayAudioWrite/<n>" for option 0, ".../TwoWayAudioRead/<n>" for 1.
    const char* buildCommand(int32_t option, void* parameter, intptr_t value) override;
    // 155 (stream number, user data), 156, 157 (audio record).
    int sendCommand(int32_t option, void* parameter, intptr_t value) override;
    void onMultipartPayLoad(const uint8_t* payload, int length) override;

    // Hands the oldest received chunk to the callback; false when none waits.
    bool deliverOne();
    bool started() const { return started_.load(); }

    // How long each of the six waits for the read stream's answer lasts (process-wide; tests shorten it).
    static void setReadResponseWait(std::chrono::milliseconds wait);

private:
    struct Entry {
        KyvTwoWayAudio audio{};
        int32_t capacity = 0;
        std::atomic<bool> inUse{false};
        std::unique_ptr<uint8_t[]> storage;
    };

    int start(int32_t streamNumber, KyvUserDefinedData userData);
    int waitForReadResponse();
    int send(const KyvTwoWayAudio* audio);
    int stop();
    void onResponseHead();
    void onReadStreamLost();
    void closeWriteStream();
    void releaseReadConnection();
    Entry* takeFreeEntry();

    HttpConnection* readConnection_;
    SimpleSocket& writeSocket_;
    const DeviceInfo& record_;
    const KyvTwoWayAudioCallback callback_;
    std::string boundary_;
    std::string readPath_;
    std::string writePath_;
    std::string command_;

    std::mutex responseMutex_;
    std::condition_variable responded_;
    int32_t readStatus_ = 0;

    // Sends on the write socket come from the caller and, when the read stream is lost, the receive thread.
    std::mutex writeMutex_;
    std::atomic<bool> started_{false};
    std::atomic<bool> destroying_{false};
    std::atomic<KyvUserDefinedData> userData_{nullptr};

    std::mutex queueMutex_;
    std::deque<Entry*> queue_;
    std::array<Entry, kEntryCount> entries_;
};

} // namespace Quor
