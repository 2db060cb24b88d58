#pragma once

#include <QString>
#include <QUuid>

#include <array>

#include "QuorSetting.h"
#include "interface/setup/common/IfRequestBase.h"

// The storage requests of a recorder: the disks in use for recording with the storage options, the disk
// arrays from which a drive is added to them, format, RAID removal and the recording-capacity calculator.
// Owns both lists; the page reads and edits them in place.
class IfSystemStorageSetting : public IfRequestBase {
public:
    static constexpr int kCapacity = 256;

    IfSystemStorageSetting();

    // The disk list (the header request first; count 0 when it fails), then the disk-array list. False when
    // the disk list was not read whole (its header or its entries failed): its options and disks are then
    // nothing to show.
    bool getStorageInfo(const QUuid& recorder = QUuid());
    void getDiskArrayList(const QUuid& recorder = QUuid());
    // Sends the storage options of the disk list; the command's result (1 applied).
    int setStorageOptions(const QUuid& recorder = QUuid());
    // Nothing for a null entry.
    void formatDisk(DiskEntry* entry, const QUuid& recorder = QUuid());
    void cancelFormatDisk(DiskEntry* entry, const QUuid& recorder = QUuid());
    // Refuses USB drives and drives whose status word is 0 with a message; `unused` is not read.
    void addToUsedStorage(int unused, DiskEntry* entry, const QUuid& recorder = QUuid());
    // Show the error text of a failed request.
    void removeFromUsedStorage(DiskEntry* entry, const QUuid& recorder = QUuid());
    void removeRaid(DiskEntry* entry, const QUuid& recorder = QUuid());
    void getTotalRecordingDays(QString& days, const QUuid& recorder = QUuid());
    // From a size in GB the days it records, or from the days (when the size is empty) the size they need.
    void calculateRecordingCapacity(QString& size, QString& days, const QUuid& recorder = QUuid());

    StorageRecord* getDiskListRecord() { return diskList; }
    SettingListHeader* getDiskArrayListRecord() { return diskArrayList; }
    // The first of the list's counted entries with this id; null when there is none.
    DiskEntry* findDisk(int id);
    DiskEntry* findDiskArrayEntry(int id);
    // No request completes the calculator, so always false.
    bool isCompleted() const { return completed; }
    void initDataStructure();

private:
    void clearLists();
    // The control with the entry as its first parameter; the error text of a result other than 1.
    void controlWithEntry(const char* operation, int action, DiskEntry* entry, const QUuid& recorder,
                          bool reportFailure);

    StorageRecord diskListHead{};
    std::array<DiskEntry, kCapacity> diskEntries{};
    SettingListHeader diskArrayHead{};
    std::array<DiskEntry, kCapacity> diskArrayEntries{};
    StorageRecord* diskList = nullptr;
    SettingListHeader* diskArrayList = nullptr;
    bool completed = false;
    bool prepared = false;
};

// The first of the header's counted entries (at most `capacity`) with this id; null when there is none.
DiskEntry* findDiskEntry(const SettingListHeader& header, int capacity, int id);
