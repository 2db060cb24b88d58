#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>

// A backup destination folder (table storage). The space fields are not stored: the controller fills them
// from the folder's volume when the window asks, in MiB.
struct StorageInfo {
    QUuid uid;
    QString path;
    // Old backups in this folder may be recycled.
    bool recycle = false;
    uint32_t totalSpaceMB = 0;
    uint32_t usedSpaceMB = 0;
    uint32_t freeSpaceMB = 0;
};
