/*
 * Paints one camera's recorded periods along the time axis and fetches them a day at a time around
 * the play time. Five slots, each paired with a list of periods, stand for consecutive days with
 * the play time's day in the middle. promoteProgress() asks the row thread for a day; the queued
 * answer reaches onSearchCompleted() or onRetryGetSnapshot(), which call it again until finish().
 * onUpdateCurrentTime() shifts the slots at a day change, starts afresh after a longer jump and
 * refreshes recent days. Fetching and painting both need an active row with a recorder, a camera
 * and a valid time.
 */
#include "preview_playback/UiProgressBarItem.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <utility>

#include "core/PlaybackLog.h"
#include "interface/preview_playback/timeline/IfProgressBarItemThread.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"

namespace {

constexpr int kLevelWarning = 2;
// Sequences in the order they are fetched: the play time's day, the day before, the day after.
constexpr int kFetchOrder[UiProgressBarItem::kSlotCount] = {2, 1, 3, 4, 0};
constexpr int kFirstSequence = 0;
constexpr int kLastSequence = 4;
constexpr int kBeforeSequence = 1;
constexpr int kCurrentSequence = 2;
constexpr int kAfterSequence = 3;
constexpr qint64 kRecentSeconds = 9 * 3600;
constexpr int kBarTop = 10;
constexpr int kBarBottomMargin = 11;

// The span of the time axis the row shows, in time_t seconds.
struct VisibleSpan {
    qint64 start = 0;
    qint64 end = 0;
    int width = 0;
    int secondsPerPixel = 1;
};

// Kinds are matched as whole values, so 3 (1 and 2 together) returns false and leaves the colour
// untouched.
bool colourOfKind(int kind, QColor& colour) {
    switch (kind) {
    case 1:
        colour = Qt::yellow;
        return true;
    case 2:
        colour = Qt::green;
        return true;
    case 4:
        colour = Qt::blue;
        return true;
    case 8:
        colour = QColor(255, 128, 0);
        return true;
    default:
        return false;
    }
}

void paintPeriod(QPainter& painter, const TimeLinePeriod& period, const VisibleSpan& span, int bottom) {
    const qint64 start = period.hourStart + period.begin;
    const qint64 end = period.hourStart + period.end;
    if (end <= span.start || start >= span.end)
        return;
    // At 72 seconds per pixel, a period from 720 to 1440 seconds after the span start gets left 10
    // and right 1440 / 72 - 1 = 19, so a period that follows directly starts at pixel 20 without
    // overlap.
    const qint64 left = start > span.start ? (start - span.start) / span.secondsPerPixel : 0;
    const qint64 right =
        end > span.end && start > span.start ? span.width : (end - span.start) / span.secondsPerPixel - 1;
    // Periods that do not fill a pixel can vanish here: 720 to 770 seconds at 72 per pixel gives
    // left 10 and right 9.
    if (right < left)
        return;
    // The pen outline adds a pixel to the right and bottom of the rectangle, so it is shrunk by
    // one to end at the computed edge.
    painter.drawRect(QRect(QPoint(static_cast<int>(left), kBarTop), QPoint(static_cast<int>(right), bottom))
                         .adjusted(0, 0, -1, -1));
}

// Later periods paint over earlier ones; a period of kind 0 ends the day's painting.
void paintDay(QPainter& painter, const QList<TimeLinePeriod>& periods, const VisibleSpan& span, int bottom) {
    QColor colour;
    for (const TimeLinePeriod& period : periods) {
        // Empty periods are skipped before the kind is looked at, so an empty one of kind 0 does
        // not end the day.
        if (period.end <= period.begin)
            continue;
        if (period.kind == 0) {
            qDebug() << " !!!!! EVENT_TYPE_NONE !!!!! ";
            return;
        }
        // A period of an unlisted kind is still painted, in whatever pen and brush the painter had
        // before it.
        if (colourOfKind(period.kind, colour)) {
            painter.setPen(colour);
            painter.setBrush(colour);
        }
        paintPeriod(painter, period, span, bottom);
    }
}

} // namespace

// The function argument must be a string literal, because it is joined to the class prefix at
// compile time. As a macro it also records the line of the caller.
#define ROW_LOG(function, ...)                                                                               \
    writePlaybackLog(kPlaybackLogBar, kLevelWarning, __LINE__, "UiProgressBarItem::" function, __VA_ARGS__)

