// The transport of the playback streaming control: play direction, pause, frame steps, speed, seek, the
// play clock and the cells' synchronisation to it, audio, quality and cell swap.
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "KyvCode.h"
#include "core/PldLog.h"
#include "render/IfPlaybackStreamingControl.h"
#include "render/PlaybackStreamingLog.h"

namespace {

// seekWhileBusy repeats its request for as long as this is the result; a different result, good or
// bad, ends the tries at once.
constexpr int kBusy = 4004001;
// A recorder that stays busy gets no more tries than this: about 10 s for a seek, 5 s for a continue.
constexpr int kBusyTries = 25;
// The wait comes before each try, the first one included, so even a seek that is accepted at once
// costs 400 ms.
constexpr unsigned long kSeekRetryMs = 400;
constexpr unsigned long kContinueRetryMs = 200;
// Speeds are powers of two, with 0 as normal: 6 gives a play step of 1000 << 6 = 64000 ms and -3
// gives 1000 >> 3 = 125 ms.
constexpr int kFastestSpeed = 6;
constexpr int kSlowestSpeed = -3;
// The floor for the next timer start when a sync pass itself took long, so the thread's other work
// still gets a turn.
constexpr int kShortestSyncIntervalMs = 200;
constexpr int kNextFrameMs = 33;
// A step back moves the clock a whole second, a step forward only 33 ms.
constexpr int kPreviousFrameMs = -1000;
// Compared in whole seconds: a cell 2 s from the clock is still stepped, one 3 s away is opened
// again.
constexpr qint64 kFrameStepReachSeconds = 2;
// Multiplied in syncPlayTime by the seconds the clock moves per tick, so the allowed distance
// grows with the speed.
constexpr int kToleranceTicks = 3;
// The microseconds a continue moves past the last frame shown.
constexpr uint32_t kContinueStepMicroseconds = 1000;

const char kQualityLogSource[] = "interface\\preview_playback\\common\\IfPlaybackStreamingControl_Internal";

} // namespace

// The public slots.

void IfPlaybackStreamingControl::forward() {
    emit internalForward();
}

void IfPlaybackStreamingControl::rewind() {
    emit internalRewind();
}

// With false the cells pause but playState keeps its direction, which a scroll needs to go on
// afterwards; with true play ends.
void IfPlaybackStreamingControl::pause(bool stopPlaying) {
    emit internalPauseAll(stopPlaying);
}

void IfPlaybackStreamingControl::pause() {
    pause(true);
}

void IfPlaybackStreamingControl::nextFrame() {
    // stepFrame sets playState to kStill without reporting it, so pausePlay is sent along with the
    // request here.
    emit internalNextFrame();
    emit pausePlay();
}

void IfPlaybackStreamingControl::previousFrame() {
    emit internalPreviousFrame();
    emit pausePlay();
}

void IfPlaybackStreamingControl::setSpeedUp() {
    emit internalSetSpeed(kFaster);
}

void IfPlaybackStreamingControl::setSpeedDown() {
    emit internalSetSpeed(kSlower);
}

void IfPlaybackStreamingControl::resetSpeed() {
    emit internalSetSpeed(kNormalSpeed);
}

// The target is stored before the request goes out because onInternalSeek compares its time with
// seekTarget. When seeks to 10:00 and 10:05 follow each other quickly, the locked path drops the
// first, as the target is 10:05 by then. The clock lock ends before the signal since the slot
// takes clockMutex too.
void IfPlaybackStreamingControl::seek(const QDateTime& time) {
    {
        QMutexLocker lock(&clockMutex);
        seekTarget = time;
        playClock = time;
    }
    emit internalSeekAll(time);
}

// Leaves seekTarget and the play clock as they are. The result says only that the request was
// emitted, not that the recorder accepted it.
bool IfPlaybackStreamingControl::seek(int channel, const QDateTime& time) {
    emit internalSeek(channel, time);
    return true;
}

void IfPlaybackStreamingControl::startScrollSeek() {
    if (scrolling) {
        return;
    }
    PLAYBACK_LOG(kTrace, "startScrollSeek", "playState=%d", playState.load());
    // Set before the pause: while it holds, onSyncTimeOut leaves the clock alone and
    // onInternalResume refuses to wake paused cells.
    scrolling = true;
    emit internalPauseAll(false);
}

