#pragma once

#include <QDateTime>

#include <cstdint>

class QAbstractButton;

namespace exporttest {

// Clicks near the button's left edge: a check box answers clicks on its indicator and text, not across its
// whole width.
void clickNearLeft(QAbstractButton* button);
// The local date-time with the digits of the recorder's wall clock at these seconds since 1970 read as UTC.
QDateTime wallClockAt(uint32_t seconds);

} // namespace exporttest
