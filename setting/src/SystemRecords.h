#pragma once

#include "FieldTable.h"

namespace quorsetting {

// Record descriptions of the recorder's own information and clock.
extern const FieldTable kVersionTable;
extern const FieldTable kDeviceInformationTable;
extern const FieldTable kSystemInformationTable;
// The recorder clock, read (dashes counted) and written as one text item.
extern const FieldTable kClockReadTable;
extern const FieldTable kClockWriteTable;
extern const FieldTable kFactoryResetTable;

} // namespace quorsetting
