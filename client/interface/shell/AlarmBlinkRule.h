#pragma once

#include <cstdint>

// When an alarm indicator blinks: a new alarm starts the blinking only while it is not running and more
// than 2 whole seconds after the last stop (or the construction); each tick flips the red image, and an
// "off" notice makes the next tick show the normal image and stop. The tool bar owning it runs the timer.
class AlarmBlinkRule {
public:
    AlarmBlinkRule();

    // An alarm notice, on or off, while the owner's timer is running or not: true tells the owner to start it.
    bool notice(bool on, bool running);
    // One tick: the new blink state (true shows the red image). *stopNow tells the owner to stop its timer.
    bool tick(bool* stopNow);

private:
    // Whole seconds since 1970 of the last stop of the blinking (construction time at first).
    uint32_t lastStopTime_ = 0;
    bool blinkOn_ = false;
    bool stopRequested_ = false;
};
