// The IVA condition dialog: its duration as in the other camera conditions, its five hidden event flags that
// travel with it, and the error text its OK refuses with.
#include <QCheckBox>
#include <QSignalSpy>
#include <QSpinBox>

#include <cstring>
#include <ostream>
#include <string>

#include "AlarmConditionDialogFixture.h"
#include "LoadErrorTexts.h"
#include "SetupDialogKeys.h"
#include "setup/alarm/UiAlarmConditionIvaDialog.h"
#include "widgets/DialogButtonIds.h"

namespace alarmconditiontest {
namespace {

// Checks a dialog that shows only a duration but also carries five flags in check boxes the user
// can't see. The tests seed words in the record, load them with initSetting, change the spin box
// or a hidden box, and then compare the dialog or the whole record after OK, Cancel or
// saveSetting. Only a duration edit makes the dialog modified, and the flags are then written
// along with it. The error texts are loaded once per suite, before any dialog is made.
constexpr std::size_t kIvaDurationAt = 14436;

// Each flag's check box, caption and byte in the rule record.
struct IvaFlag {
    const char* box;
    const char* caption;
    std::size_t at;
};

// Lets a failed expectation name the check box instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const IvaFlag& flag) {
    return out << flag.box;
}

// The flags are five neighbouring four-byte words, 14416 to 14432, and the duration follows
// directly at 14436. A write to the wrong place would therefore land on a neighbour.
const IvaFlag kIvaFlags[] = {
    {"ivaCrossDetection1Check", "Cross Line Detection 1", 14416},
    {"ivaCrossDetection2Check", "Cross Line Detection 2", 14420},
    {"ivaTamperingCheck", "Tampering", 14424},
    {"ivaMissingObjectCheck", "Missing Object", 14428},
    {"ivaSuspiciousObjectCheck", "Suspicious Object", 14432},
};

class IvaDialogTest : public AlarmConditionDialogFixture {
protected:
    // The refusal text that OK shows comes from this translation file, so it has to be loaded
    // before the range test runs. The derived parameterised suite inherits this step.
    static void SetUpTestSuite() { loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE)); }
    void SetUp() override {
        AlarmConditionDialogFixture::SetUp();
        dialog = std::make_unique<UiAlarmConditionIvaDialog>();
        // Sets only the target; each test calls initSetting itself, after it has seeded the words
        // it needs.
        dialog->setSettingTarget(&record->rule.conditions.cameras);
    }
    void TearDown() override {
        // Destroyed before the base tears down, as the dialog was given an address inside the
        // base's record.
        dialog.reset();
        AlarmConditionDialogFixture::TearDown();
    }

    // Writes all five words, so flags left from earlier seeding are cleared. With 14424, only that
    // word becomes 1 and the other four 0.
    void setOnlyFlag(std::size_t at) {
        for (const IvaFlag& flag : kIvaFlags) {
            putWord(flag.at, flag.at == at ? 1 : 0);
        }
    }
    QCheckBox* box(const char* name) const { return dialog->findChild<QCheckBox*>(name); }
    QSpinBox* spin() const { return dialog->findChild<QSpinBox*>("triggerSpin"); }

    std::unique_ptr<UiAlarmConditionIvaDialog> dialog;
};

