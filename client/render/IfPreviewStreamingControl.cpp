/*
 * Runs the live preview streams of a grid of cells, each tied to a recorder and a camera. Public
 * calls mostly emit signals, which are queued to slots on the control's own thread; there the cell
 * state changes under controlMutex and requests go to the recorder. News of a recorder connecting
 * or disconnecting is handled directly on the thread that brings it. A recorder's preview unit is
 * taken and its callbacks are set before its first stream starts, and a stream count remembers
 * that this was done. A timer can also sample the CPU load and switch streams to decoding key
 * frames only.
 */
#include "render/IfPreviewStreamingControl.h"

#include <QMutexLocker>
#include <QTimer>

#include <utility>

#include "SystemTimes.h"
#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "core/PldLog.h"
#include "render/PlaybackStreamingLog.h"

namespace {

const char kLogSource[] = "interface\\preview_playback\\common\\IfPreviewStreamingControl";

// Options of the live-preview service.
constexpr int kSetUserData = 2;
constexpr int kSetVideoCallback = 3;
constexpr int kSetAudioCallback = 4;
constexpr int kSetPosCallback = 5;
constexpr int kStart = 6;
constexpr int kStop = 7;
constexpr int kSetStream = 8;
constexpr int kSetAudio = 9;
// For this option and kPosPause, 1 pauses and 0 resumes.
constexpr int kVideoPause = 10;
constexpr int kPosPause = 12;
constexpr int kDecodeKeyFramesOnly = 13;
// abortRecorderWaits sends 1; registerRecorder sends 0 to lift it before the recorder's streams
// start.
constexpr int kAbortWaits = 14;

// The start record's constant words.
constexpr int32_t kFrameBufferCount = 15;
constexpr int32_t kPosOn = 1;

constexpr int kCpuCheckIntervalMs = 5000;
// Loads from 76 to 94 lie between the two limits and change nothing, which keeps the decode mode
// from flipping back and forth around one value.
constexpr int64_t kHighLoad = 95;
constexpr int64_t kLowLoad = 75;

// The CPU sampler's previous sample, shared by every control.
struct CpuSample {
    QMutex mutex;
    // False until a first sample exists; a load can only be computed from the difference of two
    // samples.
    bool taken = false;
    uint64_t idle = 0;
    uint64_t kernel = 0;
    uint64_t user = 0;
    QByteArray statPath = "/proc/stat";
};

// The static is created on first use, and the language makes that creation safe across threads.
CpuSample& cpuSample() {
    static CpuSample sample;
    return sample;
}

} // namespace

// The function name is joined to the class prefix by literal concatenation, so it must be a string
// literal, not a variable.
#define PREVIEW_LOG(level, function, ...) \
    writePldLog(level, kLogSource, __LINE__, "IfPreviewStreamingControl::" function, __VA_ARGS__)

IfPreviewStreamingControl::IfPreviewStreamingControl(KyvPreviewFrameCallback videoCallback,
                                                     KyvPreviewFrameCallback audioCallback,
                                                     KyvPreviewFrameCallback posCallback, bool cpuCheck,
                                                     QObject* parent)
    : QThread(parent), videoCallback(videoCallback), audioCallback(audioCallback), posCallback(posCallback),
      cpuCheckEnabled(cpuCheck) {
    for (KyvPreviewInfo& info : previewInfo) {
        // A camera of -1 means the cell has none, the same mark onInternalSet looks for in a node.
        info.cameraUid = -1;
    }
    // Queued signals copy their arguments, so Qt has to know the custom types before such a signal
    // is emitted.
    ViewPortChannelInfo::registerMetaType();
    connectSignals();
    start();
    // The queued requests run on the control's own thread.
    moveToThread(this);
}

// The order matters: the manager's news is cut off first, then the event loop is told to end, and
// wait() holds the members alive until run() has returned.
IfPreviewStreamingControl::~IfPreviewStreamingControl() {
    managerNews.close();
    quit();
    wait();
}

