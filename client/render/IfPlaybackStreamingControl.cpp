/*
 * Turns calls from other threads into queued signals, which the control's event loop works off in
 * order as requests to the recorder behind each cell. A stopped cell is opened paused, after its
 * recorder has been registered for a playback unit, and is set playing in a separate step if the
 * page is playing. The wait flag makes starts and sets still in the queue drop out, so a stop need
 * not sit through them. Cell records and states belong to the control mutex, while the play clock,
 * the frame times and the set of registered recorders each have a mutex of their own, so they can
 * be read while a request holds the control mutex.
 */
#include "render/IfPlaybackStreamingControl.h"

#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include "core/CommandArguments.h"
#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "core/IfCommandFacade.h"
#include "core/ServiceNumbers.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "render/PlaybackStreamingLog.h"

namespace {

// The open record's constant words.
constexpr int32_t kGopCount = 15;
constexpr uint32_t kOpenFlags = 0xA07;
// A node with this bit in connetOrDisplayMode only fills its cell's record.
constexpr int32_t kFillOnly = 0x8000;

constexpr int kConnectionFailed = 4000005;
// An open that returns this still counts as opened: the cell becomes paused and its window is
// noted as empty.
constexpr int kNoMediaInWindow = 4030005;

} // namespace

IfPlaybackStreamingControl::IfPlaybackStreamingControl(KyvPlaybackMediaCallback frameCallback,
                                                       QObject* parent)
    : QThread(parent), frameCallback(frameCallback) {
    for (KyvPlaybackInfo& info : playbackInfo) {
        info.cameraId = -1;
        info.flags = kOpenFlags;
        info.gopCount = kGopCount;
    }
    // Queued connections copy their arguments into an event, which works only for types known to
    // the meta-object system; unregistered ones would not be delivered.
    ViewPortChannelInfo::registerMetaType();
    qRegisterMetaType<IfPlaybackStreamingControl::SPEED_TYPE>();
    connectSignals();
    // The queued requests and the sync timer run on the control's own thread.
    moveToThread(this);
    // Started last, when the connections exist and the object already belongs to its own thread,
    // so the event loop finds everything in place.
    start();
}

IfPlaybackStreamingControl::~IfPlaybackStreamingControl() {
    // The gate closes before the thread ends, because news run straight into this object's slots
    // on the manager's thread. wait() then keeps the members alive until run() has returned.
    managerNews.close();
    quit();
    wait();
}

