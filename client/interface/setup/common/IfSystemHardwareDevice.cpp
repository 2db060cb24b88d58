/*
 * Keeps a table of up to 256 point-of-sale devices in the object and exchanges it with a recorder.
 * The header record points at the entry array, and that link must be in place before a list is
 * read. Adding, changing and deleting work on a record that the caller passes in and do not update
 * the table, so it has to be read again to show the change.
 */
#include "interface/setup/common/IfSystemHardwareDevice.h"

#include <cstring>

#include "interface/setup/common/SettingCallResult.h"

namespace {

constexpr int kPosListId = 1410000;
constexpr int kPosDeviceId = 1410002;
constexpr int kAddPosDevice = 63;
constexpr int kDeletePosDevice = 64;

} // namespace

IfSystemHardwareDevice::IfSystemHardwareDevice() {
    initDataStructure();
}

void IfSystemHardwareDevice::initDataStructure() {
    if (prepared) {
        return;
    }
    prepared = true;
    posList = &posHead;
    clearPosDeviceList();
}

void IfSystemHardwareDevice::clearPosDeviceList() {
    if (posList != &posHead) {
        return;
    }
    // Clearing the header also clears its pointer to the entries, so the pointer is set again
    // below.
    std::memset(&posHead, 0, sizeof(posHead));
    std::memset(posEntries.data(), 0, sizeof(posEntries));
    posHead.posDevices.entries = posEntries.data();
}

bool IfSystemHardwareDevice::getPosDeviceList(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemHardwareDevice::getPosDeviceList");
    readList(&posList->posDevices, kPosListId, kCapacity, recorder);
    // The last result covers the header request and the one for the entries.
    return lastResult() == kSuccess;
}

int IfSystemHardwareDevice::addPosDevice(PosDeviceRecord* entry, const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemHardwareDevice::addPosDevice");
    return request(recorder, kOpControl, kAddPosDevice, entry, nullptr);
}

int IfSystemHardwareDevice::setPosDevice(PosDeviceRecord* entry, const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemHardwareDevice::setPosDevice");
    return request(recorder, kOpSet, kPosDeviceId, entry, entry);
}

void IfSystemHardwareDevice::deletePosDevice(PosDeviceRecord* entry, const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemHardwareDevice::deletePosDevice");
    request(recorder, kOpControl, kDeletePosDevice, entry, nullptr);
}
