/*
 * Turns clicks and time-line movements into signals, and writes the reported time, rate and
 * direction back to the label, buttons and time line. A transport click only emits; the play and
 * rewind buttons change their held look when onForwardPlay, onRewindPlay or onPausePlay is called.
 * A calendar choice is different: it updates the bar at once and then emits a complete scroll
 * sequence. segmentOn remembers segment mode so that it can be applied again whenever the time
 * line's rows change.
 */
#include "preview_playback/UiPlaybackBar.h"

#include "preview_playback/UiBarCalendar.h"
#include "preview_playback/UiProgressBar.h"
#include "render/IfPlaybackStreamingControl.h"
#include "ui_UiPlaybackBar.h"

#include <QEvent>
#include <QMutexLocker>

namespace {

// The date and time part of the info text, before the rate.
constexpr int kDateTimeLength = 19;

// A negative rate is a fraction: -4 gives "x1/4", while 2 gives "x2".
QString rateText(int rate) {
    return rate < 0 ? QStringLiteral("x1/%1").arg(-rate) : QStringLiteral("x%1").arg(rate);
}

} // namespace

UiPlaybackBar::UiPlaybackBar(QWidget* parent, KyvEventSearchCallback callback, IfPlaybackStreamingControl* control)
    : QWidget(parent), ui_(new Ui::UiPlaybackBar), recordDaySource(control) {
    ui_->setupUi(this);
    timeLine = new UiProgressBar(ui_->contentWidget, callback);
    ui_->contentLayout->addWidget(timeLine);
    // Clip output works on segments, so it stays disabled until segment mode is switched on.
    ui_->btnOutput->setEnabled(false);
    ui_->btnRestore->hide();
    // The begin and end buttons are kept out of sight, and their slots do nothing.
    ui_->btnBegin->close();
    ui_->btnEnd->close();
    connectTimeLine();
}

UiPlaybackBar::~UiPlaybackBar() {
    delete ui_;
}

// The time line's own play, stop and rewind requests go through the same slots as the buttons, so
// listeners see one set of signals for both.
void UiPlaybackBar::connectTimeLine() {
    connect(ui_->btnTimeZoomIn, &QPushButton::clicked, timeLine, &UiProgressBar::onRiseScaleType);
    connect(ui_->btnTimeZoomOut, &QPushButton::clicked, timeLine, &UiProgressBar::onFallScaleType);
    connect(timeLine, &UiProgressBar::curDateTimeChanged, this, &UiPlaybackBar::onReceiveProgressBarDateTimeChanged);
    connect(timeLine, &UiProgressBar::scrollStart, this, &UiPlaybackBar::scrollStart);
    connect(timeLine, &UiProgressBar::scrollProgressBar, this, &UiPlaybackBar::scrollProgressBar);
    connect(timeLine, &UiProgressBar::scrollEnd, this, &UiPlaybackBar::scrollEnd);
    connect(timeLine, &UiProgressBar::playbackPlay, this, &UiPlaybackBar::on_btnPlay_clicked);
    // Direct, so pause_clicked has gone out before the time line's emit returns.
    connect(timeLine, &UiProgressBar::playbackStop, this, &UiPlaybackBar::on_btnPause_clicked, Qt::DirectConnection);
    connect(timeLine, &UiProgressBar::playbackRewind, this, &UiPlaybackBar::on_btnRewind_clicked);
}

void UiPlaybackBar::setDateTimeFormat(const QString& format) {
    QMutexLocker locker(&formatMutex);
    dateTimeFormat = format;
}

QDateTime UiPlaybackBar::getCurrentDateTime() const {
    return timeLine->currentDateTime();
}

UiBarCalendar* UiPlaybackBar::calendarPopup() const {
    return calendar;
}

// holdDirection keeps the button of the current direction down, so this also tells whether and
// which way the bar shows playing: 1 forward, 2 rewind, 0 paused.
int UiPlaybackBar::getPressedPlayButtons() const {
    return (ui_->btnRewind->isDown() ? kRewindDown : 0) | (ui_->btnPlay->isDown() ? kPlayDown : 0);
}

void UiPlaybackBar::setSegmentChecked(bool checked) {
    ui_->btnSegment->setChecked(checked);
}

void UiPlaybackBar::setSegmentRow(int row) {
    timeLine->setSegmentRow(row);
}

// Only asks for the pause; the direction buttons are released when onPausePlay is called.
void UiPlaybackBar::pause() {
    emit pause_clicked();
    timeLine->setItemsActive(false);
}

