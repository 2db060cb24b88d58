#pragma once

#include "FieldTable.h"
#include "QuorSetting.h"

namespace quorsetting {

// Record descriptions of a camera channel: its connection and general blocks, the whole channel, and the
// list of channels (every block of each, by camera number).
extern const FieldTable kCameraConnectionTable;
extern const FieldTable kCameraGeneralTable;
extern const FieldTable kCameraRecordTable;
extern const FieldTable kCameraListTable;

// Camera numbers of a channel list's list read: only for the entries below the count just received.
void readCameraNumbers(const SettingItem& item, void* record, int32_t tableSize);

} // namespace quorsetting
