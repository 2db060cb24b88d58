#pragma once

namespace Quor {

// A handle that a poll() wait watches for reading, so that another thread can cut the wait short.
class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    int handle() const { return handle_; }
    // A full counter (the write fails) wakes the wait as well.
    void post();
    // Takes every post there is, without waiting.
    void drain();

private:
    int handle_;
};

} // namespace Quor