void IfPreviewStreamingControl::connectSignals() {
    using C = IfPreviewStreamingControl;
    // The emitter sleeps until the slot has run on the control's thread. Calling waitCmdProcess
    // from that same thread would therefore deadlock.
    connect(this, &C::internalWaitCmdProcess, this, &C::onInternalWaitCmdProcess, Qt::BlockingQueuedConnection);
    // Direct, so the news is dealt with before setDvrConnect or setDvrDisconnect returns. These
    // slots run outside the control's thread and depend on controlMutex.
    connect(this, &C::internalConnect, this, &C::onInternalConnect, Qt::DirectConnection);
    connect(this, &C::internalDisconnect, this, &C::onInternalDisconnect, Qt::DirectConnection);
    connect(this, &C::internalStopAll, this, &C::onInternalStopAll, Qt::QueuedConnection);
    // The lambda leaves out the slot's second parameter, which then takes its default; the same
    // holds for the other lambdas here.
    connect(this, &C::internalStop, this, [this](int channel) { onInternalStop(channel); }, Qt::QueuedConnection);
    connect(this, &C::internalPauseAll, this, &C::onInternalPauseAll, Qt::QueuedConnection);
    connect(this, &C::internalPause, this, [this](int channel) { onInternalPause(channel); }, Qt::QueuedConnection);
    connect(this, &C::internalResumeAll, this, &C::onInternalResumeAll, Qt::QueuedConnection);
    connect(
        this, &C::internalResume, this, [this](int channel) { onInternalResume(channel); }, Qt::QueuedConnection);
    connect(this, &C::internalSet, this, &C::onInternalSet, Qt::QueuedConnection);
    connect(this, &C::internalStart, this, &C::onInternalStart, Qt::QueuedConnection);
    connect(this, &C::internalStartAudio, this, &C::onInternalStartAudio, Qt::QueuedConnection);
    connect(this, &C::internalStopAudio, this, &C::onInternalStopAudio, Qt::QueuedConnection);
    connect(this, &C::internalPausePosAll, this, &C::onInternalPausePosAll, Qt::QueuedConnection);
    connect(
        this, &C::internalPausePos, this, [this](int channel, int pause) { onInternalPausePos(channel, pause); },
        Qt::QueuedConnection);
    connect(this, &C::internalSwitchChannel, this, &C::onInternalSwitchChannel, Qt::QueuedConnection);
    connect(this, &C::internalSetUserDefinedData, this, &C::onInternalSetUserDefinedData, Qt::QueuedConnection);
    if (connectionManager != nullptr) {
        managerNews.attach(
            connectionManager, this, [this](QUuid recorder) { setDvrConnect(recorder); },
            [this](QUuid recorder) { setDvrDisconnect(recorder); });
    }
}

void IfPreviewStreamingControl::run() {
    // Created inside run() so that the timer belongs to this thread and fires in its event loop.
    // Without the CPU check it is never started.
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, &IfPreviewStreamingControl::onCheckCPULoading);
    if (cpuCheckEnabled) {
        timer.start(kCpuCheckIntervalMs);
    }
    exec();
}

// The handle lives in the cell's record, so it moves along when onInternalSwitchChannel swaps the
// records.
intptr_t IfPreviewStreamingControl::streamHandleOf(int channel) const {
    return pointerParameter(previewInfo[channel].streamHandle);
}

// The public operations: they only hand the request to the control's thread.

void IfPreviewStreamingControl::stopStreaming(int channel) {
    PREVIEW_LOG(kTrace, "stopStreaming", "Receive channel:%d", channel);
    emit internalStop(channel);
}

void IfPreviewStreamingControl::pauseAllStreaming() {
    PREVIEW_LOG(kTrace, "pauseAllStreaming", "Receive");
    emit internalPauseAll();
}

void IfPreviewStreamingControl::pauseStreaming(int channel) {
    PREVIEW_LOG(kTrace, "pauseStreaming", "Receive channel:%d", channel);
    emit internalPause(channel);
}

