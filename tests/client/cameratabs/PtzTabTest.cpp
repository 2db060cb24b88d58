// The PTZ tab: its lists by camera kind and capability, the requests of refresh, movement, presets,
// connection and Apply, and a refused set that keeps the tab modified.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cstring>
#include <string>

#include "CameraTabFixture.h"
#include "ModalBoxAnswerer.h"
#include "core/ServiceNumbers.h"
#include "core/SettingUtility.h"
#include "interface/setup/common/IfSetupTreeView.h"
#include "setup/camera/UiCameraPtzForm.h"

namespace cameratabstest {
namespace {

constexpr int kDeviceInformationAction = 78;
// The group ids read and write a camera's whole record, while 5100002 and 5200002 write only its
// connection or preset block.
constexpr int kAnalogGroup = 5100000;
constexpr int kAnalogConnection = 5100002;
constexpr int kIpGroup = 5200000;
constexpr int kIpPresets = 5200002;
// These actions lie within 97 to 112, the range that SetUp scripts on the PTZ service; a new
// action outside it needs a script of its own.
constexpr int kMoveUp = 105;
constexpr int kStop = 109;
constexpr int kGotoPreset = 110;
constexpr int kSavePreset = 111;
constexpr int kSetSpeed = 112;
// The entries of the fixture's lists.
constexpr int kFixturePresets = 6;
constexpr int kFixtureSpeeds = 4;

// Runs the tab against scripted settings calls. A test gives the recorder's record with holdIp or
// holdAnalog, enters the form, and calls markPtz where ptzIds should list only what its next steps
// send.
class PtzTab : public CameraTabFixture {
protected:
    void SetUp() override {
        // A recorder without a model has no capability folder.
        SettingScript model;
        model.fill = [](void* first, void*) {
            std::strcpy(static_cast<DeviceInformationRecord*>(first)->k146, "M1");
        };
        // Scripted before the base SetUp, so that the model is there when the session is made. No
        // handle is known yet, hence any handle.
        settings.scriptAnyHandle(SettingExport::Action, kDeviceInformationAction, model);
        ASSERT_NO_FATAL_FAILURE(CameraTabFixture::SetUp());
        // Taken only to learn the handle and given back at once. The pointer is kept for scripting
        // and for comparing with recorded calls.
        ptzService = manager->getServiceHandle(a.dvrId, kPtzService, true);
        ASSERT_NE(ptzService, nullptr);
        manager->returnServiceHandle(a.dvrId, kPtzService);
        for (int id = 97; id <= 112; ++id) {
            SettingScript copies;
            // From 110 on the second argument is one 32-bit word, such as the preset or the speed,
            // and is recorded. The lower ids record no bytes, so secondWord needs a call from 110
            // to 112.
            copies.secondCopySize = id >= kGotoPreset ? sizeof(int32_t) : 0;
            settings.script(SettingExport::Action, ptzService, id, copies);
        }
        // The path depends on the recorder's entry, so this follows the base SetUp; the file must
        // be there before the form refreshes.
        placePtzCapability();
        form = std::make_unique<UiCameraPtzForm>(nullptr);
    }

    // The recorder's "PTZ.xml" in the capability cache, so that no download is asked for.
    QString cachedPtzCapability() const {
        return getDataPath() + "capability/" + IfSetupTreeView::getDvrModelFirmareString(entry(a.dvrId)) +
               "/PTZ.xml";
    }
    void placePtzCapability() {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(cachedPtzCapability()).path()));
        // QFile::copy doesn't overwrite, so this fails when the cache already holds the file; each
        // test needs a fresh data folder.
        ASSERT_TRUE(QFile::copy(tabData("PtzTab.xml"), cachedPtzCapability()));
    }