// The day slots are borrowed: daySlots must point to at least kSlotCount of them and outlive the
// row's use. The lists and the thread belong to the row. All four thread signals are queued, so an
// answer is handled only after getSnapshot() has returned and its id is stored; by then the
// request may have been replaced, which is why the ids are compared.
UiProgressBarItem::UiProgressBarItem(QWidget* parent, const QUuid& recorder, int recorderIndex, int camera,
                                     SnapshotResult* daySlots, KyvEventSearchCallback callback)
    : QWidget(parent), recorderId(recorder), recorderNumber(recorderIndex), cameraNumber(camera) {
    thread = new IfProgressBarItemThread(nullptr, callback);
    setFocusPolicy(Qt::NoFocus);
    for (int sequence = 0; sequence < kSlotCount; ++sequence) {
        slotSet[sequence] = &daySlots[sequence];
        lists[sequence] = new QList<TimeLinePeriod>();
    }
    qRegisterMetaType<KyvCode>("KyvCode");
    connect(thread, &IfProgressBarItemThread::dvrDisconnected, this, &UiProgressBarItem::onDvrDisconnected,
            Qt::QueuedConnection);
    connect(thread, &IfProgressBarItemThread::searchCompleted, this, &UiProgressBarItem::onSearchCompleted,
            Qt::QueuedConnection);
    connect(thread, &IfProgressBarItemThread::serverBusy, this, &UiProgressBarItem::onRetryGetSnapshot,
            Qt::QueuedConnection);
    connect(thread, &IfProgressBarItemThread::serverTimeOut, this, &UiProgressBarItem::onRetryGetSnapshot,
            Qt::QueuedConnection);
}

UiProgressBarItem::~UiProgressBarItem() {
    // The thread goes first because it was handed pointers to the lists.
    delete thread;
    for (QList<TimeLinePeriod>* list : lists)
        delete list;
}

// Gives the play time, in seconds, between two refreshes of a recent day. It is 30 times the rate
// from 2 to 32, for example 4 gives 120; 64 shares the 960 of 32, and other rates get 30.
int UiProgressBarItem::refreshInterval(int playRate) {
    switch (playRate) {
    case 2:
        return 60;
    case 4:
        return 120;
    case 8:
        return 240;
    case 16:
        return 480;
    case 32:
    case 64:
        return 960;
    default:
        return 30;
    }
}

bool UiProgressBarItem::canWork() const {
    return !recorderId.isNull() && cameraNumber != -1 && active && currentTime.isValid();
}

// The period list keeps its content; clearing valid is enough to keep it from being painted or
// taken as ready.
void UiProgressBarItem::emptySlot(int sequence) {
    slotSet[sequence]->valid = false;
    slotSet[sequence]->day = QDateTime();
}

void UiProgressBarItem::emptyAllSlots() {
    for (int sequence = 0; sequence < kSlotCount; ++sequence)
        emptySlot(sequence);
}

void UiProgressBarItem::setUpdateSnapshot(bool on, bool reset) {
    // Switching off drops the request id and index, so a late successful answer no longer advances
    // the run. A scroll in progress keeps its status, so that onScrollEnd() still ends it.
    if (active && !on) {
        if (progressStatus != kStatusScrolling)
            progressStatus = kStatusRestart;
        currentRequestId = QUuid();
        requestIndex = -1;
        thread->stopSearch();
    }
    active = on;
    ROW_LOG("setUpdateSnapshot", "updateSnapshot=%d, camera=%d", active ? 1 : 0, cameraNumber);
    if (reset) {
        if (!active)
            return;
        // The search has to stop before the slots are emptied, and the Restart status it leaves
        // lets the code below begin again at the current day.
        if (progressStatus == kStatusFetching || progressStatus == kStatusRetry) {
            ROW_LOG("setUpdateSnapshot", "reset working struct, camera=%d, status=%d", cameraNumber,
                    progressStatus);
            stopSearchSnapshot();
        }
        emptyAllSlots();
    }
    if (!active)
        return;
    // A run that is already fetching carries on by its own answers, and a scrolling row waits for
    // onScrollEnd().
    if (progressStatus == kStatusIdle || progressStatus == kStatusRestart ||
        progressStatus == kStatusFinished) {
        ROW_LOG("setUpdateSnapshot", "update promoteProgress, camera=%d, status=%d", cameraNumber,
                progressStatus);
        promoteProgress();
    }
}

