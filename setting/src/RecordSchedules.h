#pragma once

#include "QuorSetting.h"
#include "SettingQueue.h"

namespace quorsetting {

// Queues the record schedule group (2130000) of every camera of the list, each camera's items under its
// camera number as index. Checks every camera before the first item: 1004 for a null list or record
// address, a count above the capacity or a schedule that cannot be sent; 0 for a negative count; 1 with
// nothing queued for no cameras; else 1 or the first queue result other than 1.
int writeAllRecordSchedules(SettingQueue& queue, const SettingHeader& header, const CameraSettingList* list);

} // namespace quorsetting