void IfPreviewStreamingControl::resumeAllStreaming() {
    PREVIEW_LOG(kTrace, "resumeAllStreaming", "Receive");
    emit internalResumeAll();
}

void IfPreviewStreamingControl::resumeStreaming(int channel) {
    PREVIEW_LOG(kTrace, "resumeStreaming", "Receive channel:%d", channel);
    emit internalResume(channel);
}

void IfPreviewStreamingControl::setAllStreaming(const channelNode* nodes) {
    PREVIEW_LOG(kTrace, "setAllStreaming", "Receive");
    // A null array is ignored; otherwise it must hold at least kCellCount nodes, since that many
    // are read.
    if (nodes == nullptr) {
        return;
    }
    for (int channel = 0; channel < kCellCount; ++channel) {
        setStreaming(channel, nodes[channel]);
    }
}

void IfPreviewStreamingControl::setStreaming(int channel, const channelNode& node) {
    emit internalSet(channel, node);
}

void IfPreviewStreamingControl::startAllStreaming() {
    PREVIEW_LOG(kTrace, "startAllStreaming", "Receive");
    for (int channel = 0; channel < kCellCount; ++channel) {
        startStreaming(channel);
    }
}

void IfPreviewStreamingControl::startStreaming(int channel) {
    emit internalStart(channel);
}

void IfPreviewStreamingControl::startAudio(int channel) {
    PREVIEW_LOG(kTrace, "startAudio", "Receive channel:%d", channel);
    emit internalStartAudio(channel);
}

void IfPreviewStreamingControl::stopAudio(int channel) {
    PREVIEW_LOG(kTrace, "stopAudio", "Receive channel:%d", channel);
    emit internalStopAudio(channel);
}

void IfPreviewStreamingControl::switchChannelStreaming(int channelA, int channelB) {
    PREVIEW_LOG(kTrace, "switchChannelStreaming", "Receive chA:%d, chB:%d", channelA, channelB);
    emit internalSwitchChannel(channelA, channelB);
}

// Waits until the requests queued so far are done. The flag goes up first, so queued starts, sets
// and resumes return at once, while stops and pauses, which do not test it, still take effect. The
// blocking signal returns after onInternalWaitCmdProcess has lowered the flag.
void IfPreviewStreamingControl::waitCmdProcess() {
    PREVIEW_LOG(kTrace, "waitCmdProcess", "Receive");
    setWaitFlag(true);
    emit internalWaitCmdProcess();
}

// The stop is queued ahead of the wait, so with wait set the cells have been released when this
// returns.
void IfPreviewStreamingControl::stopAllStreaming(bool wait) {
    PREVIEW_LOG(kTrace, "stopAllStreaming", "Receive");
    emit internalStopAll();
    if (wait) {
        waitCmdProcess();
    }
}

void IfPreviewStreamingControl::setUserDefinedData(int channel, KyvUserDefinedData data) {
    emit internalSetUserDefinedData(channel, data);
}

// Hands out a copy made under the lock; a channel out of range gives an empty record.
KyvPreviewInfo IfPreviewStreamingControl::getPreviewInfo(int channel) {
    QMutexLocker lock(&controlMutex);
    return validChannel(channel) ? previewInfo[channel] : KyvPreviewInfo{};
}

// The connection manager's thread.

void IfPreviewStreamingControl::setDvrConnect(QUuid recorder) {
    PREVIEW_LOG(kTrace, "setDvrConnect", "Receive server");
    if (!recorder.isNull()) {
        emit internalConnect(recorder);
    }
}

void IfPreviewStreamingControl::setDvrDisconnect(QUuid recorder) {
    PREVIEW_LOG(kTrace, "setDvrDisconnect", "Receive server");
    // A null id names no recorder and is dropped.
    if (!recorder.isNull()) {
        emit internalDisconnect(recorder);
    }
}

void IfPreviewStreamingControl::onInternalConnect(QUuid recorder) {
    QMutexLocker lock(&controlMutex);
    setRecorderBlocked(recorder, false);
    PREVIEW_LOG(kTrace, "onInternalConnect", "Complete");
}

