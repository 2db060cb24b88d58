// The video-loss and motion condition dialogs, one table over both: what they show of a rule's camera
// condition block, the range their OK holds to, and the one word their save writes.
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "AlarmConditionDialogFixture.h"
#include "SetupDialogKeys.h"
#include "setup/MainWindowCentring.h"
#include "setup/alarm/UiAlarmConditionMotionDialog.h"
#include "setup/alarm/UiAlarmConditionVideoLossDialog.h"
#include "widgets/DialogButtonIds.h"

namespace alarmconditiontest {
namespace {

// Runs one set of tests over two dialogs that share a base class, each described by a table row
// with its title, the offset of its word and a factory. The fixture puts 25 into the record, hands
// the dialog the camera block, loads rule position 3 and shows it. The tests then type into the
// spin box by keys, press OK or Cancel or call saveSetting, and look at the dialog, the message
// boxes and the record's bytes. The target has to be set before initSetting, which reads the
// duration through it.
struct DurationDialogKind {
    const char* name;
    const char* title;
    // The duration word's byte in the rule record.
    std::size_t durationAt;
    // Returns a raw pointer that the caller owns; openStoredRule passes it straight to the
    // fixture's unique_ptr.
    std::function<UiAlarmConditionDurationDialog*()> make;
};

const DurationDialogKind kDurationDialogKinds[] = {
    {"UiAlarmConditionVideoLossDialog", "Video Loss Setting", 13980,
     [] { return new UiAlarmConditionVideoLossDialog; }},
    {"UiAlarmConditionMotionDialog", "Motion Detection Setting", 13832,
     [] { return new UiAlarmConditionMotionDialog; }},
};

// A text typed into the box, what the box then shows and whether OK closes the dialog.
struct TypedDuration {
    const char* typed;
    // Can differ from the typed text, because the box refuses a key that would take it above its
    // maximum.
    int shown;
    bool accepted;
};

// 300 is the last value OK takes and 301 the first it refuses, while 999 is the most the box
// itself can hold. For "1000" the first three digits already make 100, which is in range, so OK
// closes the dialog.
const TypedDuration kTypedDurations[] = {
    {"0", 0, true},
    {"300", 300, true},
    {"301", 301, false},
    {"999", 999, false},
    // A fourth digit beyond 999 is not taken.
    {"1000", 100, true},
};

class DurationDialogFixture : public AlarmConditionDialogFixture {
protected:
    // The dialog goes before the base fixture is torn down, since it was given an address inside
    // the record that the base provides.
    void TearDown() override {
        dialog.reset();
        AlarmConditionDialogFixture::TearDown();
    }

    // The rule at list position 3 with a stored duration of 25, loaded and shown.
    void openStoredRule(const DurationDialogKind& kind) {
        dialog.reset(kind.make());
        // The word must be in the record before initSetting, because a later change there reaches
        // the spin box only through another load.
        putWord(kind.durationAt, 25);
        dialog->setSettingTarget(&record->rule.conditions.cameras);
        dialog->initSetting(3);
        show(*dialog);
    }
    QSpinBox* spin() const { return dialog->findChild<QSpinBox*>("triggerSpin"); }
    void type(const QString& text) { setuptest::retypeByKeys(spin(), text); }

