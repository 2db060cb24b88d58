#pragma once

#include "FieldTable.h"

namespace quorsetting {

// Record descriptions of an alarm rule's condition blocks.
extern const FieldTable kAlarmCameraConditionTable;
extern const FieldTable kAlarmSensorConditionTable;
extern const FieldTable kAlarmSystemConditionTable;
extern const FieldTable kAlarmPosKeywordTable;
extern const FieldTable kAlarmTwoWordTable;

} // namespace quorsetting
