#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>

// One camera row of the playback time line, as the main window describes it.
struct ProgressBarInfo {
    // Index of the recorder in the connection manager's list.
    int32_t NVR_ID = 0;
    // Camera number on that recorder from 0; -1 for none.
    int32_t NVR_CH_ID = -1;
    QUuid nvrUuid;
    QString title;
};
