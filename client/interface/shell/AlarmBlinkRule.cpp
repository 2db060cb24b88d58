#include "interface/shell/AlarmBlinkRule.h"

#include <QDateTime>

namespace {

// A new alarm restarts the blinking only when more whole seconds than this have passed since it stopped.
constexpr uint32_t kRestartPause = 2;

uint32_t secondsSince1970() {
    return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
}

} // namespace

AlarmBlinkRule::AlarmBlinkRule() : lastStopTime_(secondsSince1970()) {}

bool AlarmBlinkRule::notice(bool on, bool running) {
    if (!on) {
        stopRequested_ = true;
        return false;
    }
    return !running && secondsSince1970() - lastStopTime_ > kRestartPause;
}

bool AlarmBlinkRule::tick(bool* stopNow) {
    blinkOn_ = !(stopRequested_ || blinkOn_);
    *stopNow = stopRequested_;
    if (stopRequested_) {
        lastStopTime_ = secondsSince1970();
        stopRequested_ = false;
    }
    return blinkOn_;
}
