// The preference tab: white balance gains counted from their minimum, combo positions from 1, the night
// schedule of the IR-cut filter, and the three records it sends in their order.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

#include <cstring>
#include <ostream>

#include "CameraTabFixture.h"
#include "ModalBoxAnswerer.h"
#include "setup/UiSetupSliderEditForm.h"
#include "setup/camera/UiCameraPreferenceForm.h"

namespace cameratabstest {
namespace {

// Runs the preference form against three prepared records and checks the widgets after reading and
// the raw words after applying. PreferenceRecords holds what the camera reports, enterWith
// registers replies and write recorders before opening the tab, and sent hands back the bytes of
// one record. The words are then read by byte offset, so a check depends on the layout of the
// block and not on its field names. Parameterised fixtures repeat the same path for combo words
// and for the night schedule.
constexpr int kGetColour = 161;
constexpr int kGetAdvancedPicture = 164;
constexpr int kGetWhiteBalance = 172;
constexpr int kSetColour = 174;
constexpr int kSetAdvancedPicture = 177;
constexpr int kSetWhiteBalance = 185;
constexpr int kRefusedPreferenceCode = 4001503;

// These five are shown and hidden together; scheduleShown and scheduleHidden both go through this
// list.
const char* const kScheduleWidgets[] = {"filterFromLabel", "filterFromTimeEdit", "filterToLabel",
                                        "filterToTimeEdit", "filterEndLabel"};

// What the camera reports: colour, manual white balance with red 20 and blue 30, and an advanced record
// whose combo words choose the second entries.
struct PreferenceRecords {
    // The leading 0 of each record comes back as 1 when the form sends it, which the checks of
    // word 0 rely on.
    IpCamColourBlock colour{0, 1, 2};
    IpCamWhiteBalanceBlock balance{0, 2, 20, 30};
    // The schedule times are minutes since midnight: 1290 is 21 x 60 + 30, or 21:30, and 360 is
    // 06:00.
    IpCamAdvancedPictureBlock picture{0, 2, 2, 2, 2, 7, 2, 1290, 360, 1, 0, 2};
};

// The block is captured by value, so the answer still works after the caller's records are gone.
// The target must have room for the whole block, and the block must be plain data, since it is
// copied byte by byte.
template <typename Block> std::function<void(void*, void*)> filling(const Block& block) {
    return [block](void*, void* record) { std::memcpy(record, &block, sizeof block); };
}

class PreferenceTab : public CameraTabFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CameraTabFixture::SetUp());
        form = std::make_unique<UiCameraPreferenceForm>(nullptr);
    }

    // The answers must be registered before enter, which reads the records. A test that wants a
    // different result for one set registers it again afterwards, as the refused set does.
    void enterWith(const PreferenceRecords& records, const QString& path = tabData("PreferenceTab.xml")) {
        answerCamera(SettingExport::Action, kGetColour, 1, filling(records.colour));
        answerCamera(SettingExport::Action, kGetWhiteBalance, 1, filling(records.balance));
        answerCamera(SettingExport::Action, kGetAdvancedPicture, 1, filling(records.picture));
        keepCameraWrite(SettingExport::Action, kSetColour, sizeof(IpCamColourBlock));
        keepCameraWrite(SettingExport::Action, kSetWhiteBalance, sizeof(IpCamWhiteBalanceBlock));
        keepCameraWrite(SettingExport::Action, kSetAdvancedPicture, sizeof(IpCamAdvancedPictureBlock));
        enter(*form, reader(1, path));
    }

    template <typename Widget> Widget* child(const char* name) const {
        return setuptest::namedChild<Widget>(*form, name);
    }
    UiSetupSliderEditForm* red() const { return child<UiSetupSliderEditForm>("whiteBalanceRedSEWidget"); }
    UiSetupSliderEditForm* blue() const { return child<UiSetupSliderEditForm>("whiteBalanceBlueSEWidget"); }

    // Clicks near the button's left end, where a radio button or check box has its indicator.
    void click(const char* name) {
        auto* button = child<QAbstractButton>(name);
        // A disabled button ignores the click, so tests that apply this way also need the form to
        // have enabled the button. Where it may be disabled, the slot is called directly.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    void choose(const char* comboName, const QString& text) {
        chooseEntry(child<QComboBox>(comboName), text);
    }

    void setTime(const char* editName, QTime time) { child<QTimeEdit>(editName)->setTime(time); }

    // The one record of that set.
    std::vector<uint8_t> sent(int id) const {
        // A function that returns a value cannot use ASSERT, so a wrong count is only recorded
        // here. With no set at all the result is empty, which keeps back() off an empty list; with
        // several, the last one is returned.
        const std::vector<SettingCall> sets = callsOf(SettingExport::Action, id);
        EXPECT_EQ(sets.size(), 1u) << id;
        return sets.empty() ? std::vector<uint8_t>{} : sets.back().secondBytes;
    }

    // The ids of the calls made after the first `before` ones.
    std::vector<int> idsAfter(size_t before) const {
        // Taking the count just before a click leaves out the calls made while entering. Each
        // remaining call must also carry the camera's handle.
        std::vector<int> ids;
        const std::vector<SettingCall> calls = newCalls();
        for (size_t index = before; index < calls.size(); ++index) {
            EXPECT_EQ(calls[index].handle, cameraService) << calls[index].id;
            ids.push_back(calls[index].id);
        }
        return ids;
    }

    // True only when all five widgets are visible. A mix of shown and hidden makes both this and
    // scheduleHidden false, so neither is simply the opposite of the other.
    bool scheduleShown() const {
        bool shown = true;
        for (const char* name : kScheduleWidgets) {
            shown = shown && child<QWidget>(name)->isVisible();
        }
        return shown;
    }

    // isHidden looks at the widget's own state, so this also works while the form itself has not
    // been shown; isVisible would be false then for any widget.
    bool scheduleHidden() const {
        bool hidden = true;
        for (const char* name : kScheduleWidgets) {
            hidden = hidden && child<QWidget>(name)->isHidden();
        }
        return hidden;
    }

    std::unique_ptr<UiCameraPreferenceForm> form;
};

