#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>

// One recorder's row of the device status table. `statusRead` tells whether all of the recorder's status
// queries answered; without it bandwidth, free space and time are not known.
struct DeviceLogInfo {
    static constexpr int kMaxCameras = 36;

    QUuid recorder;
    QString label;
    QString address;
    bool connected = false;
    bool statusRead = false;
    int32_t bandwidth = -1;
    // The free space of all listed disks, in MB.
    int64_t freeSpaceMb = -1;
    QDateTime serverTime;
    int32_t alarmStatus = 0;
    std::array<bool, kMaxCameras> videoLoss{};
    int32_t cameraCount = 0;
};

Q_DECLARE_METATYPE(DeviceLogInfo)
