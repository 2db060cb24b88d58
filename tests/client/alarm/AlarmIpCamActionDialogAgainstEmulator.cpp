// The IP-camera relay and PTZ preset action dialogs end to end: the real settings library and SDK read the
// camera list, the cameras' primary and relay blocks and a rule from the recorder emulator; the camera's
// capability files come from the emulator's download folder; what the dialogs write reaches the emulator's
// store with the rule, and the PTZ dialog's Cancel reads the stored block back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTableWidget>

#include <cstring>
#include <string>

#include "AlarmIpCamEmulatorFixture.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/alarm/UiAlarmActionIpCamRelayDialog.h"
#include "setup/alarm/UiAlarmActionPtzPresetDialog.h"

namespace {

const std::string kActionData = ALARM_IPCAM_ACTION_DATA;

int32_t ruleWordAt(const AlarmRuleRecord& rule, size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&rule) + offset, sizeof value);
    return value;
}

class AlarmIpCamActionDialogAgainstEmulator : public alarmipcamemulatortest::AlarmIpCamEmulatorFixture {
protected:
    AlarmIpCamActionDialogAgainstEmulator() : AlarmIpCamEmulatorFixture(kActionData + "/recorder.txt") {}
};

TEST_F(AlarmIpCamActionDialogAgainstEmulator, ARelayAndAPresetReachTheRecordersRuleAndCancelReadsItBack) {
    CameraSettingList* cameras = readCameras(&IfCameraSetting::getIpCamRelays);
    alarmSetting->getAllAlarms();
    ASSERT_EQ(alarmSetting->getData()->count, 1);
    AlarmRuleRecord* rule = &alarmSetting->getData()->rules[0];
    ASSERT_EQ(rule->alarmId, 7);

    UiAlarmActionIpCamRelayDialog relays;
    relays.setSettingTarget(&rule->actions.cameraRelay, cameras);
    relays.initSetting(0);
    relays.show();
    auto* list = relays.findChild<QListWidget*>("listWidget");
    auto* table = relays.findChild<QTableWidget*>("tableWidget");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Camera: 2 (P1 - M1 IP: 192.0.2.50)");
    click(list, list->visualItemRect(list->item(0)));
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ((QStringList{table->item(0, 1)->text(), table->item(1, 1)->text()}),
              (QStringList{"Siren", "Lamp"}));
    click(table, table->visualItemRect(table->item(0, UiAlarmActionIpCamRelayDialog::kStatusColumn)));
    relays.saveSetting();

    UiAlarmActionPtzPresetDialog ptz;
    ptz.setSettingTarget(&rule->actions.ptzPreset, alarmSetting.get(), cameras);
    ptz.initSetting(0, rule->alarmId);
    ptz.show();
    auto* cameraCombo = ptz.findChild<QComboBox*>("cameraSelectCombo");
    auto* triggerCombo = ptz.findChild<QComboBox*>("presetTriggerCombo");
    cameraCombo->setCurrentIndex(cameraCombo->findText("Camera 04"));
    ptz.findChild<QGroupBox*>("presetEnableCheck")->setChecked(true);
    triggerCombo->setCurrentIndex(triggerCombo->findText("05"));
    ptz.accept();

    // The page's words: how many relays per camera and auto-pan groups the rule sends.
    rule->actions.cameraRelay.relayCount = 2;
    rule->actions.ptzPreset.autoPanCount = 4;
    alarmSetting->setAlarm(rule);
    alarmSetting->getAlarm(0);
    EXPECT_EQ(ruleWordAt(*rule, 25320), 1);
    EXPECT_EQ(ruleWordAt(*rule, 35652), 1);
    EXPECT_EQ(ruleWordAt(*rule, 35940), 4);
    EXPECT_TRUE(stored("3120005/7/110/index=1/number=2/unit=1:10"));

    ptz.initSetting(0, rule->alarmId);
    ptz.show();
    cameraCombo->setCurrentIndex(cameraCombo->findText("Camera 04"));
    triggerCombo->setCurrentIndex(triggerCombo->findText("07"));
    ptz.reject();
    EXPECT_EQ(triggerCombo->currentText(), "05");
    EXPECT_EQ(rule->actions.ptzPreset.presetAtTrigger[3], 4);
}

} // namespace
