/*
 * Gathers the records of four embedded request objects in one table and fills those for disks,
 * configuration and time with its own requests. The information and network records are only
 * linked here.
 */
#include "interface/setup/common/IfSystemSetting.h"

#include "interface/setup/common/SettingCallResult.h"
#include "interface/setup/common/SystemSettingIds.h"

IfSystemSetting::IfSystemSetting() {
    initDataStructure();
}

void IfSystemSetting::initDataStructure() {
    if (prepared) {
        return;
    }
    prepared = true;
    storage.initDataStructure();
    network.initDataStructure();
    information.initDataStructure();
    configuration.initDataStructure();
    // The getters give the record addresses once the embedded objects are prepared, so the table
    // is filled after those calls.
    overviewTable.diskList = storage.getDiskListRecord();
    overviewTable.information = information.getRecord();
    overviewTable.configuration = configuration.getConfigurationRecord();
    overviewTable.network = network.getRecord();
    overviewTable.time = configuration.getTimeRecord();
    overview = &overviewTable;
}

void IfSystemSetting::getSystemOverview(const QUuid& recorder) {
    if (overview == nullptr) {
        return;
    }
    OperationTrace trace(*this, "IfSystemSetting::getSystemOverview");
    if (readList(&overview->diskList->disks, kDiskListId, kOverviewDiskCapacity, recorder) != kSuccess) {
        // A failed read must not leave a count that refers to older disks.
        overview->diskList->disks.count = 0;
    }
    diskListRead = lastResult() == kSuccess;
    // The daylight-time bias stays as the recorder sent it; the split is done by
    // IfSystemConfiguration::getConfiguration.
    configurationRead = request(recorder, kOpGet, kConfigurationId, nullptr, overview->configuration) == kSuccess;
    // Asks in whatever form the time record's type holds at this point.
    timeRead = request(recorder, kOpControl, kReadTime, overview->time, nullptr) == kSuccess;
}
