// The IP-camera sensor condition dialog end to end: the real settings library and SDK read the camera list,
// the cameras' primary and sensor blocks and a rule from the recorder emulator; the camera's capability
// files come from the emulator's download folder; the level marked in the dialog reaches the emulator's store
// with the rule written back.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTableWidget>

#include <cstring>
#include <string>

#include "AlarmIpCamEmulatorFixture.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/alarm/UiAlarmConditionIpCamSensorDialog.h"

namespace {

const std::string kSensorData = ALARM_IPCAM_SENSOR_DATA;

int32_t wordAt(const AlarmRuleRecord& rule, size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&rule) + offset, sizeof value);
    return value;
}

class AlarmIpCamSensorDialogAgainstEmulator : public alarmipcamemulatortest::AlarmIpCamEmulatorFixture {
protected:
    AlarmIpCamSensorDialogAgainstEmulator() : AlarmIpCamEmulatorFixture(kSensorData + "/recorder.txt") {}
};

TEST_F(AlarmIpCamSensorDialogAgainstEmulator, AMarkedLevelReachesTheRecordersRule) {
    CameraSettingList* cameras = readCameras(&IfCameraSetting::getIpCamSensors);
    alarmSetting->getAllAlarms();
    ASSERT_EQ(alarmSetting->getData()->count, 1);
    AlarmRuleRecord* rule = &alarmSetting->getData()->rules[0];
    ASSERT_EQ(rule->alarmId, 9);

    UiAlarmConditionIpCamSensorDialog dialog;
    dialog.setSettingTarget(&rule->conditions.sensors, &rule->reset, cameras);
    dialog.initSetting(0);
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>("listWidget");
    auto* table = dialog.findChild<QTableWidget*>("tableWidget");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Camera: 2 (P1 - M1 IP: 192.0.2.50)");
    click(list, list->visualItemRect(list->item(0)));
    ASSERT_EQ(table->rowCount(), 4);
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row) {
        names << table->item(row, 1)->text();
    }
    EXPECT_EQ(names, (QStringList{"S1", "S2", "S3", "S4"}));

    click(table, table->visualItemRect(table->item(1, UiAlarmIpCamSensorBaseDialog::kHighColumn)));
    dialog.saveSetting();
    // The page's word: how many sensors per camera the rule sends.
    rule->conditions.sensors.cameraSensorCount = 4;
    alarmSetting->setAlarm(rule);
    alarmSetting->getAlarm(0);

    EXPECT_EQ(wordAt(*rule, 15344), 1);
    EXPECT_EQ(wordAt(*rule, 19952), 0);
    EXPECT_TRUE(stored("3110002/9/22/index=1/type=96/number=4/unit=1:0100"));
}

} // namespace
