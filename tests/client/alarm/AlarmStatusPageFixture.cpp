/*
 * Plays the recorder for the alarm status page: the seed methods script what the settings library
 * answers, and the page is then opened on those answers. SetUp fetches the service handles first,
 * since the scripts are tied to them, and seeds an empty recorder that a test fills before
 * openPage. The rule answers read ruleIds and fillRule when the page asks, not when they are
 * seeded, so an accepted deletion shows in the next read. Writes keep copies of the sent records,
 * which tests find through callsOf and decode with wordAt.
 */
#include "AlarmStatusPageFixture.h"

#include <QApplication>
#include <QTabWidget>

#include <algorithm>
#include <cstring>

#include "LoadErrorTexts.h"
#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "core/FixedTextField.h"

namespace alarmstatustest {

namespace {

constexpr int kAlarmServiceNumber = 6;
constexpr int kToolServiceNumber = 10;
// Starting at 11 keeps the three numbers of a rule apart: the first rule has row 0, shown number 1
// and id 11.
constexpr int kFirstRuleId = 11;

// The trailing space is part of the name: callsNamed appends the id to get, for example, "get
// 3000001".
std::string exportName(SettingExport function) {
    switch (function) {
    case SettingExport::Get:
        return "get ";
    case SettingExport::Set:
        return "set ";
    case SettingExport::Action:
        return "action ";
    }
    return "? ";
}

} // namespace

int32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t word = 0;
    // A word that does not fit whole reads as 0, so a 0 can also mean that too few bytes were
    // kept. Offset 4 needs at least 8 bytes.
    if (offset + sizeof word <= bytes.size()) {
        std::memcpy(&word, bytes.data() + offset, sizeof word);
    }
    return word;
}

void AlarmStatusPageFixture::SetUpTestSuite() {
    loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
}

void AlarmStatusPageFixture::SetUp() {
    // A fatal failure in the base SetUp returns from that function only, and this macro stops here
    // as well, before manager and a are used.
    ASSERT_NO_FATAL_FAILURE(SetupRequestFixture::SetUp());
    setCurrentSetupDevice(a.dvrId);
    toolService = serviceOfA(kToolServiceNumber);
    alarmService = serviceOfA(kAlarmServiceNumber);
    ASSERT_NE(toolService, nullptr);
    ASSERT_NE(alarmService, nullptr);
    seedRules(0);
    seedSchedule([](AlarmScheduleRecord&) {});
    seedSensors({});
    seedRelays({});
}

KyvHandle AlarmStatusPageFixture::serviceOfA(int service) {
    KyvHandle handle = manager->getServiceHandle(a.dvrId, service, true);
    // A handle that was obtained is given back at once. The fixture keeps its value to attach
    // scripts to the service and to compare it with the handle of a call.
    if (handle != nullptr) {
        manager->returnServiceHandle(a.dvrId, service);
    }
    return handle;
}

void AlarmStatusPageFixture::answerAlarm(SettingExport function, int id, testsupport::SettingScript script) {
    settings.script(function, alarmService, id, std::move(script));
}

void AlarmStatusPageFixture::answerAlarm(SettingExport function, int id,
                                         std::function<void(void*, void*)> fill) {
    testsupport::SettingScript script = testsupport::SettingScript::answering(KYVCODE_S_OKAY);
    script.fill = std::move(fill);
    answerAlarm(function, id, std::move(script));
}

void AlarmStatusPageFixture::TearDown() {
    // The page goes first because its destructor can still send a call, as when a relay under test
    // is switched off, and that needs the connection the base takes down.
    page.reset();
    SetupRequestFixture::TearDown();
}

void AlarmStatusPageFixture::seedRules(int count, std::function<void(AlarmRuleRecord&, int)> fill) {
    ruleIds.clear();
    for (int index = 0; index < count; ++index) {
        ruleIds.push_back(kFirstRuleId + index);
    }
    fillRule = std::move(fill);
    // Capturing this and not the ids lets a later deletion change what the list answers.
    answerAlarm(SettingExport::Get, 3000001, [this](void*, void* second) {
        auto* list = static_cast<AlarmList*>(second);
        list->count = static_cast<int32_t>(ruleIds.size());
        // The count reports every id, but no more than 32 are written to the record.
        for (size_t index = 0; index < ruleIds.size() && index < 32; ++index) {
            list->rules[index].alarmId = ruleIds[index];
        }
    });
    answerAlarm(SettingExport::Get, 3100000, [this](void*, void* second) {
        auto* rule = static_cast<AlarmRuleRecord*>(second);
        // The page puts the id it asks for into the record, and the texts are made from it: id 14
        // becomes "Alarm 14" and "Rule 14".
        FixedTextField::write(rule->header.name, QStringLiteral("Alarm %1").arg(rule->alarmId));
        FixedTextField::write(rule->header.description, QStringLiteral("Rule %1").arg(rule->alarmId));
        const auto found = std::find(ruleIds.begin(), ruleIds.end(), rule->alarmId);
        if (fillRule && found != ruleIds.end()) {
            // The index is the rule's present place in the list. Once id 12 is deleted, id 13 is
            // filled as index 1, no longer as 2.
            fillRule(*rule, static_cast<int>(found - ruleIds.begin()));
        }
    });
}

