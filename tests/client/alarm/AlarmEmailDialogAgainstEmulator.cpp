// The e-mail dialog end to end: it fills the e-mail block of a rule read from the recorder emulator through
// the real settings library and SDK, and the rule written back carries the new mail settings in the
// emulator's store.
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <string>
#include <vector>

#include "AlarmRuleEmulatorFixture.h"
#include "SetupDialogKeys.h"
#include "interface/setup/alarm/IfAlarmCapability.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "setup/alarm/UiAlarmActionEmailDialog.h"

namespace {

// Takes a rule from the emulator through the settings library, lets the dialog change its mail
// block in place, sends the rule back and looks for the new values in the emulator's store. The
// dialog only fills the block in memory; setAlarm is what carries it to the emulator, so it must
// come last.
const std::string kMailSeedFile = std::string(QUOR_SETTING_DATA) + "/alarm-rules-5-and-7.txt";

class AlarmEmailDialogAgainstEmulator : public alarmruletest::AlarmRuleEmulatorFixture {
protected:
    // Port 0 asks the system for any free port, so runs do not collide over a fixed one.
    AlarmEmailDialogAgainstEmulator()
        : AlarmRuleEmulatorFixture({"--user", "ops:s3cret", "--port", "0", "--setting-file", kMailSeedFile}) {
    }

    static void retype(QWidget* field, const QString& text) { setuptest::retypeByKeys(field, text); }
};

TEST_F(AlarmEmailDialogAgainstEmulator, TheRuleWrittenBackCarriesTheDialogsMail) {
    IfAlarmSetting setting;
    setting.getAllAlarms();
    // The rule pointer below is taken from this list, so the test stops here if the rules did not
    // arrive.
    ASSERT_EQ(setting.getData()->count, 2);
    AlarmRuleRecord* rule = &setting.getData()->rules[0];
    ASSERT_EQ(rule->alarmId, 5);
    IfAlarmCapability capability;
    capability.setCapabilityFilePath(QStringLiteral(ALARM_CAPABILITY_DATA "/Alarm.xml"));
    capability.readCapability();
    const CameraSettingList cameras{8, 36, nullptr};
    UiAlarmActionEmailDialog dialog;
    dialog.setSettingTarget(&rule->actions.mail, capability.getActionCapabilityData(), &cameras);
    dialog.initSetting(0);
    dialog.show();
    // Shows that the dialog loaded the seeded mail before the fields are overtyped.
    ASSERT_EQ(dialog.findChild<QLineEdit*>("mailToEdit")->text(), "guard@example.net");

    retype(dialog.findChild<QLineEdit*>("serverNameEdit"), "smtp.example.org");
    retype(dialog.findChild<QSpinBox*>("serverPortSpin"), "587");
    retype(dialog.findChild<QLineEdit*>("mailToEdit"), "ops@example.org");
    dialog.saveSetting();
    // Set by hand after the save, because the switch is not among the fields edited in this test.
    rule->actions.mail.on = 1;
    setting.setAlarm(rule);

    EXPECT_TRUE(stored("3121002/5/55:smtp.example.org"));
    EXPECT_TRUE(stored("3121002/5/86:587"));
    EXPECT_TRUE(stored("3121003/5/119:ops@example.org"));
    // This and the sender below were never typed, so they show that saving keeps untouched fields.
    EXPECT_TRUE(stored("3121002/5/75:mail-secret"));
    EXPECT_TRUE(stored("3121003/5/46:recorder5@example.net"));
    EXPECT_TRUE(stored("3121001/5/38/type=23:1"));
    // The old server name must be replaced, not left beside the new one.
    EXPECT_FALSE(stored("3121002/5/55:smtp.example.net"));
}

} // namespace