void IfPreviewStreamingControl::onInternalDisconnect(QUuid recorder) {
    // One lock spans the release and the block, so no start can slip in between them.
    QMutexLocker lock(&controlMutex);
    releaseRecorder(recorder);
    setRecorderBlocked(recorder, true);
    PREVIEW_LOG(kTrace, "onInternalDisconnect", "Complete server");
}

// The control's thread.

void IfPreviewStreamingControl::onInternalWaitCmdProcess() {
    // Lowered in queue order: requests queued before this one saw the flag, those queued after it
    // run normally.
    setWaitFlag(false);
    PREVIEW_LOG(kTrace, "onInternalWaitCmdProcess", "Complete");
}

void IfPreviewStreamingControl::onInternalStopAll() {
    QMutexLocker lock(&controlMutex);
    releaseAllRecorders();
    PREVIEW_LOG(kTrace, "onInternalStopAll", "Complete");
}

// Ends a cell's stream. The cell is marked stopped whatever the recorder answers, so a recorder
// that no longer responds cannot keep a cell open. Pass lock as false when controlMutex is already
// held.
void IfPreviewStreamingControl::onInternalStop(int channel, bool lock) {
    if (!validChannel(channel)) {
        return;
    }
    if (lock) {
        controlMutex.lock();
    }
    if (channelState[channel] != kStopped) {
        const QUuid recorder = channelRecorder[channel];
        const int server = connectionManager != nullptr ? connectionManager->getIndexByUUID(recorder) : -1;
        const int result = sendPreviewRequest(recorder, kStop, 1, pointerParameter(&previewInfo[channel]));
        if (result == KYVCODE_S_OKAY) {
            PREVIEW_LOG(kTrace, "onInternalStop", "Complete server:%d, channel:%d", server, channel);
        } else {
            PREVIEW_LOG(kError, "onInternalStop", "Failed ret:%d, server:%d, channel:%d", result, server, channel);
        }
        // Back to full decoding, the value applyDecodeMode compares with when the cell plays
        // again.
        decodeMode[channel] = 0;
        markCellStopped(channel);
    }
    if (lock) {
        controlMutex.unlock();
    }
}

void IfPreviewStreamingControl::stopChannelHeld(int channel) {
    onInternalStop(channel, false);
}

void IfPreviewStreamingControl::abortRecorderWaits(const QUuid& recorder) {
    sendPreviewRequest(recorder, kAbortWaits, 1, 0);
}

void IfPreviewStreamingControl::giveUnitBack(const QUuid& recorder) {
    if (connectionManager != nullptr) {
        connectionManager->derefPreviewServiceHandleByUUID(recorder);
    }
    // -1 means not registered, unlike 0, which means registered with no stream yet. The next start
    // sees the -1 and takes a unit again.
    recorderStreamCount.insert(recorder, -1);
    PREVIEW_LOG(kTrace, "giveUnitBack", "Complete server:%d",
                connectionManager != nullptr ? connectionManager->getIndexByUUID(recorder) : -1);
}

void IfPreviewStreamingControl::onInternalPauseAll() {
    // One lock covers the whole round, hence the false passed to each cell.
    QMutexLocker lock(&controlMutex);
    for (int channel = 0; channel < kCellCount; ++channel) {
        onInternalPause(channel, false);
    }
    PREVIEW_LOG(kTrace, "onInternalPauseAll", "Complete");
}

void IfPreviewStreamingControl::onInternalPause(int channel, bool lock) {
    if (!validChannel(channel)) {
        return;
    }
    if (lock) {
        controlMutex.lock();
    }
    if (channelState[channel] == kPlaying) {
        const QUuid recorder = channelRecorder[channel];
        sendPreviewRequest(recorder, kVideoPause, streamHandleOf(channel), 1);
        // The pos data is paused only if it was on. posEnable keeps its value, so onInternalResume
        // knows whether to bring it back.
        if (previewInfo[channel].posEnable != 0) {
            sendPreviewRequest(recorder, kPosPause, streamHandleOf(channel), 1);
        }
        channelState[channel] = kPaused;
        PREVIEW_LOG(kTrace, "onInternalPause", "Complete channel:%d", channel);
    }
    if (lock) {
        controlMutex.unlock();
    }
}

