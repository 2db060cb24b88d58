#pragma once

#include <QUuid>

#include "QuorSetting.h"
#include "interface/setup/alarm/IfAlarmIoRequest.h"

// The recorder's own alarm sensors: their settings block (names, texts) and their live states. Pages keep
// one as a member; the camera tree makes one per query. GUI thread.
class IfAlarmSensor : public IfAlarmIoRequest {
public:
    explicit IfAlarmSensor(bool keep);

    // Clears the block, then fills it; a failed read leaves it all zero.
    void getSensorSetting(const QUuid& recorder = QUuid());
    // The command's result, 1 on success.
    int setSensorSetting(const QUuid& recorder = QUuid());
    // Nothing for a null record; else clears it, then fills it with the sensor states. The command's
    // result: 1 success, 0 when nothing reached the recorder.
    int getSensorStatus(StatusWordRecord* states, const QUuid& recorder = QUuid());

    // The block the last read filled.
    AlarmIoSettings* getData() { return block_; }

private:
    AlarmIoSettings sensors_{};
    AlarmIoSettings* block_ = &sensors_;
};