    // An advanced camera's capability file whose PTZ section gives that many presets.
    QString advancedFile(int totalPresets) {
        const QString path = QString::fromStdString(dataFolder.path()) + "/PtzAdvanced" + QString::number(totalPresets) + ".xml";
        QFile file(path);
        // Not an ASSERT, which can't be used in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Capability name=\"Adv\">\n"
                                  "  <Session name=\"PTZ\">\n    <Item name=\"TotalPresetNum\">%1</Item>\n"
                                  "  </Session>\n</Capability>\n")
                       .arg(totalPresets)
                       .toUtf8());
        // The QFile closes and flushes when it goes out of scope here, so the caller finds the
        // full content.
        return path;
    }

    // The recorder holds this IP record, and keeps what is written.
    void holdIp(const PtzIpRecord& held) {
        // held is captured by value because the script runs after this function has returned, when
        // the referenced record may be gone.
        answerCamera(SettingExport::Get, kIpGroup, 1,
                     [held](void*, void* record) { std::memcpy(record, &held, sizeof held); });
        keepCameraWrite(SettingExport::Set, kIpGroup, sizeof(PtzIpRecord));
        keepCameraWrite(SettingExport::Set, kIpPresets, sizeof(PtzPresetBlock));
    }
    void holdAnalog(const PtzAnalogRecord& held) {
        answerCamera(SettingExport::Get, kAnalogGroup, 1,
                     [held](void*, void* record) { std::memcpy(record, &held, sizeof held); });
        keepCameraWrite(SettingExport::Set, kAnalogGroup, sizeof(PtzAnalogRecord));
        keepCameraWrite(SettingExport::Set, kAnalogConnection, sizeof(PtzConnectionBlock));
    }

    // An IP camera with PTZ on, speed 2 and the dwell index of preset i being i % 5.
    static PtzIpRecord ipRecord() {
        PtzIpRecord record{};
        record.ptzEnabled = 1;
        record.presets.presetCount = kFixturePresets;
        // All 256 slots are filled though presetCount is 6, so a longer list also has known dwell
        // indexes; preset index 7 has 7 % 5 = 2.
        for (int preset = 0; preset < 256; ++preset) {
            record.presets.dwellTimes[preset] = preset % 5;
        }
        record.speed.speed = 2;
        record.autoPan.restoreAutoPanTime = 30;
        return record;
    }

    void enterIp(int profileKind = 0, const QString& cameraFile = QStringLiteral("0")) {
        enter(*form, reader(profileKind, cameraFile));
    }

    // Action ids on the PTZ service since the mark.
    std::vector<int> ptzIds() const {
        std::vector<int> ids;
        const std::vector<SettingCall> calls = newCalls();
        for (size_t index = callsAtPtzMark; index < calls.size(); ++index) {
            const SettingCall& call = calls.at(index);
            // Actions go out on the PTZ service's handle, the record's gets and sets on the camera
            // service's. Taking both keeps their order in one list.
            if (call.handle == ptzService || call.handle == cameraService) {
                ids.push_back(call.id);
            }
        }
        return ids;
    }
    // Moves only the start of ptzIds; callsOf and onlyCall still include calls from before this
    // mark, such as those of entering.
    void markPtz() { callsAtPtzMark = newCalls().size(); }
    int32_t secondWord(const SettingCall& call) const { return wordAt(call.secondBytes, 0); }

    template <typename T> T* child(const char* name) const { return setuptest::namedChild<T>(*form, name); }
    QComboBox* combo(const char* name) const { return child<QComboBox>(name); }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }

    KyvHandle ptzService = nullptr;
    size_t callsAtPtzMark = 0;
    std::unique_ptr<UiCameraPtzForm> form;
};

// totalPresets is what the camera's own file claims, expectedPresets what the combo must show
// after the tab's limits.
struct PresetListCase {
    const char* name;
    int profileKind;
    int totalPresets; // 0: no camera file
    int expectedPresets;
};

class PtzTabPresetList : public PtzTab, public ::testing::WithParamInterface<PresetListCase> {};

TEST_P(PtzTabPresetList, CountsThePresetsOfTheCameraKind) {
    const PresetListCase& shown = GetParam();
    holdIp(ipRecord());
    enterIp(shown.profileKind, shown.totalPresets != 0 ? advancedFile(shown.totalPresets) : QStringLiteral("0"));
    QComboBox* presets = combo("presetNumberCombo");
    ASSERT_EQ(presets->count(), shown.expectedPresets);
    EXPECT_EQ(presets->itemText(0), "1");
    // Entries are 1-based numbers as text: with 24 presets the last entry, index 23, reads 24.
    EXPECT_EQ(presets->itemText(shown.expectedPresets - 1), QString::number(shown.expectedPresets));
    EXPECT_EQ(combo("ptzSpeedCombo")->count(), kFixtureSpeeds);
}