// Leaves the row at Restart without starting anything; the next promoteProgress() begins with the
// current day.
void UiProgressBarItem::stopSearchSnapshot() {
    ROW_LOG("stopSearchSnapshot", "stop search, camera=%d", cameraNumber);
    currentRequestId = QUuid();
    progressStatus = kStatusRestart;
    requestIndex = -1;
    thread->terminateSearch();
}

// Finds where a new run can start, and returns false when the three middle days are all there.
// With the current day and the day before valid but not the day after, requestIndex becomes 2,
// which kFetchOrder maps to sequence 3.
bool UiProgressBarItem::chooseFirstRequest() {
    const SnapshotResult& current = *slotSet[kCurrentSequence];
    if (!current.valid || current.day.date() != currentTime.date()) {
        requestIndex = 0;
        return true;
    }
    if (!slotSet[kBeforeSequence]->valid)
        requestIndex = 1;
    else if (!slotSet[kAfterSequence]->valid)
        requestIndex = 2;
    else
        return false;
    return true;
}

// Takes the next step of the fetch run. Idle and Finished look for the first gap, Restart fetches
// the current day even if its slot is valid, Fetching moves to the next request and Retry repeats
// the same one. While scrolling it does nothing.
void UiProgressBarItem::promoteProgress() {
    if (!canWork())
        return;
    ROW_LOG("promoteProgress", "progressStatus, camera=%d, status=%d", cameraNumber, progressStatus);
    switch (progressStatus) {
    case kStatusIdle:
    case kStatusFinished:
        refreshArmed = true;
        if (!chooseFirstRequest())
            return;
        break;
    case kStatusRestart:
        requestIndex = 0;
        break;
    case kStatusFetching:
        ++requestIndex;
        break;
    case kStatusRetry:
        // A retry of the fetch that a day shift sent back to the start of the table.
        requestIndex = qMax(requestIndex, 0);
        break;
    default:
        return;
    }
    if (requestIndex < 0 || requestIndex >= kSlotCount) {
        ROW_LOG("promoteProgress", "invalid sequence, camera=%d, sequence=%d", cameraNumber, requestIndex);
        return;
    }
    const int sequence = kFetchOrder[requestIndex];
    const bool continuing = progressStatus == kStatusFetching || progressStatus == kStatusRetry;
    // The outer days are not requested: after indexes 0, 1 and 2, index 3 maps to sequence 4 and
    // ends the run.
    if (continuing && (sequence == kFirstSequence || sequence == kLastSequence)) {
        finish(sequence);
        return;
    }
    const QDateTime day = dayOfSequence(sequence);
    const SnapshotResult& slot = *slotSet[sequence];
    if (continuing && slot.valid && slot.day.date() == day.date() && !lists[sequence]->isEmpty()) {
        ROW_LOG("promoteProgress", "data ready, camera=%d, sequence=%d", cameraNumber, sequence);
        // The status may still be Retry, and onSearchCompleted() advances only from Fetching.
        // Calling it directly treats the loaded day as just answered and moves on to the next
        // index.
        progressStatus = kStatusFetching;
        onSearchCompleted(currentRequestId, KYVCODE_S_OKAY);
        return;
    }
    fetch(sequence, day);
}

void UiProgressBarItem::finish(int sequence) {
    ROW_LOG("promoteProgress", "finish, camera=%d, sequence=%d", cameraNumber, sequence);
    requestIndex = -1;
    progressStatus = kStatusFinished;
    update();
}

// Sequence 2 is the play time itself, 0 lies two days before it and 4 two days after.
QDateTime UiProgressBarItem::dayOfSequence(int sequence) const {
    return currentTime.addDays(sequence - kCurrentSequence);
}

void UiProgressBarItem::fetch(int sequence, const QDateTime& day) {
    // The busy count belongs to one request, so only a retry carries it over.
    if (progressStatus != kStatusRetry)
        busyRetries = 0;
    // Keeps the old content from being painted, or taken as ready, while the day is being fetched.
    slotSet[sequence]->valid = false;
    progressStatus = kStatusFetching;
    ROW_LOG("promoteProgress", "getSnapshot, camera=%d, sequence=%d", cameraNumber, sequence);
    currentRequestId = thread->getSnapshot(static_cast<quint64>(WallClockSeconds::fromLocal(day)),
                                           cameraNumber, 0, slotSet[sequence], recorderId, lists[sequence]);
}

void UiProgressBarItem::onScaleTypeChanged(ScaleType type, bool repaint) {
    secondsPerPixelValue = secondsPerPixel(type);
    if (repaint)
        update();
}

