#pragma once

#include <QString>

#include "QuorCapability.h"
#include "interface/setup/camera/EntryTable.h"
#include "interface/setup/camera/IfCameraIpCamModelList.h"

// The capability records behind the PTZ panels, with the entry tables of their lists. Every record keeps what
// the last file read into it held (zeros until then); only the model list is cleared before each read of a
// list file. Large (about 2.5 MB of tables): its owner keeps it on the heap. GUI thread.
class PtzCapabilityRecords {
public:
    PtzCapabilityRecords();
    PtzCapabilityRecords(const PtzCapabilityRecords&) = delete;
    PtzCapabilityRecords& operator=(const PtzCapabilityRecords&) = delete;

    // A path of "0" or an empty one reads nothing.
    void readPtzControl(const QString& path);
    void readAnalogConnection(const QString& path);
    // Type 510003 or 520003.
    void readPresetSetup(int typeId, const QString& path);
    void readIpCamPtz(const QString& path);
    void readModelList(const QString& path);

    // What follows the model name in its file's name: "_ADV" for every row of that model marked
    // ADV_SETTING, else "_MS" for one marked MULTI_STREAM; the scan goes over every row.
    static QString modelFileSuffix(const IpCamModelListCapability& list, const QString& model);

    PtzControlCapability ptzControl{};
    PtzAnalogConnectionCapability analogConnection{};
    PtzPresetCapability presetSetup{};
    IpCamPtzCapability ipCamPtz{};
    IfCameraIpCamModelList modelList;

private:
    // The library fills a PTZ list up to its whole capacity, whatever the panel shows of it.
    using Table = EntryTable<KYVCST_PTZ_LIST_SLOTS>;

    void read(int typeId, void* record, const QString& path);

    Table movePresets{};
    Table ptzSpeeds{};
    Table autoPanGroups{};
    Table dwellTimes{};
    Table comPorts{};
    Table ptzIds{};
    Table baudRates{};
    Table protocols{};
};
