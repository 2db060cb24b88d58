/*
 * Re-aims the pointers inside a backup request after construction and copying, where a plain
 * member copy would leave them on the source object.
 */
#include "BackupInfo.h"

BackupInfo::BackupInfo() {
    pointRequestHere(*this);
}

BackupInfo::BackupInfo(const BackupInfo& other) : BackupInfoFields(other) {
    pointRequestHere(other);
}

BackupInfo& BackupInfo::operator=(const BackupInfo& other) {
    BackupInfoFields::operator=(other);
    pointRequestHere(other);
    return *this;
}

void BackupInfo::pointRequestHere(const BackupInfo& source) {
    backupRequest.cameras = cameraList.data();
    // A user pointer to anything else stays as copied.
    if (backupRequest.userData == &source) {
        backupRequest.userData = this;
    }
}
