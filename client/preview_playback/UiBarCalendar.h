#pragma once

#include <QDateTime>
#include <QFrame>

class RecordDaySource;

namespace Ui {
class UiBarCalendar;
}

// The date-and-time picker that pops up over a playback bar: a month calendar with the recorded days in
// bold, a time edit and "OK", which hands the chosen date and time to the bar. It deletes itself on close;
// its owner keeps only a pointer. GUI thread only.
class UiBarCalendar : public QFrame {
    Q_OBJECT
public:
    // The kinds of record-day source setRecordDaySource takes.
    static constexpr int kPlaybackStreamingControlMode = 0;
    static constexpr int kLivePlaybackMode = 1;

    // With `hourOnly` the time edit shows only the hour of `start` and of what is chosen.
    UiBarCalendar(QDateTime start, QWidget* parent, bool hourOnly);
    ~UiBarCalendar() override;

    QDateTime selectedDateTime() const;
    // A null source leaves the calendar unmarked; otherwise the shown month is marked at once and on paging.
    void setRecordDaySource(RecordDaySource* source, int mode);

signals:
    void setCurrentDateTime(QDateTime dateTime);
    void currentPageChanged(int year, int month);
    void setFocusOut();

public slots:
    // Draws bold each day of the month whose flag byte (index day - 1 of 31) is 1.
    void chageDayState(int year, int month, char* days);
    void on_btnSet_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::UiBarCalendar* ui_;
};
