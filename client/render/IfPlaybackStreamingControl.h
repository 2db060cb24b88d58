#pragma once

#include <QDateTime>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QUuid>

#include <array>
#include <atomic>
#include <cstdint>

#include "QuorSDK.h"
#include "core/ManagerNewsGate.h"
#include "interface/search/RecordDaySource.h"
#include "render/IfStreamingControl.h"
#include "render/PlaybackNoData.h"

class QTimer;

// The playback streaming control of the wall's 36 cells: opens, closes and re-opens the recorded streams
// behind the cells, plays all cells of the page together forward or in reverse at one of ten speeds, steps,
// seeks, and keeps them in step with one play clock that a 1-second timer advances. A worker thread moved to
// itself: the public operations only emit queued signals and the control's thread does the work in the
// matching onInternal* slot. The frames go to the callback given at construction, on the SDK's threads, with
// the cell number as user data; the caller reports each frame's time back with setChannelTime.
class IfPlaybackStreamingControl : public QThread, public IfStreamingControl, public RecordDaySource {
    Q_OBJECT

public:
    enum SPEED_TYPE { kNormalSpeed = 0, kFaster = 1, kSlower = 2 };
    Q_ENUM(SPEED_TYPE)

    // Play states.
    static constexpr int kStill = 0;
    static constexpr int kForward = 1;
    static constexpr int kRewind = 2;

    explicit IfPlaybackStreamingControl(KyvPlaybackMediaCallback frameCallback, QObject* parent = nullptr);
    ~IfPlaybackStreamingControl() override;

    void stopStreaming(int channel) override;
    void pauseAllStreaming() override;
    void pauseStreaming(int channel) override;
    void resumeStreaming(int channel) override;
    void setAllStreaming(const channelNode* nodes) override;
    void setStreaming(int channel, const channelNode& node) override;
    void startAudio(int channel) override;
    void stopAudio(int channel) override;
    void switchChannelStreaming(int channelA, int channelB) override;
    void applyUserDefinedData(int channel) override;

    // Returns once the control's thread has run every request queued before it; with `flag` the requests
    // that would start or move streams are dropped meanwhile. Never from the control's own thread.
    void waitCmdProcess(bool flag);
    void stopAllStreaming(bool wait);
    using IfStreamingControl::startStreaming;
    // Opens or plays the cell at `start`; a null start means the play time.
    void startStreaming(int channel, const QDateTime& start);
    void continueStreaming(int channel);
    QDateTime getPlayTime();
    // The play time of cells started while the play clock is null.
    void setPlayClock(const QDateTime& time);
    // The recorder's time of the frame the cell shows; seconds 0 clears it. Any thread.
    void setChannelTime(int channel, const KyvTime& frameTime);
    // The day flags of the month (byte i for day i + 1), null for a cell off the page or stopped; all 0
    // after a failed query. The buffer is the control's, valid until the next query.
    uint8_t* getChannelRecordDays(int channel, int year, int month) override;
    uint8_t* getAllRecordDays(int year, int month) override;
    // Registers the callback with every recorder already in use.
    void setFrameCallback(KyvPlaybackMediaCallback callback);

    // The cell has no picture for the play time (nothing recorded there, or its stream waits far ahead of the
    // clock): the wall shows the no-data image. Any thread.
    bool showsNoData(int channel) const { return noData.showsNoData(channel); }

    KyvPlaybackInfo getPlaybackInfo(int channel);
    int getPlayState() const { return playState; }
    int getPlayStep() const { return playStep; }

    // Recorders count local wall-clock seconds read as UTC.
    static uint32_t toRecorderSeconds(const QDateTime& time);

signals:
    void updatePlayTime(QDateTime time);
    void updateSpeed(int rate);
    void forwardPlay();
    void rewindPlay();
    void pausePlay();
    // Whether a cell has a picture for the play time changed (see showsNoData); from the control's thread or
    // the SDK's callback thread.
    void noDataChanged(int channel);

    void internalWaitCmdProcess();
    void internalConnect(QUuid recorder);
    void internalDisconnect(QUuid recorder);
    void internalStopAll();
    void internalStop(int channel);
    void internalPauseAll(bool stopPlaying);
    void internalPause(int channel);
    void internalResume(int channel);
    void internalSet(int channel, channelNode node);
    void internalStart(int channel, QDateTime start);
    void internalForward();
    void internalRewind();
    void internalNextFrame();
    void internalPreviousFrame();
    void internalSetSpeed(IfPlaybackStreamingControl::SPEED_TYPE type);
    void internalSeekAll(QDateTime time);
    void internalSeek(int channel, QDateTime time);
    void internalContinue(int channel);
    void internalStartAudio(int channel);
    void internalStopAudio(int channel);
    void internalSwitchChannel(int channelA, int channelB);

public slots:
    void setDvrConnect(QUuid recorder);
    void setDvrDisconnect(QUuid recorder);
    void forward();
    void rewind();
    void pause(bool stopPlaying);
    void pause();
    void nextFrame();
    void previousFrame();
    void setSpeedUp();
    void setSpeedDown();
    void resetSpeed();
    void seek(const QDateTime& time);
    bool seek(int channel, const QDateTime& time);
    void startScrollSeek();
    void endScrollSeek(int playType);
    void onSyncTimeOut();