void IfPlaybackStreamingControl::connectSignals() {
    using C = IfPlaybackStreamingControl;
    const auto queued = Qt::QueuedConnection;
    // Posted events run in order, so blocking on this one also waits for the requests ahead of it.
    // Emitted on the control's own thread it would deadlock, as that thread would wait for itself.
    connect(this, &C::internalWaitCmdProcess, this, &C::onInternalWaitCmdProcess,
            Qt::BlockingQueuedConnection);
    // Direct, so news of a recorder run on the thread that emits them instead of queueing behind
    // pending requests. That is why both slots take the control mutex: the control's thread may be
    // working on the same cells.
    connect(this, &C::internalConnect, this, &C::onInternalConnect, Qt::DirectConnection);
    connect(this, &C::internalDisconnect, this, &C::onInternalDisconnect, Qt::DirectConnection);
    connect(this, &C::internalStopAll, this, &C::onInternalStopAll, queued);
    // The lambdas here and below supply the slot's default lock argument, which a pointer to the
    // member function would lose.
    connect(
        this, &C::internalStop, this, [this](int channel) { onInternalStop(channel); }, queued);
    connect(this, &C::internalPauseAll, this, &C::onInternalPauseAll, queued);
    connect(
        this, &C::internalPause, this, [this](int channel) { onInternalPause(channel); }, queued);
    connect(
        this, &C::internalResume, this, [this](int channel) { onInternalResume(channel); }, queued);
    connect(this, &C::internalSet, this, &C::onInternalSet, queued);
    connect(this, &C::internalStart, this, &C::onInternalStart, queued);
    connect(this, &C::internalForward, this, &C::onInternalForward, queued);
    connect(this, &C::internalRewind, this, &C::onInternalRewind, queued);
    connect(this, &C::internalNextFrame, this, &C::onInternalNextFrame, queued);
    connect(this, &C::internalPreviousFrame, this, &C::onInternalPreviousFrame, queued);
    connect(this, &C::internalSetSpeed, this, &C::onInternalSetSpeed, queued);
    connect(
        this, &C::internalSeekAll, this, [this](const QDateTime& time) { onInternalSeekAll(time); }, queued);
    connect(
        this, &C::internalSeek, this,
        [this](int channel, const QDateTime& time) { onInternalSeek(channel, time); }, queued);
    connect(this, &C::internalContinue, this, &C::onInternalContinue, queued);
    connect(this, &C::internalStartAudio, this, &C::onInternalStartAudio, queued);
    connect(this, &C::internalStopAudio, this, &C::onInternalStopAudio, queued);
    connect(this, &C::internalSwitchChannel, this, &C::onInternalSwitchChannel, queued);
    if (connectionManager != nullptr) {
        managerNews.attach(
            connectionManager, this, [this](QUuid recorder) { setDvrConnect(recorder); },
            [this](QUuid recorder) { setDvrDisconnect(recorder); });
    }
}

void IfPlaybackStreamingControl::run() {
    // The timer is local to run() so that it is created, started and stopped on the control's
    // thread, as Qt demands of timers. Being single-shot, it needs a new start for each further
    // sync, and slow syncs cannot pile up.
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &IfPlaybackStreamingControl::onSyncTimeOut);
    syncTimer = &timer;
    timer.start(kSyncIntervalMs);
    exec();
    timer.stop();
    // The timer dies with this stack frame, so the pointer must not outlive it.
    syncTimer = nullptr;
}

// Goes to the recorder the cell is bound to at this moment. While a stream is open,
// channelRecorder must therefore still name the recorder that opened it, or the close would reach
// the wrong one.
int IfPlaybackStreamingControl::sendPlaybackRequest(int channel, int option, intptr_t param1,
                                                    intptr_t param2) {
    return sendServiceRequest(channelRecorder[channel], kPlaybackService, option, param1, param2,
                              IfCommandFacade::kModeWithoutCursor);
}

intptr_t IfPlaybackStreamingControl::streamHandleOf(int channel) const {
    return pointerParameter(playbackInfo[channel].streamHandle);
}

// Example: 12:00 local time in a zone two hours ahead of UTC becomes the seconds of 12:00 UTC,
// 7200 more than the true epoch value. Such numbers must not be mixed with toSecsSinceEpoch().
uint32_t IfPlaybackStreamingControl::toRecorderSeconds(const QDateTime& time) {
    return static_cast<uint32_t>(WallClockSeconds::fromLocal(time.toLocalTime()));
}

QDateTime IfPlaybackStreamingControl::playClockValue() {
    QMutexLocker lock(&clockMutex);
    return playClock;
}

void IfPlaybackStreamingControl::setPlayClockValue(const QDateTime& time) {
    QMutexLocker lock(&clockMutex);
    playClock = time;
}

// The public operations: they only hand the request to the control's thread.

void IfPlaybackStreamingControl::stopStreaming(int channel) {
    emit internalStop(channel);
}

void IfPlaybackStreamingControl::pauseAllStreaming() {
    emit internalPauseAll(true);
}

void IfPlaybackStreamingControl::pauseStreaming(int channel) {
    emit internalPause(channel);
}

void IfPlaybackStreamingControl::resumeStreaming(int channel) {
    emit internalResume(channel);
}

