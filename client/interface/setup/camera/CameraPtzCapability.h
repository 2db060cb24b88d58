#pragma once

#include <QString>

#include "QuorCapability.h"
#include "interface/setup/camera/CapabilityFilePath.h"
#include "interface/setup/camera/EntryTable.h"

// The PTZ records of a recorder's "PTZ.xml": the PTZ control record and the analog and IP-camera PTZ setup
// groups, each with its lists linked to tables of its own; the two setup groups share the dwell-time table, so
// reading one clears the other's dwell times. Large (half a megabyte of tables): the camera PTZ tab holds it
// on the heap. GUI thread.
class CameraPtzCapability {
public:
    CameraPtzCapability();
    CameraPtzCapability(const CameraPtzCapability&) = delete;
    CameraPtzCapability& operator=(const CameraPtzCapability&) = delete;

    // Zeroes the three records and every table and links them again.
    void reset();
    // A path of 256 bytes or more is refused and leaves "0".
    void setFilePath(const QString& path);

    // 0 without reading when the path is "0", else the library's answer.
    int readIpCamSetup();
    void readAnalogSetup();
    // The library's answer; a file that is missing leaves the record zeroed.
    int readPtzControl();

    PtzAnalogSetupCapability* getAnalogSetup() { return &analogSetup; }
    PtzIpCamSetupCapability* getIpCamSetup() { return &ipCamSetup; }
    PtzControlCapability* getPtzControl() { return &ptzControl; }

private:
    using Table = EntryTable<KYVCST_PTZ_LIST_SLOTS>;

    void clearIpCamSetup();
    void clearAnalogSetup();
    void clearPtzControl();

    PtzIpCamSetupCapability ipCamSetup{};
    PtzAnalogSetupCapability analogSetup{};
    PtzControlCapability ptzControl{};
    Table comPorts{};
    Table ptzIds{};
    Table baudRates{};
    Table protocols{};
    Table dwellTimes{};
    Table movePresets{};
    Table ptzSpeeds{};
    Table autoPanGroups{};
    CapabilityFilePath filePath;
};