    void onInternalWaitCmdProcess();
    void onInternalConnect(QUuid recorder);
    void onInternalDisconnect(QUuid recorder);
    void onInternalStopAll();
    void onInternalStop(int channel, bool lock = true);
    void onInternalPauseAll(bool stopPlaying);
    void onInternalPause(int channel, bool lock = true);
    void onInternalResume(int channel, bool lock = true);
    void onInternalSet(int channel, channelNode node);
    void onInternalStart(int channel, QDateTime start);
    void onInternalForward();
    void onInternalRewind();
    void onInternalNextFrame();
    void onInternalPreviousFrame();
    void onInternalSetSpeed(IfPlaybackStreamingControl::SPEED_TYPE type);
    void onInternalSeekAll(QDateTime time, bool lock = true);
    void onInternalSeek(int channel, QDateTime time, bool lock = true);
    void onInternalContinue(int channel);
    void onInternalStartAudio(int channel);
    void onInternalStopAudio(int channel);
    void onInternalSwitchChannel(int channelA, int channelB);
    void onInternalSwitchQuality(int channel);

protected:
    void run() override;

private:
    // How often the play position is brought in line with the recorder.
    static constexpr int kSyncIntervalMs = 1000;
    // The span of recording an open asks for.
    static constexpr int kOpenWindowSeconds = 120;

    void connectSignals();
    int sendPlaybackRequest(int channel, int option, intptr_t param1, intptr_t param2);
    intptr_t streamHandleOf(int channel) const;
    // With the control mutex held: true for result 1; a lost connection stops the cell and queues its
    // re-open at the play time.
    bool processConnectFailed(int result, int channel);
    int dataRequestTypeNow() const;
    bool setDataRequestType(int channel, bool send);
    // With the control mutex held.
    void openStopped(int channel, const QDateTime& start);
    bool registerRecorder(const QUuid& recorder, int index);
    void stopChannelHeld(int channel) override;
    void abortRecorderWaits(const QUuid& recorder) override;
    void giveUnitBack(const QUuid& recorder) override;
    void giveUnitBackAt(int position, const QUuid& recorder) override;
    void startPlaying(int channel, int direction);
    void stepFrame(bool next);
    // Option 23 again while the recorder answers busy, a bounded number of times.
    int seekWhileBusy(int channel, KyvTime* target, unsigned long waitMs);
    bool queryRecordDays(int channel, int year, int month, uint8_t* days);
    void syncPlayTime();
    void clearChannelTime(int channel);
    // With the control mutex held: an open or seek that found nothing recorded from `from` (the next
    // `window` seconds).
    void noteNothingRecorded(int channel, const QDateTime& from, int window);
    // With the control mutex held: an empty cell whose span the clock has left is opened again there; `now`
    // is the clock in seconds.
    void followEmptyCell(int channel, const QDateTime& clock, qint64 now, bool forwards);
    // With the control mutex held: the cell is placed again where the clock stands, without a picture until
    // it brings one.
    void placeAtClock(int channel, const QDateTime& clock, qint64 now);
    void placeUnansweredCell(int channel, const QDateTime& clock, qint64 now, bool forwards, qint64 tolerance);
    KyvTime channelTimeOf(int channel);
    QDateTime playClockValue();
    void setPlayClockValue(const QDateTime& time);

    // From the caller's thread: the control's thread may be held by a recorder that does not answer.
    void abortWaitsOfRegisteredRecorders();
    void forgetRegisteredRecorder(const QUuid& recorder);

    // Registered-recorders mutex: the recorders whose playback units the control holds, read by callers.
    QMutex registeredMutex;
    QSet<QUuid> registeredRecorders;
    QMutex channelTimeMutex;
    QTimer* syncTimer = nullptr;
    // Clock mutex: guards the three times, taken last and only for a read or write, since the GUI thread
    // reads the play time while the control's thread advances it.
    QMutex clockMutex;
    QDateTime playClock;
    QDateTime savedPlayTime;
    QDateTime seekTarget;
    std::atomic<int> playState{kStill};
    std::atomic<bool> scrolling{false};
    int speed = 0;
    int speedRate = 1;
    std::atomic<int> playStep{1000};
    KyvPlaybackMediaCallback frameCallback;
    // Control mutex (the base's).
    std::array<KyvPlaybackInfo, kCellCount> playbackInfo{};
    // Channel-time mutex.
    std::array<KyvTime, kCellCount> channelTime{};
    std::array<KyvTime, kCellCount> channelTimeSnapshot{};
    std::array<uint8_t, 32> recordDays{};
    PlaybackNoData noData;
    // The manager's news reach the control only while it lives.
    ManagerNewsGate managerNews;
};