void IfPlaybackStreamingControl::endScrollSeek(int playType) {
    if (!scrolling) {
        return;
    }
    PLAYBACK_LOG(kTrace, "endScrollSeek", "playState=%d, playType=%d", playState.load(), playType);
    scrolling = false;
    // The direction kept from before the scroll wins; playType counts only when play was still. A
    // value that is neither forward nor rewind leaves the cells paused.
    const int direction = playState != kStill ? playState.load() : playType;
    if (direction == kForward) {
        forward();
    } else if (direction == kRewind) {
        rewind();
    }
}

// The control's thread.

void IfPlaybackStreamingControl::startPlaying(int channel, int direction) {
    // Takes controlMutex for itself, which is why onInternalResume ends its own lock before it
    // calls this.
    QMutexLocker lock(&controlMutex);
    // The order of the tests matters: the data request type is set only for a cell that is open
    // and bound.
    if (channelState[channel] == kStopped || !isBoundStreaming(channel, false) ||
        !setDataRequestType(channel, true)) {
        return;
    }
    // The speed goes out ahead of the play request so that a cell which was paused during a speed
    // change starts at the current speed.
    sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_SPEED, streamHandleOf(channel), speed);
    const int option =
        direction == kRewind ? KYVOPT_RECORDED_MEDIA_PLAYBACK_REVERSE : KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY;
    // Despite its name, a true answer is the one on which the callers carry on; here it lets the
    // cell count as playing.
    if (processConnectFailed(sendPlaybackRequest(channel, option, streamHandleOf(channel), 0), channel)) {
        channelState[channel] = kPlaying;
        PLAYBACK_LOG(kTrace, "startPlaying", "channel=%d", channel);
    }
}

void IfPlaybackStreamingControl::onInternalForward() {
    // A request that arrives while waiting() holds is dropped, not postponed.
    if (waiting()) {
        return;
    }
    // The direction belongs to the whole control, so it is set even when no cell can start; the
    // sync timer moves the clock by it.
    playState = kForward;
    for (int channel = 0; channel < kCellCount; ++channel) {
        startPlaying(channel, kForward);
    }
    emit forwardPlay();
}

void IfPlaybackStreamingControl::onInternalRewind() {
    if (waiting()) {
        return;
    }
    playState = kRewind;
    for (int channel = 0; channel < kCellCount; ++channel) {
        startPlaying(channel, kRewind);
    }
    emit rewindPlay();
}

// Pass lock as false when controlMutex is already held, as stepFrame, onInternalSeek and
// syncPlayTime do. A cell that is not playing is left alone, so pausing twice does no harm.
void IfPlaybackStreamingControl::onInternalPause(int channel, bool lock) {
    if (!validChannel(channel)) {
        return;
    }
    if (lock) {
        controlMutex.lock();
    }
    if (channelState[channel] == kPlaying) {
        const int result =
            sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE, streamHandleOf(channel), 0);
        // Only an accepted pause makes the cell kPaused. Seeks and frame steps insist on that
        // state, so they skip a cell whose pause failed.
        if (result == KYVCODE_S_OKAY) {
            channelState[channel] = kPaused;
        }
        PLAYBACK_LOG(kTrace, "onInternalPause", "ch=%d, ret=%d", channel, result);
    }
    if (lock) {
        controlMutex.unlock();
    }
}

// Each cell is locked separately, so other threads can get at the state between two cells. A false
// stopPlaying leaves playState and the listeners untouched.
void IfPlaybackStreamingControl::onInternalPauseAll(bool stopPlaying) {
    for (int channel = 0; channel < kCellCount; ++channel) {
        onInternalPause(channel, true);
    }
    if (stopPlaying) {
        playState = kStill;
        emit pausePlay();
    }
}

void IfPlaybackStreamingControl::onInternalResume(int channel, bool lock) {
    if (waiting() || scrolling || playState == kStill || !validChannel(channel)) {
        return;
    }
    if (lock) {
        // This lock covers the state check only; it must be gone before startPlaying locks the
        // same mutex.
        QMutexLocker stateLock(&controlMutex);
        if (channelState[channel] != kPaused) {
            return;
        }
    }
    startPlaying(channel, playState);
    PLAYBACK_LOG(kTrace, "onInternalResume", "ch=%d", channel);
}

void IfPlaybackStreamingControl::onInternalNextFrame() {
    if (!waiting()) {
        stepFrame(true);
    }
}

