#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include "QuorSDK.h"
#include "preview_playback/ProgressBarInfo.h"

class IfPlaybackStreamingControl;
class UiBarCalendar;
class UiProgressBar;

namespace Ui {
class UiPlaybackBar;
}

// The control strip at the bottom of the playback page: calendar, play-time label, segment and clip output,
// the transport buttons, time zoom, minimise and restore, with the time line it owns below them. It plays
// nothing itself: its buttons become signals that the main window connects to the playback streaming control,
// and it shows the play time, rate and direction that control reports. GUI thread only.
class UiPlaybackBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPlayDown = 1;
    static constexpr int kRewindDown = 2;

    // `callback` goes unchanged to the time line; the control is the calendar's record-day source.
    UiPlaybackBar(QWidget* parent, KyvEventSearchCallback callback, IfPlaybackStreamingControl* control);
    ~UiPlaybackBar() override;

    void setDateTimeFormat(const QString& format);
    QDateTime getCurrentDateTime() const;
    // kRewindDown while rewind is held down, kPlayDown while play is.
    int getPressedPlayButtons() const;
    void setSegmentChecked(bool checked);
    // The time-line row whose segment handles show: the camera a clip export takes; -1 for the first shown.
    void setSegmentRow(int row);
    void pause();
    void setProgressBarItems(const QList<ProgressBarInfo>* items);
    void setProgressBarItem(int row, const ProgressBarInfo* item);
    void moveProgressBarItem(int from, int to);
    void adjustProgressBarWidth();
    // False while the time line is minimised.
    bool isExpanded() const { return expanded; }

    UiProgressBar* progressBar() const { return timeLine; }
    // The open calendar popup, null while none is open.
    UiBarCalendar* calendarPopup() const;

signals:
    void openOutPutClipDialog(QList<ProgressBarInfo>* rows, QList<QVector<QDateTime>>* segmentTimes);
    void showGlobalMessage(QString message);
    void previous_clicked();
    void slower_clicked();
    void rewind_clicked();
    void pause_clicked();
    void play_clicked();
    void faster_clicked();
    void next_clicked();
    void curDateTimeChanged(QDateTime time);
    void scrollStart();
    void scrollProgressBar(QDateTime time);
    void scrollEnd(int playType = 1);
    void progressBarMinimize(bool minimized);

public slots:
    void onUpdateDateTime(QDateTime time);
    void onUpdateSpeed(int rate);
    void onForwardPlay();
    void onRewindPlay();
    void onPausePlay();
    void on_btnRestore_clicked(bool noSignal);
    void on_btnMinimum_clicked(bool noSignal);
    void onReceiveCalendarDateTime(QDateTime time);
    void onReceiveProgressBarDateTimeChanged(QDateTime time);
    void onReceiveCalendarFocusOut();
    void on_btnCalendar_toggled(bool on);
    void on_btnSegment_toggled(bool on);
    void on_btnOutput_clicked();
    void on_btnBegin_clicked();
    void on_btnPrevious_clicked();
    void on_btnSlower_clicked();
    void on_btnRewind_clicked();
    void on_btnPause_clicked();
    void on_btnPlay_clicked();
    void on_btnFaster_clicked();
    void on_btnNext_clicked();
    void on_btnEnd_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void connectTimeLine();
    QString infoText(const QDateTime& time);
    void holdDirection(bool play, bool rewind);
    void openCalendar();
    void placeCalendar();
    void insertRow(int row, const ProgressBarInfo& item);

    Ui::UiPlaybackBar* ui_;
    UiProgressBar* timeLine = nullptr;
    QPointer<UiBarCalendar> calendar;
    IfPlaybackStreamingControl* recordDaySource = nullptr;
    int playRate = 1;
    bool segmentOn = false;
    bool expanded = true;

    // Guards the date-time format; never held while other code runs.
    QMutex formatMutex;
    QString dateTimeFormat;
};