// The array must hold kCellCount nodes. Each node is copied into its queued request, so the caller
// may discard the array on return.
void IfPlaybackStreamingControl::setAllStreaming(const channelNode* nodes) {
    if (nodes == nullptr) {
        return;
    }
    for (int channel = 0; channel < kCellCount; ++channel) {
        setStreaming(channel, nodes[channel]);
    }
}

void IfPlaybackStreamingControl::setStreaming(int channel, const channelNode& node) {
    emit internalSet(channel, node);
}

void IfPlaybackStreamingControl::startAudio(int channel) {
    emit internalStartAudio(channel);
}

void IfPlaybackStreamingControl::stopAudio(int channel) {
    emit internalStopAudio(channel);
}

void IfPlaybackStreamingControl::switchChannelStreaming(int channelA, int channelB) {
    emit internalSwitchChannel(channelA, channelB);
}

// The flag goes up before the signal is posted, so sets and starts still waiting ahead of it are
// skipped. The slot then clears it, and requests emitted afterwards run normally.
void IfPlaybackStreamingControl::waitCmdProcess(bool flag) {
    setWaitFlag(flag);
    emit internalWaitCmdProcess();
}

void IfPlaybackStreamingControl::stopAllStreaming(bool wait) {
    PLAYBACK_LOG(kTrace, "stopAllStreaming", "Receive");
    // Opens queued before the stop are dropped: each would wait on its recorder only to be closed.
    setWaitFlag(true);
    abortWaitsOfRegisteredRecorders();
    emit internalStopAll();
    // onInternalStopAll may already have cleared the flag when waitCmdProcess sets it again; the
    // blocking slot runs behind it and clears it a last time, so the flag is down on return.
    if (wait) {
        waitCmdProcess(true);
    }
}

// After the wait flag is set: an open that has not yet checked the flag is skipped, and one that has is
// on a recorder already registered here, so its wait is aborted.
void IfPlaybackStreamingControl::abortWaitsOfRegisteredRecorders() {
    if (connectionManager == nullptr) {
        return;
    }
    // Copied under the mutex and used after its release, so that registering or forgetting a
    // recorder on the control's thread does not have to wait for the abort calls.
    QSet<QUuid> recorders;
    {
        QMutexLocker lock(&registeredMutex);
        recorders = registeredRecorders;
    }
    for (const QUuid& recorder : std::as_const(recorders)) {
        connectionManager->abortPlaybackWaits(recorder);
    }
}

void IfPlaybackStreamingControl::startStreaming(int channel, const QDateTime& start) {
    emit internalStart(channel, start);
}

void IfPlaybackStreamingControl::continueStreaming(int channel) {
    emit internalContinue(channel);
}

QDateTime IfPlaybackStreamingControl::getPlayTime() {
    QMutexLocker lock(&clockMutex);
    // A null clock, as onInternalStopAll leaves it, makes the saved time the play time.
    return playClock.isNull() ? savedPlayTime : playClock;
}

// Writes the saved time and leaves playClock alone. A time set while playClock is not null is
// overwritten by the next onInternalStopAll, which saves the clock into the same field.
void IfPlaybackStreamingControl::setPlayClock(const QDateTime& time) {
    QMutexLocker lock(&clockMutex);
    savedPlayTime = time;
}

void IfPlaybackStreamingControl::setChannelTime(int channel, const KyvTime& frameTime) {
    if (!validChannel(channel)) {
        return;
    }
    // The frame carries recorder seconds; they are turned into true epoch seconds, so that the
    // stored time can be compared directly with the play clock.
    const qint64 shown = frameTime.high != 0 ? WallClockSeconds::toLocal(frameTime.high).toSecsSinceEpoch() : 0;
    {
        // The scope ends before the lambda below can take the clock mutex, so the two are not held
        // together here.
        QMutexLocker lock(&channelTimeMutex);
        channelTime[channel] = KyvTime{0, static_cast<uint32_t>(shown), shown != 0 ? frameTime.low : 0U};
    }
    if (shown == 0) {
        return;
    }
    // The clock takes its mutex; a picture needs it only while the cell waits for the place asked for.
    const auto now = [this, shown] {
        const QDateTime clock = getPlayTime();
        return clock.isValid() ? clock.toSecsSinceEpoch() : shown;
    };
    if (noData.markPicture(channel, shown, now)) {
        emit noDataChanged(channel);
    }
}