TEST_F(PreferenceTab, AGainCountsFromItsMinimumBothWays) {
    enterWith(PreferenceRecords{});
    EXPECT_EQ(red()->getSlider()->minimum(), 5);
    EXPECT_EQ(red()->getSlider()->maximum(), 100);
    // The gain is the distance from the slider's minimum: 20 read from the camera sits at 5 + 20 =
    // 25. Blue shows its 30 at position 30, so no offset applies there.
    EXPECT_EQ(red()->getSlider()->value(), 25);
    EXPECT_EQ(blue()->getSlider()->value(), 30);
    EXPECT_TRUE(child<QRadioButton>("modeManualRadio")->isChecked());
    EXPECT_TRUE(red()->isEnabled());
    EXPECT_FALSE(form->isModified());
    // An edit outside the white balance enables the apply button while both gains stay as read.
    click("orientationMirrorCheck");
    ModalBoxAnswerer answerer;

    click("applyButton");

    const std::vector<uint8_t> balance = sent(kSetWhiteBalance);
    ASSERT_EQ(balance.size(), sizeof(IpCamWhiteBalanceBlock));
    EXPECT_EQ(wordAt(balance, 0), 1);
    EXPECT_EQ(wordAt(balance, 4), 2);
    // Position 25 less the minimum 5 gives 20 again; sending the bare position would raise the
    // gain by 5 with each apply.
    EXPECT_EQ(wordAt(balance, 8), 20);
    EXPECT_EQ(wordAt(balance, 12), 30);
    EXPECT_EQ(wordAt(sent(kSetAdvancedPicture), 40), 1);
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

// A gain moved in manual mode is dropped once automatic mode is chosen: the record carries the
// camera's 20 and 30, not the slider's position.
TEST_F(PreferenceTab, AutomaticWhiteBalanceDisablesTheGainsAndSendsThemAsRead) {
    PreferenceRecords records;
    records.balance.whiteBalanceMode = 1;
    enterWith(records);
    EXPECT_FALSE(red()->isEnabled());
    EXPECT_FALSE(blue()->isEnabled());

    click("modeManualRadio");
    EXPECT_TRUE(red()->isEnabled());
    EXPECT_TRUE(blue()->isEnabled());
    red()->getSlider()->setFocus();
    QTest::keyClick(red()->getSlider(), Qt::Key_PageUp);
    // Without a real move of the slider, the check for 20 below would pass for the wrong reason.
    ASSERT_NE(red()->getValue(), 20);

    click("modeAutoRadio");
    EXPECT_FALSE(red()->isEnabled());
    EXPECT_FALSE(blue()->isEnabled());
    click("applyButton");

    const std::vector<uint8_t> balance = sent(kSetWhiteBalance);
    EXPECT_EQ(wordAt(balance, 4), 1);
    EXPECT_EQ(wordAt(balance, 8), 20);
    EXPECT_EQ(wordAt(balance, 12), 30);
}

struct ComboWordCase {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    int32_t word;
    int shownIndex;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages instead of its
// raw bytes.
void PrintTo(const ComboWordCase& combo, std::ostream* out) {
    *out << combo.name;
}

// WithParamInterface adds the parameter to a fixture that is not itself a parameterised one, so
// the helpers of PreferenceTab stay available.
class PreferenceTabComboWord : public PreferenceTab, public ::testing::WithParamInterface<ComboWordCase> {};

// Combo words count from 1, so word 1 shows index 0 and word 3 shows index 2. Words 0 and 4 match
// no entry of a three-entry list and leave the default at index 1.
TEST_P(PreferenceTabComboWord, OutsideTheListLeavesTheCapabilityDefault) {
    PreferenceRecords records;
    records.picture.wideDynamicRange = GetParam().word;
    enterWith(records);

    EXPECT_EQ(child<QComboBox>("advancedWDRCombo")->currentIndex(), GetParam().shownIndex);
    // A word outside one list must not disturb the next combo, whose own word 2 still picks its
    // second entry.
    EXPECT_EQ(child<QComboBox>("advancedAeProfileCombo")->currentText(), "Highlight");
}

// The fixture's wide dynamic range list holds three entries; its default is the second.
INSTANTIATE_TEST_SUITE_P(PreferenceTab, PreferenceTabComboWord,
                         ::testing::Values(ComboWordCase{"zero", 0, 1}, ComboWordCase{"aboveTheList", 4, 1},
                                           ComboWordCase{"first", 1, 0}, ComboWordCase{"last", 3, 2}),
                         [](const ::testing::TestParamInfo<ComboWordCase>& info) { return info.param.name; });

// One path through the IR-cut combo: the word the camera reports, the entry chosen afterwards,
// whether the schedule then shows, and the minutes expected in the record.
struct IrCutCase {
    const char* name;
    int32_t read;
    const char* chosen;
    bool scheduleAfter;
    int32_t sentFrom;
    int32_t sentTo;
};

void PrintTo(const IrCutCase& irCut, std::ostream* out) {
    *out << irCut.name;
}

class PreferenceTabIrCut : public PreferenceTab, public ::testing::WithParamInterface<IrCutCase> {};

TEST_P(PreferenceTabIrCut, OnlyTheScheduleShowsAndSendsTheNightTimes) {
    PreferenceRecords records;
    records.picture.irCutFilter = GetParam().read;
    enterWith(records);
    EXPECT_EQ(scheduleShown(), GetParam().read == 4);
    // The times are filled in from the record even when the filter is not on schedule and the
    // edits are hidden.
    EXPECT_EQ(child<QTimeEdit>("filterFromTimeEdit")->time(), QTime(21, 30));

    choose("advancedIRCFCombo", GetParam().chosen);
    EXPECT_EQ(scheduleShown(), GetParam().scheduleAfter);
    // Checked separately from scheduleShown, so that a row left partly visible fails.
    EXPECT_EQ(scheduleHidden(), !GetParam().scheduleAfter);
    // Both cases change the edits, hidden or not. With the schedule chosen, 22:15 goes out as 22 x
    // 60 + 15 = 1335 and 07:45 as 465; with "Night" the times read from the camera, 1290 and 360,
    // go out instead.
    setTime("filterFromTimeEdit", QTime(22, 15));
    setTime("filterToTimeEdit", QTime(7, 45));
    click("applyButton");

    const std::vector<uint8_t> picture = sent(kSetAdvancedPicture);
    // The word is the combo's index plus one: "Schedule" is fourth in the list and sends 4,
    // "Night" sends 3.
    EXPECT_EQ(wordAt(picture, 24), child<QComboBox>("advancedIRCFCombo")->currentIndex() + 1);
    EXPECT_EQ(wordAt(picture, 28), GetParam().sentFrom);
    EXPECT_EQ(wordAt(picture, 32), GetParam().sentTo);
}

// The fixture's IR-cut list: "Auto", "Day", "Night", "Schedule"; the camera reported 21:30 and 06:00.
INSTANTIATE_TEST_SUITE_P(PreferenceTab, PreferenceTabIrCut,
                         ::testing::Values(IrCutCase{"scheduleChosen", 2, "Schedule", true, 1335, 465},
                                           IrCutCase{"scheduleLeft", 4, "Night", false, 1290, 360}),
                         [](const ::testing::TestParamInfo<IrCutCase>& info) { return info.param.name; });

TEST_F(PreferenceTab, TheDenoiseSensitivityStaysHiddenYetGoesOut) {
    enterWith(PreferenceRecords{});
    auto* spin = child<QSpinBox>("denoiseSensitivitySpin");
    EXPECT_EQ(spin->value(), 7);
    // The loop ends on "Low", the second entry, which is also what the camera reported. Apply
    // still sends, so changing a choice and changing it back leaves the form ready to apply.
    for (const char* entry : {"High", "Off", "Low"}) {
        choose("advancedDenoiseCombo", entry);
        EXPECT_TRUE(spin->isHidden()) << entry;
        EXPECT_TRUE(child<QLabel>("denoiseSensitivityLabel")->isHidden()) << entry;
    }

    click("applyButton");

    const std::vector<uint8_t> picture = sent(kSetAdvancedPicture);
    EXPECT_EQ(wordAt(picture, 16), 2);
    // The hidden spin box keeps the 7 it was filled with and its value is still written.
    EXPECT_EQ(wordAt(picture, 20), 7);
}

// One click is made for each record's worth of settings and more, and the ids after the apply
// click must be exactly the three sets: colour, white balance, advanced picture. White balance is
// sent although nothing in it was edited.
TEST_F(PreferenceTab, TheThreeRecordsGoOutInTheirOrder) {
    enterWith(PreferenceRecords{});
    click("colorBWRadio");
    click("nightBWYesRadio");
    click("flickerSixtyHertzRadio");
    click("orientationFlipCheck");
    const size_t before = newCalls().size();

    click("applyButton");

    EXPECT_EQ(idsAfter(before), (std::vector<int>{kSetColour, kSetWhiteBalance, kSetAdvancedPicture}));
    const std::vector<uint8_t> colour = sent(kSetColour);
    ASSERT_EQ(colour.size(), sizeof(IpCamColourBlock));
    EXPECT_EQ(wordAt(colour, 0), 1);
    // The two colour words start as 1 and 2; the clicks on black-and-white and on night "yes" turn
    // them into 2 and 1.
    EXPECT_EQ(wordAt(colour, 4), 2);
    EXPECT_EQ(wordAt(colour, 8), 1);
    const std::vector<uint8_t> picture = sent(kSetAdvancedPicture);
    ASSERT_EQ(picture.size(), sizeof(IpCamAdvancedPictureBlock));
    EXPECT_EQ(wordAt(picture, 0), 1);
    EXPECT_EQ(wordAt(picture, 4), 1);
    EXPECT_EQ(wordAt(picture, 8), 2);
    EXPECT_EQ(wordAt(picture, 12), 2);
    // The flip box was read as 1, so the click clears it and 0 is sent.
    EXPECT_EQ(wordAt(picture, 36), 0);
    EXPECT_EQ(wordAt(picture, 44), 2);
}

TEST_F(PreferenceTab, WithoutACapabilityFileTheBoxesAreDisabledAndApplySendsZeroChoices) {
    enterWith(PreferenceRecords{}, QStringLiteral("0"));
    for (const char* box : {"groupBox", "groupBox_3", "whiteBalanceGroupBox"}) {
        EXPECT_FALSE(child<QGroupBox>(box)->isEnabled()) << box;
    }
    for (const char* combo : {"advancedWDRCombo", "advancedAeProfileCombo", "advancedNightModePriorityCombo",
                              "advancedDenoiseCombo", "advancedIRCFCombo"}) {
        EXPECT_EQ(child<QComboBox>(combo)->count(), 0) << combo;
    }

    // Called directly so that the records go out whatever state the apply button is in.
    form->onApplyButtonClicked();

    EXPECT_EQ(sent(kSetColour).size(), sizeof(IpCamColourBlock));
    EXPECT_EQ(sent(kSetWhiteBalance).size(), sizeof(IpCamWhiteBalanceBlock));
    const std::vector<uint8_t> picture = sent(kSetAdvancedPicture);
    // These are the offsets of the five combo words. An empty combo has index -1, and the index
    // plus one gives 0.
    for (size_t offset : {8u, 12u, 16u, 24u, 44u}) {
        EXPECT_EQ(wordAt(picture, offset), 0) << offset;
    }
}

TEST_F(PreferenceTab, ARefusedSetStillLetsTheOthersOutAndKeepsTheMark) {
    enterWith(PreferenceRecords{});
    // Registered after enterWith so that it takes the place of the accepting answer for this one
    // set. The refused record is the middle one, which shows that the set after it is still sent.
    keepCameraWrite(SettingExport::Action, kSetWhiteBalance, sizeof(IpCamWhiteBalanceBlock),
                    kRefusedPreferenceCode);
    click("orientationFlipCheck");
    const size_t before = newCalls().size();
    ModalBoxAnswerer answerer;

    click("applyButton");

    EXPECT_EQ(idsAfter(before), (std::vector<int>{kSetColour, kSetWhiteBalance, kSetAdvancedPicture}));
    expectOneCaution(answerer, kRefusedPreferenceCode);
    // With one of the three refused, the edits still count as unsaved and the button stays enabled
    // for another try.
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(child<QPushButton>("applyButton")->isEnabled());
}

// The tab is not entered here, so these are the values the form is built with, before any record
// or capability is read.
TEST_F(PreferenceTab, TheFormStartsWithItsSizeAndHiddenWidgets) {
    EXPECT_EQ(form->size(), QSize(891, 315));
    EXPECT_EQ(form->windowTitle(), "Form");
    for (const char* edit : {"filterFromTimeEdit", "filterToTimeEdit"}) {
        EXPECT_EQ(child<QTimeEdit>(edit)->displayFormat(), "hh:mm") << edit;
    }
    auto* spin = child<QSpinBox>("denoiseSensitivitySpin");
    EXPECT_EQ(spin->maximum(), 10);
    EXPECT_EQ(spin->value(), 10);
    EXPECT_TRUE(spin->isHidden());
    EXPECT_TRUE(scheduleHidden());
}

TEST_F(PreferenceTab, CancelReadsTheRecordsAgain) {
    enterWith(PreferenceRecords{});
    click("colorBWRadio");

    click("cancelButton");

    EXPECT_TRUE(child<QRadioButton>("colorColorRadio")->isChecked());
    // One query comes from entering and the second from cancel, so the old choice is fetched from
    // the camera again and not restored from memory.
    EXPECT_EQ(callsOf(SettingExport::Action, kGetColour).size(), 2u);
    EXPECT_FALSE(form->isModified());
}

} // namespace
} // namespace cameratabstest