void IfPlaybackStreamingControl::onInternalPreviousFrame() {
    if (!waiting()) {
        stepFrame(false);
    }
}

// Moves the clock by one step and brings each paused cell along: by a frame request when its
// picture is near the clock, by a fresh open when it is far away or shows no data. The sync timer
// rests meanwhile, so that no tick moves the clock in between.
void IfPlaybackStreamingControl::stepFrame(bool next) {
    if (syncTimer != nullptr) {
        syncTimer->stop();
    }
    const QDateTime clock = getPlayTime().addMSecs(next ? kNextFrameMs : kPreviousFrameMs);
    setPlayClockValue(clock);
    // With kStill the timer restarted below keeps ticking, but the clock stands until play begins
    // again.
    playState = kStill;
    const qint64 now = clock.toSecsSinceEpoch();
    const int option = next ? KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT : KYVOPT_RECORDED_MEDIA_PLAYBACK_PREVIOUS;
    for (int channel = 0; channel < kCellCount; ++channel) {
        QMutexLocker lock(&controlMutex);
        // A playing cell is paused first, since only paused cells go on to the step below.
        if (channelState[channel] != kStopped && isBoundStreaming(channel, false)) {
            onInternalPause(channel, false);
        }
        const qint64 shown = channelTimeOf(channel).high;
        if (channelState[channel] != kPaused) {
            continue;
        }
        if (shown == 0) {
            // A cell without a picture for the old time looks again at the new one.
            if (noData.showsNoData(channel) && isBoundStreaming(channel, false)) {
                emit internalStart(channel, clock);
            }
            continue;
        }
        // With the clock at 100, a picture of 98 is stepped and one of 97 leads to a new open.
        if (std::llabs(now - shown) > kFrameStepReachSeconds) {
            // Too far for a step: open the cell again at the new time.
            PLAYBACK_LOG(kTrace, "stepFrame", "ch=%d, time=%d", channel, static_cast<int>(shown));
            emit internalStart(channel, clock);
            continue;
        }
        // Cleared before the request: clearing afterwards could wipe out a time the new frame had
        // already reported.
        clearChannelTime(channel);
        if (processConnectFailed(sendPlaybackRequest(channel, option, streamHandleOf(channel), 0), channel)) {
            // The next play sends the type again.
            playbackInfo[channel].dataRequestType = KYV_PLAYBACK_WHOLE_GOPS;
        } else {
            PLAYBACK_LOG(kTrace, "stepFrame", "ch=%d", channel);
        }
    }
    emit updatePlayTime(clock);
    if (syncTimer != nullptr) {
        syncTimer->start(kSyncIntervalMs);
    }
}

// Moves the shared speed by one power of two, or back to 0, and tells the playing cells. Paused
// cells need no message, because startPlaying sends the speed when they resume.
void IfPlaybackStreamingControl::onInternalSetSpeed(IfPlaybackStreamingControl::SPEED_TYPE type) {
    if (waiting()) {
        return;
    }
    if (type == kFaster) {
        speed = std::min(speed + 1, kFastestSpeed);
    } else if (type == kSlower) {
        speed = std::max(speed - 1, kSlowestSpeed);
    } else {
        speed = 0;
    }
    // The clock's advance per sync tick: speed 2 gives 4000 ms, speed -2 gives 250 ms.
    playStep = speed >= 0 ? 1000 << speed : 1000 >> -speed;
    for (int channel = 0; channel < kCellCount; ++channel) {
        QMutexLocker lock(&controlMutex);
        if (channelState[channel] == kPlaying && isBoundStreaming(channel, false) &&
            setDataRequestType(channel, true)) {
            sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_SPEED, streamHandleOf(channel),
                                speed);
        }
    }
    {
        QMutexLocker lock(&controlMutex);
        // Audio plays only at normal speed.
        if (audioChannel != -1 && channelState[audioChannel] != kStopped) {
            sendPlaybackRequest(audioChannel, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO,
                                streamHandleOf(audioChannel), speed == 0 ? 1 : 0);
        }
    }
    // The rate for display: 3 becomes 8, 0 becomes 1, and -2 becomes -4, which stands for a
    // quarter. The values 0 and -1 do not occur.
    speedRate = speed >= 0 ? 1 << speed : -(1 << -speed);
    emit updateSpeed(speedRate);
}

