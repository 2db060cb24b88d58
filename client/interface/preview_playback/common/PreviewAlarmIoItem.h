#pragma once

#include <QString>

#include <cstdint>

// One alarm input or relay output of a recorder or a camera as the camera tree shows it. Copied by value.
struct PreviewAlarmIoItem {
    // 0-based position of the input or output.
    int32_t index = 0;
    // 1 for the recorder's inputs and outputs and for camera sensors; a camera relay's on/off word.
    int32_t enabled = 0;
    // The state word the recorder reported; 0 for camera relays.
    int32_t state = 0;
    // "Sensor N" or "Relay N" with N the position + 1.
    QString name;
};