void IfPlaybackStreamingControl::noteNothingRecorded(int channel, const QDateTime& from, int window) {
    const qint64 seconds = from.toSecsSinceEpoch();
    PLAYBACK_LOG(kTrace, "noteNothingRecorded", "ch=%d, time=%d", channel, static_cast<int>(seconds));
    // With a window of 120, an open at 10:00:00 marks the cell empty from there to 10:02:00. The
    // signal goes out only if the mark changed something for the cell.
    if (noData.markEmpty(channel, seconds, seconds + window)) {
        emit noDataChanged(channel);
    }
}

void IfPlaybackStreamingControl::clearChannelTime(int channel) {
    QMutexLocker lock(&channelTimeMutex);
    channelTime[channel] = KyvTime{};
}

KyvTime IfPlaybackStreamingControl::channelTimeOf(int channel) {
    QMutexLocker lock(&channelTimeMutex);
    return channelTime[channel];
}

// Returns a copy taken under the mutex, or a default record for an invalid channel. The stream
// handle in the copy may be closed by the control's thread as soon as the mutex is free.
KyvPlaybackInfo IfPlaybackStreamingControl::getPlaybackInfo(int channel) {
    QMutexLocker lock(&controlMutex);
    return validChannel(channel) ? playbackInfo[channel] : KyvPlaybackInfo{};
}

// The connection manager's thread.

void IfPlaybackStreamingControl::setDvrConnect(QUuid recorder) {
    if (!recorder.isNull()) {
        emit internalConnect(recorder);
    }
}

void IfPlaybackStreamingControl::setDvrDisconnect(QUuid recorder) {
    if (!recorder.isNull()) {
        emit internalDisconnect(recorder);
    }
}

void IfPlaybackStreamingControl::onInternalConnect(QUuid recorder) {
    QMutexLocker lock(&controlMutex);
    setRecorderBlocked(recorder, false);
    PLAYBACK_LOG(kTrace, "onInternalConnect", "Complete");
}

void IfPlaybackStreamingControl::onInternalDisconnect(QUuid recorder) {
    QMutexLocker lock(&controlMutex);
    releaseRecorder(recorder);
    setRecorderBlocked(recorder, true);
    PLAYBACK_LOG(kTrace, "onInternalDisconnect", "Complete");
}

// The control's thread.

void IfPlaybackStreamingControl::onInternalWaitCmdProcess() {
    setWaitFlag(false);
    PLAYBACK_LOG(kTrace, "onInternalWaitCmdProcess", "Complete");
}

// The result decides between three cases: success changes nothing, a lost connection closes and
// re-opens the cell, and other errors are only logged and leave the cell's state as it is.
bool IfPlaybackStreamingControl::processConnectFailed(int result, int channel) {
    if (result == KYVCODE_S_OKAY) {
        return true;
    }
    if (result == kConnectionFailed) {
        onInternalStop(channel, false);
        // Queued, not called, because the caller holds the control mutex and onInternalStart takes
        // it itself. The null time is resolved when the request runs, so the cell re-opens where
        // the clock stands then.
        emit internalStart(channel, QDateTime());
        PLAYBACK_LOG(kError, "processConnectFailed", "channel=%d", channel);
        return false;
    }
    PLAYBACK_LOG(kError, "processConnectFailed", "channel=%d, errorCode=%d", channel, result);
    return false;
}

