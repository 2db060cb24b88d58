/*
 * Reads and changes a recorder's storage through the request calls of the base class.
 * getStorageInfo fills two fixed arrays of 256 disks, one behind the disk list and one behind the
 * disk-array list; a caller can then look an entry up by id and hand its pointer to a control such
 * as format or remove. Both list headers point into those arrays, so zeroing a header and
 * restoring its pointer belong together. Refusals and some failures reach the operator as setup
 * warnings, while the capacity calculator exchanges text buffers with the recorder.
 */
#include "interface/setup/common/IfSystemStorageSetting.h"

#include <cstring>

#include "interface/setup/common/SettingCallResult.h"
#include "interface/setup/common/SettingTextBuffer.h"
#include "interface/setup/common/SetupMessagePresenter.h"
#include "interface/setup/common/SystemSettingIds.h"
#include "interface/shell/UiGlobalHolder.h"

namespace {

constexpr int kStorageOptionsId = 1100002;
constexpr int kDiskArrayListId = 1440000;
constexpr int kAddToUsedStorage = 59;
constexpr int kRemoveFromUsedStorage = 60;
constexpr int kRemoveRaid = 66;
constexpr int kFormatDisk = 71;
constexpr int kCancelFormatDisk = 72;
constexpr int kDaysFromSize = 74;
constexpr int kSizeFromDays = 75;
constexpr int kTotalRecordingDays = 77;
constexpr int kUsbDriveCode = 2000002;
constexpr int kPlainErrorCode = 0;

QString errorText(int code) {
    return UiGlobalHolder::getInstance()->getErrorText(code);
}

} // namespace

IfSystemStorageSetting::IfSystemStorageSetting() {
    clearLists();
}

// The memset of each header also wipes its entries pointer, so the pointers must be set after the
// clearing; otherwise the next read or lookup would work on a null array.
void IfSystemStorageSetting::clearLists() {
    std::memset(&diskListHead, 0, sizeof(diskListHead));
    std::memset(diskEntries.data(), 0, sizeof(diskEntries));
    std::memset(&diskArrayHead, 0, sizeof(diskArrayHead));
    std::memset(diskArrayEntries.data(), 0, sizeof(diskArrayEntries));
    diskListHead.disks.entries = diskEntries.data();
    diskArrayHead.entries = diskArrayEntries.data();
    diskList = &diskListHead;
    diskArrayList = &diskArrayHead;
}

// The constructor clears the lists without setting prepared, so the first call here clears them
// once more and drops anything read before it. Later calls keep the data and just point the lists
// in use at the object's own headers.
void IfSystemStorageSetting::initDataStructure() {
    if (!prepared) {
        prepared = true;
        clearLists();
    }
    diskList = &diskListHead;
    diskArrayList = &diskArrayHead;
}

bool IfSystemStorageSetting::getStorageInfo(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemStorageSetting::getStorageInfo");
    // The return value answers for the header request. A count of 0 on failure keeps lookups and
    // tables from using entries of an earlier read.
    if (readList(&diskList->disks, kDiskListId, kCapacity, recorder) != kSuccess) {
        diskList->disks.count = 0;
        return false;
    }
    // Must be taken before getDiskArrayList, whose own requests would replace the last result; the
    // entries can fail although the header succeeded.
    const bool entriesRead = lastResult() == kSuccess;
    // The arrays of the recorder the caller names, which need not be the one selected in the setup tree.
    getDiskArrayList(recorder);
    return entriesRead;
}

void IfSystemStorageSetting::getDiskArrayList(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemStorageSetting::getDiskArrayList");
    readList(diskArrayList, kDiskArrayListId, kCapacity, recorder);
}

// Sends the options as they stand in the disk list header, so they should have been read by
// getStorageInfo and edited there first.
int IfSystemStorageSetting::setStorageOptions(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemStorageSetting::setStorageOptions");
    return request(recorder, kOpSet, kStorageOptionsId, nullptr, &diskList->options);
}

void IfSystemStorageSetting::formatDisk(DiskEntry* entry, const QUuid& recorder) {
    controlWithEntry("IfSystemStorageSetting::formatDisk", kFormatDisk, entry, recorder, false);
}