// A null list leaves the time line empty, unlike a null item in setProgressBarItem, which changes
// nothing.
void UiPlaybackBar::setProgressBarItems(const QList<ProgressBarInfo>* items) {
    timeLine->clearItems();
    if (items != nullptr) {
        for (int row = 0; row < items->size(); ++row) {
            insertRow(row, items->at(row));
        }
    }
    // Applied again after the rows were rebuilt, so that the new ones match segmentOn.
    if (segmentOn) {
        timeLine->setSegmentMode(true);
    }
}

void UiPlaybackBar::setProgressBarItem(int row, const ProgressBarInfo* item) {
    if (item == nullptr) {
        return;
    }
    // The old row must go first, so that the new one takes its index instead of pushing it down.
    timeLine->removeItem(row);
    insertRow(row, *item);
    if (segmentOn) {
        timeLine->setSegmentMode(true);
    }
}

void UiPlaybackBar::moveProgressBarItem(int from, int to) {
    timeLine->swapItems(from, to);
    if (segmentOn) {
        timeLine->setSegmentMode(true);
    }
}

void UiPlaybackBar::adjustProgressBarWidth() {
    timeLine->adjustColumnWidth();
}

void UiPlaybackBar::insertRow(int row, const ProgressBarInfo& item) {
    timeLine->insertItem(row, item.title, item.nvrUuid, item.NVR_ID, item.NVR_CH_ID, true);
}

// Date and time, a space, then the rate. onUpdateSpeed cuts the text by position, so it depends on
// this order.
QString UiPlaybackBar::infoText(const QDateTime& time) {
    QString text;
    {
        QMutexLocker locker(&formatMutex);
        text = time.toString(dateTimeFormat);
    }
    return text + QLatin1Char(' ') + rateText(playRate);
}

void UiPlaybackBar::onUpdateDateTime(QDateTime time) {
    ui_->labelInfo->setText(infoText(time));
    // The second argument says whether a direction button is down, that is, whether the bar shows
    // playing.
    timeLine->onSetCurDateTime(time, getPressedPlayButtons() != 0);
}

void UiPlaybackBar::onUpdateSpeed(int rate) {
    playRate = rate;
    const QString rateShown = rateText(rate);
    // Swaps the rate without knowing the time: the first 19 characters stay and the rest is
    // replaced, so "x2" becomes "x1/2" for rate -2. The format set must therefore give exactly 19
    // characters, as yyyy-MM-dd HH:mm:ss does.
    ui_->labelInfo->setText(ui_->labelInfo->text().left(kDateTimeLength) + QLatin1Char(' ') + rateShown);
    timeLine->setPlayRate(rate);
    emit showGlobalMessage(rateShown);
}

// setDown emits no clicked signal, so showing a reported direction does not send a new play or
// rewind command.
void UiPlaybackBar::holdDirection(bool play, bool rewind) {
    ui_->btnPlay->setDown(play);
    ui_->btnRewind->setDown(rewind);
}

void UiPlaybackBar::onForwardPlay() {
    holdDirection(true, false);
    timeLine->setForwardPlay(true);
}

void UiPlaybackBar::onRewindPlay() {
    holdDirection(false, true);
    timeLine->setForwardPlay(false);
}

void UiPlaybackBar::onPausePlay() {
    holdDirection(false, false);
}

// With automatic slot connection a click passes the button's checked state as noSignal; that is
// false for a button that is not checkable, so the click is announced. Code that passes true
// changes the look silently.
void UiPlaybackBar::on_btnRestore_clicked(bool noSignal) {
    expanded = true;
    ui_->btnSegment->setEnabled(true);
    // Minimising disabled the output button but left the segment button's check mark alone, so the
    // earlier state can be derived from it.
    ui_->btnOutput->setEnabled(ui_->btnSegment->isChecked());
    ui_->btnRestore->hide();
    ui_->btnMinimum->show();
    timeLine->setMinimized(false);
    timeLine->updateGeometry();
    timeLine->setItemsActive(true);
    if (!noSignal) {
        emit progressBarMinimize(false);
    }
}

void UiPlaybackBar::on_btnMinimum_clicked(bool noSignal) {
    expanded = false;
    ui_->btnSegment->setEnabled(false);
    ui_->btnOutput->setEnabled(false);
    ui_->btnMinimum->hide();
    ui_->btnRestore->show();
    timeLine->setMinimized(true);
    timeLine->updateGeometry();
    timeLine->setItemsActive(false);
    if (!noSignal) {
        emit progressBarMinimize(true);
    }
}