// Four bound cells playing forwards at speed 1 get whole groups of pictures; a fifth cell, a speed
// of 2 or reverse play switches to key frames. The result depends on the whole page, so it can
// change for a cell that was not touched itself.
int IfPlaybackStreamingControl::dataRequestTypeNow() const {
    const bool keyFramesOnly = boundChannelCount > 4 || speed > 1 || playState == kRewind;
    return keyFramesOnly ? KYV_PLAYBACK_KEY_FRAMES : KYV_PLAYBACK_WHOLE_GOPS;
}

bool IfPlaybackStreamingControl::setDataRequestType(int channel, bool send) {
    const int type = dataRequestTypeNow();
    KyvPlaybackInfo& info = playbackInfo[channel];
    if (info.dataRequestType == type) {
        return true;
    }
    info.dataRequestType = type;
    // A cell that is not open yet has no stream to send this to; the type stored in its record
    // travels with the open request instead.
    if (!send) {
        return true;
    }
    const int result = sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_DATA_REQ_TYPE,
                                           streamHandleOf(channel), type);
    return processConnectFailed(result, channel);
}

void IfPlaybackStreamingControl::onInternalSet(int channel, channelNode node) {
    if (waiting() || !validChannel(channel)) {
        return;
    }
    QMutexLocker lock(&controlMutex);
    KyvPlaybackInfo& info = playbackInfo[channel];
    const bool sameTarget = node.nvrUuid == channelRecorder[channel] && node.NVR_CH_ID == info.cameraId;
    const bool fillOnly = (node.connetOrDisplayMode & kFillOnly) != 0;
    if (sameTarget && channelState[channel] != kStopped) {
        // A new quality on the same camera keeps the cell's record and avoids the close below: the
        // cell is paused, switched and then placed one second past the play time.
        if (node.qualityMode != info.qualityMode) {
            info.qualityMode = node.qualityMode;
            lock.unlock();
            onInternalPause(channel);
            onInternalSwitchQuality(channel);
            onInternalSeek(channel, getPlayTime().addSecs(1), false);
            return;
        }
        // A fill-only node for the camera already shown falls through: its stream is closed and
        // the record filled again, ready for a later start.
        if (!fillOnly) {
            const bool bound = isBoundStreaming(channel, false);
            lock.unlock();
            if (bound) {
                onInternalStart(channel, QDateTime());
            } else {
                onInternalPause(channel);
            }
            return;
        }
    }
    // Must come before the recorder and the record are overwritten, since the close request is
    // addressed with both. The mutex is already held, hence false.
    onInternalStop(channel, false);
    channelRecorder[channel] = node.nvrUuid;
    info = KyvPlaybackInfo{};
    if (noData.clear(channel)) {
        emit noDataChanged(channel);
    }
    bool start = false;
    if (node.NVR_CH_ID != -1) {
        info.cameraId = node.NVR_CH_ID;
        info.flags = kOpenFlags;
        info.gopCount = kGopCount;
        info.qualityMode = node.qualityMode;
        // Comes back with the stream's frames so that the callback can tell the cell. It is a
        // number cast to the SDK's type, not an address to follow.
        info.userData =
            reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(channelUserValue[channel]));
        if (!fillOnly) {
            setDataRequestType(channel, false);
            start = isBoundStreaming(channel, false);
        }
    }
    // onInternalStart locks for itself. The decision in start was made under the mutex, but a
    // disconnect may slip in before it is taken again; that slot reads the cell's state afresh.
    lock.unlock();
    if (start) {
        onInternalStart(channel, QDateTime());
    } else {
        onInternalPause(channel);
    }
}

