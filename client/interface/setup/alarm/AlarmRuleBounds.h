#pragma once

#include "QuorSetting.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "interface/setup/common/IfCameraSetting.h"

// How many of each thing an alarm rule's arrays and the sensor and relay records hold: the pages clamp the
// counts a recorder reports to these, so that a larger count never reads past an array.
struct AlarmRuleBounds {
    static constexpr int kRules = IfAlarmSetting::kCapacity;
    static constexpr int kCameras = IfCameraSetting::kCapacity;
    // The recorder's own sensors or relays.
    static constexpr int kSensors = 96;
    // Sensors or relays of one IP camera.
    static constexpr int kIpCamPoints = 32;
};

static_assert(sizeof(AlarmCameraConditionBlock::motion) / sizeof(int32_t) == AlarmRuleBounds::kCameras);
static_assert(sizeof(AlarmSensorConditionBlock::high) / sizeof(int32_t) == AlarmRuleBounds::kSensors);
static_assert(sizeof(AlarmSensorConditionBlock::cameraSensorHigh[0]) / sizeof(int32_t) ==
              AlarmRuleBounds::kIpCamPoints);
static_assert(sizeof(AlarmCameraRelayBlock::relays[0]) / sizeof(int32_t) == AlarmRuleBounds::kIpCamPoints);
static_assert(sizeof(AlarmIoPoints::names) / sizeof(AlarmIoPoints::names[0]) == AlarmRuleBounds::kSensors);
