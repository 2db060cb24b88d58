#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/alarm/IfAlarmIoRequest.h"

// The sensors and relays of one camera attached to a recorder: the camera's sensor states and switching its
// relays. Made per query by the camera tree; polled by the camera sensor form. GUI thread.
class IfCameraSensor : public IfAlarmIoRequest {
public:
    explicit IfCameraSensor(bool keep);

    // The camera (channel) that the next requests address.
    void setSensorNumber(int camera) { camera_ = camera; }

    // Nothing while no camera is set (the record stays as it was); else clears the record, then fills it
    // with the camera's sensor states. The command's result: 1 success, 0 when nothing reached the recorder.
    int getSensorStatus(const QUuid& recorder = QUuid());
    // Nothing while no camera is set; else sends the count and states of `states` as the camera's relays.
    void triggerRelay(StatusWordRecord* states, const QUuid& recorder = QUuid());

    // The record the last sensor read filled.
    StatusWordRecord* getData() { return record_; }

private:
    StatusWordRecord states_{};
    StatusWordRecord* record_ = &states_;
    int32_t camera_ = -1;
};
