#pragma once

#include <cstdint>

#include "FieldTable.h"
#include "QuorSetting.h"

namespace quorsetting {

// Replies of the camera queries: the per-camera three-value table (action 85), four words of one camera
// (86) and the channel status table (87).
extern const FieldTable kCameraThreeValueListTable;
extern const FieldTable kCameraFourStatusWordsTable;
extern const FieldTable kCameraStatusListTable;

// One reply item of the capacity query (action 84) into the record; `room` is the room of its arrays that
// the caller gave in `count` before the call. Indexes outside the room are ignored and the recorder's count
// is cut to it.
void readCameraCapacity(const SettingItem& item, CameraCapacityRecord& record, int32_t room);

} // namespace quorsetting
