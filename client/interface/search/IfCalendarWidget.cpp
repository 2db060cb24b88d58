/*
 * Picks which of the source's three day queries answers for a month and copies the answer out.
 */
#include "interface/search/IfCalendarWidget.h"

#include <cstring>

void IfCalendarWidget::setSource(RecordDaySource* source, bool instantPlayback) {
    source_ = source;
    instantPlayback_ = instantPlayback;
}

bool IfCalendarWidget::getRecordDays(int year, int month, uint8_t* flags, int channel) {
    if (source_ == nullptr) {
        return false;
    }
    const uint8_t* answer = askSource(year, month, channel);
    if (answer == nullptr) {
        return false;
    }
    // The caller's array must have room for 32 bytes, whatever the month's length.
    std::memcpy(flags, answer, kDayFlagCount);
    return true;
}

const uint8_t* IfCalendarWidget::askSource(int year, int month, int channel) {
    // Checked first: an instant playback source is asked without a channel, so the argument is
    // ignored.
    if (instantPlayback_) {
        return source_->getRecordDaysOfMonth(year, month);
    }
    if (channel == kAllChannels) {
        return source_->getAllRecordDays(year, month);
    }
    return source_->getChannelRecordDays(channel, year, month);
}
