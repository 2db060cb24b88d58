#pragma once

#include "QuorSetting.h"
#include "SettingQueue.h"

namespace quorsetting {

// How the seven day rows go out: one item per row of 24 one-digit cells, or one item per cell.
enum class WeekTableForm { Cells = 0, Rows = 1 };

// True when the table can go out in `form`: a non-negative extra row count and one-digit cells in every row
// sent as digits.
bool isSendableWeekHourTable(const WeekHourTable& table, WeekTableForm form);

// Checks the table, then queues its items stamped with the header: the day rows in `form`, the two
// words beside them, and the extra rows (at most 32). 1004 before anything is queued for a null table, a
// negative extra row count or a one-digit cell outside 0 to 9; else 1 or the first queue result other than 1.
int writeWeekHourTable(SettingQueue& queue, const SettingHeader& header, WeekTableForm form,
                       const WeekHourTable* table);

// Applies one reply item, in either form, to the table; rows and cells outside the table are skipped.
// 1004 for a null item or table, else 1.
int readWeekHourTable(const SettingItem* item, WeekHourTable* table);

} // namespace quorsetting