void IfPreviewStreamingControl::onInternalResumeAll() {
    QMutexLocker lock(&controlMutex);
    for (int channel = 0; channel < kCellCount; ++channel) {
        onInternalResume(channel, false);
    }
    PREVIEW_LOG(kTrace, "onInternalResumeAll", "Complete");
}

void IfPreviewStreamingControl::onInternalResume(int channel, bool lock) {
    // A resume is dropped while waiting() holds; a pause is not.
    if (waiting() || !validChannel(channel)) {
        return;
    }
    if (lock) {
        controlMutex.lock();
    }
    if (channelState[channel] == kPaused) {
        const QUuid recorder = channelRecorder[channel];
        sendPreviewRequest(recorder, kVideoPause, streamHandleOf(channel), 0);
        if (previewInfo[channel].posEnable != 0) {
            sendPreviewRequest(recorder, kPosPause, streamHandleOf(channel), 0);
        }
        channelState[channel] = kPlaying;
        PREVIEW_LOG(kTrace, "onInternalResume", "Complete channel:%d", channel);
    }
    if (lock) {
        controlMutex.unlock();
    }
}

// Brings a cell to what the node describes. An open cell that keeps its recorder and camera is
// changed in place, by a stream switch, start or pause; otherwise the old stream is stopped and
// the record built anew.
void IfPreviewStreamingControl::onInternalSet(int channel, channelNode node) {
    if (waiting() || !validChannel(channel)) {
        return;
    }
    const bool wanted = node.cameraEnable != 0 && node.connetOrDisplayMode == ViewPortChannelInfo::kConnect;
    QMutexLocker lock(&controlMutex);
    KyvPreviewInfo& info = previewInfo[channel];
    const bool sameTarget = node.nvrUuid == channelRecorder[channel] && node.NVR_CH_ID == info.cameraUid;
    if (sameTarget && channelState[channel] != kStopped) {
        // Another stream number of the same camera needs only a switch, not a stop and a start.
        if (node.streamMode != info.streamNo) {
            info.streamNo = node.streamMode;
            onInternalSwitchStreaming(channel);
            return;
        }
        if (wanted) {
            // onInternalStart and onInternalPause lock controlMutex themselves, so it is released
            // first.
            lock.unlock();
            if (isBoundStreaming(channel, true)) {
                onInternalStart(channel);
            } else {
                onInternalPause(channel);
            }
            return;
        }
    }
    // Must come before channelRecorder is overwritten, since the stop request goes to the recorder
    // stored there.
    onInternalStop(channel, false);
    channelRecorder[channel] = node.nvrUuid;
    info = KyvPreviewInfo{};
    bool start = false;
    // With -1 there is no camera: the record stays blank and nothing is started.
    if (node.NVR_CH_ID != -1) {
        info.cameraUid = node.NVR_CH_ID;
        info.streamNo = node.streamMode;
        info.frameBufferCount = kFrameBufferCount;
        info.decodeMode = KYV_PREVIEW_DECODE_BOTH;
        info.userDefinedData = reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(channelUserValue[channel]));
        info.posEnable = kPosOn;
        start = wanted && isBoundStreaming(channel, false);
    }
    lock.unlock();
    if (start) {
        onInternalStart(channel);
    } else {
        // A cell stopped above is not playing, so for it this pause sends nothing.
        onInternalPause(channel);
    }
}

void IfPreviewStreamingControl::onInternalStart(int channel) {
    if (waiting() || !validChannel(channel)) {
        return;
    }
    QMutexLocker lock(&controlMutex);
    // A paused cell still has its stream and is only resumed; a stopped one needs a full start; a
    // playing one is left as it is.
    if (channelState[channel] == kPaused) {
        onInternalResume(channel, false);
    } else if (channelState[channel] == kStopped) {
        startStopped(channel);
    }
}

