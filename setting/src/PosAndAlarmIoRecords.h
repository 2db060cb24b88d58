#pragma once

#include "FieldTable.h"
#include "QuorSetting.h"

namespace quorsetting {

// Record descriptions of the POS devices and of the recorder's sensors and relays: one device, the device
// table with the POS display time, the display time alone, the points and texts of either kind, and the
// whole record.
extern const FieldTable kPosDeviceTable;
extern const FieldTable kPosDeviceTableHeadTable;
extern const FieldTable kPosDisplayTimeTable;
extern const FieldTable kAlarmIoPointsTable;
extern const FieldTable kAlarmIoTextsTable;
extern const FieldTable kPosAndAlarmIoTable;

// Entry ids of the POS device table's list read.
void readPosDeviceIds(const SettingItem& item, void* record, int32_t tableSize);

} // namespace quorsetting
