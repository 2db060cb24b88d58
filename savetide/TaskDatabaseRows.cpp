/*
 * Converts records to the bound values of the database statements and fills records from fetched
 * rows. The value lists follow the order of the placeholders, while the read functions take
 * columns by position, in the order of the CREATE statements. The two orders differ for tasks and
 * schedules, so a new column means changing the CREATE statement, the value list and the read
 * indexes together. Nothing here executes a statement or moves a query: the caller must have
 * placed it on a row before reading.
 */
#include "TaskDatabaseRows.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace taskdatabaserows {

namespace {

// Writing and reading share this format, so a change would make stored date-times unreadable. It
// stops at whole seconds: milliseconds are lost on a round trip.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kDateFormat = QStringLiteral("yyyyMMdd");

// Text that is no UUID gives the null QUuid, not an error.
QUuid uidAt(const QSqlQuery& row, int column) {
    return QUuid(row.value(column).toString());
}

// Text that does not fit the format gives an invalid QDateTime, just as empty text does.
QDateTime dateTimeAt(const QSqlQuery& row, int column) {
    const QString text = row.value(column).toString();
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, kDateTimeFormat);
}

// Only the form the program writes: eight digits of a calendar date. Qt would also take a signed year, and
// a date thousands of years back would be caught up with one task a tick.
QDate dateAt(const QSqlQuery& row, int column) {
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    const QString text = row.value(column).toString();
    // Both checks are needed: "20240230" has eight digits, but fromString finds no such day and
    // returns an invalid date.
    return eightDigits.match(text).hasMatch() ? QDate::fromString(text, kDateFormat) : QDate();
}

// NULL or text that is no number reads as 0, a mask with no bit set.
uint32_t maskAt(const QSqlQuery& row, int column) {
    return row.value(column).toUInt();
}

// Needs the masks in consecutive columns, day 0 first: with firstColumn 12, day 3 comes from
// column 15.
void readDayMasks(const QSqlQuery& row, int firstColumn, DayMasks* masks) {
    for (size_t day = 0; day < masks->size(); ++day) {
        (*masks)[day] = maskAt(row, firstColumn + static_cast<int>(day));
    }
}

} // namespace

QVariant uidValue(const QUuid& uid) {
    return uid.toString();
}

QVariant dateTimeValue(const QDateTime& dateTime) {
    return dateTime.isValid() ? dateTime.toString(kDateTimeFormat) : QString(QLatin1String(""));
}

QVariant dateValue(const QDate& date) {
    return date.isValid() ? date.toString(kDateFormat) : QString(QLatin1String(""));
}

QVariant boolValue(bool value) {
    return value ? 1 : 0;
}

// The cast keeps the bit pattern and toULongLong undoes it when a camera mask is read: 2^63 is
// stored as -2^63 and comes back as 2^63. The 32-bit masks and sizes are widened first, so they
// stay positive.
QVariant integerValue(uint64_t value) {
    return static_cast<qint64>(value);
}

QVariantList settingValues(const SettingInfo& setting) {
    return {uidValue(setting.uid), setting.recordingKeepDays, setting.reportKeepDays,
            boolValue(setting.recycle), setting.version};
}

QVariantList backupValues(const BackupInfo& task) {
    QVariantList values = {uidValue(task.uid),
                           uidValue(task.scheduleUid),
                           uidValue(task.dvrUuid),
                           boolValue(task.resume),
                           boolValue(task.downloadPlayer),
                           integerValue(task.camera),
                           task.storagePath,
                           task.scheduleType,
                           task.backupStatus,
                           dateTimeValue(task.taskStartDateTime),
                           dateTimeValue(task.executeStartDateTime),
                           integerValue(task.executeDay)};
    // Day k gives values 12 + 2k and 13 + 2k. So completeBackupDay[0] is value 13 here, although
    // readBackup finds it in column 20; the insert must name its columns in this order.
    for (size_t day = 0; day < task.backupDay.size(); ++day) {
        values << integerValue(task.backupDay[day]) << integerValue(task.completeBackupDay[day]);
    }
    return values;
}

