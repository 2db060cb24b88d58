#pragma once

#include <algorithm>
#include <chrono>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
