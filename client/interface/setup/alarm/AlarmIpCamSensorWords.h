#pragma once

#include <cstdint>

#include "QuorSetting.h"

// The IP-camera sensor levels of an alarm rule's trigger or reset block: per camera (0 to 35) and sensor (0
// to 31) a high and a low word, 1 for chosen. The two blocks lay these words out alike; the words after them
// are the rule page's and are never reached from here. A position outside the arrays reads 0 and writes
// nothing, and so does every position without a block.
class AlarmIpCamSensorWords {
public:
    enum class Level { High, Low };

    AlarmIpCamSensorWords() = default;
    explicit AlarmIpCamSensorWords(AlarmSensorConditionBlock* block);
    explicit AlarmIpCamSensorWords(AlarmResetBlock* block);

    int32_t value(Level level, int camera, int sensor) const;
    void set(Level level, int camera, int sensor, int32_t value);

private:
    int32_t* word(Level level, int camera, int sensor) const;

    int32_t (*high_)[32] = nullptr;
    int32_t (*low_)[32] = nullptr;
};
