#pragma once

#include "FieldTable.h"
#include "QuorSetting.h"
#include "SettingQueue.h"

namespace quorsetting {

// Record descriptions of the storage settings and of the disk actions.
extern const FieldTable kStorageOptionsTable;
extern const FieldTable kDiskTable;
extern const FieldTable kAddDiskTable;
extern const FieldTable kFormatDiskTable;

// Entry ids of a disk table's list read.
void readDiskIds(const SettingItem& item, void* record, int32_t tableSize);

// The storage record goes out as its options, stamped with the header. 1004 for a null record or disk
// table; with disks in the table 0 and nothing queued, since the recorder takes no disks this way.
int writeStorageRecord(SettingQueue& queue, const SettingHeader& header, const StorageRecord* record);

} // namespace quorsetting
