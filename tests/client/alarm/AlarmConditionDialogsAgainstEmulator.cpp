// The motion and POS keyword dialogs end to end: they edit the blocks of a rule read from the recorder
// emulator through the real settings library and SDK, and the rule written back carries the edits in the
// emulator's store and in a fresh read.
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "AlarmRuleEmulatorFixture.h"
#include "SetupDialogKeys.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "setup/alarm/UiAlarmConditionMotionDialog.h"
#include "setup/alarm/UiAlarmConditionPosKeywordDialog.h"

namespace {

// Rule 9: a motion duration of 10 and the keywords "VOID" and "CASH" of four.
const std::vector<std::string> kConditionRuleSeed{
    "--user",    "ops:s3cret",
    "--port",    "0",
    "--setting", "3100001/9/69:Till",
    "--setting", "3110001/9/54/type=53:10",
    "--setting", "3111002/9/70/type=47:4",
    "--setting", "3111002/9/56/index=0:VOID",
    "--setting", "3111002/9/56/index=1:CASH",
};

// The motion duration, and the first three keyword slots.
constexpr std::size_t kMotionDurationAt = 13832;
constexpr std::size_t kMotionDurationSize = 4;
constexpr std::size_t kFirstKeywordsAt = 24632;
constexpr std::size_t kFirstKeywordsSize = 3 * 32;

std::string rangeOf(const AlarmRuleRecord& rule, std::size_t at, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(&rule) + at, size);
}

class AlarmConditionDialogsAgainstEmulator : public alarmruletest::AlarmRuleEmulatorFixture {
protected:
    AlarmConditionDialogsAgainstEmulator() : AlarmRuleEmulatorFixture(kConditionRuleSeed) {}

    // The recorder's first rule, read as the rule page reads it.
    static AlarmRuleRecord* readFirstRule(IfAlarmSetting& setting) {
        if (setting.getAlarmList() != 1 || setting.getData()->count != 1) {
            return nullptr;
        }
        setting.getAlarm(0);
        return &setting.getData()->rules[0];
    }
};

TEST_F(AlarmConditionDialogsAgainstEmulator, TheRuleWrittenBackCarriesTheNewDurationAndKeyword) {
    auto setting = std::make_unique<IfAlarmSetting>();
    AlarmRuleRecord* rule = readFirstRule(*setting);
    ASSERT_NE(rule, nullptr);
    ASSERT_EQ(rule->alarmId, 9);
    UiAlarmConditionMotionDialog motion;
    motion.setSettingTarget(&rule->conditions.cameras);
    motion.initSetting(0);
    UiAlarmConditionPosKeywordDialog keywords;
    keywords.setSettingTarget(&rule->conditions.other.posKeywords);
    keywords.initSetting(0);
    auto* duration = motion.findChild<QSpinBox*>("triggerSpin");
    ASSERT_EQ(duration->value(), 10);

    motion.show();
    setuptest::retypeByKeys(duration, "30");
    motion.hide();
    keywords.show();
    setuptest::retypeByKeys(keywords.findChild<QLineEdit*>("posKeywordLineEdit"), "REFUND");
    QTest::mouseClick(keywords.findChild<QPushButton*>("addPosKeywordPushButton"), Qt::LeftButton);
    keywords.hide();
    motion.saveSetting();
    keywords.saveSetting();
    setting->setAlarm(rule);

    EXPECT_TRUE(stored("3110001/9/54/type=53:30"));
    EXPECT_TRUE(stored("3111002/9/56/index=0:VOID"));
    EXPECT_TRUE(stored("3111002/9/56/index=1:CASH"));
    EXPECT_TRUE(stored("3111002/9/56/index=2:REFUND"));
    EXPECT_FALSE(stored("3110001/9/54/type=53:10"));
    auto fresh = std::make_unique<IfAlarmSetting>();
    const AlarmRuleRecord* reread = readFirstRule(*fresh);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(rangeOf(*reread, kMotionDurationAt, kMotionDurationSize),
              rangeOf(*rule, kMotionDurationAt, kMotionDurationSize));
    EXPECT_EQ(rangeOf(*reread, kFirstKeywordsAt, kFirstKeywordsSize),
              rangeOf(*rule, kFirstKeywordsAt, kFirstKeywordsSize));
    EXPECT_EQ(reread->conditions.cameras.motionDuration, 30);
    EXPECT_STREQ(reread->conditions.other.posKeywords.keywords[2], "REFUND");
}

} // namespace
