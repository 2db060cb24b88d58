#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>

#include "BackupStatus.h"
#include "DayMasks.h"
#include "ScheduleInfo.h"
#include "interface/export/IfBackup.h"

// The fields of a backup task, BackupInfo's base: they copy member by member, and BackupInfo then points the
// request at its own camera list.
struct BackupInfoFields {
    static constexpr int kMaxCameras = 36;

    // Stored in table backup, in this order.
    QUuid uid;
    QUuid scheduleUid;
    QUuid dvrUuid;
    bool resume = false;
    bool downloadPlayer = false;
    // Bit k for camera k + 1.
    uint64_t camera = 0;
    QString storagePath;
    int scheduleType = ScheduleInfo::kPreviousDay;
    int backupStatus = BACKUP_STATUS_NONE;
    // When the task is due: the schedule's date at its execute time.
    QDateTime taskStartDateTime;
    // When the task first ran; null before.
    QDateTime executeStartDateTime;
    // The hours in which the task may run.
    uint32_t executeDay = 0;
    // Per weekday, the recorded hours to back up and those already backed up.
    DayMasks backupDay = {};
    DayMasks completeBackupDay = {};

    // The engine's working state, in memory only.
    // The 0-based numbers of the cameras in `camera`, ascending; the request points here.
    std::array<int32_t, kMaxCameras> cameraList = {};
    // In bytes.
    uint64_t totalBackupSize = 0;
    // The next four in the recorder's size unit.
    uint32_t completeBackupSize = 0;
    uint32_t sliceProgress = 0;
    // What earlier runs of the slice under way copied: a slice started again after an interruption goes on
    // with the files it had begun, and its progress counts only what it copies now.
    uint32_t earlierSliceProgress = 0;
    std::array<uint32_t, 24> hourSize = {};
    // The task copied the player package: its share stays part of the task when it is sized again.
    bool playerCopied = false;
    BackupRequest backupRequest = {};
    uint32_t responseCode = 0;
    uint32_t errorCode = 0;
    QDateTime backupStartDateTime;
    QDateTime backupEndDateTime;
    QDateTime executeEndDateTime;
    QDateTime sliceStartDateTime;
    QDateTime sliceEndDateTime;
    // The recorded day being backed up, and its weekday number, the index into the day masks.
    QDate backupDate;
    int dayIndex = 0;
    // "<storage path>/<recorder address>".
    QString recorderFolder;
    QString sliceFolder;
    // The backup logic serving the task; not owned.
    IfBackup* backup = nullptr;
};