// A playing cell ignores the time given and only has its data type brought up to date. A paused
// one is moved and resumed, and a stopped one is opened first.
void IfPlaybackStreamingControl::onInternalStart(int channel, QDateTime start) {
    if (waiting() || !validChannel(channel)) {
        return;
    }
    QMutexLocker lock(&controlMutex);
    if (channelState[channel] == kPlaying) {
        setDataRequestType(channel, true);
    } else if (channelState[channel] == kPaused) {
        lock.unlock();
        onInternalSeek(channel, start, false);
        onInternalResume(channel, false);
    } else {
        openStopped(channel, start);
        // openStopped reports through the state alone: it stays kStopped when the open was refused
        // or skipped, and returns to it when the connection was lost while showing the first
        // frame.
        const bool opened = channelState[channel] != kStopped;
        lock.unlock();
        if (opened && playState != kStill) {
            startPlaying(channel, playState);
        }
    }
}

void IfPlaybackStreamingControl::openStopped(int channel, const QDateTime& start) {
    const QUuid recorder = channelRecorder[channel];
    const int index = connectionManager != nullptr ? connectionManager->getIndexByUUID(recorder) : -1;
    if (index == -1) {
        return;
    }
    const DvrConnectionInfo entry = connectionManager->getDvrConnectionInfoByIndex(index);
    if (!entry.connected || entry.isDisconnecting) {
        return;
    }
    // A missing entry or -1 means that the recorder holds no playback unit for this control; 0 or
    // more is its number of open streams. Registration therefore comes before the first stream and
    // is not repeated for the next ones.
    if (recorderStreamCount.value(recorder, -1) == -1 && !registerRecorder(recorder, index)) {
        return;
    }
    // Checked again because registering resets the recorder's abort setting and may undo an abort
    // just made. stopAllStreaming raises the flag before it aborts, so such a stop is noticed here
    // instead.
    if (waiting()) {
        return;
    }
    KyvPlaybackInfo& info = playbackInfo[channel];
    const QDateTime from = start.isNull() ? getPlayTime() : start;
    const uint32_t begin = toRecorderSeconds(from);
    info.beginTime = KyvTime{KYV_TIME_LINUX, begin, 0};
    info.endTime = KyvTime{KYV_TIME_LINUX, begin + kOpenWindowSeconds, 0};
    // The no-data marks work in true epoch seconds, not in the recorder seconds held in begin.
    noData.requestAt(channel, from.toSecsSinceEpoch());
    // The record is passed by address because the open fills in its stream handle, which the
    // requests that follow depend on.
    const int result =
        sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, pointerParameter(&info));
    if (result != KYVCODE_S_OKAY && result != kNoMediaInWindow) {
        PLAYBACK_LOG(kError, "onInternalStart", "open failed, ch=%d, ret=%d", channel, result);
        return;
    }
    recorderStreamCount.insert(recorder, recorderStreamCount.value(recorder) + 1);
    // Set before the audio and pause requests: should one of them fail, onInternalStop still sees
    // an open stream and sends its close.
    channelState[channel] = kPaused;
    clearChannelTime(channel);
    if (result == kNoMediaInWindow) {
        noteNothingRecorded(channel, from, kOpenWindowSeconds);
    }
    sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO, streamHandleOf(channel), 0);
    const int paused =
        sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE, streamHandleOf(channel), 0);
    if (paused != KYVCODE_S_OKAY) {
        PLAYBACK_LOG(kTrace, "onInternalStart", "puase failed, ch=%d, ret=%d", channel, paused);
        return;
    }
    if (info.dataRequestType == KYV_PLAYBACK_WHOLE_GOPS) {
        // Shows the first frame of the paused stream.
        processConnectFailed(
            sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT, streamHandleOf(channel), 0),
            channel);
    }
    PLAYBACK_LOG(kTrace, "onInternalStart", "ch=%d", channel);
}