void UiProgressBarItem::onScaleTypeChanged(ScaleType type) {
    onScaleTypeChanged(type, true);
}

void UiProgressBarItem::onTimeLineWidthResized(int width, bool repaint) {
    timeColumnWidth = width;
    if (repaint)
        update();
}

void UiProgressBarItem::onTimeLineWidthResized(int width) {
    onTimeLineWidthResized(width, true);
}

// The running search is not stopped, but its successful answer no longer advances the run.
void UiProgressBarItem::onScrollStart() {
    progressStatus = kStatusScrolling;
}

void UiProgressBarItem::onScrollEnd() {
    // Restart is accepted too, since a failed search can replace the Scrolling status. Going
    // through Idle lets chooseFirstRequest() keep days that are already loaded.
    if (progressStatus != kStatusScrolling && progressStatus != kStatusRestart)
        return;
    progressStatus = kStatusIdle;
    ROW_LOG("onScrollEnd", "scroll end, camera=%d", cameraNumber);
    promoteProgress();
}

// Clearing the recorder and camera makes canWork() false, which stops both fetching and the
// painting of periods.
void UiProgressBarItem::onDvrDisconnected(QUuid recorder) {
    if (recorder != recorderId)
        return;
    ROW_LOG("onDvrDisconnected", "disconnect, camera=%d", cameraNumber);
    currentRequestId = QUuid();
    recorderId = QUuid();
    progressStatus = kStatusRestart;
    recorderNumber = -1;
    cameraNumber = -1;
    requestIndex = -1;
    update();
}

void UiProgressBarItem::onSearchCompleted(QUuid id, KyvCode result) {
    if (result != KYVCODE_S_OKAY) {
        ROW_LOG("onSearchCompleted", "failed, camera=%d, request=%d, ret=%d", cameraNumber, requestIndex,
                static_cast<int>(result));
        stopSearchSnapshot();
        return;
    }
    // Answers to a replaced request, or ones arriving during a scroll, must not advance the index.
    if (progressStatus == kStatusFetching && id == currentRequestId)
        promoteProgress();
}

void UiProgressBarItem::onRetryGetSnapshot(QUuid id, QDateTime) {
    if (progressStatus != kStatusFetching || id != currentRequestId)
        return;
    // Allows kMostBusyRetries repeats of one request; the next busy or timeout answer ends the
    // run.
    if (++busyRetries > kMostBusyRetries) {
        ROW_LOG("onRetryGetSnapshot", "busy too long, camera=%d, request=%d", cameraNumber, requestIndex);
        stopSearchSnapshot();
        return;
    }
    progressStatus = kStatusRetry;
    ROW_LOG("onRetryGetSnapshot", "retry, camera=%d, request=%d", cameraNumber, requestIndex);
    promoteProgress();
}

// At 12:00 this holds for times after 03:00 and before 12:00, both ends excluded.
bool UiProgressBarItem::isRecent(const QDateTime& time) const {
    const QDateTime now = QDateTime::currentDateTime();
    return now < time.addSecs(kRecentSeconds) && time < now;
}

// True when the current day is fetched again, which ends the handling of the new time.
bool UiProgressBarItem::refreshIfDue(const QDateTime& time) {
    if (!isRecent(time))
        return false;
    // The first recent time after arming only sets the deadline: at rate 4, 10:00:00 gives
    // 10:02:00. A later time at or past it triggers the fetch, once the previous run has finished.
    if (refreshArmed) {
        refreshArmed = false;
        refreshTime = time.addSecs(refreshInterval(playRate));
        qDebug() << "curDateTime.addSecs(9*3600)>systemCurTime updateDateTime=" << refreshTime;
        return false;
    }
    if (time < refreshTime || progressStatus != kStatusFinished)
        return false;
    qDebug() << "UiProgressBarItem::onUpdateCurrentTime"
             << "update current day's snapshot:" << cameraNumber << recorderId.toString();
    refreshArmed = true;
    // Restart forces the current day to be fetched although its slot is valid; Finished would look
    // only for gaps.
    progressStatus = kStatusRestart;
    setUpdateSnapshot(active, false);
    return true;
}

