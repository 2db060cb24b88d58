#pragma once

#include <cstdint>

#include "QuorSDK.h"

namespace Quor {

// The play clock of one playback stream: when the clock started, how long it was paused, the frame it
// started at and the frame shown last. A frame Δ of recording after the start frame is due Δ / 2^speed of
// unpaused wall time after the start. All times are in the device's form; forms 0 and 1 (the file time)
// are both computed, on microseconds.
class PlayClock {
public:
    explicit PlayClock(int32_t form);

    // Microseconds of a time (form 0: since 1970; form 1: since 1601); false for other forms.
    static bool toMicroseconds(const KyvTime& time, int64_t& out);
    static KyvTime fromMicroseconds(int32_t form, int64_t microseconds);
    KyvTime now() const;
    // `time` moved by whole seconds in the clock's form (form 0: the seconds word).
    KyvTime moved(const KyvTime& time, int64_t seconds) const;
    KyvTime zero() const { return KyvTime{form_, 0, 0}; }

    // Restarts the clock at "now" without pauses; with a time, also the current and first frame times.
    void reset(const KyvTime* time);
    // Adds the time since the pause began to the pause period; the pause begins anew.
    void calculatePausePeriod();
    void markPauseStart() { pauseStartTime = now(); }
    // The play clock of GOP mode; notes the clock's play time, and a due frame as the current one.
    int isTimeUpForDisplay(const KyvTime* frameTime);
    // The play clock of key-frame mode.
    int isKeyFrameDue(const KyvTime& frameTime) const;

    int32_t form() const { return form_; }

    KyvTime scratchNow;
    KyvTime playStartTime;
    KyvTime currentPlayTime;
    KyvTime pauseStartTime;
    KyvTime scratchNow2;
    KyvTime pausePeriod;
    KyvTime playbackFirstFrameTime;
    KyvTime playbackCurrentFrameTime;
    int32_t speed = 0;
    // 0 forward, 1 backward.
    int32_t direction = 0;

private:
    // Wall time played since the start, in microseconds, unscaled; false outside forms 0 and 1.
    bool wallElapsed(const KyvTime& at, int64_t& out) const;

    const int32_t form_;
};

} // namespace Quor