    std::unique_ptr<UiAlarmConditionDurationDialog> dialog;
};

class DurationDialogTest : public DurationDialogFixture,
                           public ::testing::WithParamInterface<DurationDialogKind> {
protected:
    // The base set-up comes first, as openStoredRule writes into the record and uses the main
    // window's helpers.
    void SetUp() override {
        DurationDialogFixture::SetUp();
        openStoredRule(GetParam());
    }
};

TEST_P(DurationDialogTest, OpensAsTheRulePageShowsIt) {
    EXPECT_EQ(titleOf(*dialog), GetParam().title);
    // findChild looks at descendants only, so it is a widget inside the dialog that bears this
    // object name, not the dialog itself.
    EXPECT_NE(dialog->findChild<QWidget*>(GetParam().name), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("label")->text(), "Detection Duration");
    EXPECT_EQ(dialog->findChild<QLabel*>("label_2")->text(), "Seconds");
    EXPECT_EQ(spin()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_EQ(spin()->minimum(), 0);
    // The box allows more than the 300 that OK accepts, so 301 to 999 can be typed and it is OK
    // that has to refuse them.
    EXPECT_EQ(spin()->maximum(), 999);
    ASSERT_NE(keyboardButtonOf(*dialog), nullptr);
    EXPECT_TRUE(keyboardButtonOf(*dialog)->isVisible());
    EXPECT_EQ(dialog->pos(), MainWindowCentring::centredTopLeft(mainWindow.geometry(), dialog->size()));
    // Loading put 25 into the spin box, yet that change must not count as an edit.
    EXPECT_FALSE(dialog->isModified());
}

TEST_P(DurationDialogTest, OnlyAStoredRuleShowsItsDuration) {
    EXPECT_EQ(spin()->value(), 25);

    // A position of -1 means a rule that is not stored. The record still holds 25, so the 0 shows
    // that the old word is not displayed.
    dialog->initSetting(-1);

    EXPECT_EQ(spin()->value(), 0);
    EXPECT_FALSE(dialog->isModified());
}

TEST_P(DurationDialogTest, AboveTheRangeOkCautionsAndTheDialogStaysOpen) {
    type("301");

    setuptest::clickDialogButton(dialog.get(), kOkId);

    // Stops the test here if no box came up, because the next lines index the first one.
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, "Caution");
    EXPECT_EQ(answerer.boxes()[0].text, "Please enter an integer between 0 and 300");
    EXPECT_EQ(answerer.boxes()[0].buttons, QStringList{"Ok"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(spin()->value(), 301);
}

TEST_P(DurationDialogTest, CancelShowsTheStoredDurationAgain) {
    type("40");

    setuptest::clickDialogButton(dialog.get(), kCancelId);

    // Cancel does more than close: it loads the record again, which still holds 25 because nothing
    // was saved.
    EXPECT_EQ(spin()->value(), 25);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_P(DurationDialogTest, EditsReachThePageAndALoadForgetsThem) {
    // The spy is attached after the first load, so it counts only what the typing causes.
    QSignalSpy edits(dialog.get(), &UiAlarmConditionDurationDialog::alarmModified);

    type("7");

    // Typing may signal once per key, so the test asks for at least one signal and fixes no
    // number.
    EXPECT_GE(edits.count(), 1);
    EXPECT_TRUE(dialog->isModified());
    dialog->initSetting(3);
    EXPECT_FALSE(dialog->isModified());
    EXPECT_EQ(spin()->value(), 25);
}

TEST_P(DurationDialogTest, SavingWritesTheDurationWordAloneAndOnlyOnce) {
    markEveryByte();
    putWord(GetParam().durationAt, 25);
    // Loads again because the record was rewritten after the fixture's own load.
    dialog->initSetting(3);
    type("40");
    // The 40 is put in just long enough to copy the expected record, then 25 goes back, so the
    // later match can come only from saveSetting.
    putWord(GetParam().durationAt, 40);
    const std::vector<unsigned char> expected = bytes();
    putWord(GetParam().durationAt, 25);

    dialog->saveSetting();

    EXPECT_EQ(bytes(), expected);
    EXPECT_FALSE(dialog->isModified());
    // Changes the word behind the dialog's back. The first save cleared the modified state, so the
    // second must write nothing and leave 77 instead of putting 40 back.
    putWord(GetParam().durationAt, 77);
    dialog->saveSetting();
    EXPECT_EQ(wordAt(GetParam().durationAt), 77);
}

TEST_P(DurationDialogTest, WithoutABlockNothingIsShownOrWritten) {
    const std::vector<unsigned char> before = bytes();
    // A null target stands for a rule page without a block; loading, typing and saving must all
    // cope with it.
    dialog->setSettingTarget(nullptr);
    dialog->initSetting(3);
    type("40");

    dialog->saveSetting();

    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(dialog->isModified());
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, DurationDialogTest, ::testing::ValuesIn(kDurationDialogKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts from the plain fixture because its parameter is a pair, and so opens the dialog in the
// test body. Two dialogs times five texts give ten tests.
class DurationRangeTest
    : public DurationDialogFixture,
      public ::testing::WithParamInterface<std::tuple<DurationDialogKind, TypedDuration>> {};

TEST_P(DurationRangeTest, OkClosesTheDialogOnlyWithinZeroToThreeHundred) {
    const auto& [kind, duration] = GetParam();
    openStoredRule(kind);
    setuptest::retypeByKeys(spin(), duration.typed);
    // Checks the value OK will judge first, so a keying problem is not mistaken for a range
    // problem.
    ASSERT_EQ(spin()->value(), duration.shown);

    setuptest::clickDialogButton(dialog.get(), kOkId);

    EXPECT_EQ(dialog->isVisible(), !duration.accepted);
    EXPECT_EQ(dialog->result() == QDialog::Accepted, duration.accepted);
    // A refusal brings exactly one box and an accepted value none.
    EXPECT_EQ(answerer.boxes().size(), duration.accepted ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, DurationRangeTest,
                         ::testing::Combine(::testing::ValuesIn(kDurationDialogKinds),
                                            ::testing::ValuesIn(kTypedDurations)),
                         [](const auto& info) {
                             // Joins dialog and text so that each name is unique, as in
                             // UiAlarmConditionMotionDialog_301.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).typed;
                         });

} // namespace
} // namespace alarmconditiontest
