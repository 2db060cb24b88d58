#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "Exchange.h"

namespace emulator {

struct NotifyTiming {
    int heartbeatMs = 10000;
    int heartbeatLimit = -1; // -1: no limit
    int endAfterMs = -1;     // -1: never
    int dropAfterMs = -1;    // -1: never
};

// The never-ending answer to a login: a multipart/x-mixed-replace stream with one part per
// notification, heartbeats (uid 0) at a fixed period. It ends with its closing boundary (end),
// without it (drop), or when the client goes.
class NotifyStream {
public:
    static constexpr const char* kBoundary = "QuorNotifyBoundary";

    NotifyStream(std::string clientId, NotifyTiming timing);
    ~NotifyStream();
    NotifyStream(const NotifyStream&) = delete;
    NotifyStream& operator=(const NotifyStream&) = delete;

    const std::string& clientId() const { return clientId_; }
    int heartbeatsSent() const { return heartbeats_.load(); }

    // Queues one part; false when the stream has finished.
    bool push(const std::string& content);
    // Closing boundary after the queued parts; false when the stream has finished.
    bool end();
    // Closes the connection after the queued parts, without the closing boundary.
    bool drop();

    // Writes the head and then the parts until the stream finishes; runs on the connection's thread.
    void run(Exchange& exchange);

    static std::string heartbeatText();

private:
    enum class Finish { None, End, Drop };

    bool finish(Finish how);
    void wake();
    void clearWake();
    bool sendPart(Exchange& exchange, const std::string& content);
    // Sends what is queued; false when the stream is over.
    bool flush(Exchange& exchange);
    // Waits for the client, a wake-up or the time-out; false when the client is gone.
    bool wait(Exchange& exchange, int timeoutMs);

    const std::string clientId_;
    const NotifyTiming timing_;
    int wakeFd_ = -1;
    std::mutex mutex_;
    std::deque<std::string> queue_;
    Finish finish_ = Finish::None;
    bool finished_ = false;
    std::atomic<int> heartbeats_{0};
};

} // namespace emulator
