// The alarm rule page: a new rule and its add, the camera and sensor tables, and what each tab's Apply
// writes into the rule and what it leaves as the recorder gave it.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <cstring>
#include <random>

#include "AlarmSettingPageFixture.h"
#include "QtMessageCapture.h"
#include "QuietOutput.h"
#include "core/FixedTextField.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"

namespace alarmsettingtest {
namespace {

using Bytes = std::vector<uint8_t>;

class AlarmSettingPage : public AlarmSettingPageFixture {};

// Makes the page through the registry by its key, without openRule, so what is checked here is the
// state the form has before any rule is loaded.
TEST_F(AlarmSettingPage, TheTreesKeyMakesThisPageWithItsTwoTabs) {
    registerSetupPages();
    std::unique_ptr<UiFormObject> made(createSetupPage("UiAlarmSettingForm"));
    auto* form = qobject_cast<UiAlarmSettingForm*>(made.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(UiAlarmSettingForm::instance(), form);
    auto* tabs = form->findChild<QTabWidget*>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), "Condition");
    EXPECT_EQ(tabs->tabText(1), "Action");
    EXPECT_EQ(tabs->widget(0)->objectName(), "tab_5");
    EXPECT_EQ(tabs->widget(1)->objectName(), "tab_6");
    EXPECT_TRUE(form->findChild<QCheckBox*>("conditionSystemFanFailedCheck")->isHidden());
    EXPECT_FALSE(form->findChild<QCheckBox*>("actionSpotMonitorCheck")->isEnabled());
    EXPECT_EQ(form->findChild<QSpinBox*>("actionAlarmResetTimeSpin")->buttonSymbols(), QAbstractSpinBox::NoButtons);
    made.reset();
    // The instance pointer goes with its page; asking again makes a new page.
    std::unique_ptr<UiAlarmSettingForm> another(UiAlarmSettingForm::instance());
    EXPECT_NE(another, nullptr);
}

// The three seeded rules have the ids 11 to 13, so 999 matches none and the page starts a rule of
// its own, named after the next number, "alarm 4". The first Apply adds it with action 55 and
// reads the list again; from then on the rule has an id, and Apply sets it instead.
TEST_F(AlarmSettingPage, AnIdNotListedOpensANewRuleThatApplyAdds) {
    seedRules(3);
    answerRuleWrites();
    openRule(999);

    EXPECT_EQ(control<QLineEdit>("conditionNameEdit")->text(), "alarm 4");
    EXPECT_TRUE(control<QRadioButton>("conditionTriggerAnyRadio")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("actionTriggerAnyRadio")->isChecked());
    EXPECT_EQ(control<QSpinBox>("conditionSensorTriggerDurationSpin")->value(), kTriggerDurationDefault);
    EXPECT_EQ(control<QSpinBox>("actionAlarmResetTimeSpin")->value(), kResetTimeDefault);
    for (const char* name : {"conditionCameraMotionTableWidget", "conditionCameraVideoLossTableWidget",
                             "conditionCameraIvaTableWidget", "conditionCameraPosKeywordTableWidget",
                             "conditionSensorHighTableWidget", "actionAlarmResetLowTableWidget"}) {
        EXPECT_TRUE(table(name)->selectedItems().isEmpty()) << name;
    }
    // Nothing has been edited yet, so there is nothing to apply. The click on the reboot box below
    // is what makes the button usable.
    EXPECT_FALSE(control<QPushButton>("conditionApplyButton")->isEnabled());

    click("conditionSystemRebootCheck");
    // Marked after the edit, so that the list compared below holds just the calls that Apply
    // makes, in their order.
    markAnyCalls();
    click("conditionApplyButton");

    EXPECT_EQ(namesSinceMark(), (std::vector<std::string>{"action 55", "get 3000001"}));
    const Bytes rule = sentRule(SettingExport::Action, 55);
    ASSERT_EQ(rule.size(), kRuleBytes);
    // The plain byte offsets pin the layout of the record that goes to the recorder: a field
    // inserted into the struct would shift them and fail here, where checks by field name would
    // still pass. The 8 at 13828 and the 4 at 14440 are the cameras and sensors seeded by SetUp;
    // the counts after them come from the capability values.
    EXPECT_EQ(wordAt(rule, 72), 1);
    EXPECT_EQ(wordAt(rule, 13828), 8);
    EXPECT_EQ(wordAt(rule, 14440), 4);
    EXPECT_EQ(wordAt(rule, 13824), kIpCamSensorNumber);
    EXPECT_EQ(wordAt(rule, 24432), kIpCamSensorNumber);
    EXPECT_EQ(wordAt(rule, 25184), kRelayNumber);
    EXPECT_EQ(wordAt(rule, 29800), kIpCamRelayNumber);
    EXPECT_EQ(wordAt(rule, 45432), kPresetGroupNumber);
    // The name is a text field of 32 bytes that starts right behind the four bytes of the id.
    EXPECT_EQ(FixedTextField::read(reinterpret_cast<const char*>(rule.data()) + 4, 32), "alarm 4");
    EXPECT_EQ(control<QLineEdit>("conditionNoEdit")->text(), "4");
    EXPECT_EQ(control<QLineEdit>("actionNoEdit")->text(), "4");
    // Positions count from zero while the number shown counts from one, so the fourth rule is at
    // position 3 and shows "4".
    EXPECT_EQ(page->alarmPosition(), 3);
    EXPECT_FALSE(page->isModified());

    // The rule is stored now: a second apply sets it.
    click("conditionSystemRecordStopCheck");
    click("conditionApplyButton");
    EXPECT_EQ(callsNamed("action 55"), 1);
    // The scripted add listed the new rule under 14, one above the highest seeded id. Finding 14
    // at offset 0 shows that the page took the id over from the list it read again.
    EXPECT_EQ(wordAt(sentRule(SettingExport::Set, 3100000), 0), 14);
}

// Without -console the page's traces go nowhere: opening a rule and applying it writes nothing to standard
// output, and its debug lines do not reach standard error either.
TEST_F(AlarmSettingPage, WithoutConsoleOpeningAndApplyingARuleWritesNoTrace) {
    seedRules(1);
    answerRuleWrites();
    // Made after the seeding, so that it captures what the page writes and not the preparation.
    testsupport::QuietOutput quiet;

    openRule(999);
    click("conditionSystemRebootCheck");
    click("conditionApplyButton");

    // The capture ends before the checks, which read the collected texts. Standard output has to
    // be empty, while standard error is searched for one trace name only, so other lines there do
    // not fail the test.
    quiet.finish();
    // Shows that the rule really was added; without it, a page that did nothing would pass as
    // silent.
    EXPECT_EQ(callsNamed("action 55"), 1);
    EXPECT_EQ(quiet.output, "");
    EXPECT_EQ(quiet.errors.find("initDataStructure"), std::string::npos) << quiet.errors;
}

// The camera number the recorder reports, and the table expected from it. A report of 40 is cut to
// 36, which fills 2 rows of 18 and ends with "36" at row 1, column 17. A report of 8 needs one row
// of just 8 columns.
struct TableCase {
    int reported;
    int rows;
    int columns;
    QString lastCamera;
};

class AlarmSettingTables : public AlarmSettingPageFixture, public ::testing::WithParamInterface<TableCase> {};

TEST_P(AlarmSettingTables, CameraTablesHoldEighteenCellsARow) {
    const TableCase& shape = GetParam();
    seedCameraNumber(shape.reported);
    seedSensorCount(5);
    openRule(999);
    const int cameras = std::min(shape.reported, 36);
    for (const char* name : {"conditionCameraMotionTableWidget", "conditionCameraVideoLossTableWidget",
                             "conditionCameraIvaTableWidget", "conditionCameraPosKeywordTableWidget"}) {
        QTableWidget* cells = table(name);
        EXPECT_EQ(cells->rowCount(), shape.rows) << name;
        EXPECT_EQ(cells->columnCount(), shape.columns) << name;
        const int last = cameras - 1;
        ASSERT_NE(cells->item(last / 18, last % 18), nullptr) << name;
        EXPECT_EQ(cells->item(last / 18, last % 18)->text(), shape.lastCamera) << name;
        // For 20 cameras this asks for row 1, column 2, an empty place in the last row. For 36 it
        // asks for row 2, which does not exist; QTableWidget::item returns null in both cases.
        EXPECT_EQ(cells->item(cameras / 18, cameras % 18), nullptr) << "no cell after the last camera";
    }
    for (const char* name : {"conditionSensorHighTableWidget", "conditionSensorLowTableWidget",
                             "actionAlarmResetHighTableWidget", "actionAlarmResetLowTableWidget"}) {
        QTableWidget* cells = table(name);
        EXPECT_EQ(cells->rowCount(), 1) << name;
        // Fatal, because the cells of the first and fifth column are dereferenced right below.
        ASSERT_EQ(cells->columnCount(), 5) << name;
        EXPECT_EQ(cells->item(0, 0)->text(), "01");
        EXPECT_EQ(cells->item(0, 4)->text(), "05");
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, AlarmSettingTables,
                         ::testing::Values(TableCase{20, 2, 18, "20"}, TableCase{40, 2, 18, "36"},
                                           TableCase{8, 1, 8, "08"}),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must differ, so no two cases may report the same
                             // number.
                             return "Reported" + std::to_string(info.param.reported);
                         });

// The sensor and reset tables of a recorder with that many sensors: every cell shows whole inside the table,
// and no size goes negative, also without any sensor.
class AlarmSensorTables : public AlarmSettingPageFixture, public ::testing::WithParamInterface<int> {
protected:
    // Compares each cell's rectangle with the visible part of the table, both in viewport
    // coordinates. With no sensors the loop does not run and the column count is the whole check.
    void expectEveryCellShown(const char* name) {
        QTableWidget* cells = table(name);
        ASSERT_EQ(cells->columnCount(), GetParam()) << name;
        const QRect shown = cells->viewport()->rect();
        for (int sensor = 0; sensor < GetParam(); ++sensor) {
            const QRect cell = cells->visualItemRect(cells->item(0, sensor));
            // The test for an empty rectangle catches a cell squeezed to no width or height, which
            // has nothing to show wherever it lies.
            EXPECT_TRUE(!cell.isEmpty() && shown.contains(cell))
                << name << " sensor " << sensor + 1 << ": cell " << cell.x() << "," << cell.y() << " " << cell.width()
                << "x" << cell.height() << " in " << shown.width() << "x" << shown.height();
        }
    }
};

TEST_P(AlarmSensorTables, ShowEverySensorWholeWithoutANegativeSize) {
    seedSensorCount(GetParam());
    // Has to exist before the page does, since the sizes are set while the page is made and shown.
    // Qt only warns about a negative size and carries on, so the message is what gives it away.
    testsupport::QtMessageCapture warnings(QtWarningMsg);

    openRule(999);
    expectEveryCellShown("conditionSensorHighTableWidget");
    expectEveryCellShown("conditionSensorLowTableWidget");
    // The reset tables are on the other tab, whose layout is not settled until it is shown, so
    // their cells can be measured only after this.
    showTab(UiAlarmSettingForm::kActionTab);
    expectEveryCellShown("actionAlarmResetHighTableWidget");
    expectEveryCellShown("actionAlarmResetLowTableWidget");

    for (const QString& warning : warnings.messages()) {
        EXPECT_FALSE(warning.contains(QStringLiteral("Negative size"))) << warning.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Sensors, AlarmSensorTables, ::testing::Values(0, 4, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Sensors";
                         });

// Random bytes in the parts of a rule that no control of the page shows.
constexpr std::pair<size_t, size_t> kUnshownRanges[] = {
    {76, 3828}, {14128, 14272}, {24992, 25000}, {35460, 35632}, {45436, 45720}};

// Each range runs from its first byte up to, but not including, its last: {76, 3828} fills the
// 3752 bytes from 76 to 3827. The generator has a fixed seed, so every call gives the same bytes;
// the test relies on this to rebuild the expected record instead of keeping a copy.
void fillUnshown(AlarmRuleRecord& rule) {
    std::mt19937 random(7);
    auto* bytes = reinterpret_cast<uint8_t*>(&rule);
    for (const auto& [begin, end] : kUnshownRanges) {
        for (size_t at = begin; at < end; ++at) {
            bytes[at] = static_cast<uint8_t>(random());
        }
    }
    // Set to something other than zero, so that the zero expected at offset 68 of the sent record
    // can only come from the page clearing it.
    rule.header.generalWord = 7;
}

class AlarmSettingApplies : public AlarmSettingPageFixture, public ::testing::WithParamInterface<int> {};

TEST_P(AlarmSettingApplies, EitherApplyKeepsTheUnshownBytesAndClearsTheGeneralWord) {
    const int tab = GetParam();
    seedRules(2, [](AlarmRuleRecord& rule, int) { fillUnshown(rule); });
    answerRuleWrites();
    openRule(12);
    showTab(tab);
    // The tab is changed before this edit, because a change with edits pending would raise a
    // question. The edit itself is needed to make Apply usable.
    click(tab == UiAlarmSettingForm::kConditionTab ? "conditionSystemRebootCheck" : "actionEmapCheck");
    click(tab == UiAlarmSettingForm::kConditionTab ? "conditionApplyButton" : "actionApplyButton");

    const Bytes sent = sentRule(SettingExport::Set, 3100000);
    ASSERT_EQ(sent.size(), kRuleBytes);
    AlarmRuleRecord expected{};
    fillUnshown(expected);
    const auto* wanted = reinterpret_cast<const uint8_t*>(&expected);
    // Compared range by range, so that a failure names the offset at which the damaged range
    // begins.
    for (const auto& [begin, end] : kUnshownRanges) {
        EXPECT_TRUE(std::equal(sent.begin() + static_cast<long>(begin), sent.begin() + static_cast<long>(end),
                               wanted + begin))
            << begin;
    }
    EXPECT_EQ(wordAt(sent, 0), 12);
    EXPECT_EQ(wordAt(sent, 68), 0);
}

INSTANTIATE_TEST_SUITE_P(Tabs, AlarmSettingApplies,
                         ::testing::Values(UiAlarmSettingForm::kConditionTab, UiAlarmSettingForm::kActionTab));

TEST_F(AlarmSettingPage, ASensorReadHighAndLowShowsHighAndIsStoredHigh) {
    seedRules(1, [](AlarmRuleRecord& rule, int) {
        rule.conditions.sensors.high[0] = 1;
        rule.conditions.sensors.low[0] = 1;
    });
    answerRuleWrites();
    QStringList logged;
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture the list
    // and reaches it through this static pointer.
    static QStringList* sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { sink->append(text); });
    openRule(11);
    // Put back before any check can leave the test: the handler writes into a local list, and a
    // message after the list's end would go through a dangling pointer.
    qInstallMessageHandler(previous);

    EXPECT_TRUE(selected(table("conditionSensorHighTableWidget"), 0));
    EXPECT_FALSE(selected(table("conditionSensorLowTableWidget"), 0));
    EXPECT_TRUE(logged.contains("Read Error: condition sensor No 1 High and Low are 1!!")) << logged.join("\n").toStdString();

    // An edit that has nothing to do with sensors, made so that Apply can be clicked. The stored
    // levels therefore come from how the page resolved the conflict on reading.
    click("conditionSystemRebootCheck");
    click("conditionApplyButton");
    const Bytes sent = sentRule(SettingExport::Set, 3100000);
    EXPECT_EQ(wordAt(sent, 14440 + 4), 1);
    // Sensor 1's high word follows the count at 14440 directly, and its low word lies 384 bytes
    // further on. The page has dropped the low level in the stored rule too, not just on screen.
    EXPECT_EQ(wordAt(sent, 14440 + 388), 0);
}

// The seeded conditions are values the page would hardly write by itself: mode 5 is neither of the
// 0 and 1 used for the two trigger types, and 9 keyword cameras differ from the recorder's 8. A
// condition rebuilt from the controls would show up as a changed value.
TEST_F(AlarmSettingPage, TheActionApplyLeavesTheConditionsAsRead) {
    seedRules(1, [](AlarmRuleRecord& rule, int) {
        rule.header.triggerMode = 5;
        rule.conditions.cameras.motion[2] = 1;
        rule.conditions.cameras.videoLoss[4] = 1;
        rule.conditions.other.system.systemReboot = 1;
        rule.conditions.other.system.recordingStopped = 1;
        rule.conditions.other.posKeywords.cameraCount = 9;
        rule.actions.relay.on = 1;
        rule.actions.relay.relays[1] = 1;
    });
    answerRuleWrites();
    openRule(11);
    showTab(UiAlarmSettingForm::kActionTab);
    EXPECT_TRUE(control<QPushButton>("actionRelayButton")->isEnabled());

    // Switches the relay action off. The relay chosen under it has to stay in the record, so that
    // only the on flag changes below.
    click("actionRelayCheck");
    EXPECT_FALSE(control<QPushButton>("actionRelayButton")->isEnabled());
    click("actionApplyButton");

    const Bytes sent = sentRule(SettingExport::Set, 3100000);
    ASSERT_EQ(sent.size(), kRuleBytes);
    AlarmRuleRecord rule{};
    // Copied into a record so that the fields can be read by name; the size check above keeps the
    // copy from reading past the sent bytes.
    std::memcpy(&rule, sent.data(), kRuleBytes);
    EXPECT_EQ(rule.header.triggerMode, 5);
    EXPECT_EQ(rule.conditions.cameras.motion[2], 1);
    EXPECT_EQ(rule.conditions.cameras.videoLoss[4], 1);
    EXPECT_EQ(rule.conditions.other.system.systemReboot, 1);
    EXPECT_EQ(rule.conditions.other.system.recordingStopped, 1);
    EXPECT_EQ(rule.conditions.other.posKeywords.cameraCount, 9);
    EXPECT_EQ(rule.actions.relay.on, 0);
    EXPECT_EQ(rule.actions.relay.relays[1], 1);
    EXPECT_EQ(rule.conditions.cameras.cameraCount, 8);
}

} // namespace
} // namespace alarmsettingtest
