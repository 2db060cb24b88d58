/*
 * Builds display text from an alarm rule's per-camera condition words, naming a camera once
 * however many of its three words are set.
 */
#include "interface/setup/alarm/AlarmCameraText.h"

#include <QStringList>

#include "interface/setup/alarm/AlarmRuleBounds.h"
#include "interface/setup/common/IfRequestBase.h"

QString alarmCameraText(const AlarmRuleRecord& rule) {
    const AlarmCameraConditionBlock& cameras = rule.conditions.cameras;
    const int count = countWithin(cameras.cameraCount, AlarmRuleBounds::kCameras);
    QStringList numbers;
    for (int camera = 0; camera < count; ++camera) {
        // Only the exact value 1 counts as chosen; any other value is skipped.
        if (cameras.motion[camera] == 1 || cameras.videoLoss[camera] == 1 || cameras.analytics[camera] == 1) {
            // Slot 0 becomes "01" and slot 35 becomes "36".
            numbers.append(QStringLiteral("%1").arg(camera + 1, 2, 10, QLatin1Char('0')));
        }
    }
    return numbers.join(QStringLiteral(", "));
}