// taskStartDate is left out as well as uid, so positions here are not column numbers: camera is
// value 5 but column 7 in readSchedule.
QVariantList scheduleValues(const ScheduleInfo& schedule) {
    QVariantList values = {uidValue(schedule.dvrUuid),
                           boolValue(schedule.enable),
                           boolValue(schedule.resume),
                           boolValue(schedule.downloadPlayer),
                           schedule.taskTriggerDay,
                           integerValue(schedule.camera),
                           schedule.storagePath,
                           schedule.scheduleType,
                           integerValue(schedule.executeDay)};
    for (const uint32_t mask : schedule.backupDay) {
        values << integerValue(mask);
    }
    return values;
}

// Values and columns run in the same order here, so value 6 and column 6 in readReport are both
// totalBackupSize.
QVariantList reportValues(const ReportInfo& report) {
    return {uidValue(report.uid),
            report.dvrName,
            dateTimeValue(report.executeStartDateTime),
            dateTimeValue(report.executeEndDateTime),
            dateTimeValue(report.backupStartDateTime),
            dateTimeValue(report.backupEndDateTime),
            integerValue(report.totalBackupSize),
            integerValue(report.completeBackupSize),
            report.storagePath,
            report.reportType};
}

void readSetting(const QSqlQuery& row, SettingInfo* setting) {
    setting->uid = uidAt(row, 0);
    setting->recordingKeepDays = row.value(1).toInt();
    setting->reportKeepDays = row.value(2).toInt();
    setting->recycle = row.value(3).toBool();
    setting->version = row.value(4).toInt();
}

void readBackup(const QSqlQuery& row, BackupInfo* task) {
    task->uid = uidAt(row, 0);
    task->scheduleUid = uidAt(row, 1);
    task->dvrUuid = uidAt(row, 2);
    task->resume = row.value(3).toBool();
    task->downloadPlayer = row.value(4).toBool();
    task->camera = row.value(5).toULongLong();
    task->storagePath = row.value(6).toString();
    task->scheduleType = row.value(7).toInt();
    task->backupStatus = row.value(8).toInt();
    task->taskStartDateTime = dateTimeAt(row, 9);
    task->executeStartDateTime = dateTimeAt(row, 10);
    task->executeDay = maskAt(row, 11);
    // Twelve named columns come first, then the eight backupDay masks in 12 to 19 and the eight
    // completeBackupDay masks in 20 to 27. A different DayMasks size would move the second start.
    readDayMasks(row, 12, &task->backupDay);
    readDayMasks(row, 20, &task->completeBackupDay);
}

// Sets the stored fields only: executeTime and the backup span keep what they held before the
// call.
void readSchedule(const QSqlQuery& row, ScheduleInfo* schedule) {
    schedule->uid = uidAt(row, 0);
    schedule->dvrUuid = uidAt(row, 1);
    schedule->enable = row.value(2).toBool();
    schedule->resume = row.value(3).toBool();
    schedule->downloadPlayer = row.value(4).toBool();
    schedule->taskTriggerDay = row.value(5).toInt();
    // A text that dateAt refuses leaves the date invalid, the same state as a date not yet
    // computed.
    schedule->taskStartDate = dateAt(row, 6);
    schedule->camera = row.value(7).toULongLong();
    schedule->storagePath = row.value(8).toString();
    schedule->scheduleType = row.value(9).toInt();
    schedule->executeDay = maskAt(row, 10);
    readDayMasks(row, 11, &schedule->backupDay);
}

// The space fields have no columns and keep their values.
void readStorage(const QSqlQuery& row, StorageInfo* storage) {
    storage->uid = uidAt(row, 0);
    storage->path = row.value(1).toString();
    storage->recycle = row.value(2).toBool();
}

void readReport(const QSqlQuery& row, ReportInfo* report) {
    report->uid = uidAt(row, 0);
    report->dvrName = row.value(1).toString();
    report->executeStartDateTime = dateTimeAt(row, 2);
    report->executeEndDateTime = dateTimeAt(row, 3);
    report->backupStartDateTime = dateTimeAt(row, 4);
    report->backupEndDateTime = dateTimeAt(row, 5);
    report->totalBackupSize = row.value(6).toUInt();
    report->completeBackupSize = row.value(7).toUInt();
    report->storagePath = row.value(8).toString();
    report->reportType = row.value(9).toInt();
}

} // namespace taskdatabaserows
