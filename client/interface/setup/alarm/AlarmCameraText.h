#pragma once

#include <QString>

#include "QuorSetting.h"

// The cameras an alarm rule watches for motion, video loss or analytics, 1-based with two digits and joined
// by ", " ("02, 03, 36"); only the rule's first cameraCount cameras, at most 36, count. Empty for none.
QString alarmCameraText(const AlarmRuleRecord& rule);