// 24 comes from the camera's own file. Without one, the six presets of the recorder's file are
// used. 300 is cut to 256, the number of dwell slots in the record.
INSTANTIATE_TEST_SUITE_P(Kinds, PtzTabPresetList,
                         ::testing::Values(PresetListCase{"AdvancedTotal24", 1, 24, 24},
                                           PresetListCase{"OnvifTakesMovePreset", 0, 0, kFixturePresets},
                                           PresetListCase{"AboveTheDwellTable", 1, 300, 256}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PtzTab, AnAnalogCameraKeepsTheRecordsLowerPresetAndSpeedCounts) {
    PtzAnalogRecord record{};
    record.ptzEnabled = 1;
    // The lower of the record's count and the fixture's list wins: 4 against 6 presets gives 4,
    // and 2 against 4 speeds gives 2.
    record.presets.presetCount = 4;
    record.speed.k70t105 = 2;
    // The second and third values are the ID and baud rate entries to select, 3 and 2.
    record.connection = {1, 3, 2, 0};
    holdAnalog(record);
    enter(*form, reader(3, QStringLiteral("0"), true));
    EXPECT_EQ(combo("presetNumberCombo")->count(), 4);
    EXPECT_EQ(combo("ptzSpeedCombo")->count(), 2);
    EXPECT_TRUE(child<QGroupBox>("ptzConnectionGroup")->isVisible());
    EXPECT_EQ(combo("connIdCombo")->currentIndex(), 3);
    EXPECT_EQ(combo("connBaudRateCombo")->currentIndex(), 2);
    // The fixture leaves upper right off.
    EXPECT_FALSE(child<QPushButton>("ptzMoveUpperRightButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("ptzMoveUpperLeftButton")->isEnabled());
}

TEST_F(PtzTab, RefreshGoesToTheFirstPresetAndSendsTheRecordsSpeed) {
    PtzIpRecord record = ipRecord();
    record.speed.speed = 3;
    holdIp(record);
    enterIp();
    const std::vector<SettingCall> gotos = callsOf(SettingExport::Action, kGotoPreset);
    ASSERT_EQ(gotos.size(), 1U);
    // Presets are sent 1-based, so the first entry, index 0, goes out as 1.
    EXPECT_EQ(secondWord(gotos.at(0)), 1);
    // The default selected entry 1; the record's speed 3 is entry 2.
    const std::vector<SettingCall> speeds = callsOf(SettingExport::Action, kSetSpeed);
    ASSERT_EQ(speeds.size(), 1U);
    EXPECT_EQ(secondWord(speeds.at(0)), 3);
    EXPECT_EQ(combo("presetDwellTimeCombo")->currentIndex(), 0);
    EXPECT_EQ(child<QSpinBox>("autoPanTimeSpin")->value(), 30);
    // Filling the widgets from the record must not count as an edit.
    EXPECT_FALSE(form->isModified());
    EXPECT_FALSE(child<QPushButton>("ptzApplyButton")->isEnabled());
}

TEST_F(PtzTab, ASpeedOfZeroSelectsNoEntryAndApplyWritesZero) {
    PtzIpRecord record = ipRecord();
    record.speed.speed = 0;
    holdIp(record);
    enterIp();
    // A speed is its entry's index plus 1, so 0 corresponds to index -1, no selection, and Apply
    // turns -1 back into 0.
    EXPECT_EQ(combo("ptzSpeedCombo")->currentIndex(), -1);
    EXPECT_TRUE(callsOf(SettingExport::Action, kSetSpeed).empty());
    // Called directly because the Apply button is disabled while nothing has been edited.
    form->onApplyButtonClicked();
    const SettingCall written = onlyCall(SettingExport::Set, kIpGroup);
    EXPECT_EQ(wordAt(written.secondBytes, offsetof(PtzIpRecord, speed.speed)), 0);
}

TEST_F(PtzTab, AHeldButtonMovesOnceAndItsReleaseStopsOnce) {
    holdIp(ipRecord());
    enterIp();
    // Entering already sent a goto and a speed; the mark leaves them out.
    markPtz();
    QPushButton* up = child<QPushButton>("ptzMoveUpButton");
    QTest::mousePress(up, Qt::LeftButton);
    // Checked between press and release, so that a stop sent too early would show.
    EXPECT_EQ(ptzIds(), std::vector<int>{kMoveUp});
    QTest::mouseRelease(up, Qt::LeftButton);
    EXPECT_EQ(ptzIds(), (std::vector<int>{kMoveUp, kStop}));
}

TEST_F(PtzTab, UseOffDisablesTheControlsButNotItselfOrTheBottomRow) {
    holdIp(ipRecord());
    enterIp();
    // All four diagonals are off for this IP camera even while PTZ is on; the analog test finds
    // the upper left one enabled.
    for (const char* diagonal : {"ptzMoveUpperLeftButton", "ptzMoveLowerLeftButton", "ptzMoveUpperRightButton",
                                 "ptzMoveLowerRightButton"}) {
        EXPECT_FALSE(child<QPushButton>(diagonal)->isEnabled()) << diagonal;
    }
    EXPECT_FALSE(child<QGroupBox>("ptzConnectionGroup")->isVisible());
    // The record has PTZ on, so one click turns it off.
    child<QCheckBox>("enablePtzCheck")->click();
    EXPECT_FALSE(child<QFrame>("controlFrame")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>("ptzPresetGroup")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>("ptzConnectionGroup")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("autoPanRestoreCheck")->isEnabled());
    EXPECT_FALSE(child<QSpinBox>("autoPanTimeSpin")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("enablePtzCheck")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("ptzApplyButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("ptzCancelButton")->isEnabled());
}

TEST_F(PtzTab, ADwellChangeIsKeptWhenAnotherPresetIsChosenAndApplied) {
    holdIp(ipRecord());
    enterIp();
    // Preset 2 gets dwell entry 4 in place of its 1 % 5 = 1. The change is not yet applied when
    // preset 5 is chosen below.
    combo("presetNumberCombo")->setCurrentIndex(1);
    combo("presetDwellTimeCombo")->setCurrentIndex(4);
    markPtz();
    combo("presetNumberCombo")->setCurrentIndex(4);
    const std::vector<SettingCall> gotos = callsOf(SettingExport::Action, kGotoPreset);
    ASSERT_FALSE(gotos.empty());
    // The last goto is the one to check, because the list still holds the goto of preset 1 from
    // entering.
    EXPECT_EQ(secondWord(gotos.back()), 5);
    // Only the goto: choosing another preset must not write the changed dwell time.
    EXPECT_EQ(ptzIds(), std::vector<int>{kGotoPreset});
    EXPECT_EQ(combo("presetDwellTimeCombo")->currentIndex(), 4 % 5);
    EXPECT_TRUE(child<QPushButton>("ptzApplyButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("ptzCancelButton")->isEnabled());

    combo("presetDwellTimeCombo")->setCurrentIndex(2);
    form->onApplyButtonClicked();
    const SettingCall written = onlyCall(SettingExport::Set, kIpGroup);
    // Dwell times are 4-byte words, so preset 2 lies 4 bytes and preset 5 lies 16 bytes into the
    // table. Both edits reach the camera in one write.
    EXPECT_EQ(wordAt(written.secondBytes, offsetof(PtzIpRecord, presets.dwellTimes) + 4 * 1), 4);
    EXPECT_EQ(wordAt(written.secondBytes, offsetof(PtzIpRecord, presets.dwellTimes) + 4 * 4), 2);
    EXPECT_EQ(wordAt(written.secondBytes, offsetof(PtzIpRecord, presets.presetCount)), kFixturePresets);
    // One get from entering and one after the successful set, when the tab reads the record again.
    EXPECT_EQ(callsOf(SettingExport::Get, kIpGroup).size(), 2U);
    EXPECT_FALSE(form->isModified());
}

TEST_F(PtzTab, CancelShowsTheRecordAgainWithoutARequest) {
    holdIp(ipRecord());
    enterIp();
    combo("presetDwellTimeCombo")->setCurrentIndex(3);
    markPtz();
    click("ptzCancelButton");
    EXPECT_EQ(combo("presetDwellTimeCombo")->currentIndex(), 0);
    // Get and set share this id, so the loop rules out both reading and writing the record. Other
    // calls, such as a goto, may occur.
    for (int id : ptzIds()) {
        EXPECT_NE(id, kIpGroup);
    }
    EXPECT_FALSE(child<QPushButton>("ptzApplyButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("ptzCancelButton")->isEnabled());
}

TEST_F(PtzTab, APresetSaveWritesThePresetBlockOnlyAfterADwellChange) {
    holdIp(ipRecord());
    enterIp();
    markPtz();
    click("presetSaveButton");
    // The dwell time is unchanged, so the save action goes out without a preset block.
    EXPECT_EQ(ptzIds(), std::vector<int>{kSavePreset});
    combo("presetDwellTimeCombo")->setCurrentIndex(3);
    markPtz();
    click("presetSaveButton");
    // The order counts: the save action first, then the block with the new dwell time.
    EXPECT_EQ(ptzIds(), (std::vector<int>{kSavePreset, kIpPresets}));
    const SettingCall written = onlyCall(SettingExport::Set, kIpPresets);
    EXPECT_EQ(wordAt(written.secondBytes, offsetof(PtzPresetBlock, dwellTimes)), 3);
    // Writing the block clears the change, so the next save sends the action alone again.
    markPtz();
    click("presetSaveButton");
    EXPECT_EQ(ptzIds(), std::vector<int>{kSavePreset});
}

TEST_F(PtzTab, APresetSaveWithoutPresetsSendsNothing) {
    holdIp(ipRecord());
    enterIp();
    // No capability file: no presets.
    QFile::remove(cachedPtzCapability());
    // The refresh looks for the capability file again and empties the combo, which leaves no
    // preset to save.
    form->refresh();
    ASSERT_EQ(combo("presetNumberCombo")->count(), 0);
    markPtz();
    click("presetSaveButton");
    EXPECT_TRUE(ptzIds().empty());
}

TEST_F(PtzTab, TheConnectionSaveWritesOnlyAChangedConnection) {
    PtzAnalogRecord record{};
    record.ptzEnabled = 1;
    record.connection = {1, 0, 2, 1};
    holdAnalog(record);
    enter(*form, reader(3, QStringLiteral("0"), true));
    markPtz();
    click("connSaveButton");
    EXPECT_TRUE(ptzIds().empty());
    combo("connIdCombo")->setCurrentIndex(3);
    // The first click writes the new ID. The second must find nothing changed, since onlyCall
    // accepts a single set.
    click("connSaveButton");
    click("connSaveButton");
    const SettingCall written = onlyCall(SettingExport::Set, kAnalogConnection);
    // All four words are written though only the second changed: 1, 0, 2, 1 becomes 1, 3, 2, 1.
    EXPECT_EQ(wordAt(written.secondBytes, 0), 1);
    EXPECT_EQ(wordAt(written.secondBytes, 4), 3);
    EXPECT_EQ(wordAt(written.secondBytes, 8), 2);
    EXPECT_EQ(wordAt(written.secondBytes, 12), 1);
}

TEST_F(PtzTab, AnIpCamerasConnectionSaveSendsNothing) {
    holdIp(ipRecord());
    enterIp();
    markPtz();
    click("connSaveButton");
    EXPECT_TRUE(ptzIds().empty());
}

TEST_F(PtzTab, ARefusedApplyKeepsTheTabModified) {
    holdIp(ipRecord());
    enterIp();
    // Scripted after entering, so it replaces holdIp's successful answer; the result 0 means that
    // the set failed.
    answerCamera(SettingExport::Set, kIpGroup, 0);
    child<QCheckBox>("autoPanRestoreCheck")->click();
    ModalBoxAnswerer boxes;
    form->onApplyButtonClicked();
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(form->isModified());
    // Still only the get of entering: after a refusal the tab doesn't read the record again, and
    // the edit stays.
    EXPECT_EQ(callsOf(SettingExport::Get, kIpGroup).size(), 1U);
}

} // namespace
} // namespace cameratabstest
