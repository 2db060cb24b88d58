// IfAlarmSetting's requests on a recorder's alarm service, as the settings library's stand-in sees them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

#include "SetupTreeFixture.h"
#include "core/CurrentSetupDevice.h"
#include "interface/setup/alarm/IfAlarmSetting.h"

namespace setuptreetest {

namespace {

using testsupport::SettingCall;
using testsupport::SettingExport;
using testsupport::SettingScript;

constexpr int kAlarmListId = 3000001;
constexpr int kAlarmId = 3100000;
constexpr int kScheduleId = 3100002;
constexpr int kPtzPresetActionId = 3120009;

// Each test starts with recorder a connected and set as the current setup device, and looks at the
// requests its IfAlarmSetting makes from then on. Answers are scripted per setting id, so a test
// decides which step of a read succeeds.
class AlarmSettingTest : public SetupTreeFixture {
protected:
    void SetUp() override {
        emulator = startEmulator("a");
        connect({&a}, {emulator->port()});
        setCurrentSetupDevice(a.dvrId);
        // Taken after connecting, because connecting makes settings requests of its own.
        // newCalls() skips this many entries, so the call counts in the tests begin at zero.
        baseline = settings.calls().size();
        alarms = std::make_unique<IfAlarmSetting>();
    }

    // The list answer: `count` alarms with the ids 10, 11, ...
    void answerList(int32_t count, KyvCode result = KYVCODE_S_OKAY) {
        SettingScript script = SettingScript::answering(result);
        script.fill = [count](void*, void* second) {
            auto* list = static_cast<AlarmList*>(second);
            list->count = count;
            for (int32_t index = 0; index < std::min(count, 32); ++index) {
                list->rules[index].alarmId = 10 + index;
            }
        };
        settings.scriptAnyHandle(SettingExport::Get, kAlarmListId, script);
    }

    // Each answered alarm gets its header's first byte set to 0x42.
    static SettingScript markingAlarms() {
        // One changed byte is enough to tell an answered entry from one that was merely cleared
        // and given its id, which is the state onlyIdIsSet() looks for.
        SettingScript script = SettingScript::answering(KYVCODE_S_OKAY);
        script.fill = [](void* first, void*) {
            reinterpret_cast<unsigned char*>(&static_cast<AlarmRuleRecord*>(first)->header)[0] = 0x42;
        };
        return script;
    }

    std::vector<SettingCall> newCalls() const {
        const std::vector<SettingCall> all = settings.calls();
        return std::vector<SettingCall>(all.begin() + static_cast<std::ptrdiff_t>(baseline), all.end());
    }

    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const SettingCall& call : newCalls()) {
            names.push_back((call.function == SettingExport::Get ? "get " : "other ") + std::to_string(call.id));
        }
        return names;
    }

    // The id is compared as a number and the bytes from the fifth on must be zero. This relies on
    // alarmId being the first four bytes of the record.
    static bool onlyIdIsSet(const AlarmRuleRecord& entry, int32_t id) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&entry);
        return entry.alarmId == id && std::all_of(bytes + sizeof(int32_t), bytes + sizeof(entry),
                                                  [](unsigned char byte) { return byte == 0; });
    }

    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    managertest::StoredRecorder a;
    size_t baseline = 0;
    std::unique_ptr<IfAlarmSetting> alarms;
};

TEST_F(AlarmSettingTest, RecorderWithoutAlarmsStillReadsTheSchedule) {
    answerList(0);
    settings.scriptAnyHandle(SettingExport::Get, kScheduleId, SettingScript::answering(KYVCODE_S_OKAY));
    alarms->getAllAlarms();

    EXPECT_EQ(alarms->getData()->count, 0);
    // With a count of 0 no entry belongs to an alarm, and each must then hold the id -1 instead of
    // a 0 that could be taken for an id.
    for (int index = 0; index < IfAlarmSetting::kCapacity; ++index) {
        EXPECT_EQ(alarms->getData()->rules[index].alarmId, -1) << index;
    }
    const std::vector<std::string> names = callNames();
    // Stops the test here when there are fewer than two calls, since names.end() - 2 below would
    // otherwise point before the beginning.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"get 3000001", "get 3100002"}));
    EXPECT_EQ(std::count(names.begin(), names.end(), "get 3100000"), 0);
    std::istringstream log(clientLog());
    std::vector<std::string> marks;
    for (std::string line; std::getline(log, line);) {
        if (line.find("| FUNC: IfAlarmSetting::getAllAlarms |") != std::string::npos) {
            const bool enter = line.find("Enter |") != std::string::npos;
            // A line that is neither an entry nor an exit is kept whole, so it breaks the
            // comparison below and shows up in the failure message.
            marks.push_back(enter ? "Enter" : line.find("Exit |") != std::string::npos ? "Exit" : line);
        }
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"Enter", "Exit"}));
}

