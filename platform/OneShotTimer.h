#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// A timer-queue timer that fires once: its callback runs on a completion thread (CompletionPool).
// Deleting it cancels it and, when the callback is running on another thread, waits until the callback has
// returned, so that whatever the callback touches may be released right after the delete.
class OneShotTimer {
public:
    // Null when the completion threads are not available (process end, shutdown in progress).
    static std::unique_ptr<OneShotTimer> create(std::chrono::milliseconds due,
                                                std::function<void()> callback);

    // A callback that has not started never starts; deleting from within the callback does not wait.
    ~OneShotTimer();

    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

private:
    class State;

    explicit OneShotTimer(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

} // namespace platform