// Starting from kBusy gets the loop going. After the last try kBusy itself is returned, so callers
// must treat it as a failure. Both callers hold controlMutex during the waits, so everything else
// that needs the mutex waits as long.
int IfPlaybackStreamingControl::seekWhileBusy(int channel, KyvTime* target, unsigned long waitMs) {
    int result = kBusy;
    for (int tries = 0; tries < kBusyTries && result == kBusy; ++tries) {
        QThread::msleep(waitMs);
        result = sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK, streamHandleOf(channel),
                                     pointerParameter(target));
    }
    return result;
}

// Brings one cell to the given time. With lock set, the cell is paused and the seek goes on only
// if its time is still the latest target; without it, a cell asked for the time already targeted
// is left alone.
void IfPlaybackStreamingControl::onInternalSeek(int channel, QDateTime time, bool lock) {
    if (waiting() || !validChannel(channel)) {
        return;
    }
    QDateTime target;
    QDateTime saved;
    {
        // Copies are taken so that clockMutex is free again before controlMutex is locked.
        QMutexLocker clockLock(&clockMutex);
        target = seekTarget;
        saved = savedPlayTime;
    }
    if (lock) {
        QMutexLocker stateLock(&controlMutex);
        if (channelState[channel] == kStopped) {
            return;
        }
        onInternalPause(channel, false);
        if (!isBoundStreaming(channel, false) || time != target) {
            return;
        }
    } else if (time == (target.isNull() ? saved : target)) {
        return;
    }
    if (time.isNull()) {
        // A null time stands for the target, or for the saved play time when no target is set.
        time = target.isNull() ? saved : target;
    }
    {
        QMutexLocker timeLock(&channelTimeMutex);
        // A cell already showing that second is not sought again. The comparison ignores
        // milliseconds, and 0 means the cell has no picture.
        if (channelTime[channel].high != 0 && channelTime[channel].high == time.toSecsSinceEpoch()) {
            return;
        }
        channelTime[channel] = KyvTime{};
    }
    // Only the recorder gets the converted seconds; channelTime and noData work with the
    // unconverted ones.
    KyvTime recorderTime{KYV_TIME_LINUX, toRecorderSeconds(time), 0};
    QMutexLocker stateLock(&controlMutex);
    // The state is tested again because the mutex was free between the pause above and this lock.
    if (channelState[channel] == kPaused && setDataRequestType(channel, true)) {
        // Noted before the seek goes out, so it is in place during the retries.
        noData.requestAt(channel, time.toSecsSinceEpoch());
        const int result = seekWhileBusy(channel, &recorderTime, kSeekRetryMs);
        if (result == KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA) {
            noteNothingRecorded(channel, time, 0);
        }
        processConnectFailed(result, channel);
    }
}

void IfPlaybackStreamingControl::onInternalSeekAll(QDateTime time, bool lock) {
    // A seek can take seconds per cell, and the clock must not run on during that time.
    if (syncTimer != nullptr) {
        syncTimer->stop();
    }
    for (int channel = 0; channel < kCellCount; ++channel) {
        onInternalSeek(channel, time, lock);
    }
    if (syncTimer != nullptr) {
        syncTimer->start(kSyncIntervalMs);
    }
}

// Picks a cell up after the last frame it showed: a seek just past that frame, then play in the
// current direction. It does nothing while play is still.
void IfPlaybackStreamingControl::onInternalContinue(int channel) {
    if (waiting() || !validChannel(channel)) {
        return;
    }
    QMutexLocker lock(&controlMutex);
    if (channelState[channel] == kStopped || !isBoundStreaming(channel, false) || playState == kStill) {
        return;
    }
    KyvTime shown = channelTimeOf(channel);
    const QDateTime shownTime = QDateTime::fromSecsSinceEpoch(shown.high);
    shown.high = toRecorderSeconds(shownTime);
    // Without this step the seek would land on the frame already shown. A low part of 40000
    // becomes 41000, one millisecond on.
    shown.low += kContinueStepMicroseconds;
    const int sought = seekWhileBusy(channel, &shown, kContinueRetryMs);
    if (sought == KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA) {
        // Played into a gap of the recording.
        noteNothingRecorded(channel, shownTime, 0);
    }
    // After a failed seek no play request is sent and the cell's state stays as it was.
    if (!processConnectFailed(sought, channel)) {
        return;
    }
    const bool rewinding = playState == kRewind;
    const int option =
        rewinding ? KYVOPT_RECORDED_MEDIA_PLAYBACK_REVERSE : KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY;
    if (processConnectFailed(sendPlaybackRequest(channel, option, streamHandleOf(channel), 0), channel)) {
        channelState[channel] = kPlaying;
        PLAYBACK_LOG(kTrace, "onInternalContinue", rewinding ? "Rewind ch=%d" : "Forward ch=%d", channel);
    }
}