bool IfPlaybackStreamingControl::registerRecorder(const QUuid& recorder, int index) {
    // All of the recorder's playback units in use: this stream does not open.
    if (!connectionManager->refPlaybackServiceHandleByUUID(recorder)) {
        PLAYBACK_LOG(kError, "onInternalStart", "no playback unit, service=%d", index);
        return false;
    }
    {
        QMutexLocker registeredLock(&registeredMutex);
        // Entered before the first request to the recorder, so that a stop on another thread can
        // already find it and abort its waits.
        registeredRecorders.insert(recorder);
    }
    const int mode = IfCommandFacade::kModeWithoutCursor;
    // Takes back the 1 that abortRecorderWaits may have left from an earlier release, so that
    // requests can wait for this recorder again.
    sendServiceRequest(recorder, kPlaybackService, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_ABORT_WAIT, 0, 0, mode);
    sendServiceRequest(recorder, kPlaybackService, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK,
                       reinterpret_cast<intptr_t>(frameCallback), 0, mode);
    // openStopped adds 1 to this for each stream. Counting on from -1, the first open stream would
    // come out as 0.
    recorderStreamCount.insert(recorder, 0);
    PLAYBACK_LOG(kTrace, "onInternalStart", "open service=%d", index);
    return true;
}

// Pass false only with the control mutex held. Locking is conditional and done by hand, so no
// return may be added between lock and unlock.
void IfPlaybackStreamingControl::onInternalStop(int channel, bool lock) {
    if (!validChannel(channel)) {
        return;
    }
    if (lock) {
        controlMutex.lock();
    }
    // A stopped cell sends nothing, so stopping twice is harmless and the recorder gets one close
    // for each open.
    if (channelState[channel] != kStopped) {
        const QUuid recorder = channelRecorder[channel];
        const int server = connectionManager != nullptr ? connectionManager->getIndexByUUID(recorder) : -1;
        const int result = sendPlaybackRequest(channel, KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1,
                                               pointerParameter(&playbackInfo[channel]));
        PLAYBACK_LOG(kTrace, "onInternalStop", "server=%d, ch=%d, close stream ret=%d", server, channel,
                     result);
        // Done whatever the close returned; after a failed close on a dead connection the cell can
        // still be opened again.
        markCellStopped(channel);
    }
    if (lock) {
        controlMutex.unlock();
    }
}

void IfPlaybackStreamingControl::stopChannelHeld(int channel) {
    onInternalStop(channel, false);
}

void IfPlaybackStreamingControl::abortRecorderWaits(const QUuid& recorder) {
    sendServiceRequest(recorder, kPlaybackService, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_ABORT_WAIT, 1, 0,
                       IfCommandFacade::kModeWithoutCursor);
}

void IfPlaybackStreamingControl::forgetRegisteredRecorder(const QUuid& recorder) {
    QMutexLocker lock(&registeredMutex);
    registeredRecorders.remove(recorder);
}

void IfPlaybackStreamingControl::giveUnitBack(const QUuid& recorder) {
    if (connectionManager != nullptr) {
        connectionManager->derefPlaybackServiceHandleByUUID(recorder);
    }
    forgetRegisteredRecorder(recorder);
    // Back to -1, so the next open on this recorder registers it anew, with a fresh unit, abort
    // setting and callback.
    recorderStreamCount.insert(recorder, -1);
    PLAYBACK_LOG(kTrace, "giveUnitBack", "close service=%d",
                 connectionManager != nullptr ? connectionManager->getIndexByUUID(recorder) : -1);
}

// Gives the unit back by position instead of by id. The caller must make sure that a connection
// manager exists, since it is used here without a check.
void IfPlaybackStreamingControl::giveUnitBackAt(int position, const QUuid& recorder) {
    connectionManager->derefPlaybackServiceHandle(position);
    forgetRegisteredRecorder(recorder);
    recorderStreamCount.insert(recorder, -1);
    PLAYBACK_LOG(kTrace, "onInternalStopAll", "close service=%d", position);
}