TEST_F(AlarmSettingTest, GetAlarmSendsAClearedEntryWithItsId) {
    SettingScript script = SettingScript::answering(KYVCODE_S_OKAY);
    script.firstCopySize = sizeof(AlarmRuleRecord);
    settings.scriptAnyHandle(SettingExport::Get, kAlarmId, script);
    AlarmRuleRecord& entry = alarms->getData()->rules[4];
    // Stale bytes in the whole entry: whatever getAlarm() does not clear would be sent as 0x33.
    // The id is set afterwards because it has to survive the clearing.
    std::memset(&entry, 0x33, sizeof(entry));
    entry.alarmId = 7;

    alarms->getAlarm(4, a.dvrId);

    const std::vector<SettingCall> calls = newCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, kAlarmId);
    // Both parameters are the entry itself, so the answer lands in the list without a copy.
    EXPECT_EQ(calls[0].first, &entry);
    EXPECT_EQ(calls[0].second, &entry);
    // Fixes the size of the record that the service receives, and guarantees that the memcpy below
    // has enough bytes to read.
    ASSERT_EQ(calls[0].firstBytes.size(), 45720u);
    AlarmRuleRecord sent;
    std::memcpy(&sent, calls[0].firstBytes.data(), sizeof(sent));
    EXPECT_TRUE(onlyIdIsSet(sent, 7));
}

// Five alarms are listed with the ids 10 to 14. The requests for 10 and 11 succeed, the one for 12
// fails, and 13 and 14 are not asked for, which makes three requests in all.
TEST_F(AlarmSettingTest, FailingAlarmEndsTheWalk) {
    answerList(5);
    int answered = 0;
    SettingScript script = markingAlarms();
    // The marking function is copied out before script.fill is replaced, because the new function
    // still has to call it.
    const auto mark = script.fill;
    script.fill = [this, &answered, mark](void* first, void* second) {
        mark(first, second);
        // While the second alarm is being answered the script for the following requests is
        // exchanged, so the third gets the result 0, which counts as a failure.
        if (++answered == 2) {
            settings.scriptAnyHandle(SettingExport::Get, kAlarmId, SettingScript::answering(0));
        }
    };
    settings.scriptAnyHandle(SettingExport::Get, kAlarmId, script);
    settings.scriptAnyHandle(SettingExport::Get, kScheduleId, SettingScript::answering(KYVCODE_S_OKAY));

    alarms->getAllAlarms();

    const AlarmList* list = alarms->getData();
    EXPECT_EQ(list->count, 5);
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(&list->rules[index].header)[0], 0x42) << index;
    }
    // Entries behind the failure hold their id and zeros, 12 to 14 here, whether they were
    // requested or not. The page can thus still list them.
    for (int index = 2; index < 5; ++index) {
        EXPECT_TRUE(onlyIdIsSet(list->rules[index], 10 + index)) << index;
    }
    const std::vector<std::string> names = callNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "get 3100000"), 3);
    // A failing alarm ends the walk over the alarms only; the schedule is still read last.
    EXPECT_EQ(names.back(), "get 3100002");
}

TEST_F(AlarmSettingTest, CountAboveTheEntriesIsClamped) {
    answerList(40);
    settings.scriptAnyHandle(SettingExport::Get, kAlarmId, markingAlarms());
    settings.scriptAnyHandle(SettingExport::Get, kScheduleId, SettingScript::answering(KYVCODE_S_OKAY));
    // The scripted schedule answer writes nothing, so the record must still be all zero after the
    // walk. A byte changed by anything else would show in the last check.
    std::memset(alarms->getScheduleRecord(), 0, sizeof(AlarmScheduleRecord));

    alarms->getAllAlarms();

    EXPECT_EQ(alarms->getData()->count, 32);
    const AlarmRuleRecord* first = alarms->getData()->rules;
    int walked = 0;
    for (const SettingCall& call : newCalls()) {
        if (call.id != kAlarmId) {
            continue;
        }
        // Comparing addresses proves that the walk goes through the entries in order, one request
        // each, and that none points behind the 32nd.
        EXPECT_EQ(call.first, first + walked);
        ++walked;
    }
    EXPECT_EQ(walked, 32);
    const auto* schedule = reinterpret_cast<const unsigned char*>(alarms->getScheduleRecord());
    EXPECT_TRUE(std::all_of(schedule, schedule + sizeof(AlarmScheduleRecord), [](unsigned char byte) {
        return byte == 0;
    }));
}

TEST_F(AlarmSettingTest, PtzPresetActionIsReadAfterTheList) {
    AlarmPtzPresetBlock buffer{};
    // When the list cannot be read, the preset request is not sent at all: the list request stays
    // the only call.
    answerList(1, static_cast<KyvCode>(0));
    alarms->getPtzPresetAction(7, &buffer, a.dvrId);
    EXPECT_EQ(callNames(), (std::vector<std::string>{"get 3000001"}));

    answerList(1);
    SettingScript script = SettingScript::answering(KYVCODE_S_OKAY);
    script.firstCopySize = sizeof(int32_t);
    settings.scriptAnyHandle(SettingExport::Get, kPtzPresetActionId, script);
    alarms->getPtzPresetAction(7, &buffer, a.dvrId);

    const std::vector<SettingCall> calls = newCalls();
    // The calls of both halves are counted together: the failed list, the second list and then the
    // preset request, which is therefore calls[2].
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].function, SettingExport::Get);
    EXPECT_EQ(calls[2].id, kPtzPresetActionId);
    ASSERT_EQ(calls[2].firstBytes.size(), sizeof(int32_t));
    int32_t id = 0;
    std::memcpy(&id, calls[2].firstBytes.data(), sizeof(id));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(calls[2].second, &buffer);
}

} // namespace

} // namespace setuptreetest
