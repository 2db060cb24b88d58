#pragma once

#include <QDateTime>
#include <QUuid>

#include <string>
#include <vector>

#include "render/IfPlaybackStreamingControl.h"

namespace searchtest {

// An emulator camera that recorded only on 3 and 17 March 2024. Midnight (UTC) of 3, 4, 17 and 18 March
// 2024: the recorder counts its wall clock as UTC.
constexpr long long kMarch3 = 1709424000;
constexpr long long kMarch4 = 1709510400;
constexpr long long kMarch17 = 1710633600;
constexpr long long kMarch18 = 1710720000;
constexpr long long kFarFuture = 1LL << 40;

// The emulator options: `cameras` cameras of 64x48 H.264 video, `camera` with recordings on those two days.
inline std::vector<std::string> recordedOn3rdAnd17th(int cameras, int camera) {
    const std::string gapOf = std::to_string(camera) + "=";
    return {"--cameras",         std::to_string(cameras),
            "--video",           "64x48@25",
            "--codec",           std::to_string(camera) + "=h264",
            "--recording-start", std::to_string(kMarch3),
            "--recording-gap",   gapOf + std::to_string(kMarch4) + "-" + std::to_string(kMarch17),
            "--recording-gap",   gapOf + std::to_string(kMarch18) + "-" + std::to_string(kFarFuture)};
}

// Plays the recorder's camera in the control's only cell from noon (local time) of 17 March and waits until
// the control has run the commands.
inline void playFromNoonOf17thInCell0(IfPlaybackStreamingControl& control, const QUuid& recorder,
                                      int camera) {
    control.setBoundStreaming(0, 1);
    control.setPlayClock(QDateTime(QDate(2024, 3, 17), QTime(12, 0), Qt::LocalTime));
    ViewPortChannelInfo node;
    node.NVR_CH_ID = camera;
    node.nvrUuid = recorder;
    node.cameraEnable = 1;
    node.connetOrDisplayMode = 1;
    control.setStreaming(0, node);
    control.forward();
    control.waitCmdProcess(false);
}

} // namespace searchtest
