// The PTZ preset action dialog offscreen over the real capability reader: the preset lists per camera, what
// OK, a camera switch and Cancel write into the rule's block, and how the close preset and the auto-pan groups
// exclude each other.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "AlarmIpCamSensorDialogFixture.h"
#include "setup/alarm/UiAlarmActionPtzPresetDialog.h"

namespace alarmipcamsensortest {
namespace {

// The block is also read as a plain array of 32-bit words, and the numeric indexes in the cases
// count in it.
constexpr int kPtzWords = sizeof(AlarmPtzPresetBlock) / sizeof(int32_t);

// The debug lines written while it lives.
class PtzTraceCapture {
public:
    // The message handler is a plain function without an object, so the kept lines live in a
    // static list. Destruction puts the previous handler back and empties the list, which lets the
    // next capture start from nothing. Captures must not overlap, since they share that list.
    PtzTraceCapture() { previous = qInstallMessageHandler(&PtzTraceCapture::keep); }
    ~PtzTraceCapture() {
        qInstallMessageHandler(previous);
        lines().clear();
    }
    static QStringList& lines() {
        static QStringList kept;
        return kept;
    }

private:
    static void keep(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    QtMessageHandler previous = nullptr;
};

class AlarmPtzPresetDialogTest : public AlarmIpCamSensorDialogFixture {
protected:
    void SetUp() override {
        AlarmIpCamSensorDialogFixture::SetUp();
        ptzBlock = &rule->actions.ptzPreset;
        // Slots 0 and 2 hold cameras whose files give 100000 and 8 presets; the others have no file.
        seedIpCamera(0, "10.0.0.4", "M40");
        seedIpCamera(2, "10.0.0.5", "M1");
        cameras.count = 4;
    }
    void TearDown() override {
        // The dialog holds pointers to the block and the camera list, so it is destroyed before
        // the base fixture is taken down.
        ptz.reset();
        AlarmIpCamSensorDialogFixture::TearDown();
    }

    // The cases pass -1 for a new rule and 0 for a stored one. The target is set before
    // initSetting() loads from it, and the camera combo starts at camera 0.
    void openPtz(int alarmIndex, int alarmUid = 7) {
        ptz = std::make_unique<UiAlarmActionPtzPresetDialog>();
        ptz->setSettingTarget(ptzBlock, nullptr, &cameras);
        ptz->initSetting(alarmIndex, alarmUid);
        ptz->show();
        QApplication::processEvents();
    }
    template <typename T> T* control(const char* name) const {
        T* found = ptz->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QComboBox* combo(const char* name) const { return control<QComboBox>(name); }
    QStringList entriesOf(const char* name) const {
        QStringList texts;
        for (int entry = 0; entry < combo(name)->count(); ++entry) {
            texts << combo(name)->itemText(entry);
        }
        return texts;
    }
    QCheckBox* autoPanBox(int group) const {
        const char* names[] = {"autoPan01Check", "autoPan02Check", "autoPan03Check", "autoPan04Check"};
        return control<QCheckBox>(names[group]);
    }
    // Clicks near the left edge, where a check box or radio button has its indicator. The middle
    // of a widget stretched by its layout can lie beyond the label, where a click does nothing.
    void clickButton(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4)); }
    // A checkable group box toggles when the space key is released and needs the press before it,
    // so both are sent.
    void toggleEnable() {
        QTest::keyPress(control<QGroupBox>("presetEnableCheck"), Qt::Key_Space);
        QTest::keyRelease(control<QGroupBox>("presetEnableCheck"), Qt::Key_Space);
    }
    std::vector<int32_t> blockWords() const {
        std::vector<int32_t> words(kPtzWords);
        std::memcpy(words.data(), ptzBlock, sizeof(AlarmPtzPresetBlock));
        return words;
    }
    // Every word a different value, each camera's words within what its controls can show.
    void fillBlock() {
        // Even cameras get a close preset, odd ones get -1 and auto-pan groups 1 and 3. Camera 3,
        // for example, has trigger preset 3, close preset -1 and groups 0, 1, 0, 1. camera % 8 is
        // at most 7, which still fits the eight presets of camera 2.
        for (int camera = 0; camera < 36; ++camera) {
            ptzBlock->presetOn[camera] = 1;
            ptzBlock->reserved[camera] = 100 + camera;
            ptzBlock->presetAtTrigger[camera] = camera % 8;
            ptzBlock->presetAtClose[camera] = camera % 2 == 0 ? camera % 8 : -1;
            for (int group = 0; group < 64; ++group) {
                ptzBlock->autoPan[camera][group] = camera % 2 == 1 && group < 4 ? group % 2 : 1000 + group;
            }
        }
        ptzBlock->on = 1;
        ptzBlock->cameraCount = 36;
        ptzBlock->autoPanCount = 4;
    }

