#pragma once

#include <QCalendarWidget>

#include <array>
#include <cstdint>

#include "interface/search/IfCalendarWidget.h"

// The client's month calendar: the drop-down of the search and log panels' date edits and the playback bar's
// calendar. It follows the client's language and, bound to a recording-day source, draws the shown month's
// days with recordings in bold, asking the source again whenever the shown month changes. The source is not
// owned and must outlive the calendar or be replaced first. GUI thread only.
class UiCalendarWidget : public QCalendarWidget {
    Q_OBJECT
public:
    explicit UiCalendarWidget(QWidget* parent = nullptr);

    // A null source changes nothing; with `remark` the shown month is marked for `channel` at once.
    void setDevice(RecordDaySource* source, bool instantPlayback, bool remark, int channel);
    // Marks the shown month for `channel` (-1: every channel) and keeps marking on paging.
    void showChannel(int channel);
    // Draws the shown month all normal and stops asking the source until showChannel.
    void clearRecordDays();

public slots:
    void updateDate(int year, int month);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyLanguageLocale();
    // Sets every valid date of the month bold or normal by its day flag.
    void applyDayWeights(int year, int month);

    IfCalendarWidget daySource_;
    std::array<uint8_t, IfCalendarWidget::kDayFlagCount> dayFlags_{};
    bool marksOff_ = false;
    int channel_ = IfCalendarWidget::kAllChannels;
};
