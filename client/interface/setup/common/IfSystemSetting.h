#pragma once

#include <QUuid>

#include "QuorSetting.h"
#include "interface/setup/common/IfRequestBase.h"
#include "interface/setup/common/IfSystemConfiguration.h"
#include "interface/setup/common/IfSystemInformation.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "interface/setup/common/IfSystemStorageSetting.h"

// The records behind the system overview, each held by one of IfSystemSetting's embedded request objects.
struct SystemOverviewTable {
    StorageRecord* diskList = nullptr;
    SystemInformationRecord* information = nullptr;
    SystemConfigurationRecord* configuration = nullptr;
    NetworkSettingRecord* network = nullptr;
    KyvTime* time = nullptr;
};

// The aggregate behind the system overview page: the first disks, the general settings and the recorder's
// time, read through requests of its own into the records of its embedded objects.
class IfSystemSetting : public IfRequestBase {
public:
    // The overview shows at most this many disks.
    static constexpr int kOverviewDiskCapacity = 12;

    IfSystemSetting();

    // Once: clears the embedded objects' records and fills the overview table.
    void initDataStructure();
    void getSystemOverview(const QUuid& recorder = QUuid());
    // Whether the overview's last read of each record came back: a record that did not holds nothing to show.
    bool isDiskListRead() const { return diskListRead; }
    bool isConfigurationRead() const { return configurationRead; }
    bool isTimeRead() const { return timeRead; }

    IfSystemStorageSetting storage;
    IfSystemNetwork network;
    IfSystemInformation information;
    IfSystemConfiguration configuration;
    SystemOverviewTable* overview = nullptr;

private:
    SystemOverviewTable overviewTable;
    bool prepared = false;
    bool diskListRead = false;
    bool configurationRead = false;
    bool timeRead = false;
};