// Opens a stopped cell's stream; controlMutex must be held. It gives up quietly when the recorder
// is unknown, not connected or on its way out, and the cell stays stopped.
void IfPreviewStreamingControl::startStopped(int channel) {
    const QUuid recorder = channelRecorder[channel];
    const int index = connectionManager != nullptr ? connectionManager->getIndexByUUID(recorder) : -1;
    if (index == -1) {
        return;
    }
    const DvrConnectionInfo entry = connectionManager->getDvrConnectionInfoByIndex(index);
    if (!entry.connected || entry.isDisconnecting) {
        return;
    }
    // A missing entry reads as -1 too, so the first stream of a recorder registers it and later
    // ones skip this.
    if (recorderStreamCount.value(recorder, -1) == -1 && !registerRecorder(recorder, index)) {
        return;
    }
    const int result = sendPreviewRequest(recorder, kStart, 1, pointerParameter(&previewInfo[channel]));
    if (result == KYVCODE_S_OKAY) {
        channelState[channel] = kPlaying;
        // Only streams that did start are counted: after registration the count is 0, and the
        // first success makes it 1.
        recorderStreamCount.insert(recorder, recorderStreamCount.value(recorder) + 1);
    }
    PREVIEW_LOG(kTrace, "onInternalStart", "Complete server:%d, channel:%d, ret %d", index, channel, result);
}

// Takes a preview unit from the connection manager, to be returned by giveUnitBack, and prepares
// the recorder for its streams.
bool IfPreviewStreamingControl::registerRecorder(const QUuid& recorder, int index) {
    // All of the recorder's preview units in use: this stream does not start.
    if (!connectionManager->refPreviewServiceHandleByUUID(recorder)) {
        PREVIEW_LOG(kError, "onInternalStart", "Failed server:%d, no preview unit", index);
        return false;
    }
    sendPreviewRequest(recorder, kAbortWaits, 0, 0);
    // The callbacks are in place before startStopped sends its start request, so the first frames
    // already have a receiver. They are set once per registration, not per stream.
    sendPreviewRequest(recorder, kSetVideoCallback, reinterpret_cast<intptr_t>(videoCallback), 0);
    sendPreviewRequest(recorder, kSetAudioCallback, reinterpret_cast<intptr_t>(audioCallback), 0);
    sendPreviewRequest(recorder, kSetPosCallback, reinterpret_cast<intptr_t>(posCallback), 0);
    recorderStreamCount.insert(recorder, 0);
    PREVIEW_LOG(kTrace, "onInternalStart", "Complete server:%d", index);
    return true;
}

// Takes no lock: onInternalSet calls it with controlMutex held.
void IfPreviewStreamingControl::onInternalSwitchStreaming(int channel) {
    if (waiting() || !validChannel(channel) || channelState[channel] == kStopped) {
        return;
    }
    const QUuid recorder = channelRecorder[channel];
    const int result = sendPreviewRequest(recorder, kSetStream, pointerParameter(&previewInfo[channel]), 0);
    PREVIEW_LOG(kTrace, "onInternalSwitchStreaming", "Complete channel:%d, ret %d", channel, result);
    // The pause is sent again after the switch, so that the new stream matches a cell still marked
    // as paused.
    if (channelState[channel] == kPaused) {
        sendPreviewRequest(recorder, kVideoPause, streamHandleOf(channel), 1);
    }
}

