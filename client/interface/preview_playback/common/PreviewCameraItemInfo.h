#pragma once

#include <QList>
#include <QString>

#include <cstdint>

#include "interface/preview_playback/common/PreviewAlarmIoItem.h"

// One camera of a recorder as the camera tree and the e-map show it. Copied by value.
struct PreviewCameraItemInfo {
    // The first word of the camera's setting record.
    int32_t cameraId = 0;
    // 1 IP camera, 0 analog camera.
    int32_t cameraType = 0;
    QString name;
    int32_t analogEnable = 0;
    // 1 when the recorder account may view the camera.
    int32_t analogVisible = 0;
    int32_t analogAudio = 0;
    int32_t ipEnable = 0;
    int32_t ipVisible = 0;
    int32_t ipAudio = 0;
    int32_t streamCount = 0;
    // Filled only when the alarm inputs and outputs were asked for.
    int32_t sensorCount = 0;
    QList<PreviewAlarmIoItem> sensors;
    int32_t relayCount = 0;
    QList<PreviewAlarmIoItem> relays;
};
