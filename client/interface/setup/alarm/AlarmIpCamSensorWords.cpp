/*
 * Gives one view of the IP-camera sensor words in either block type. The constructors keep
 * pointers to the block's own two arrays, and value and set both go through word, which does the
 * bounds check. Writes land directly in the block, so the block must outlive this object.
 */
#include "interface/setup/alarm/AlarmIpCamSensorWords.h"

#include "interface/setup/alarm/AlarmRuleBounds.h"

// Both block types must agree here. The low words follow the high ones without a gap: 772 + 36 x
// 32 x 4 = 5380.
static_assert(offsetof(AlarmSensorConditionBlock, cameraSensorHigh) == 772);
static_assert(offsetof(AlarmSensorConditionBlock, cameraSensorLow) == 5380);
static_assert(offsetof(AlarmResetBlock, cameraSensorHigh) == 772);
static_assert(offsetof(AlarmResetBlock, cameraSensorLow) == 5380);

AlarmIpCamSensorWords::AlarmIpCamSensorWords(AlarmSensorConditionBlock* block) {
    if (block != nullptr) {
        high_ = block->cameraSensorHigh;
        low_ = block->cameraSensorLow;
    }
}

AlarmIpCamSensorWords::AlarmIpCamSensorWords(AlarmResetBlock* block) {
    if (block != nullptr) {
        high_ = block->cameraSensorHigh;
        low_ = block->cameraSensorLow;
    }
}

int32_t* AlarmIpCamSensorWords::word(Level level, int camera, int sensor) const {
    int32_t(*rows)[32] = level == Level::High ? high_ : low_;
    if (rows == nullptr || camera < 0 || camera >= AlarmRuleBounds::kCameras || sensor < 0 ||
        sensor >= AlarmRuleBounds::kIpCamPoints) {
        return nullptr;
    }
    return &rows[camera][sensor];
}

int32_t AlarmIpCamSensorWords::value(Level level, int camera, int sensor) const {
    const int32_t* found = word(level, camera, sensor);
    return found != nullptr ? *found : 0;
}

void AlarmIpCamSensorWords::set(Level level, int camera, int sensor, int32_t value) {
    if (int32_t* found = word(level, camera, sensor)) {
        *found = value;
    }
}
