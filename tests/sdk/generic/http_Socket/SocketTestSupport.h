#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChainHandler.h"
#include "generic/http_Socket/HttpClientSocket.h"
#include "generic/http_Socket/SocketHandler.h"

namespace sockettest {

using namespace std::chrono_literals;

// Far beyond any honest wait, so that a loaded machine never trips it.
constexpr auto kPatience = 60s;

// Runs passes of a handler on the calling thread until the condition holds; false on time-out.
template <class Condition>
bool pollUntil(Quor::SocketHandler& handler, Condition condition, std::chrono::seconds patience = kPatience) {
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        handler.Poll(0, 10000);
    }
    return true;
}

// Runs a handler's passes on a thread of its own, as the receive threads do.
class PassLoop {
public:
    explicit PassLoop(Quor::SocketHandler& handler)
        : thread_([this, &handler] {
              while (!stopping_.load())
                  handler.Poll(0, 10000);
          }) {}
    ~PassLoop() {
        stopping_.store(true);
        thread_.join();
    }

private:
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

struct Event {
    int32_t event;
    intptr_t value;
    std::string bytes;
};

// An upper link that records every event it is handed, from whichever thread.
class EventRecorder : public Quor::ChainHandler {
public:
    int upHandler(int32_t event, void* data, int32_t size) override {
        Event recorded{event, reinterpret_cast<intptr_t>(data), {}};
        if (event == Quor::HttpClientSocket::kEventContent && data != nullptr)
            recorded.bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
        // Notified under the lock: a waiter that sees its event may destroy the recorder.
        std::lock_guard lock(mutex_);
        events_.push_back(recorded);
        changed_.notify_all();
        return 1;
    }
    std::vector<Event> of(int32_t event) const {
        std::lock_guard lock(mutex_);
        std::vector<Event> found;
        for (const Event& e : events_)
            if (e.event == event)
                found.push_back(e);
        return found;
    }
    // The content of every event 1 so far, joined.
    std::string content() const {
        std::string joined;
        for (const Event& e : of(Quor::HttpClientSocket::kEventContent))
            joined += e.bytes;
        return joined;
    }
    bool waitFor(int32_t event, std::chrono::seconds patience = kPatience) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, [&] {
            return std::any_of(events_.begin(), events_.end(),
                               [event](const Event& e) { return e.event == event; });
        });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Event> events_;
};

// Records every message a handler logs.
class CapturingLog : public Quor::SocketHandlerLog {
public:
    void error(Quor::SocketHandler&, Quor::Socket*, const std::string&, int, const std::string& message,
               Level) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    }
    bool contains(const std::string& message) const {
        std::lock_guard lock(mutex_);
        return std::find(messages_.begin(), messages_.end(), message) != messages_.end();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

} // namespace sockettest
