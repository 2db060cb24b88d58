#pragma once

#include <condition_variable>
#include <mutex>

namespace emulator {

// The emulator-wide stop request; waits made through it end early when the emulator stops.
class Stopper {
public:
    void requestStop();
    bool stopping() const;
    // Sleeps for the given time; false when the stop came first.
    bool sleepFor(int milliseconds);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
};

} // namespace emulator