    AlarmPtzPresetBlock* ptzBlock = nullptr;
    std::unique_ptr<UiAlarmActionPtzPresetDialog> ptz;
};

// Entries count from 01 while stored presets count from 0, so the item at index 5 reads 06 and is
// stored as 5.
QStringList twoDigitEntries(int count) {
    QStringList texts;
    for (int preset = 1; preset <= count; ++preset) {
        texts << QStringLiteral("%1").arg(preset, 2, 10, QLatin1Char('0'));
    }
    return texts;
}

// With index -1 the files do not decide the count: cameras 0 and 2 both offer 16 presets although
// their files give 100000 and 8. Cancel on a new rule then zeroes the whole block, whatever it
// held, and must leave the bytes after it alone.
TEST_F(AlarmPtzPresetDialogTest, ANewRuleOffersSixteenPresetsEverywhereAndCancelClearsTheBlock) {
    fillBlock();
    const std::vector<char> before = ruleBytes();
    openPtz(-1);

    EXPECT_EQ(entriesOf("cameraSelectCombo").size(), 36);
    EXPECT_EQ(combo("cameraSelectCombo")->itemText(3), "Camera 04");
    for (int camera : {0, 2}) {
        combo("cameraSelectCombo")->setCurrentIndex(camera);
        EXPECT_EQ(entriesOf("presetTriggerCombo"), twoDigitEntries(16)) << camera;
        EXPECT_EQ(entriesOf("presetCloseCombo"), twoDigitEntries(16)) << camera;
    }
    ptz->reject();

    EXPECT_EQ(blockWords(), std::vector<int32_t>(kPtzWords, 0));
    const size_t blockEnd = offsetof(AlarmRuleRecord, actions.ptzPreset) + sizeof(AlarmPtzPresetBlock);
    const std::vector<char> after = ruleBytes();
    EXPECT_TRUE(std::equal(after.begin() + blockEnd, after.end(), before.begin() + blockEnd));
}

// Shows three origins of the count. Camera 0's file gives 100000, which is cut to kMostPresets;
// camera 2's gives 8, taken as it is; camera 3 has no file and falls back to 16.
TEST_F(AlarmPtzPresetDialogTest, AStoredRuleTakesEachCamerasPresetCountFromItsFile) {
    openPtz(0);

    EXPECT_EQ(combo("presetTriggerCombo")->count(), UiAlarmActionPtzPresetDialog::kMostPresets);
    combo("cameraSelectCombo")->setCurrentIndex(2);
    EXPECT_EQ(entriesOf("presetTriggerCombo"), twoDigitEntries(8));
    EXPECT_EQ(entriesOf("presetCloseCombo"), twoDigitEntries(8));
    combo("cameraSelectCombo")->setCurrentIndex(3);
    EXPECT_EQ(entriesOf("presetTriggerCombo"), twoDigitEntries(16));
}

TEST_F(AlarmPtzPresetDialogTest, OkAfterATriggerChangeWritesOnlyThatCamerasWords) {
    fillBlock();
    openPtz(0);
    combo("cameraSelectCombo")->setCurrentIndex(3);
    std::vector<int32_t> expected = blockWords();

    combo("presetTriggerCombo")->setCurrentIndex(5);
    ptz->accept();

    expected[77] = 5;
    // Camera 3 is stored with groups 1 and 3 and no close preset; the controls write back what they show.
    std::vector<int32_t> written = blockWords();
    // These words of the same camera are copied from the result, so the comparison below judges
    // the rest of the block. Words 338 to 341 are the camera's first four auto-pan groups and get
    // their own check afterwards.
    for (int index : {5, 113, 338, 339, 340, 341}) {
        expected[index] = written[index];
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written[77], 5);
    EXPECT_EQ((std::vector<int32_t>{written[338], written[339], written[340], written[341]}),
              (std::vector<int32_t>{0, 1, 0, 1}));
    EXPECT_FALSE(ptz->isModified());
}

TEST_F(AlarmPtzPresetDialogTest, SwitchingCamerasWithoutAnEditWritesNothing) {
    fillBlock();
    openPtz(0);
    const std::vector<int32_t> before = blockWords();
    // Starts after openPtz(), so that the lines counted below come from the four switches, one
    // each.
    PtzTraceCapture traces;

    for (int camera : {1, 2, 3, 0}) {
        combo("cameraSelectCombo")->setCurrentIndex(camera);
    }

    EXPECT_EQ(blockWords(), before);
    EXPECT_EQ(PtzTraceCapture::lines().count("No change!"), 4);
    EXPECT_FALSE(ptz->isModified());
}

// What is stored for the camera and what the controls must show for it. A close of -1 means no
// close preset, and groups lists the auto-pan groups set to 1.
struct PtzLoadCase {
    const char* name;
    int32_t close;
    std::vector<int> groups;
    const char* closeText;
    bool closeRadio;
    bool autoPanRadio;
    std::vector<bool> checked;
    bool boxesEnabled;
    bool closeEnabled;
};

void PrintTo(const PtzLoadCase& row, std::ostream* out) {
    *out << row.name;
}

class AlarmPtzPresetLoading : public AlarmPtzPresetDialogTest,
                              public ::testing::WithParamInterface<PtzLoadCase> {};

TEST_P(AlarmPtzPresetLoading, ShowsTheWayTheCameraCloses) {
    const PtzLoadCase& row = GetParam();
    // The camera's other words are zero from the buffer, so unlisted groups are off. The close
    // word has to be written in each case, since 0 would mean the first preset.
    ptzBlock->presetOn[1] = 1;
    ptzBlock->presetAtClose[1] = row.close;
    for (int group : row.groups) {
        ptzBlock->autoPan[1][group] = 1;
    }
    openPtz(0);
    combo("cameraSelectCombo")->setCurrentIndex(1);

    EXPECT_EQ(combo("presetCloseCombo")->currentText(), row.closeText);
    EXPECT_EQ(control<QRadioButton>("alarmCloseRadio")->isChecked(), row.closeRadio);
    EXPECT_EQ(control<QRadioButton>("autoPanRadio")->isChecked(), row.autoPanRadio);
    for (int group = 0; group < 4; ++group) {
        EXPECT_EQ(autoPanBox(group)->isChecked(), row.checked[group]) << group;
        EXPECT_EQ(autoPanBox(group)->isEnabled(), row.boxesEnabled) << group;
    }
    EXPECT_EQ(combo("presetCloseCombo")->isEnabled(), row.closeEnabled);
    // Filling the controls from the block must not count as an edit.
    EXPECT_FALSE(ptz->isModified());
}

// One row for either way of closing and one for neither, where both radio buttons are off. A
// stored close of 2 shows as 03.
INSTANTIATE_TEST_SUITE_P(
    Stored, AlarmPtzPresetLoading,
    ::testing::Values(PtzLoadCase{"ClosePreset", 2, {}, "03", true, false, {false, false, false, false}, false, true},
                      PtzLoadCase{"AutoPanGroups", -1, {0, 2}, "", false, true, {true, false, true, false}, true,
                                  false},
                      PtzLoadCase{"Neither", -1, {}, "", false, false, {false, false, false, false}, false,
                                  false}),
    [](const ::testing::TestParamInfo<PtzLoadCase>& info) { return info.param.name; });

// Goes from groups to a close preset and back. Choosing the close radio unchecks and disables the
// four boxes. Returning to auto-pan and checking a group leaves the close combo empty, and the old
// groups 0 and 2 do not come back, so OK stores 0, 1, 0, 0 with a close preset of -1.
TEST_F(AlarmPtzPresetDialogTest, AClosePresetAndAutoPanGroupsExcludeEachOther) {
    ptzBlock->presetOn[1] = 1;
    ptzBlock->presetAtClose[1] = -1;
    ptzBlock->autoPan[1][0] = 1;
    ptzBlock->autoPan[1][2] = 1;
    openPtz(0);
    combo("cameraSelectCombo")->setCurrentIndex(1);

    clickButton(control<QRadioButton>("alarmCloseRadio"));
    combo("presetCloseCombo")->setCurrentIndex(4);
    for (int group = 0; group < 4; ++group) {
        EXPECT_FALSE(autoPanBox(group)->isChecked()) << group;
        EXPECT_FALSE(autoPanBox(group)->isEnabled()) << group;
    }
    EXPECT_EQ(combo("presetCloseCombo")->currentText(), "05");

    clickButton(control<QRadioButton>("autoPanRadio"));
    clickButton(autoPanBox(1));
    EXPECT_TRUE(autoPanBox(1)->isChecked());
    EXPECT_EQ(combo("presetCloseCombo")->currentIndex(), -1);
    EXPECT_TRUE(ptz->isModified());

    ptz->accept();
    EXPECT_EQ(ptzBlock->presetAtClose[1], -1);
    EXPECT_EQ((std::vector<int32_t>(&ptzBlock->autoPan[1][0], &ptzBlock->autoPan[1][4])),
              (std::vector<int32_t>{0, 1, 0, 0}));
}

// Unchecking the action disables its controls but does not reset them. OK then stores presetOn as
// 0 while trigger 4 and close 2 stay in the block, so the choice survives being switched off.
TEST_F(AlarmPtzPresetDialogTest, UncheckingThePresetActionKeepsTheControlsAsTheyStand) {
    ptzBlock->presetOn[1] = 1;
    ptzBlock->presetAtTrigger[1] = 4;
    ptzBlock->presetAtClose[1] = 2;
    openPtz(0);
    combo("cameraSelectCombo")->setCurrentIndex(1);
    // Connected after the load and the camera switch, so the one signal counted is the toggle's.
    QSignalSpy modified(ptz.get(), &UiAlarmActionPtzPresetDialog::alarmModified);

    toggleEnable();

    EXPECT_FALSE(control<QGroupBox>("presetEnableCheck")->isChecked());
    EXPECT_EQ(modified.count(), 1);
    for (QWidget* inside : {static_cast<QWidget*>(combo("presetTriggerCombo")),
                            static_cast<QWidget*>(combo("presetCloseCombo")),
                            static_cast<QWidget*>(control<QRadioButton>("alarmCloseRadio"))}) {
        EXPECT_FALSE(inside->isEnabled()) << inside->objectName().toStdString();
    }
    EXPECT_EQ(combo("presetTriggerCombo")->currentText(), "05");
    ptz->accept();

    EXPECT_EQ(ptzBlock->presetOn[1], 0);
    EXPECT_EQ(ptzBlock->presetAtTrigger[1], 4);
    EXPECT_EQ(ptzBlock->presetAtClose[1], 2);
}

} // namespace
} // namespace alarmipcamsensortest