void IfPlaybackStreamingControl::onInternalStopAll() {
    QMutexLocker lock(&controlMutex);
    // From here on cells that are started are opened but stay paused, until a play request sets a
    // direction again.
    playState = kStill;
    {
        QMutexLocker clockLock(&clockMutex);
        if (!playClock.isNull()) {
            // Keeps the place where playback stood, so that cells started later without a time
            // open there. The clock itself goes null, which makes getPlayTime fall back on this
            // value.
            savedPlayTime = playClock;
            playClock = QDateTime();
        }
    }
    releaseAllRecorders();
    // Sets and starts queued ahead of this slot have been skipped by now; those queued behind it
    // are meant to run.
    setWaitFlag(false);
    PLAYBACK_LOG(kTrace, "onInternalStopAll", "Complete");
}

// Record days of a month, on the caller's thread.

bool IfPlaybackStreamingControl::queryRecordDays(int channel, int year, int month, uint8_t* days) {
    KyvRecordStatusInfo status;
    std::memset(&status, 0, sizeof(status));
    status.cameraId = playbackInfo[channel].cameraId;
    // The recorder answers for the month of the 2nd, which no zone offset moves out of the month.
    const QDateTime second(QDate(year, month, 2), QTime(0, 0), Qt::LocalTime);
    status.time = KyvTime{KYV_TIME_LINUX, toRecorderSeconds(second), 0};
    const int result =
        sendServiceRequest(channelRecorder[channel], kPlaybackService, KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS,
                           pointerParameter(&status), 0, kModeWithWaitCursor);
    // On failure the caller's bytes stay untouched, so callers clear them beforehand and a failed
    // query reads as no recordings.
    if (result != KYVCODE_S_OKAY) {
        return false;
    }
    // Copies 32 bytes although a month has at most 31 days, so the buffer given must be that long.
    std::memcpy(days, status.status, recordDays.size());
    return true;
}

uint8_t* IfPlaybackStreamingControl::getChannelRecordDays(int channel, int year, int month) {
    // Held through the query: while the recorder is answering, the control's thread waits at its
    // next operation that needs the mutex.
    QMutexLocker lock(&controlMutex);
    if (!validChannel(channel) || !isBoundStreaming(channel, false) || channelState[channel] == kStopped) {
        return nullptr;
    }
    recordDays.fill(0);
    queryRecordDays(channel, year, month, recordDays.data());
    return recordDays.data();
}

uint8_t* IfPlaybackStreamingControl::getAllRecordDays(int year, int month) {
    QMutexLocker lock(&controlMutex);
    recordDays.fill(0);
    for (int channel = 0; channel < kCellCount; ++channel) {
        if (!isBoundStreaming(channel, false) || channelState[channel] == kStopped) {
            continue;
        }
        // A buffer for each cell, because the query overwrites all 32 bytes and would wipe the
        // days gathered from earlier cells.
        std::array<uint8_t, 32> answer{};
        if (!queryRecordDays(channel, year, month, answer.data())) {
            continue;
        }
        for (size_t day = 0; day < recordDays.size(); ++day) {
            // The first cell with a flag for a day wins. If cell 0 answers 0 for the 5th and cell
            // 3 answers 2, recordDays[4] becomes 2 and later cells leave it alone.
            if (recordDays[day] == 0) {
                recordDays[day] = answer[day];
            }
        }
    }
    return recordDays.data();
}

void IfPlaybackStreamingControl::setFrameCallback(KyvPlaybackMediaCallback callback) {
    QMutexLocker lock(&controlMutex);
    for (int position = 0; connectionManager != nullptr && position < kRecorderPositions; ++position) {
        const QUuid recorder = connectionManager->getDVRIdByIndex(position);
        // An id without an entry counts as -1, so positions whose recorder holds no unit are
        // passed over. A registered recorder with 0 open streams is included, since its next
        // stream will not register again.
        if (recorderStreamCount.value(recorder, -1) != -1) {
            sendServiceRequest(recorder, kPlaybackService, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK,
                               reinterpret_cast<intptr_t>(callback), 0, kModeWithWaitCursor);
        }
    }
}
