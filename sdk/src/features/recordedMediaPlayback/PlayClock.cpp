/*
 * Decides when a recorded frame is due by comparing its distance from the first frame with the
 * unpaused wall time since the clock started. Device times are converted to microseconds for the
 * arithmetic and back for storage. reset() sets the starting point, markPauseStart() and
 * calculatePausePeriod() keep the paused time, and both due checks take their elapsed time from
 * wallElapsed().
 */
#include "PlayClock.h"

#include "TimeUtility.h"

namespace Quor {

namespace {

// Each speed step doubles or halves: 1,000,000 µs become 4,000,000 at speed 2 and 500,000 at speed
// -1.
int64_t scaled(int64_t microseconds, int speed) {
    return speed >= 0 ? microseconds * (int64_t{1} << speed) : microseconds / (int64_t{1} << -speed);
}

} // namespace

PlayClock::PlayClock(int32_t form)
    : scratchNow{form, 0, 0}, playStartTime{form, 0, 0}, currentPlayTime{form, 0, 0}, pauseStartTime{form, 0, 0},
      scratchNow2{form, 0, 0}, pausePeriod{form, 0, 0}, playbackFirstFrameTime{form, 0, 0},
      playbackCurrentFrameTime{form, 0, 0}, form_(form) {}

bool PlayClock::toMicroseconds(const KyvTime& time, int64_t& out) {
    if (time.type == KYV_TIME_LINUX) {
        out = static_cast<int64_t>(time.high) * kMicrosecondsPerSecond + time.low;
        return true;
    }
    if (time.type == KYV_TIME_WINDOWS) {
        // File times count 100 ns units, so ten of them make a microsecond and the remainder is
        // dropped.
        out = static_cast<int64_t>(fileTimeOf(time) / 10);
        return true;
    }
    return false;
}

KyvTime PlayClock::fromMicroseconds(int32_t form, int64_t microseconds) {
    // The time words are unsigned, so a time before the form's epoch is held at zero instead of
    // wrapping.
    if (microseconds < 0)
        microseconds = 0;
    if (form == KYV_TIME_WINDOWS) {
        const uint64_t fileTime = static_cast<uint64_t>(microseconds) * 10;
        return KyvTime{form, static_cast<uint32_t>(fileTime), static_cast<uint32_t>(fileTime >> 32)};
    }
    return KyvTime{form, static_cast<uint32_t>(microseconds / kMicrosecondsPerSecond),
                   static_cast<uint32_t>(microseconds % kMicrosecondsPerSecond)};
}

KyvTime PlayClock::now() const {
    KyvTime time{form_, 0, 0};
    getCurrentTime(time);
    return time;
}

KyvTime PlayClock::moved(const KyvTime& time, int64_t seconds) const {
    int64_t at = 0;
    if (!toMicroseconds(time, at))
        return time;
    return fromMicroseconds(time.type, at + seconds * kMicrosecondsPerSecond);
}

void PlayClock::reset(const KyvTime* time) {
    const KyvTime started = now();
    // One reading serves all of them, so elapsed and paused time both start at exactly zero.
    scratchNow = scratchNow2 = playStartTime = pauseStartTime = started;
    pausePeriod = zero();
    if (time != nullptr) {
        playbackCurrentFrameTime = *time;
        playbackFirstFrameTime = *time;
    }
}

void PlayClock::calculatePausePeriod() {
    const KyvTime at = now();
    int64_t paused = 0;
    int64_t start = 0;
    int64_t now = 0;
    // With 2 s paused so far and a pause from 10 s to 13 s, the period becomes 5 s; a wall clock
    // that was set back adds nothing.
    if (toMicroseconds(pausePeriod, paused) && toMicroseconds(pauseStartTime, start) && toMicroseconds(at, now))
        pausePeriod = fromMicroseconds(form_, paused + (now > start ? now - start : 0));
    // Moving the start forward keeps a second call from counting the same span again.
    pauseStartTime = at;
}

bool PlayClock::wallElapsed(const KyvTime& at, int64_t& out) const {
    int64_t now = 0;
    int64_t start = 0;
    int64_t paused = 0;
    if (!toMicroseconds(at, now) || !toMicroseconds(playStartTime, start) || !toMicroseconds(pausePeriod, paused))
        return false;
    // Started at 100 s, asked at 110 s with 4 s paused: 6 s were played.
    out = now - start - paused;
    return true;
}

int PlayClock::isTimeUpForDisplay(const KyvTime* frameTime) {
    if (frameTime == nullptr)
        return 0;
    scratchNow = now();
    int64_t frame = 0;
    int64_t first = 0;
    int64_t wall = 0;
    if (!toMicroseconds(*frameTime, frame) || !toMicroseconds(playbackFirstFrameTime, first) ||
        !wallElapsed(scratchNow, wall))
        return 0;
    wall = scaled(wall, speed);
    currentPlayTime = fromMicroseconds(form_, first + wall);
    // At speed 1, 3 s of wall time cover 6 s of recording: a frame 5 s after the first is due, one
    // 7 s after it is not yet.
    if (frame - first > wall)
        return 0;
    // Only a frame that is shown becomes the current one: the clock restarts there after a pause.
    playbackCurrentFrameTime = *frameTime;
    return 1;
}

int PlayClock::isKeyFrameDue(const KyvTime& frameTime) const {
    int64_t frame = 0;
    int64_t first = 0;
    int64_t wall = 0;
    if (!toMicroseconds(frameTime, frame) || !toMicroseconds(playbackFirstFrameTime, first) ||
        !wallElapsed(now(), wall))
        return 1;
    // Backward play moves away from the first frame towards earlier times, so the distance is
    // taken the other way round. A frame at the start or on its far side is due at once.
    const int64_t media = direction == 0 ? frame - first : first - frame;
    if (media <= 0)
        return 1;
    // Slow play stretches the distance instead of dividing the wall time, which would lose the
    // remainder: at speed -2 a key frame 1 s away is due after 4 s.
    if (speed < 0)
        return media * (int64_t{1} << -speed) <= wall ? 1 : 0;
    return media <= scaled(wall, speed) ? 1 : 0;
}

} // namespace Quor
