// The spot monitor and enlarge view dialogs: their camera lists sized by the camera list's slots, what they
// show of a stored rule and of a new one, the enlarge retrieve time held to the capability range on OK, and
// saves that write their own words alone.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include <ostream>
#include <string>

#include "AlarmActionDialogFixture.h"
#include "SetupDialogKeys.h"
#include "setup/alarm/UiAlarmActionEnlargeCameraViewDialog.h"
#include "setup/alarm/UiAlarmActionSpotMonitorDialog.h"

namespace alarmactiontest {
namespace {

// open points the dialog at the spot monitor block inside the shared record, loads it and shows
// it, so seeding has to come before open. Words are addressed by offset from kSpotBlockAt, apart
// from the struct's own fields, which lets the tests check the stored layout.
class SpotMonitorDialogTest : public AlarmActionDialogFixture {
protected:
    void TearDown() override {
        // The dialog was handed pointers into the fixture's record and cameras, so it goes before
        // the base tears down.
        dialog.reset();
        AlarmActionDialogFixture::TearDown();
    }

    // Monitor 1 off on camera 2, monitor 2 on camera 5, the restore after 30 seconds on.
    void seedMonitors() {
        // Each monitor has an on word and then a camera word counted from 0, so camera 2 is stored
        // as 1 and camera 5 as 4. The restore switch is at offset 20 and its seconds at 24.
        putWord(kSpotBlockAt + 4, 0);
        putWord(kSpotBlockAt + 8, 1);
        putWord(kSpotBlockAt + 12, 1);
        putWord(kSpotBlockAt + 16, 4);
        putWord(kSpotBlockAt + 20, 1);
        putWord(kSpotBlockAt + 24, 30);
    }
    // The target is set first because initSetting reads from it. An alarmIndex of -1 stands for a
    // new rule; withCapability may be null.
    void open(int alarmIndex, const AlarmActionCapability* withCapability) {
        dialog->setSettingTarget(&record->rule.actions.spotMonitor, withCapability, &cameras);
        dialog->initSetting(alarmIndex);
        show(*dialog);
    }
    QCheckBox* check(const char* name) const { return dialog->findChild<QCheckBox*>(name); }
    QComboBox* combo(const char* name) const { return dialog->findChild<QComboBox*>(name); }
    QSpinBox* spin() const { return dialog->findChild<QSpinBox*>("restoreTimeSpin"); }

