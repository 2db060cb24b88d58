#pragma once

#include <QDateTime>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <array>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "interface/preview_playback/SnapshotResult.h"
#include "interface/preview_playback/TimeLinePeriod.h"
#include "preview_playback/ScaleType.h"

class IfProgressBarItemThread;

// The time column of one camera row of the playback time line: paints the periods the camera recorded over
// the span the time axis shows. It keeps five days around the play time in the slot set the time line lends
// it (two days before to two days after; sequence 2 is the play time's day), fetches the missing ones of the
// day before, the day itself and the day after through its own search thread, shifts the slots at midnight
// and fetches the current day again while the play time is close to now. Lives on the GUI thread; the
// thread fills a slot's list and then sets its flag, and the row paints only flagged slots.
class UiProgressBarItem : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSlotCount = 5;
    static constexpr int kStatusIdle = 0;
    static constexpr int kStatusScrolling = 1;
    static constexpr int kStatusRestart = 2;
    static constexpr int kStatusFetching = 3;
    static constexpr int kStatusRetry = 4;
    static constexpr int kStatusFinished = 5;
    // A day refused as busy this many times in a row (about a minute of the thread's half-second waits) is
    // given up like a failed one: the row then waits for the next scroll end or activation.
    static constexpr int kMostBusyRetries = 120;

    UiProgressBarItem(QWidget* parent, const QUuid& recorder, int recorderIndex, int camera,
                      SnapshotResult* daySlots, KyvEventSearchCallback callback);
    ~UiProgressBarItem() override;

    void setUpdateSnapshot(bool active, bool reset);
    void stopSearchSnapshot();
    void promoteProgress();
    void setCurrentDateTime(const QDateTime& time) { currentTime = time; }
    void setPlayRate(int rate) { playRate = rate; }

    IfProgressBarItemThread* searchThread() const { return thread; }
    QUuid recorder() const { return recorderId; }
    int recorderIndex() const { return recorderNumber; }
    int camera() const { return cameraNumber; }
    bool isActive() const { return active; }
    QDateTime currentDateTime() const { return currentTime; }
    int status() const { return progressStatus; }
    const SnapshotResult& slot(int sequence) const { return *slotSet[sequence]; }

    // Seconds of play time between two fetches of the current day at that play rate.
    static int refreshInterval(int playRate);

public slots:
    void onUpdateCurrentTime(QDateTime time);
    void onScaleTypeChanged(ScaleType type, bool repaint);
    void onScaleTypeChanged(ScaleType type);
    void onTimeLineWidthResized(int width, bool repaint);
    void onTimeLineWidthResized(int width);
    void onScrollStart();
    void onScrollEnd();
    void onDvrDisconnected(QUuid recorder);
    void onSearchCompleted(QUuid id, KyvCode result);
    void onRetryGetSnapshot(QUuid id, QDateTime day);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool canWork() const;
    void emptySlot(int sequence);
    void emptyAllSlots();
    // Chooses the request index for a new walk of the fetch table; false when nothing is missing.
    bool chooseFirstRequest();
    void finish(int sequence);
    QDateTime dayOfSequence(int sequence) const;
    void fetch(int sequence, const QDateTime& day);
    bool isRecent(const QDateTime& time) const;
    bool refreshIfDue(const QDateTime& time);
    void shiftSlots(const QDateTime& time, const QDateTime& previous);
    void rotateToNextDay();
    void rotateToPreviousDay();

    QUuid recorderId;
    int recorderNumber = 0;
    int cameraNumber = -1;
    // The lent slots by sequence; a day shift rotates the pointers, so a running fetch keeps its slot.
    std::array<SnapshotResult*, kSlotCount> slotSet{};
    std::array<QList<TimeLinePeriod>*, kSlotCount> lists{};
    IfProgressBarItemThread* thread = nullptr;
    int timeColumnWidth = 0;
    int secondsPerPixelValue = 72;
    int playRate = 1;
    bool active = false;
    bool refreshArmed = true;
    int progressStatus = kStatusIdle;
    int requestIndex = 0;
    // The busy answers the running fetch has had in a row.
    int busyRetries = 0;
    QUuid currentRequestId;
    qint64 lastShiftDay = 0;
    QDateTime currentTime;
    QDateTime previousTime;
    QDateTime refreshTime;
};