void AlarmStatusPageFixture::seedSchedule(std::function<void(AlarmScheduleRecord&)> fill) {
    // The function is called without a test for empty, so pass a lambda that does nothing for a
    // plain schedule.
    answerAlarm(SettingExport::Get, 3100002,
                [fill = std::move(fill)](void*, void* second) { fill(*static_cast<AlarmScheduleRecord*>(second)); });
}

void AlarmStatusPageFixture::fillIo(void* record, const std::vector<QString>& names) {
    auto* io = static_cast<AlarmIoSettings*>(record);
    // Names and card numbers carry a count each, and both must agree. The names must fit the
    // record's arrays, as the loop sets no limit.
    io->points.count = static_cast<int32_t>(names.size());
    io->texts.count = io->points.count;
    for (size_t index = 0; index < names.size(); ++index) {
        FixedTextField::write(io->points.names[index], names[index]);
        FixedTextField::write(io->texts.cardNumbers[index], QStringLiteral("C%1").arg(index + 1));
    }
}

void AlarmStatusPageFixture::seedSensors(std::vector<QString> names) {
    // The lambda holds its own copy of the names, as it runs long after this call has returned.
    answer(SettingExport::Get, 1420000, 1, [names](void*, void* second) { fillIo(second, names); });
}

void AlarmStatusPageFixture::seedRelays(std::vector<QString> names) {
    answer(SettingExport::Get, 1430000, 1, [names](void*, void* second) { fillIo(second, names); });
}

void AlarmStatusPageFixture::seedSensorStates(std::vector<int32_t> states) {
    answer(SettingExport::Action, 93, 1, [states](void* first, void*) {
        auto* record = static_cast<StatusWordRecord*>(first);
        // The first field gives the number of states and the states follow it. Actions pass their
        // record as the first parameter, the reads above as the second.
        record->summary = static_cast<int32_t>(states.size());
        std::copy(states.begin(), states.end(), record->entries);
    });
}

void AlarmStatusPageFixture::seedRelayStates(std::vector<int32_t> states) {
    testsupport::SettingScript script = testsupport::SettingScript::answering(KYVCODE_S_OKAY);
    script.fill = [states](void* first, void*) {
        auto* record = static_cast<StatusWordRecord*>(first);
        record->summary = static_cast<int32_t>(states.size());
        std::copy(states.begin(), states.end(), record->entries);
    };
    settings.script(SettingExport::Action, toolService, 94, script);
}

void AlarmStatusPageFixture::answerWrites(int result) {
    // The sizes say how many bytes of each parameter to keep for the test, 0 for none. Sets carry
    // their record second and actions first.
    const auto keeping = [result](size_t first, size_t second) {
        testsupport::SettingScript script = testsupport::SettingScript::answering(static_cast<KyvCode>(result));
        script.firstCopySize = first;
        script.secondCopySize = second;
        return script;
    };
    answerAlarm(SettingExport::Set, 3100002, keeping(0, sizeof(AlarmScheduleRecord)));
    answer(SettingExport::Set, 1420000, keeping(0, sizeof(AlarmIoSettings)));
    answer(SettingExport::Set, 1430000, keeping(0, sizeof(AlarmIoSettings)));
    answer(SettingExport::Action, 96, keeping(sizeof(StatusWordRecord), 0));
    testsupport::SettingScript deletion = keeping(sizeof(AlarmRuleRecord), 0);
    // Only an accepted deletion changes the list. After a refused one the next read still has the
    // rule.
    if (result == 1) {
        deletion.fill = [this](void* first, void*) {
            const int32_t id = static_cast<AlarmRuleRecord*>(first)->alarmId;
            ruleIds.erase(std::remove(ruleIds.begin(), ruleIds.end(), id), ruleIds.end());
        };
    }
    answerAlarm(SettingExport::Action, 56, deletion);
}

void AlarmStatusPageFixture::openPage() {
    // Seeds must be in place by now, because refreshSetting reads the recorder. Events are then
    // processed so that the layout and queued work are done before a test looks at the page.
    page = std::make_unique<UiAlarmStatusForm>();
    page->show();
    page->refreshSetting();
    QApplication::processEvents();
}

int AlarmStatusPageFixture::callsNamed(const std::string& name) const {
    const std::vector<SettingCall> calls = newCalls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&name](const SettingCall& call) {
        return exportName(call.function) + std::to_string(call.id) == name;
    }));
}

std::vector<SettingCall> AlarmStatusPageFixture::callsOf(SettingExport function, int id) const {
    std::vector<SettingCall> found;
    for (const SettingCall& call : newCalls()) {
        if (call.function == function && call.id == id) {
            found.push_back(call);
        }
    }
    return found;
}

void AlarmStatusPageFixture::showTab(int tab) {
    // Changing the tab can open the question about unsaved edits, so a test that expects it needs
    // its answerer before this call.
    child<QTabWidget>("tabWidget")->setCurrentIndex(tab);
    QApplication::processEvents();
}

} // namespace alarmstatustest