    std::unique_ptr<UiAlarmActionSpotMonitorDialog> dialog =
        std::make_unique<UiAlarmActionSpotMonitorDialog>();
};

TEST_F(SpotMonitorDialogTest, AStoredBlockShowsItsMonitorsAndRestore) {
    seedMonitors();

    open(1, actionCapability());

    EXPECT_FALSE(check("spot1Check")->isChecked());
    EXPECT_EQ(combo("spot1Combo")->currentText(), "Camera 02");
    EXPECT_TRUE(check("spot2Check")->isChecked());
    EXPECT_EQ(combo("spot2Combo")->currentText(), "Camera 05");
    EXPECT_EQ(combo("spot2Combo")->currentData().toInt(), 4);
    EXPECT_TRUE(check("restoreEnableCheck")->isChecked());
    EXPECT_EQ(spin()->value(), 30);
    EXPECT_EQ(spin()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_EQ(dialog->findChild<QLabel*>("label_2")->styleSheet(), "QLabel { color: red }");
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(SpotMonitorDialogTest, ANewRuleShowsTheFirstCameraAndTheDefaultAndKeepsTheChecks) {
    seedMonitors();
    open(1, actionCapability());

    // The same dialog is opened a second time, so the checks seen below are left from the stored
    // rule, while the cameras and the time are reset.
    open(-1, actionCapability());

    EXPECT_EQ(combo("spot1Combo")->currentText(), "Camera 01");
    EXPECT_EQ(combo("spot2Combo")->currentText(), "Camera 01");
    EXPECT_EQ(combo("spot2Combo")->count(), 36);
    // Default 10 and range 5 to 60 come from the capability, not from the stored 30.
    EXPECT_EQ(spin()->value(), 10);
    EXPECT_EQ(spin()->minimum(), 5);
    EXPECT_EQ(spin()->maximum(), 60);
    EXPECT_TRUE(check("spot2Check")->isChecked());
    EXPECT_TRUE(check("restoreEnableCheck")->isChecked());
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(SpotMonitorDialogTest, WithoutCapabilitiesTheSpinBoxKeepsItsRangeAndValue) {
    seedMonitors();
    open(1, actionCapability());

    // With no capability there is neither a default nor a range to apply, so the values of the
    // first opening stay, 30 included.
    open(-1, nullptr);

    EXPECT_EQ(spin()->minimum(), 5);
    EXPECT_EQ(spin()->maximum(), 60);
    EXPECT_EQ(spin()->value(), 30);
}

TEST_F(SpotMonitorDialogTest, CancelShowsTheBlockAgainAndLeavesNothingToSave) {
    seedMonitors();
    open(1, actionCapability());
    clickCheck(check("spot1Check"));
    combo("spot2Combo")->setCurrentIndex(7);
    setuptest::retypeByKeys(spin(), "55");

    pressCancel(*dialog);

    EXPECT_FALSE(check("spot1Check")->isChecked());
    EXPECT_EQ(combo("spot2Combo")->currentIndex(), 4);
    EXPECT_EQ(spin()->value(), 30);
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(SpotMonitorDialogTest, SavingWritesTheMonitorAndRestoreWordsOnly) {
    // The marks go in before the seed, which then overwrites its own words; the other way round
    // the marks would cover the seeded values.
    markEveryByte();
    seedMonitors();
    open(1, actionCapability());
    clickCheck(check("spot1Check"));
    combo("spot1Combo")->setCurrentIndex(35);
    clickCheck(check("restoreEnableCheck"));
    setuptest::retypeByKeys(spin(), "45");
    // The expected record is made in place: its bytes are saved, the words are changed and copied,
    // and the saved bytes are put back. Without that last step the comparison would pass even if
    // saveSetting wrote nothing.
    const std::vector<unsigned char> before = bytes();
    putWord(kSpotBlockAt + 4, 1);
    putWord(kSpotBlockAt + 8, 35);
    putWord(kSpotBlockAt + 20, 0);
    putWord(kSpotBlockAt + 24, 45);
    const std::vector<unsigned char> expected = bytes();
    std::copy(before.begin(), before.end(), reinterpret_cast<unsigned char*>(record.get()));

    dialog->saveSetting();

    EXPECT_EQ(bytes(), expected);
    EXPECT_FALSE(dialog->isModified());
}

class EnlargeDialogTest : public AlarmActionDialogFixture {
protected:
    void TearDown() override {
        dialog.reset();
        AlarmActionDialogFixture::TearDown();
    }

    // Camera 7 enlarged for 40 seconds.
    void seedEnlarge() {
        // The camera counts from 0, so camera 7 is stored as 6; the seconds follow in the next
        // word.
        putWord(kEnlargeBlockAt + 4, 6);
        putWord(kEnlargeBlockAt + 8, 40);
    }
    void open(int alarmIndex, const AlarmActionCapability* withCapability) {
        dialog->setSettingTarget(&record->rule.actions.enlargeView, withCapability, &cameras);
        dialog->initSetting(alarmIndex);
        show(*dialog);
    }
    QComboBox* combo() const { return dialog->findChild<QComboBox*>("comboBox"); }
    QSpinBox* spin() const { return dialog->findChild<QSpinBox*>("lineSpin"); }

    std::unique_ptr<UiAlarmActionEnlargeCameraViewDialog> dialog =
        std::make_unique<UiAlarmActionEnlargeCameraViewDialog>();
};

TEST_F(EnlargeDialogTest, OffersEveryCameraSlotWhateverTheCamerasInUse) {
    open(1, actionCapability());

    ASSERT_EQ(combo()->count(), 36);
    for (int slot = 0; slot < 36; ++slot) {
        // The slot plus one is padded to two digits, so slot 0 reads Camera 01 and slot 35 Camera
        // 36.
        EXPECT_EQ(combo()->itemText(slot),
                  QStringLiteral("Camera %1").arg(slot + 1, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(combo()->itemData(slot).toInt(), slot);
    }
}

TEST_F(EnlargeDialogTest, AStoredRuleShowsItsCameraAndTimeANewOneTheDefault) {
    seedEnlarge();
    open(1, actionCapability());
    EXPECT_EQ(combo()->currentText(), "Camera 07");
    EXPECT_EQ(spin()->value(), 40);

    open(-1, actionCapability());

    EXPECT_EQ(combo()->currentIndex(), 0);
    EXPECT_EQ(spin()->value(), 15);
    // The box itself allows up to 999, beyond the capability's 120, so too long a time can be
    // typed and is left for OK to refuse.
    EXPECT_EQ(spin()->maximum(), 999);
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(EnlargeDialogTest, ACapabilityNeverReadLetsOnlyZeroPass) {
    IfAlarmCapability unread;
    // A capability object that was never filled has 0 as both limits, so 1 is refused and 0 is
    // accepted.
    open(-1, unread.getActionCapabilityData());
    setuptest::retypeByKeys(spin(), "1");

    pressOk(*dialog);

    EXPECT_EQ(onlyCaution(), "Please enter an integer between 0 and 0");
    EXPECT_TRUE(dialog->isVisible());
    setuptest::retypeByKeys(spin(), "0");
    pressOk(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(EnlargeDialogTest, CancelShowsTheStoredCameraAndTimeAgain) {
    seedEnlarge();
    open(1, actionCapability());
    combo()->setCurrentIndex(2);
    setuptest::retypeByKeys(spin(), "90");

    pressCancel(*dialog);

    EXPECT_EQ(combo()->currentIndex(), 6);
    EXPECT_EQ(spin()->value(), 40);
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(EnlargeDialogTest, SavingWritesTheCameraAndTimeWordsOnly) {
    markEveryByte();
    seedEnlarge();
    open(1, actionCapability());
    combo()->setCurrentIndex(35);
    setuptest::retypeByKeys(spin(), "120");
    const std::vector<unsigned char> before = bytes();
    putWord(kEnlargeBlockAt + 4, 35);
    putWord(kEnlargeBlockAt + 8, 120);
    const std::vector<unsigned char> expected = bytes();
    std::copy(before.begin(), before.end(), reinterpret_cast<unsigned char*>(record.get()));

    dialog->saveSetting();

    EXPECT_EQ(bytes(), expected);
    EXPECT_FALSE(dialog->isModified());
}

// A retrieve time typed, what the box then shows and whether OK closes the dialog.
struct EnlargeTimeCase {
    const char* typed;
    int shown;
    bool accepted;
};

std::ostream& operator<<(std::ostream& out, const EnlargeTimeCase& typedCase) {
    return out << typedCase.typed;
}

// 3 and 120 are the limits and pass; 2 and 121 lie one outside. 500 fits the box, whose maximum is
// 999, but not the capability.
const EnlargeTimeCase kEnlargeTimeCases[] = {
    {"2", 2, false}, {"3", 3, true}, {"120", 120, true}, {"121", 121, false}, {"500", 500, false},
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from EnlargeDialogTest.
class EnlargeTimeTest : public EnlargeDialogTest, public ::testing::WithParamInterface<EnlargeTimeCase> {};

TEST_P(EnlargeTimeTest, OkHoldsTheTimeToTheCapabilityRange) {
    open(-1, actionCapability());
    setuptest::retypeByKeys(spin(), GetParam().typed);
    // Checked before OK, to show that the box kept the typed number and did not clamp it; the
    // refusal then comes from the OK handling.
    ASSERT_EQ(spin()->value(), GetParam().shown);

    pressOk(*dialog);

    // An accepted time must raise no caution, which onlyCaution gives as an empty string.
    EXPECT_EQ(onlyCaution(), GetParam().accepted ? QString() : "Please enter an integer between 3 and 120");
    EXPECT_EQ(dialog->isVisible(), !GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Times, EnlargeTimeTest, ::testing::ValuesIn(kEnlargeTimeCases),
                         [](const auto& info) { return std::string("Time") + info.param.typed; });

} // namespace
} // namespace alarmactiontest