// The play clock.

void IfPlaybackStreamingControl::onSyncTimeOut() {
    // The timer is stopped for the pass and started again with what is left of the interval. A
    // pass of 300 ms shortens the next wait by 300 ms, though never below the 200 ms floor.
    if (syncTimer != nullptr) {
        syncTimer->stop();
    }
    QElapsedTimer took;
    took.start();
    if (!scrolling && playState != kStill) {
        syncPlayTime();
    }
    if (syncTimer != nullptr) {
        syncTimer->start(
            std::max<int>(kShortestSyncIntervalMs, kSyncIntervalMs - static_cast<int>(took.elapsed())));
    }
}

void IfPlaybackStreamingControl::syncPlayTime() {
    const int step = playStep;
    // Speed 3 moves 8 s per tick and allows 24 s. At slow speeds step / 1000 is 0, so the maximum
    // with 1 keeps the tolerance at 3 s.
    const qint64 tolerance = kToleranceTicks * std::max(1, step / 1000);
    const bool forwards = playState == kForward;
    QMutexLocker lock(&controlMutex);
    {
        QMutexLocker timeLock(&channelTimeMutex);
        // The copy lets the loop judge the cells by times of one moment, without holding
        // channelTimeMutex during recorder requests.
        channelTimeSnapshot = channelTime;
    }
    QDateTime clock = playClockValue();
    if (clock.isNull()) {
        clock = getPlayTime();
    }
    clock = clock.addMSecs(forwards ? step : -step);
    setPlayClockValue(clock);
    if (!clock.isValid()) {
        return;
    }
    const qint64 now = clock.toSecsSinceEpoch();
    for (int channel = 0; channel < kCellCount; ++channel) {
        if (!isBoundStreaming(channel, false)) {
            continue;
        }
        followEmptyCell(channel, clock, now, forwards);
        const qint64 shown = channelTimeSnapshot[channel].high;
        if (shown == 0) {
            placeUnansweredCell(channel, clock, now, forwards, tolerance);
            continue;
        }
        if (channelState[channel] == kPlaying) {
            // Going forwards at normal speed with the clock at 100, pictures of 97 to 103 are left
            // alone; 96 lags and 104 leads.
            const bool lags = shown < now - tolerance;
            const bool leads = shown > now + tolerance;
            if (!lags && !leads) {
                continue;
            }
            // Both kinds of straying cell are paused. In rewind with the clock at 100, a picture
            // of 104 is behind and opened again, while one of 96 waits until the clock has come
            // down to 96.
            onInternalPause(channel, false);
            // A cell behind the clock's direction is opened again where the clock is; one ahead waits for it.
            if (lags == forwards) {
                PLAYBACK_LOG(kTrace, "syncPlayTime", "ch=%d", channel);
                placeAtClock(channel, clock, now);
            }
        } else if (channelState[channel] == kPaused && (forwards ? now >= shown : shown >= now)) {
            // Sent as a signal because controlMutex is held here and startPlaying needs it.
            emit internalResume(channel);
        }
    }
    emit updatePlayTime(clock);
}

// The picture the cell shows is of a time the clock has left: until the cell brings one near the clock it has
// none.
void IfPlaybackStreamingControl::placeAtClock(int channel, const QDateTime& clock, qint64 now) {
    if (noData.markReplaced(channel, now)) {
        emit noDataChanged(channel);
    }
    emit internalStart(channel, clock);
}

// A cell that has brought nothing since it was placed while the clock moved on: a backward play into a gap
// finds nothing and hears nothing of it from the recorder. It is placed again where the clock stands, and
// brings pictures once the clock reaches a recording.
void IfPlaybackStreamingControl::placeUnansweredCell(int channel, const QDateTime& clock, qint64 now, bool forwards,
                                                     qint64 tolerance) {
    // Zero means nothing is awaited. Going forwards with an asked time of 100 and a tolerance of
    // 3, the cell is left waiting at 103 and placed again at 104.
    const qint64 asked = noData.awaitedAt(channel);
    if (channelState[channel] == kStopped || asked == 0 || (forwards ? now - asked : asked - now) <= tolerance) {
        return;
    }
    PLAYBACK_LOG(kTrace, "placeUnansweredCell", "ch=%d", channel);
    onInternalPause(channel, false);
    placeAtClock(channel, clock, now);
}