void IfPreviewStreamingControl::onInternalStartAudio(int channel) {
    if (waiting() || !validChannel(channel) || getAudioChannel() == channel) {
        return;
    }
    const int current = getAudioChannel();
    // Sound moves from one cell to the other. The old one is silenced before the lock below,
    // because onInternalStopAudio locks the same mutex.
    if (current != -1) {
        onInternalStopAudio(current);
    }
    QMutexLocker lock(&controlMutex);
    if (channelState[channel] == kStopped) {
        return;
    }
    const int result = sendPreviewRequest(channelRecorder[channel], kSetAudio, streamHandleOf(channel), 1);
    // The channel becomes the audio channel only when the recorder agreed.
    if (result == KYVCODE_S_OKAY) {
        audioChannel = channel;
    }
    PREVIEW_LOG(kTrace, "onInternalStartAudio", "Complete channel:%d, ret %d", channel, result);
}

void IfPreviewStreamingControl::onInternalStopAudio(int channel) {
    QMutexLocker lock(&controlMutex);
    // A request for a cell that does not hold the audio is ignored, so a late stop cannot silence
    // its successor.
    if (!validChannel(channel) || channel != audioChannel) {
        return;
    }
    const int result = sendPreviewRequest(channelRecorder[channel], kSetAudio, streamHandleOf(channel), 0);
    if (result == KYVCODE_S_OKAY) {
        audioChannel = -1;
    }
    PREVIEW_LOG(kTrace, "onInternalStopAudio", "Complete channel:%d, ret %d", channel, result);
}

// The queued signal carries only the pointer, so the array must stay alive until this slot has
// run.
void IfPreviewStreamingControl::onInternalPausePosAll(int* posEntries, int count) {
    if (posEntries == nullptr) {
        return;
    }
    QMutexLocker lock(&controlMutex);
    // Entries beyond the grid are not read, and a count of zero or less does nothing.
    for (int channel = 0; channel < std::min(count, kCellCount); ++channel) {
        // An entry of -1 pauses the cell's pos data; other values turn it on.
        onInternalPausePos(channel, posEntries[channel] == -1 ? 1 : 0, false);
    }
    PREVIEW_LOG(kTrace, "onInternalPausePosAll", "Complete");
}

void IfPreviewStreamingControl::onInternalPausePos(int channel, int pause, bool lock) {
    if (waiting() || !validChannel(channel)) {
        return;
    }
    if (lock) {
        controlMutex.lock();
    }
    pauseStreamPos(channel, pause);
    if (lock) {
        controlMutex.unlock();
    }
}

// Stores the wish in each case but sends it only to a playing cell whose setting changes. A paused
// cell picks it up from posEnable when it resumes, a stopped one with its start record. Pausing
// twice sends one request: the second time posEnable is already 0. Callers hold controlMutex.
void IfPreviewStreamingControl::pauseStreamPos(int channel, int pause) {
    KyvPreviewInfo& info = previewInfo[channel];
    const int32_t enabled = pause != 0 ? 0 : kPosOn;
    const bool changed = (info.posEnable != 0) != (enabled != 0);
    info.posEnable = enabled;
    if (channelState[channel] == kPlaying && changed) {
        const int result = sendPreviewRequest(channelRecorder[channel], kPosPause, streamHandleOf(channel), pause);
        PREVIEW_LOG(kTrace, "onInternalPausePos", "Complete channel:%d, ret %d", channel, result);
    }
}

void IfPreviewStreamingControl::onInternalSetUserDefinedData(int channel, KyvUserDefinedData data) {
    if (waiting() || !validChannel(channel)) {
        return;
    }
    QMutexLocker lock(&controlMutex);
    // Kept in the record as well, so a later start of the cell carries it.
    previewInfo[channel].userDefinedData = data;
    sendPreviewRequest(channelRecorder[channel], kSetUserData, streamHandleOf(channel), pointerParameter(data));
}

// Sends the stored value to an open stream again. It takes controlMutex, so the caller must have
// released it.
void IfPreviewStreamingControl::applyUserDefinedData(int channel) {
    if (!validChannel(channel)) {
        return;
    }
    QMutexLocker lock(&controlMutex);
    if (channelState[channel] != kStopped) {
        sendPreviewRequest(channelRecorder[channel], kSetUserData, streamHandleOf(channel),
                           pointerParameter(previewInfo[channel].userDefinedData));
    }
}

