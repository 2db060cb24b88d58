#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>

#include "interface/preview_playback/common/PreviewAlarmIoItem.h"

// One recorder of the connection manager's list as the camera tree shows it. Copied by value.
struct PreviewServerItemInfo {
    // 1 connected, 0 not; the main window stores -1 while it does not know the state yet.
    int32_t connected = 0;
    // The recorder's position in the connection manager's list, also the row of its tree node.
    int32_t index = 0;
    QString name;
    QUuid deviceUuid;
    int32_t sensorCount = 0;
    QList<PreviewAlarmIoItem> sensors;
    int32_t relayCount = 0;
    QList<PreviewAlarmIoItem> relays;
};
