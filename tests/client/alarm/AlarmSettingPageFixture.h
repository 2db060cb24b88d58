#pragma once

// The alarm rule page over the real command gate and connection manager with emulator A selected in the
// setup tree, the settings library's stand-in answering A's services as each test seeds them, and A's
// capability files ("Alarm.xml", "System.xml" of the alarm capability fixtures) in the capability cache.

#include <QString>
#include <QTableWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "AlarmStatusPageFixture.h"
#include "ShownDialog.h"
#include "setup/alarm/UiAlarmSettingForm.h"

namespace alarmsettingtest {

using alarmstatustest::wordAt;
using testsupport::SettingCall;
using testsupport::SettingExport;
using testsupport::shownDialog;

// The capability fixtures' values that the page uses.
constexpr int kTriggerDurationMaximum = 60;
constexpr int kTriggerDurationDefault = 3;
constexpr int kResetTimeDefault = 10;
constexpr int kIpCamSensorNumber = 32;
constexpr int kRelayNumber = 2;
constexpr int kIpCamRelayNumber = 31;
constexpr int kPresetGroupNumber = 7;
constexpr size_t kRuleBytes = sizeof(AlarmRuleRecord);

class AlarmSettingPageFixture : public alarmstatustest::AlarmStatusPageFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The recorder's camera number (the list's second word); no camera is listed.
    void seedCameraNumber(int cameras);
    // Sensors "S1" ... of that count.
    void seedSensorCount(int sensors);
    // Rule sets (3100000), adds (action 55) and test mails (action 73) answer `result` and keep their
    // records; a successful add lists the rule under the id after the highest one.
    void answerRuleWrites(int result = 1);
    void answerMailTest(int result);

    // Makes the page, shows it, selects the rule of that id and refreshes it.
    void openRule(int alarmId);
    template <typename Widget> Widget* control(const char* name) const {
        return setuptest::namedChild<Widget>(*page, name);
    }
    QTableWidget* table(const char* name) const { return control<QTableWidget>(name); }
    // Toggles a cell as the operator does, with Ctrl held.
    void clickCell(QTableWidget* table, int cell);
    bool selected(QTableWidget* table, int cell) const;
    void click(const char* name);
    void showTab(int tab);
    // Marks the calls made so far, on any service; namesSinceMark() gives those made after, as "get 3000001".
    void markAnyCalls() { marked = newCalls().size(); }
    std::vector<std::string> namesSinceMark() const;
    // The record that the one call of this export and id carried.
    std::vector<uint8_t> sentRule(SettingExport function, int id) const;

    std::unique_ptr<UiAlarmSettingForm> page;

private:
    size_t marked = 0;
};

} // namespace alarmsettingtest
