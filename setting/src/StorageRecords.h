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
// The disk calculator: a size in GB or a number of days goes out as a text, and the answer, the other one,
// comes back as a text into a 256-byte buffer.
extern const FieldTable kCalculatorSizeTable;
extern const FieldTable kCalculatorDaysTable;
extern const FieldTable kCalculatorAnswerTable;

// Entry ids of a disk table's list read.
void readDiskIds(const SettingItem& item, void* record, int32_t tableSize);

// 1 when the storage record can be written as it stands, else the write's result (see below).
int checkStorageRecord(const StorageRecord* record);

// The storage record goes out as its options, stamped with the header. 1004 for a null record or disk
// table; with disks in the table 0 and nothing queued, since the recorder takes no disks this way.
int writeStorageRecord(SettingQueue& queue, const SettingHeader& header, const StorageRecord* record);

// The disks of a disk list: every id keyed with its position, then every name keyed likewise. 1004 for a null
// record or a null id table, name table or name where there are disks; 0 for a negative count; a count of 0
// queues nothing.
int writeDiskList(SettingQueue& queue, const SettingHeader& header, const DiskListRecord* record);

} // namespace quorsetting
