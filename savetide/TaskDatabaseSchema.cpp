/*
 * Builds the CREATE statements of the task database as text; running them is left to the caller.
 * The column order is a contract with the read functions of taskdatabaserows, which use fixed
 * positions, so a column inserted in the middle shifts every later index there.
 */
#include "TaskDatabaseSchema.h"

#include "DayMasks.h"

namespace taskdatabaseschema {

// Each copy keeps the comma of its piece: " backupDay%1 INTEGER," ends in " backupDay7 INTEGER,".
// Something must therefore follow it in the statement, here the PRIMARY KEY clause.
QString forEachDay(const char* piece) {
    QString text;
    for (size_t day = 0; day < DayMasks().size(); ++day) {
        text += QString::fromLatin1(piece).arg(day);
    }
    return text;
}

QString settingTable() {
    return QStringLiteral(
        "CREATE TABLE setting (uid TEXT, recordingKeepDays INTEGER, reportKeepDays INTEGER, "
        "recycle BOOLEAN, version INTEGER, PRIMARY KEY(uid));");
}

QString backupTable() {
    return QStringLiteral("CREATE TABLE backup (uid TEXT, scheduleUid TEXT, dvrUuid TEXT, resume BOOLEAN, "
                          "downloadPlayer BOOLEAN, camera INTEGER, storagePath TEXT, scheduleType INTEGER, "
                          "backupStatus INTEGER, taskStartDateTime DATETIME, executeStartDateTime DATETIME, "
                          "executeDay UNSIGNED INT,") +
           forEachDay(" backupDay%1 INTEGER,") + forEachDay(" completeBackupDay%1 INTEGER,") +
           QStringLiteral(" PRIMARY KEY (uid));");
}

// A schedule refers to its storage folder by path, not by uid, so the two texts must match
// exactly.
QString scheduleTable() {
    return QStringLiteral(
               "CREATE TABLE schedule (uid TEXT, dvrUuid TEXT, enable BOOLEAN, resume BOOLEAN, "
               "downloadPlayer BOOLEAN, taskTriggerDay INTEGER, taskStartDate TEXT, camera INTEGER, "
               "storagePath TEXT, scheduleType INTEGER, executeDay UNSIGNED INT,") +
           forEachDay(" backupDay%1 INTEGER,") +
           QStringLiteral(" PRIMARY KEY (uid), FOREIGN KEY (storagePath) REFERENCES storage (path));");
}

// The path is the key because the foreign key of schedule needs a unique column to refer to; uid
// has no such constraint.
QString storageTable() {
    return QStringLiteral("CREATE TABLE storage (uid TEXT, path TEXT, recycle BOOLEAN, PRIMARY KEY(path));");
}

QString reportTable() {
    return QStringLiteral(
        "CREATE TABLE report (uid TEXT, dvrName TEXT, executeStartDateTime DATETIME, "
        "executeEndDateTime DATETIME, backupStartDateTime DATETIME, backupEndDateTime DATETIME, "
        "totalBackupSize INTEGER, completeBackupSize INTEGER, storagePath TEXT, "
        "reportType INTEGER, PRIMARY KEY(uid));");
}

// With the path as key, a path can be listed only once.
QString failedToDelateTable() {
    return QStringLiteral("CREATE TABLE failedToDelate (path TEXT, PRIMARY KEY(path));");
}

} // namespace taskdatabaseschema
