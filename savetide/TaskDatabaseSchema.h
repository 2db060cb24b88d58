#pragma once

#include <QString>

// The task database's CREATE statements, as the program has always sent them; SELECT * reads the columns in
// their order. Schema version 1.
namespace taskdatabaseschema {

// The piece once for each day index 0 to 7, %1 being the index: the day columns of a statement.
QString forEachDay(const char* piece);

QString settingTable();
// The twelve named columns, then backupDay0 to backupDay7, then completeBackupDay0 to completeBackupDay7.
QString backupTable();
// The eleven named columns, then backupDay0 to backupDay7.
QString scheduleTable();
QString storageTable();
QString reportTable();
QString failedToDelateTable();

} // namespace taskdatabaseschema
