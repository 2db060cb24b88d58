#pragma once

#include <atomic>
#include <chrono>
#include <thread>

// Counts a preview frame callback while it runs, so that a page that goes away can wait for it.
class RunningFrameCallback {
public:
    explicit RunningFrameCallback(std::atomic<int>& counter) : count(counter) { ++count; }
    ~RunningFrameCallback() { --count; }
    RunningFrameCallback(const RunningFrameCallback&) = delete;
    RunningFrameCallback& operator=(const RunningFrameCallback&) = delete;

    // Returns once no counted callback runs.
    static void waitForNone(const std::atomic<int>& counter) {
        while (counter.load() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    std::atomic<int>& count;
};