void IfSystemStorageSetting::cancelFormatDisk(DiskEntry* entry, const QUuid& recorder) {
    controlWithEntry("IfSystemStorageSetting::cancelFormatDisk", kCancelFormatDisk, entry, recorder, false);
}

void IfSystemStorageSetting::addToUsedStorage(int, DiskEntry* entry, const QUuid& recorder) {
    if (entry == nullptr) {
        return;
    }
    OperationTrace trace(*this, "IfSystemStorageSetting::addToUsedStorage");
    // The match is case-sensitive and covers the first three characters: "USB Disk 1" is refused
    // here, "usb1" is not.
    if (std::strncmp(entry->name, "USB", 3) == 0) {
        showSetupWarning(QStringLiteral("Error"), errorText(kUsbDriveCode));
        return;
    }
    if (entry->status == 0) {
        showSetupWarning(QStringLiteral("Error"), errorText(kPlainErrorCode));
        return;
    }
    request(recorder, kOpControl, kAddToUsedStorage, entry, nullptr);
}

void IfSystemStorageSetting::removeFromUsedStorage(DiskEntry* entry, const QUuid& recorder) {
    controlWithEntry("IfSystemStorageSetting::removeFromUsedStorage", kRemoveFromUsedStorage, entry, recorder,
                     true);
}

void IfSystemStorageSetting::removeRaid(DiskEntry* entry, const QUuid& recorder) {
    controlWithEntry("IfSystemStorageSetting::removeRaid", kRemoveRaid, entry, recorder, true);
}

// Shared path of the controls that need no check beyond null. With reportFailure false, as for
// format and cancel, a failed request shows no message here.
void IfSystemStorageSetting::controlWithEntry(const char* operation, int action, DiskEntry* entry,
                                              const QUuid& recorder, bool reportFailure) {
    if (entry == nullptr) {
        return;
    }
    OperationTrace trace(*this, operation);
    const int result = request(recorder, kOpControl, action, entry, nullptr);
    if (reportFailure && result != kSuccess) {
        showSetupWarning(QString(), errorText(result));
    }
}

void IfSystemStorageSetting::getTotalRecordingDays(QString& days, const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemStorageSetting::getTotalRecordingDays");
    SettingTextBuffer answer;
    // The answer buffer travels as the first parameter, unlike in the calculator below. It starts
    // zero-filled, so days becomes empty when nothing is written to it.
    request(recorder, kOpControl, kTotalRecordingDays, answer.data(), nullptr);
    days = answer.text();
}

// A non-empty size wins even when days is filled too: size "500" with days "30" sends "500" and
// overwrites days. With an empty size, "30" is sent and size is overwritten.
void IfSystemStorageSetting::calculateRecordingCapacity(QString& size, QString& days, const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemStorageSetting::calculateRecordingCapacity");
    SettingTextBuffer input;
    SettingTextBuffer output;
    if (!size.isEmpty()) {
        input.setText(size);
        request(recorder, kOpControl, kDaysFromSize, input.data(), output.data());
        days = output.text();
        return;
    }
    input.setText(days);
    request(recorder, kOpControl, kSizeFromDays, input.data(), output.data());
    size = output.text();
}

DiskEntry* IfSystemStorageSetting::findDisk(int id) {
    return findDiskEntry(diskList->disks, kCapacity, id);
}

DiskEntry* IfSystemStorageSetting::findDiskArrayEntry(int id) {
    return findDiskEntry(*diskArrayList, kCapacity, id);
}

// Returns a pointer into the caller's array, not a copy, so a later read of the same list can
// change what it points to. The bounded count keeps a header count above the capacity from running
// the loop past the array.
DiskEntry* findDiskEntry(const SettingListHeader& header, int capacity, int id) {
    auto* entries = static_cast<DiskEntry*>(header.entries);
    const int count = countWithin(header.count, capacity);
    for (int index = 0; index < count; ++index) {
        if (entries[index].id == id) {
            return &entries[index];
        }
    }
    return nullptr;
}
