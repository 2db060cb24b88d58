#pragma once

#include <QUuid>

// The general setting row of the task database (table setting).
struct SettingInfo {
    QUuid uid;
    // Days after which backed-up recordings are recycled.
    int recordingKeepDays = 0;
    // Days after which reports are deleted.
    int reportKeepDays = 0;
    bool recycle = false;
    // The database's schema version; the only valid one is kSchemaVersion.
    int version = 0;

    static constexpr int kSchemaVersion = 1;
};
