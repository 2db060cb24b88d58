#pragma once

// The alarm status page over the real command gate and connection manager with emulator A selected in the
// setup tree, the settings library's stand-in answering on A's alarm, settings and tool services the page's reads from the rules, schedule, sensors,
// relays and states that each test seeds.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SetupRequestFixture.h"
#include "setup/alarm/UiAlarmStatusForm.h"

namespace alarmstatustest {

using testsupport::SettingCall;
using testsupport::SettingExport;

// The int32 at `offset` of a call's copied parameter.
int32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset);

class AlarmStatusPageFixture : public setuptest::SetupRequestFixture {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The recorder's rules: ids 11, 12, ... named "Alarm 11", ...; `fill` then changes rule `index` further.
    // Deleting a rule (action 56) takes its id out of the list.
    void seedRules(int count, std::function<void(AlarmRuleRecord& rule, int index)> fill = {});
    void seedSchedule(std::function<void(AlarmScheduleRecord&)> fill);
    // The recorder's sensors or relays by name, their card numbers "C<n>".
    void seedSensors(std::vector<QString> names);
    void seedRelays(std::vector<QString> names);
    // States 0 or 1 of sensors (action 93) and relays (action 94 on the tool service).
    void seedSensorStates(std::vector<int32_t> states);
    void seedRelayStates(std::vector<int32_t> states);
    // Sets, deletions and switches answer `result` and keep the bytes of their records.
    void answerWrites(int result = 1);

    // Makes the page, shows it and lets the setup tree's refresh run.
    void openPage();
    template <typename Widget> Widget* child(const char* name) const {
        Widget* found = page->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // How many of the new calls are named so ("get 3000001", "action 56", ...), on any service.
    int callsNamed(const std::string& name) const;
    // The new calls of this export and id, in order, on any service.
    std::vector<SettingCall> callsOf(SettingExport function, int id) const;
    void showTab(int tab);

    std::vector<int32_t> ruleIds;
    std::unique_ptr<UiAlarmStatusForm> page;
    KyvHandle toolService = nullptr;

    // The answer on A's alarm service.
    void answerAlarm(SettingExport function, int id, testsupport::SettingScript script);
    void answerAlarm(SettingExport function, int id, std::function<void(void*, void*)> fill);

private:
    KyvHandle serviceOfA(int service);

    static void fillIo(void* record, const std::vector<QString>& names);

    std::function<void(AlarmRuleRecord&, int)> fillRule;
    KyvHandle alarmService = nullptr;
};

} // namespace alarmstatustest
