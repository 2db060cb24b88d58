#pragma once

#include "BackupInfoFields.h"

// One backup task generated from a schedule (table backup), with the engine's working state. Its request's
// camera list is always its own cameraList, in a copy too; a request whose user pointer named the task it
// was copied from names the copy.
struct BackupInfo : BackupInfoFields {
    BackupInfo();
    BackupInfo(const BackupInfo& other);
    BackupInfo& operator=(const BackupInfo& other);
    ~BackupInfo() = default;

    // The size units of the task copied so far, the player's share and earlier runs of the slice included.
    uint64_t copiedUnits() const {
        return uint64_t{completeBackupSize} + earlierSliceProgress + sliceProgress;
    }

private:
    void pointRequestHere(const BackupInfo& source);
};