// Exchanges two cells without stopping their streams. After swapping 0 and 3, the stream now in
// cell 0 still reports the old user value until applyUserDefinedData sends it 0.
void IfPreviewStreamingControl::onInternalSwitchChannel(int channelA, int channelB) {
    if (waiting() || !validChannel(channelA) || !validChannel(channelB)) {
        return;
    }
    {
        QMutexLocker lock(&controlMutex);
        std::swap(previewInfo[channelA], previewInfo[channelB]);
        // The value names the position, not the stream, so it is written anew after the swap.
        previewInfo[channelA].userDefinedData = reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(channelA));
        previewInfo[channelB].userDefinedData = reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(channelB));
        swapCells(channelA, channelB);
    }
    applyUserDefinedData(channelA);
    applyUserDefinedData(channelB);
    PREVIEW_LOG(kTrace, "onInternalSwitchChannel", "Complete chA:%d, chB:%d", channelA, channelB);
}

// The CPU load.

void IfPreviewStreamingControl::setSystemTimesFile(const QString& path) {
    CpuSample& sample = cpuSample();
    QMutexLocker lock(&sample.mutex);
    sample.statPath = path.toLocal8Bit();
    // The next sample must not be subtracted from one read out of another file, so the history
    // starts over.
    sample.taken = false;
}

// Returns the load in percent since the previous sample, -1 when there is nothing to compare and
// -2 when the times cannot be read. The sample is shared, so the span measured may have begun with
// another control's call.
int64_t IfPreviewStreamingControl::sampleCpuLoad() {
    CpuSample& sample = cpuSample();
    QMutexLocker lock(&sample.mutex);
    uint64_t idle = 0;
    uint64_t kernel = 0;
    uint64_t user = 0;
    if (!platform::GetSystemTimes(&idle, &kernel, &user, sample.statPath.constData())) {
        return -2;
    }
    int64_t load = -1;
    if (sample.taken) {
        const uint64_t total = (kernel - sample.kernel) + (user - sample.user);
        if (total != 0) {
            // Kernel time includes idle time here. With kernel up by 800, user by 200 and idle by
            // 600, the total is 1000 and the load (1000 - 600) * 100 / 1000 = 40.
            load = static_cast<int64_t>((total - (idle - sample.idle)) * 100 / total);
        }
    }
    sample.taken = true;
    sample.idle = idle;
    sample.kernel = kernel;
    sample.user = user;
    return load;
}

// Turns a load into a decode mode: 95 and above gives 1, key frames only; 0 to 75 gives 0, all
// frames; -1 means leave things as they are.
int IfPreviewStreamingControl::decodeModeFor(int64_t load) {
    if (load >= kHighLoad) {
        return 1;
    }
    // The lower bound keeps the negative results of sampleCpuLoad from passing as a low load.
    if (load >= 0 && load <= kLowLoad) {
        return 0;
    }
    return -1;
}

void IfPreviewStreamingControl::onCheckCPULoading() {
    const int mode = decodeModeFor(sampleCpuLoad());
    if (mode != -1) {
        applyDecodeMode(mode);
    }
}

void IfPreviewStreamingControl::applyDecodeMode(int mode) {
    QMutexLocker lock(&controlMutex);
    // One stream changes per tick.
    for (int position = firstBoundChannel; position < firstBoundChannel + boundChannelCount; ++position) {
        // Wraps the position into the grid. C++ keeps the sign of a remainder, so adding
        // kCellCount makes a position of -1 the last cell instead of a negative index.
        const int channel = ((position % kCellCount) + kCellCount) % kCellCount;
        if (channelState[channel] == kPlaying && decodeMode[channel] != mode) {
            decodeMode[channel] = static_cast<uint8_t>(mode);
            sendPreviewRequest(channelRecorder[channel], kDecodeKeyFramesOnly, streamHandleOf(channel), mode);
            // Stopping after one change spreads the effect: with ten streams to switch, ticks of 5
            // s take about 50 s, and each new sample can still reverse the course.
            return;
        }
    }
}
