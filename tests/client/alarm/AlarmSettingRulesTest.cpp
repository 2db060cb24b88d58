// The alarm rule page while the operator edits: the "Trigger if All" camera rule, the sensor level rules and
// their questions, the clamped durations and the question of a tab change with edits pending.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "AlarmSettingPageFixture.h"
#include "ModalBoxAnswerer.h"
#include "SetupDialogKeys.h"
#include "setup/alarm/UiAlarmConditionMotionDialog.h"

namespace alarmsettingtest {
namespace {

// Cameras and sensors are named from one but indexed from zero, in the tables as well as in the
// record's arrays: camera 03 is cell 2.
constexpr int kCamera03 = 2;
constexpr int kCamera05 = 4;
constexpr int kSensor2 = 1;

class AlarmSettingRules : public AlarmSettingPageFixture {
protected:
    QTableWidget* motion() const { return table("conditionCameraMotionTableWidget"); }
    QTableWidget* videoLoss() const { return table("conditionCameraVideoLossTableWidget"); }
    QTableWidget* iva() const { return table("conditionCameraIvaTableWidget"); }
    QTableWidget* conditionHigh() const { return table("conditionSensorHighTableWidget"); }
    QTableWidget* conditionLow() const { return table("conditionSensorLowTableWidget"); }
    QTableWidget* resetHigh() const { return table("actionAlarmResetHighTableWidget"); }
};

class AlarmSettingTriggerType : public AlarmSettingRules, public ::testing::WithParamInterface<bool> {};

// The parameter is true for "Trigger if All", stored as mode 0, and false for any, stored as 1.
// Selecting motion on a camera that already has video loss removes the video loss under All and
// leaves both selected under Any.
TEST_P(AlarmSettingTriggerType, MotionTakesTheVideoLossCellOnlyUnderTriggerIfAll) {
    const bool all = GetParam();
    seedRules(1, [all](AlarmRuleRecord& rule, int) {
        rule.header.triggerMode = all ? 0 : 1;
        rule.conditions.cameras.videoLoss[kCamera03] = 1;
    });
    openRule(11);
    // Without this the All case could pass for the wrong reason, as a video loss cell that was
    // never selected also reads as cleared.
    ASSERT_TRUE(selected(videoLoss(), kCamera03));

    clickCell(motion(), kCamera03);

    EXPECT_TRUE(selected(motion(), kCamera03));
    EXPECT_EQ(selected(videoLoss(), kCamera03), !all);
    EXPECT_TRUE(page->isModified());
}

INSTANTIATE_TEST_SUITE_P(AllOrAny, AlarmSettingTriggerType, ::testing::Bool());

// Camera 05 starts with both analytics and video loss, camera 03 with video loss alone. The switch
// may only clear video loss where it meets analytics, so camera 03 keeps its cell, and the radio
// button on the Action tab has to follow the one clicked.
TEST_F(AlarmSettingRules, SwitchingToTriggerIfAllClearsVideoLossOfAnIvaCamera) {
    seedRules(1, [](AlarmRuleRecord& rule, int) {
        rule.header.triggerMode = 1;
        rule.conditions.cameras.analytics[kCamera05] = 1;
        rule.conditions.cameras.videoLoss[kCamera05] = 1;
        rule.conditions.cameras.videoLoss[kCamera03] = 1;
    });
    openRule(11);
    ASSERT_TRUE(selected(videoLoss(), kCamera05));
    EXPECT_TRUE(control<QLabel>("conditionCameraIvaWarningLebel")->isVisible());

    click("conditionTriggerAllRadio");

    EXPECT_TRUE(selected(iva(), kCamera05));
    EXPECT_FALSE(selected(videoLoss(), kCamera05));
    EXPECT_TRUE(selected(videoLoss(), kCamera03));
    EXPECT_TRUE(control<QRadioButton>("actionTriggerAllRadio")->isChecked());
}

// The answer given to the question, and which of sensor 2's three cells are selected afterwards.
struct ConflictCase {
    QMessageBox::StandardButton answer;
    bool conditionHighAfter;
    bool resetHighAfter;
    bool conditionLowAfter;
};

class AlarmSettingSensorConflict : public AlarmSettingRules, public ::testing::WithParamInterface<ConflictCase> {};

// Sensor 2 starts as high in the reset and low in the condition. Choosing high in the condition
// collides with both. Yes takes the level and clears the other two cells; Cancel leaves all three
// as they were, so the clicked cell must not stay selected.
TEST_P(AlarmSettingSensorConflict, ALevelHeldByTheResetAsksFirst) {
    const ConflictCase& expected = GetParam();
    seedRules(1, [](AlarmRuleRecord& rule, int) {
        rule.reset.resetWhenHigh[kSensor2] = 1;
        rule.conditions.sensors.low[kSensor2] = 1;
    });
    openRule(11);
    ASSERT_TRUE(selected(resetHigh(), kSensor2));
    // Set up before the click, because the question opens during it and needs its answer there.
    ModalBoxAnswerer answerer(expected.answer);

    clickCell(conditionHigh(), kSensor2);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, "Apply");
    EXPECT_EQ(answerer.boxes().front().text,
              "This sensor status of alarm reset will be disabled if you select the same status here. Are you sure "
              "to select?");
    EXPECT_EQ(selected(conditionHigh(), kSensor2), expected.conditionHighAfter);
    EXPECT_EQ(selected(resetHigh(), kSensor2), expected.resetHighAfter);
    EXPECT_EQ(selected(conditionLow(), kSensor2), expected.conditionLowAfter);
}

INSTANTIATE_TEST_SUITE_P(Answers, AlarmSettingSensorConflict,
                         ::testing::Values(ConflictCase{QMessageBox::Cancel, false, true, true},
                                           ConflictCase{QMessageBox::Yes, true, false, false}),
                         [](const ::testing::TestParamInfo<ConflictCase>& info) {
                             return std::string(info.param.answer == QMessageBox::Yes ? "Yes" : "Cancel");
                         });

TEST_F(AlarmSettingRules, HighTakesTheConditionLowCellWithoutAQuestion) {
    seedRules(1, [](AlarmRuleRecord& rule, int) { rule.conditions.sensors.low[kSensor2] = 1; });
    openRule(11);
    // No box is expected. Cancel is the answer that would undo the selection, so a question asked
    // by mistake would show in the cells as well as in the list of boxes.
    ModalBoxAnswerer answerer(QMessageBox::Cancel);

    clickCell(conditionHigh(), kSensor2);

    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_TRUE(selected(conditionHigh(), kSensor2));
    EXPECT_FALSE(selected(conditionLow(), kSensor2));
}

// Two limits apply: the spin box accepts up to 999, the capability allows 60. A typed 70 passes
// the first and is brought down to 60 by the second. 1000 is beyond the spin box itself, and what
// remains of it depends on how the keys are taken, so only the upper bound is checked.
TEST_F(AlarmSettingRules, TheTriggerDurationStaysWithinItsSpinAndTheCapability) {
    seedRules(1);
    openRule(11);
    auto* spin = control<QSpinBox>("conditionSensorTriggerDurationSpin");
    EXPECT_EQ(spin->maximum(), 999);

    setuptest::retypeByKeys(spin, "1000");
    EXPECT_NE(spin->value(), 1000);
    EXPECT_LE(spin->value(), kTriggerDurationMaximum);

    setuptest::retypeByKeys(spin, "70");
    EXPECT_EQ(spin->value(), kTriggerDurationMaximum);
}

// What the answer leads to. The last field serves twice, for the page's modified state and for the
// motion cell selected as an edit.
struct TabChangeCase {
    QMessageBox::StandardButton answer;
    int tabAfter;
    QString nameAfter;
    bool modifiedAfter;
};

class AlarmSettingTabChange : public AlarmSettingRules, public ::testing::WithParamInterface<TabChangeCase> {};

// Cancel stays on the first tab and keeps both edits. No goes on to the Action tab and returns the
// page to the stored rule, so the name is "Alarm 11" again. Neither answer may write anything to
// the recorder.
TEST_P(AlarmSettingTabChange, EditsPendingAskBeforeTheTabChanges) {
    const TabChangeCase& expected = GetParam();
    seedRules(1);
    openRule(11);
    auto* name = control<QLineEdit>("conditionNameEdit");
    ASSERT_EQ(name->text(), "Alarm 11");
    setuptest::retypeByKeys(name, "Door");
    clickCell(motion(), kCamera03);
    ModalBoxAnswerer answerer(expected.answer);

    // Changing the index from code emits the same currentChanged signal as a click on the tab.
    control<QTabWidget>("tabWidget")->setCurrentIndex(UiAlarmSettingForm::kActionTab);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, "Apply");
    EXPECT_EQ(control<QTabWidget>("tabWidget")->currentIndex(), expected.tabAfter);
    EXPECT_EQ(name->text(), expected.nameAfter);
    EXPECT_EQ(selected(motion(), kCamera03), expected.modifiedAfter);
    EXPECT_EQ(page->isModified(), expected.modifiedAfter);
    EXPECT_EQ(callsNamed("set 3100000"), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, AlarmSettingTabChange,
                         ::testing::Values(TabChangeCase{QMessageBox::Cancel, 0, "Door", true},
                                           TabChangeCase{QMessageBox::No, 1, "Alarm 11", false}),
                         [](const ::testing::TestParamInfo<TabChangeCase>& info) {
                             return std::string(info.param.answer == QMessageBox::No ? "No" : "Cancel");
                         });

// The edit is made inside a dialog of the page, so discarding has to reach three places: the
// dialog's modified state, its spin box and the page's record, all back at the stored 20.
TEST_F(AlarmSettingRules, TabChangeAnsweredNoDropsWhatADialogHoldsPending) {
    seedRules(1, [](AlarmRuleRecord& rule, int) { rule.conditions.cameras.motionDuration = 20; });
    openRule(11);
    click("conditionCameraMotionButton");
    auto* motionDialog = shownDialog<UiAlarmConditionMotionDialog>();
    ASSERT_NE(motionDialog, nullptr);
    auto* duration = motionDialog->findChild<QSpinBox*>("triggerSpin");
    ASSERT_EQ(duration->value(), 20);
    setuptest::retypeByKeys(duration, "45");
    // Leaves the dialog with 45 still pending, as the next two checks confirm: both the dialog and
    // the page count as modified.
    setuptest::clickDialogButton(motionDialog, 0);
    ASSERT_TRUE(motionDialog->isModified());
    ASSERT_TRUE(page->isModified());
    ModalBoxAnswerer answerer(QMessageBox::No);

    control<QTabWidget>("tabWidget")->setCurrentIndex(UiAlarmSettingForm::kActionTab);

    // The dialog is still read through the earlier pointer, so the page has to keep the object
    // alive after it is closed and after the edits are dropped.
    EXPECT_FALSE(motionDialog->isModified());
    EXPECT_EQ(duration->value(), 20);
    EXPECT_EQ(page->shownRecord()->conditions.cameras.motionDuration, 20);
    EXPECT_EQ(control<QTabWidget>("tabWidget")->currentIndex(), UiAlarmSettingForm::kActionTab);
}

} // namespace
} // namespace alarmsettingtest