// Makes a calendar choice look like a finished drag of the time line: start, new position, end.
// The time is shown before onForwardPlay, so the time line is told the play state from before the
// choice.
void UiPlaybackBar::onReceiveCalendarDateTime(QDateTime time) {
    onUpdateDateTime(time);
    // Unchecking runs on_btnCalendar_toggled(false), which closes the popup. Qt defers the
    // deletion, so the popup whose signal is being handled still exists on return.
    ui_->btnCalendar->setChecked(false);
    onForwardPlay();
    emit scrollStart();
    emit scrollProgressBar(time);
    emit scrollEnd(1);
}

// The time came from the time line, so only the label is updated; onUpdateDateTime would send it
// back there.
void UiPlaybackBar::onReceiveProgressBarDateTimeChanged(QDateTime time) {
    ui_->labelInfo->setText(infoText(time));
    emit curDateTimeChanged(time);
}

void UiPlaybackBar::onReceiveCalendarFocusOut() {
    // If the focus went to the calendar button, its click is about to toggle it. Unchecking it
    // here first would make that click open the popup again.
    if (!ui_->btnCalendar->hasFocus()) {
        ui_->btnCalendar->setChecked(false);
    }
}

void UiPlaybackBar::on_btnCalendar_toggled(bool on) {
    if (on) {
        openCalendar();
        return;
    }
    if (calendar != nullptr) {
        calendar->close();
        // WA_DeleteOnClose deletes later, from the event loop; clearing the pointer now makes the
        // next opening build a new popup.
        calendar = nullptr;
    }
}

void UiPlaybackBar::openCalendar() {
    if (calendar == nullptr) {
        // Given the bar's own parent, because it stands outside the bar's area, and placeCalendar
        // uses x() and y(), which are measured in that parent.
        calendar = new UiBarCalendar(timeLine->currentDateTime(), parentWidget(), false);
        calendar->setFocus();
        calendar->setAttribute(Qt::WA_DeleteOnClose);
        calendar->setRecordDaySource(recordDaySource, UiBarCalendar::kPlaybackStreamingControlMode);
        connect(calendar, &UiBarCalendar::setCurrentDateTime, this, &UiPlaybackBar::onReceiveCalendarDateTime);
        connect(calendar, &UiBarCalendar::setFocusOut, this, &UiPlaybackBar::onReceiveCalendarFocusOut);
    }
    // Sized before it is placed, since placeCalendar needs the final height.
    calendar->resize(calendar->minimumSizeHint());
    placeCalendar();
    calendar->show();
}

// Standing on top of the bar; the popup has its minimum size.
void UiPlaybackBar::placeCalendar() {
    // With the bar at y 700 and a popup 200 high, the popup's top goes to 500.
    calendar->move(x(), y() - calendar->height());
}

void UiPlaybackBar::on_btnSegment_toggled(bool on) {
    // Labels start afresh on each switch to segment mode; switching off leaves them as they are.
    if (on) {
        timeLine->resetSegmentLabels();
    }
    timeLine->setSegmentMode(on);
    ui_->btnOutput->setEnabled(on);
    // The time line can't be minimised or restored from the buttons while segments are being
    // edited.
    ui_->btnMinimum->setEnabled(!on);
    ui_->btnRestore->setEnabled(!on);
    segmentOn = on;
}

void UiPlaybackBar::on_btnOutput_clicked() {
    emit openOutPutClipDialog(timeLine->progressBarInfoList(), timeLine->segmentTimeList());
}

void UiPlaybackBar::on_btnBegin_clicked() {}

void UiPlaybackBar::on_btnPrevious_clicked() {
    emit previous_clicked();
}

void UiPlaybackBar::on_btnSlower_clicked() {
    emit slower_clicked();
}

void UiPlaybackBar::on_btnRewind_clicked() {
    emit rewind_clicked();
}

void UiPlaybackBar::on_btnPause_clicked() {
    emit pause_clicked();
}

void UiPlaybackBar::on_btnPlay_clicked() {
    emit play_clicked();
}

void UiPlaybackBar::on_btnFaster_clicked() {
    emit faster_clicked();
}

void UiPlaybackBar::on_btnNext_clicked() {
    emit next_clicked();
}

void UiPlaybackBar::on_btnEnd_clicked() {}

void UiPlaybackBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The popup is not a child of the bar, so it has to be moved along by hand.
    if (calendar != nullptr) {
        placeCalendar();
    }
}

void UiPlaybackBar::hideEvent(QHideEvent* event) {
    // Closes the popup through the toggled slot; belonging to the bar's parent, it would not
    // disappear with the bar.
    ui_->btnCalendar->setChecked(false);
    QWidget::hideEvent(event);
}

void UiPlaybackBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
