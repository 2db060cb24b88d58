/*
 * Maps a channel's event times and recording triggers to kinds, keys and offsets, collected in two
 * field tables. Two small functions build the digit-list entries, since these need settings beyond
 * the plain field helpers.
 */
#include "CameraScheduleRecords.h"

#include "QuorSetting.h"

namespace quorsetting {

namespace {

using Schedule = CameraRecordScheduleBlock;
using Triggers = CameraRecordTriggerBlock;

constexpr SettingField kEventTimeFields[] = {
    numberField(54, "type=80", offsetof(Schedule, preEventSeconds)),
    numberField(54, "type=25", offsetof(Schedule, postEventSeconds)),
};

// Each camera's row goes out whole, whatever the counts say.
constexpr SettingField cameraSensorRows() {
    // One row is one camera's slice of cameraSensors, so its size is that of the first element,
    // not of the whole array.
    SettingField rows{22, "type=46", ValueForm::DigitList, offsetof(Triggers, cameraSensors),
                      sizeof Triggers::cameraSensors[0]};
    rows.rows = 36;
    rows.flags = kAllDigits;
    return rows;
}

constexpr SettingField sensorFlags() {
    SettingField flags{22, "type=75", ValueForm::DigitList, offsetof(Triggers, sensorFlags),
                       sizeof Triggers::sensorFlags};
    // Ties the digit list to sensorCount, unlike the camera rows, which use kAllDigits.
    flags.digits = {offsetof(Triggers, sensorCount), false};
    return flags;
}

// Kind 38 serves three switches; type=75 also marks the count and the flags that belong to the
// sensor switch.
constexpr SettingField kTriggerFields[] = {
    numberField(38, "type=53", offsetof(Triggers, motion)),
    numberField(38, "type=155", offsetof(Triggers, analytics)),
    numberField(38, "type=75", offsetof(Triggers, sensors)),
    numberField(70, "type=75", offsetof(Triggers, sensorCount)),
    sensorFlags(),
    cameraSensorRows(),
    numberField(54, "type=87", offsetof(Triggers, durationSeconds)),
};

} // namespace

extern const FieldTable kCameraEventTimesTable{kEventTimeFields};
extern const FieldTable kCameraRecordTriggerTable{kTriggerFields};

} // namespace quorsetting
