/*
 * Lets queued signals carry these enums and record pointers; with a pointer only the address is
 * copied, so the record must outlive the delivery.
 */
#include "SavetideMetaTypes.h"

#include <QMetaType>

#include "BackupInfo.h"
#include "BackupStatus.h"
#include "ReportInfo.h"
#include "ReportType.h"
#include "ScheduleInfo.h"
#include "StorageInfo.h"

void registerSavetideMetaTypes() {
    qRegisterMetaType<BACKUP_STATUS>("BACKUP_STATUS");
    qRegisterMetaType<REPORT_TYPE>("REPORT_TYPE");
    qRegisterMetaType<BackupInfo*>();
    qRegisterMetaType<ScheduleInfo*>();
    qRegisterMetaType<StorageInfo*>();
    qRegisterMetaType<ReportInfo*>();
}
