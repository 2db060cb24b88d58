#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "QuorSetting.h"

// One IP camera of the recorder's camera list as the alarm dialogs list it, with the names of its sensors or
// relays.
struct AlarmIpCamPoints {
    // The camera's slot in the list, 0-based.
    int camera = 0;
    // "Camera: 3 (P1 - M1 IP: 10.0.0.5)", not translated.
    QString entryText;
    // One name per sensor or relay, in order.
    QStringList names;
};

// The IP cameras of a camera list that have sensors (or relays), for the IP-camera sensor, reset and relay
// dialogs of an alarm rule. A camera is listed when its type word is not 0, its address is not empty and its
// capability file gives it at least one point. Only the first 36 slots are walked and at most 32 points per
// camera are listed, whatever the list or a file reports, as the rule holds no more. The counts come from the
// capability files of the recorder selected in the setup tree, which may be downloaded first. GUI thread.
class AlarmIpCamPointListing {
public:
    enum class Kind { Sensors, Relays };

    static QList<AlarmIpCamPoints> read(const CameraSettingList* cameras, Kind kind);

private:
    static int pointCount(const CameraSettingRecord& record, Kind kind);
    static AlarmIpCamPoints listed(int camera, const CameraSettingRecord& record, Kind kind, int count);
};
