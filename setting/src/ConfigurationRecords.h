#pragma once

#include "FieldTable.h"
#include "QuorSetting.h"
#include "SettingQueue.h"

namespace quorsetting {

// Record descriptions of the general settings: the five blocks, one holiday, the backup target and the
// time server of the clock synchronisation.
extern const FieldTable kLanguageVideoTable;
extern const FieldTable kTimeServerTable;
extern const FieldTable kDaylightTimeTable;
extern const FieldTable kAutoLoginTable;
extern const FieldTable kSystemAdvanceTable;
extern const FieldTable kHolidayTable;
extern const FieldTable kBackupTargetTable;
extern const FieldTable kTimeSyncTable;

// Entry ids of the holiday table's list read.
void readHolidayIds(const SettingItem& item, void* record, int32_t tableSize);

// 1 when the record can be written as it stands, else the write's result (see below).
int checkConfigurationRecord(const SystemConfigurationRecord* record);

// The five blocks, each holiday of the table under its own id, then the backup schedule. Everything is
// checked before the first item: 1004 for a null record or holiday table, 0 for a negative holiday count.
int writeConfigurationRecord(SettingQueue& queue, const SettingHeader& header,
                             const SystemConfigurationRecord* record);

} // namespace quorsetting
