#pragma once

#include <QUuid>

#include "QuorSetting.h"
#include "interface/setup/common/IfCameraPtzControl.h"

// The PTZ settings of an IP camera (the group 5200000) on the camera service, besides the live actions of
// its base. It has no PTZ head connection, so the base's empty setPtzConnection stays.
class IfCameraPtzIpCamSetting : public IfCameraPtzControl {
public:
    IfCameraPtzIpCamSetting();

    // Clears the record, then reads the whole group; a failed read leaves it cleared.
    void getPtzSetting(const QUuid& recorder) override;
    int setPtzSetting(const QUuid& recorder) override;
    int setPtzPresets(const QUuid& recorder) override;
    void resetRecord() override;
    void clearRecord() override;

    PtzIpRecord* getRecord() { return record; }

private:
    PtzIpRecord setting{};
    PtzIpRecord* record = nullptr;
};