TEST_F(IvaDialogTest, OpensWithItsFlagsHidden) {
    dialog->initSetting(3);
    show(*dialog);

    EXPECT_EQ(titleOf(*dialog), "IVA Settings");
    EXPECT_NE(dialog->findChild<QWidget*>("UiAlarmConditionIvaDialog"), nullptr);
    for (const IvaFlag& flag : kIvaFlags) {
        ASSERT_NE(box(flag.box), nullptr) << flag;
        EXPECT_EQ(box(flag.box)->text(), flag.caption);
        // isHidden asks whether the box itself was hidden, so it does not pass merely because a
        // parent is not on screen.
        EXPECT_TRUE(box(flag.box)->isHidden()) << flag;
    }
    EXPECT_TRUE(spin()->isVisible());
    EXPECT_EQ(spin()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_EQ(spin()->maximum(), 999);
    EXPECT_TRUE(keyboardButtonOf(*dialog)->isVisible());
}

TEST_F(IvaDialogTest, AboveTheRangeOkShowsTheErrorTextAndTheDialogStaysOpen) {
    dialog->initSetting(3);
    show(*dialog);
    setuptest::retypeByKeys(spin(), "301");

    setuptest::clickDialogButton(dialog.get(), kOkId);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, "Caution");
    EXPECT_EQ(answerer.boxes()[0].text, "Please enter an integer between 0 and 300.");
    EXPECT_EQ(answerer.boxes()[0].buttons, QStringList{"OK"});
    EXPECT_TRUE(dialog->isVisible());

    // The same dialog must still be usable after the refusal, and 300 is the highest value it
    // takes.
    setuptest::retypeByKeys(spin(), "300");
    setuptest::clickDialogButton(dialog.get(), kOkId);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(IvaDialogTest, AHiddenFlagAloneIsNoEdit) {
    dialog->initSetting(3);
    QSignalSpy edits(dialog.get(), &UiAlarmConditionIvaDialog::alarmModified);

    // Set from code, since a hidden box can't be clicked.
    box("ivaTamperingCheck")->setChecked(true);

    EXPECT_FALSE(dialog->isModified());
    EXPECT_EQ(edits.count(), 0);
}

TEST_F(IvaDialogTest, CancelShowsTheStoredFlagsAndDurationAgain) {
    setOnlyFlag(14424);
    putWord(kIvaDurationAt, 12);
    dialog->initSetting(3);
    show(*dialog);
    // Changes a flag as well as the duration, to show that Cancel restores both from the record
    // and not just the visible field.
    box("ivaMissingObjectCheck")->setChecked(true);
    setuptest::retypeByKeys(spin(), "40");

    setuptest::clickDialogButton(dialog.get(), kCancelId);

    EXPECT_TRUE(box("ivaTamperingCheck")->isChecked());
    EXPECT_FALSE(box("ivaMissingObjectCheck")->isChecked());
    EXPECT_EQ(spin()->value(), 12);
}

// As the rule page loads a new rule after a stored one: the block is cleared, and nothing of the stored
// rule's flags may reach the new one.
TEST_F(IvaDialogTest, ANewRuleKeepsNoFlagOfTheRuleBefore) {
    for (const IvaFlag& flag : kIvaFlags) {
        putWord(flag.at, 1);
    }
    dialog->initSetting(3);
    // Makes sure the boxes really were checked, or finding them unchecked later would prove
    // nothing.
    ASSERT_TRUE(box("ivaSuspiciousObjectCheck")->isChecked());
    std::memset(&record->rule.conditions.cameras, 0, sizeof record->rule.conditions.cameras);

    // Loading at -1 must clear the check boxes too; otherwise the save below would carry the old
    // rule's flags into the cleared block.
    dialog->initSetting(-1);
    // A duration edit is needed for the save to write at all, as flags alone leave the dialog
    // unmodified.
    setuptest::retypeByKeys(spin(), "5");
    dialog->saveSetting();

    for (const IvaFlag& flag : kIvaFlags) {
        EXPECT_FALSE(box(flag.box)->isChecked()) << flag;
        EXPECT_EQ(wordAt(flag.at), 0) << flag;
    }
    EXPECT_EQ(wordAt(kIvaDurationAt), 5);
}

class IvaFlagTest : public IvaDialogTest, public ::testing::WithParamInterface<IvaFlag> {};

// A duration edit stores the flags as they came, each at its own word, and nothing else.
TEST_P(IvaFlagTest, ASavedDurationKeepsTheOneFlagSet) {
    markEveryByte();
    // Comes after the marking, so the flag words hold plain 0 and 1 while the rest of the record
    // keeps its marks.
    setOnlyFlag(GetParam().at);
    dialog->initSetting(3);
    EXPECT_TRUE(box(GetParam().box)->isChecked());
    setuptest::retypeByKeys(spin(), "40");
    // Keeps whatever the marking left in the duration word, so it can be put back once the
    // expected record has been copied.
    const int32_t stored = wordAt(kIvaDurationAt);
    putWord(kIvaDurationAt, 40);
    const std::vector<unsigned char> expected = bytes();
    putWord(kIvaDurationAt, stored);

    dialog->saveSetting();

    // Comparing the whole record catches a flag stored in its neighbour's word as well as a write
    // outside the block.
    EXPECT_EQ(bytes(), expected);
    EXPECT_FALSE(dialog->isModified());
}

INSTANTIATE_TEST_SUITE_P(EachFlag, IvaFlagTest, ::testing::ValuesIn(kIvaFlags),
                         [](const auto& info) { return std::string(info.param.box); });

} // namespace
} // namespace alarmconditiontest
