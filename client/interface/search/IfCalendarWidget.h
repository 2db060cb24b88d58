#pragma once

#include <QObject>

#include <cstdint>

#include "interface/search/RecordDaySource.h"

// The recording calendar's day source: holds the source (not owned) and its kind, and asks it for the days
// of a month that hold recordings. GUI thread only.
class IfCalendarWidget : public QObject {
    Q_OBJECT
public:
    static constexpr int kDayFlagCount = 32;
    static constexpr int kAllChannels = -1;

    void setSource(RecordDaySource* source, bool instantPlayback);
    // Copies the month's 32 day flags of `channel` (-1: every channel) into `flags`; false, with `flags`
    // untouched, without a source or an answer.
    bool getRecordDays(int year, int month, uint8_t* flags, int channel);

private:
    const uint8_t* askSource(int year, int month, int channel);

    RecordDaySource* source_ = nullptr;
    bool instantPlayback_ = false;
};
