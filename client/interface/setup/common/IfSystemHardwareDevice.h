#pragma once

#include <QUuid>

#include <array>

#include "QuorSetting.h"
#include "interface/setup/common/IfRequestBase.h"

// The point-of-sale devices attached to a recorder.
class IfSystemHardwareDevice : public IfRequestBase {
public:
    static constexpr int kCapacity = 256;

    IfSystemHardwareDevice();

    // The list protocol; a failed header request leaves the list as it was. False when the list was not read
    // whole (its header or its entries failed): its records are then nothing to show.
    bool getPosDeviceList(const QUuid& recorder = QUuid());
    // The recorder gives the new device its id. Both give the command's result, so that a refused save is
    // not taken for a stored one.
    int addPosDevice(PosDeviceRecord* entry, const QUuid& recorder = QUuid());
    int setPosDevice(PosDeviceRecord* entry, const QUuid& recorder = QUuid());
    void deletePosDevice(PosDeviceRecord* entry, const QUuid& recorder = QUuid());

    PosDeviceTableRecord* getPosDeviceListRecord() { return posList; }
    void clearPosDeviceList();
    // Once: clears the header and the entries.
    void initDataStructure();

private:
    PosDeviceTableRecord posHead{};
    std::array<PosDeviceRecord, kCapacity> posEntries{};
    PosDeviceTableRecord* posList = nullptr;
    bool prepared = false;
};
