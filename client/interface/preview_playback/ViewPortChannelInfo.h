#pragma once

#include <QMetaType>
#include <QUuid>

#include <cstdint>

// One view port's channel record: which camera of which recorder the port shows, whether it may and should
// be streamed, and its stream. A plain value of 80 bytes; the view pages own tables of 36 of them, the page
// store keeps them between runs and the streaming controls receive copies. Default-constructed it is the
// empty record.
struct ViewPortChannelInfo {
    // Index of the recorder in the connection manager's list, -1 for none.
    int32_t NVR_ID = -1;
    // Camera number on the recorder, counted from 0; -1 when the port shows nothing.
    int32_t NVR_CH_ID = -1;
    QUuid nvrUuid;
    // The camera is enabled on the recorder (from the camera tree); the live view streams only such ports.
    uint8_t cameraEnable = 0;
    // The port shows instant playback instead of live video.
    uint8_t livePlayback = 0;
    // Low four bits: 1 connect, 0 disconnected by the operator; bit 0x8000 when the camera may not be shown.
    int32_t connetOrDisplayMode = 0;
    // The operator picked the stream from the port's menu.
    uint8_t userStreamSelected = 0;
    // 0 first, 1 second, 2 third stream.
    int32_t streamMode = 0;
    int32_t streamCount = 0;
    // Playback quality mode.
    int32_t qualityMode = 0;
    // The port's digital zoom.
    double zoom[4] = {0, 0, 0, 0};

    static constexpr int32_t kConnect = 1;

    // The record as signal signatures name it; registered once before the first queued use.
    static void registerMetaType();
};

using channelNode = ViewPortChannelInfo;

static_assert(sizeof(ViewPortChannelInfo) == 80, "ViewPortChannelInfo is 80 bytes");

Q_DECLARE_METATYPE(ViewPortChannelInfo)
