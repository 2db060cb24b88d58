#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>

#include "BackupInfo.h"
#include "ReportInfo.h"
#include "ScheduleInfo.h"
#include "SettingInfo.h"
#include "StorageInfo.h"

class QSqlQuery;

// The task database's values as the program stores them, and the records read back from a row of SELECT *
// by column position. Identities are braced QUuid texts, date-times "yyyy-MM-dd hh:mm:ss" local text (a null
// one the empty text), dates "yyyyMMdd", booleans 0 and 1, masks and sizes decimal integers.
namespace taskdatabaserows {

QVariant uidValue(const QUuid& uid);
QVariant dateTimeValue(const QDateTime& dateTime);
QVariant dateValue(const QDate& date);
QVariant boolValue(bool value);
// Unsigned integers as SQLite's signed 64-bit integers; a camera mask above 2^63 keeps its bits.
QVariant integerValue(uint64_t value);

// The bound values of the statements, in the order of their placeholders.
QVariantList settingValues(const SettingInfo& setting);
// The day masks alternate, backupDay0, completeBackupDay0, backupDay1, ..., as the insert lists them.
QVariantList backupValues(const BackupInfo& task);
// Without uid: the insert puts it first, the update last.
QVariantList scheduleValues(const ScheduleInfo& schedule);
QVariantList reportValues(const ReportInfo& report);

void readSetting(const QSqlQuery& row, SettingInfo* setting);
void readBackup(const QSqlQuery& row, BackupInfo* task);
void readSchedule(const QSqlQuery& row, ScheduleInfo* schedule);
void readStorage(const QSqlQuery& row, StorageInfo* storage);
void readReport(const QSqlQuery& row, ReportInfo* report);

} // namespace taskdatabaserows
