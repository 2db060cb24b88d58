// The FTP and relay output dialogs end to end: they edit the blocks of a rule read from the recorder emulator
// through the real settings library and SDK, over the recorder's relays read the same way, and the rule
// written back carries the edits in the emulator's store and in a fresh read, with the recorder's clip-upload
// switch kept.
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AlarmRuleEmulatorFixture.h"
#include "SetupDialogKeys.h"
#include "interface/setup/alarm/IfAlarmCapability.h"
#include "interface/setup/alarm/IfAlarmRelay.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "setup/alarm/UiAlarmActionFtpDialog.h"
#include "setup/alarm/UiAlarmActionRelayDialog.h"

namespace {

// Rule 9 with the clip upload on and relay 1 of four switched, back after 10 seconds; the recorder's four
// relays come from the POS and alarm I/O seed.
const std::vector<std::string> kActionRuleSeed{
    "--user",         "ops:s3cret",
    "--port",         "0",
    "--setting-file", std::string(QUOR_SETTING_DATA) + "/pos-and-alarm-io.txt",
    "--setting",      "3100001/9/69:Yard",
    "--setting",      "3120007/9/38/type=17:1",
    "--setting",      "3120004/9/110/number=4/unit=1:1000",
    "--setting",      "3120004/9/38/type=73:1",
    "--setting",      "3120004/9/54/type=73:10",
};

constexpr std::size_t kFtpServerAt = 34992;
constexpr std::size_t kFtpPortAt = 35120;
constexpr std::size_t kSecondRelayAt = 25052;
constexpr std::size_t kRelayRetrieveAt = 25180;
constexpr std::size_t kUploadClipAt = 35448;

int32_t ruleWordAt(const AlarmRuleRecord& rule, std::size_t at) {
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&rule) + at, sizeof value);
    return value;
}

class AlarmActionDialogsAgainstEmulator : public alarmruletest::AlarmRuleEmulatorFixture {
protected:
    AlarmActionDialogsAgainstEmulator() : AlarmRuleEmulatorFixture(kActionRuleSeed) {}

    // The recorder's first rule, read as the rule page reads it.
    static AlarmRuleRecord* readFirstRule(IfAlarmSetting& setting) {
        if (setting.getAlarmList() != 1 || setting.getData()->count != 1) {
            return nullptr;
        }
        setting.getAlarm(0);
        return &setting.getData()->rules[0];
    }
};

TEST_F(AlarmActionDialogsAgainstEmulator, TheRuleWrittenBackCarriesTheServerAndRelaysAndKeepsTheUpload) {
    auto relays = std::make_unique<IfAlarmRelay>(true);
    relays->getRelaySetting();
    ASSERT_EQ(relays->getData()->points.count, 4);
    auto setting = std::make_unique<IfAlarmSetting>();
    AlarmRuleRecord* rule = readFirstRule(*setting);
    ASSERT_NE(rule, nullptr);
    ASSERT_EQ(rule->alarmId, 9);
    ASSERT_EQ(ruleWordAt(*rule, kUploadClipAt), 1);
    IfAlarmCapability capability;
    capability.setCapabilityFilePath(QStringLiteral(ALARM_CAPABILITY_DATA "/ActionDialogs.xml"));
    capability.readCapability();
    const CameraSettingList cameras{0, 36, nullptr};
    UiAlarmActionFtpDialog ftp;
    ftp.setSettingTarget(&rule->actions.ftp, capability.getActionCapabilityData(), &cameras);
    ftp.initSetting(0);
    UiAlarmActionRelayDialog relay;
    relay.setSettingTarget(&rule->actions.relay, capability.getActionCapabilityData(), relays->getData());
    relay.initSetting(0);
    auto* table = relay.findChild<QTableWidget*>("tableWidget");
    ASSERT_EQ(table->rowCount(), 4);
    ASSERT_EQ(table->item(1, 1)->text(), "strobe");

    ftp.show();
    setuptest::retypeByKeys(ftp.findChild<QLineEdit*>("serverIpEdit"), "192.0.2.10");
    setuptest::retypeByKeys(ftp.findChild<QSpinBox*>("serverPortSpin"), "2121");
    ftp.hide();
    relay.show();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(1, 2)).center());
    setuptest::retypeByKeys(relay.findChild<QSpinBox*>("retrieveTimeSpin"), "30");
    relay.hide();
    ftp.saveSetting();
    relay.saveSetting();
    // The page writes the relay count from the recorder's maximum on every apply; a read leaves it 0.
    rule->actions.relay.relayCount = relays->getData()->points.count;
    setting->setAlarm(rule);

    EXPECT_TRUE(stored("3120007/9/55:192.0.2.10"));
    EXPECT_TRUE(stored("3120007/9/86:2121"));
    EXPECT_TRUE(stored("3120007/9/38/type=17:1"));
    EXPECT_TRUE(stored("3120004/9/110/number=4/unit=1:1100"));
    EXPECT_TRUE(stored("3120004/9/54/type=73:30"));
    EXPECT_FALSE(stored("3120004/9/54/type=73:10"));
    auto fresh = std::make_unique<IfAlarmSetting>();
    const AlarmRuleRecord* reread = readFirstRule(*fresh);
    ASSERT_NE(reread, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(reread) + kFtpServerAt, "192.0.2.10");
    EXPECT_EQ(ruleWordAt(*reread, kFtpPortAt), 2121);
    EXPECT_EQ(ruleWordAt(*reread, kSecondRelayAt), 1);
    EXPECT_EQ(ruleWordAt(*reread, kRelayRetrieveAt), 30);
    EXPECT_EQ(ruleWordAt(*reread, kUploadClipAt), 1);
}

} // namespace
