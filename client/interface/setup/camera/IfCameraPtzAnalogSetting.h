#pragma once

#include <QUuid>

#include "QuorSetting.h"
#include "interface/setup/common/IfCameraPtzControl.h"

// The PTZ settings of an analog camera (the group 5100000 with the PTZ head's connection) on the camera
// service, besides the live actions of its base.
class IfCameraPtzAnalogSetting : public IfCameraPtzControl {
public:
    IfCameraPtzAnalogSetting();

    // Clears the record, then reads the whole group; a failed read leaves it cleared.
    void getPtzSetting(const QUuid& recorder) override;
    int setPtzSetting(const QUuid& recorder) override;
    int setPtzConnection(const QUuid& recorder) override;
    int setPtzPresets(const QUuid& recorder) override;
    void resetRecord() override;
    void clearRecord() override;

    PtzAnalogRecord* getRecord() { return record; }

private:
    PtzAnalogRecord setting{};
    PtzAnalogRecord* record = nullptr;
};