void IfPlaybackStreamingControl::followEmptyCell(int channel, const QDateTime& clock, qint64 now,
                                                 bool forwards) {
    if (channelState[channel] == kStopped || !noData.reopenDue(channel, now, forwards)) {
        return;
    }
    // Until the open answers, the cell is not due again.
    noData.markEmpty(channel, now, now + kOpenWindowSeconds);
    PLAYBACK_LOG(kTrace, "followEmptyCell", "ch=%d", channel);
    // The stop runs under the lock already held; the start goes out as a signal and opens the cell
    // at the clock.
    onInternalStop(channel, false);
    emit internalStart(channel, clock);
}

// Audio, quality and swap.

void IfPlaybackStreamingControl::onInternalStartAudio(int channel) {
    if (waiting() || !validChannel(channel) || getAudioChannel() == channel) {
        return;
    }
    // One cell at a time has sound. The current one is silenced before the lock below, as
    // onInternalStopAudio takes controlMutex itself.
    const int current = getAudioChannel();
    if (current != -1) {
        onInternalStopAudio(current);
    }
    QMutexLocker lock(&controlMutex);
    // At other speeds the channel is only remembered; onInternalSetSpeed turns its sound on once
    // the speed is back at 0.
    if (speed != 0) {
        // Silent until the speed is normal again.
        audioChannel = channel;
        return;
    }
    if (channelState[channel] == kStopped) {
        return;
    }
    if (sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO, streamHandleOf(channel), 1) ==
        KYVCODE_S_OKAY) {
        PLAYBACK_LOG(kTrace, "onInternalStartAudio", "ch=%d", channel);
        audioChannel = channel;
    }
}

void IfPlaybackStreamingControl::onInternalStopAudio(int channel) {
    QMutexLocker lock(&controlMutex);
    // Only the channel that holds the audio can give it up, and it keeps it when the request
    // fails.
    if (!validChannel(channel) || channel != audioChannel) {
        return;
    }
    if (sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO, streamHandleOf(channel), 0) ==
        KYVCODE_S_OKAY) {
        PLAYBACK_LOG(kTrace, "onInternalStopAudio", "ch=%d", channel);
        audioChannel = -1;
    }
}

void IfPlaybackStreamingControl::onInternalSwitchQuality(int channel) {
    if (waiting() || !validChannel(channel)) {
        return;
    }
    QMutexLocker lock(&controlMutex);
    if (channelState[channel] == kStopped) {
        return;
    }
    const int result = sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_QUALITY_MODE,
                                           pointerParameter(&playbackInfo[channel]), 0);
    writePldLog(kTrace, kQualityLogSource, __LINE__, "IfPlaybackStreamingControl::onInternalSwitchQuality",
                "Complete channel:%d, ret %d", channel, result);
}

// Sends the stored user data to an open stream again. It locks controlMutex itself, so the swap
// calls it after its own lock has ended.
void IfPlaybackStreamingControl::applyUserDefinedData(int channel) {
    if (!validChannel(channel)) {
        return;
    }
    QMutexLocker lock(&controlMutex);
    if (channelState[channel] != kStopped) {
        sendPlaybackRequest(channel, KYVOPT_SET_USER_DEFINED_DATA, streamHandleOf(channel),
                            pointerParameter(playbackInfo[channel].userData));
    }
}

void IfPlaybackStreamingControl::onInternalSwitchChannel(int channelA, int channelB) {
    if (waiting() || !validChannel(channelA) || !validChannel(channelB)) {
        return;
    }
    {
        QMutexLocker lock(&controlMutex);
        // The records change places but the user data must name the cell's position. After
        // swapping 2 and 5, the record now at 2 still carries the old value and is set to 2 here.
        std::swap(playbackInfo[channelA], playbackInfo[channelB]);
        playbackInfo[channelA].userData =
            reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(channelA));
        playbackInfo[channelB].userData =
            reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(channelB));
        swapCells(channelA, channelB);
        // Swapped under the same lock as the rest, so a sync pass does not meet a half-swapped
        // pair.
        noData.swap(channelA, channelB);
    }
    applyUserDefinedData(channelA);
    applyUserDefinedData(channelB);
}
