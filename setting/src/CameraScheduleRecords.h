#pragma once

#include "FieldTable.h"

namespace quorsetting {

// Record descriptions of a camera channel's recording times around an event and its recording triggers
// (its week table is a week hour table in cell form).
extern const FieldTable kCameraEventTimesTable;
extern const FieldTable kCameraRecordTriggerTable;

} // namespace quorsetting
