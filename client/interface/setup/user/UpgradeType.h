#pragma once

// The four jobs of the upgrade dialogs, and the progress dialog's idle state between jobs.
enum UpgradeType : int {
    kUpgradeFirmware = 0,
    kUpgradeIpCamImage = 1,
    kImportConfiguration = 2,
    kExportConfiguration = 3,
    kUpgradeIdle = 4
};
