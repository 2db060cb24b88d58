#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>

// One recorder as the backup logic lists it (IfBackup::getDeviceList); the scheduled-backup program passes
// these between its objects and replaces `name` and `channelCount` once it has asked the recorder.
struct DeviceInfo {
    QUuid dvrUuid;
    QString name;
    // Always 0; nothing reads it.
    int32_t reserved = 0;
    // The recorder's camera count, 0 until someone asks the recorder.
    int32_t channelCount = 0;
    QString ip;
};
