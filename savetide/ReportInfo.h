#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>

#include "ReportType.h"

// The outcome of one backup task (table report).
struct ReportInfo {
    QUuid uid;
    // The recorder's name at the time of the report.
    QString dvrName;
    QDateTime executeStartDateTime;
    QDateTime executeEndDateTime;
    QDateTime backupStartDateTime;
    QDateTime backupEndDateTime;
    // In MiB.
    uint32_t totalBackupSize = 0;
    // In the recorder's size unit.
    uint32_t completeBackupSize = 0;
    QString storagePath;
    int reportType = REPORT_TYPE_OK;
};
