#pragma once

#include "FieldTable.h"
#include "QuorSetting.h"
#include "SettingQueue.h"

namespace quorsetting {

// Record descriptions of an alarm rule's header and reset blocks (its schedule is a week hour table).
extern const FieldTable kAlarmRuleHeaderTable;
extern const FieldTable kAlarmResetTable;

// Alarm ids of a rule list's list read.
void readAlarmIds(const SettingItem& item, void* record, int32_t tableSize);

// Every rule of the list in order, each as a rule write with its alarm id as the index. 1004 before anything
// is queued for a null list or rule array, a count above the capacity or a rule that cannot be sent; 0 for a
// negative count; 1 with nothing queued for none.
int writeAlarmList(SettingQueue& queue, SettingHeader header, const AlarmList* list);

} // namespace quorsetting