void UiProgressBarItem::onUpdateCurrentTime(QDateTime time) {
    if (time == currentTime)
        return;
    previousTime = std::exchange(currentTime, time);
    if (recorderId.isNull() || cameraNumber == -1 || !active)
        return;
    const QDate date = time.date();
    const QDate previousDate = previousTime.date();
    // True for a move of more than one day: from the 10th to the 12th it holds, to the 11th it
    // does not and shiftSlots() handles it.
    if (previousTime.isValid() && (date.addDays(1) < previousDate || date.addDays(-1) > previousDate)) {
        refreshArmed = true;
        // During a scroll nothing is fetched here; onScrollEnd() finds that the current slot has
        // another date and starts there.
        if (progressStatus != kStatusScrolling) {
            ROW_LOG("onUpdateCurrentTime", "over days, camera=%d, status=%d", cameraNumber, progressStatus);
            stopSearchSnapshot();
            setUpdateSnapshot(active, true);
        }
        return;
    }
    if (refreshIfDue(time))
        return;
    update();
    if (previousTime.isValid())
        shiftSlots(time, previousTime);
}

void UiProgressBarItem::shiftSlots(const QDateTime& time, const QDateTime& previous) {
    // Comparing the day of the month is enough, because longer jumps have returned before this
    // call.
    if (time.date().day() == previous.date().day())
        return;
    const bool forward = previous < time;
    // Names the shift by the new neighbour day in the direction of play: going from the 10th into
    // the 11th gives the 12th, going back from the 11th into the 10th gives the 9th. The same
    // value twice running does not rotate again.
    const qint64 shiftDay = time.date().addDays(forward ? 1 : -1).toJulianDay();
    if (lastShiftDay == shiftDay)
        return;
    lastShiftDay = shiftDay;
    if (forward) {
        rotateToNextDay();
        ROW_LOG("onUpdateCurrentTime", "shift to next day, camera=%d, status=%d", cameraNumber,
                progressStatus);
    } else {
        rotateToPreviousDay();
        ROW_LOG("onUpdateCurrentTime", "shift to previous day, camera=%d, status=%d", cameraNumber,
                progressStatus);
    }
    // The pending answer will raise the index before using it, so -1 makes the run resume at the
    // new current day.
    if (progressStatus == kStatusFetching)
        requestIndex = -1;
    else if (progressStatus == kStatusRetry)
        requestIndex = 0;
    // A finished row now fetches just its gap: after a forward shift with all three days loaded,
    // that is the new day after.
    setUpdateSnapshot(active, false);
}

// Days 8, 9, 10, 11, 12 become 9, 10, 11, 12 and an empty slot. Only pointers move, so a running
// search still fills the slot it was given; slots and lists must rotate alike to stay paired.
void UiProgressBarItem::rotateToNextDay() {
    emptySlot(kFirstSequence);
    lists[kFirstSequence]->clear();
    std::rotate(slotSet.begin(), slotSet.begin() + 1, slotSet.end());
    std::rotate(lists.begin(), lists.begin() + 1, lists.end());
}

// Days 8 to 12 become an empty slot, then 8, 9, 10, 11, which puts the 9th in the middle.
void UiProgressBarItem::rotateToPreviousDay() {
    emptySlot(kLastSequence);
    lists[kLastSequence]->clear();
    std::rotate(slotSet.rbegin(), slotSet.rbegin() + 1, slotSet.rend());
    std::rotate(lists.rbegin(), lists.rbegin() + 1, lists.rend());
}

void UiProgressBarItem::paintEvent(QPaintEvent* event) {
    if (!canWork()) {
        QWidget::paintEvent(event);
        return;
    }
    // The play time sits at the centre of the row. A width of 1200 at 72 seconds per pixel gives
    // 600 * 72 = 43200 seconds, or 12 hours on each side.
    const qint64 half = static_cast<qint64>(timeColumnWidth / 2) * secondsPerPixelValue;
    const QDateTime start = currentTime.addSecs(-half);
    const QDateTime end = currentTime.addSecs(half);
    const VisibleSpan span{start.toSecsSinceEpoch(), end.toSecsSinceEpoch(), timeColumnWidth,
                           secondsPerPixelValue};
    QPainter painter(this);
    for (int sequence = 0; sequence < kSlotCount; ++sequence) {
        const SnapshotResult& slot = *slotSet[sequence];
        const QDate day = slot.day.date();
        // Compares dates rather than times, so a day that the span only touches is painted too;
        // paintPeriod() cuts away what lies outside.
        if (slot.valid && day >= start.date() && day <= end.date())
            paintDay(painter, *lists[sequence], span, height() - kBarBottomMargin);
    }
}
