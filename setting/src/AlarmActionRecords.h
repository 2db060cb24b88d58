#pragma once

#include "FieldTable.h"

namespace quorsetting {

// Record descriptions of an alarm rule's action blocks, and of the test e-mail (action 73) over an e-mail
// block.
extern const FieldTable kAlarmEmapTable;
extern const FieldTable kAlarmSpotMonitorTable;
extern const FieldTable kAlarmEnlargeViewTable;
extern const FieldTable kAlarmRelayTable;
extern const FieldTable kAlarmCameraRelayTable;
extern const FieldTable kAlarmWarningSoundTable;
extern const FieldTable kAlarmMailOnTable;
extern const FieldTable kAlarmMailServerTable;
extern const FieldTable kAlarmMailMessageTable;
extern const FieldTable kAlarmSnapshotTable;
extern const FieldTable kAlarmFtpTable;
extern const FieldTable kAlarmCameraListTable;
extern const FieldTable kAlarmPtzPresetTable;
extern const FieldTable kAlarmK78Table;
extern const FieldTable kTestMailTable;

} // namespace quorsetting
