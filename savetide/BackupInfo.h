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

private:
    void pointRequestHere(const BackupInfo& source);
};
