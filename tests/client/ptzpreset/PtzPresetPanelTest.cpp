// The PTZ settings panel on the PTZ logic against the recorder emulator: what a reload fills in, the pad and
// the lists as the operator uses them, and the three groups of edits with their send, cancel and confirm.
#include <QCheckBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <fstream>

#include "ModalBoxAnswerer.h"
#include "PtzPresetPanelFixture.h"

namespace ptztest {
namespace {

using Items = std::vector<std::pair<int, std::string>>;

// Item and request numbers expected in the commands that the emulator records.
constexpr int kChannelItem = 14;
constexpr int kPresetItem = 88;
constexpr int kGotoPreset = 26;
constexpr int kSavePreset = 37;
constexpr int kStop = 44;
constexpr const char* kCommandAction = "<Action name=\"6\"";

// Tells commands from setting writes: a body without this action is taken as a write.
bool isCommand(const std::string& body) {
    return body.find(kCommandAction) != std::string::npos;
}

class PtzPresetPanel : public PtzPresetPanelFixture {};

// Steering already reloads the panel but throws its traffic away, so the reload is repeated here,
// where whatever it sends would be seen.
TEST_F(PtzPresetPanel, AReloadForTheXyzCameraFillsItsListsAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(steer(kXyzM1));
    ModalBoxAnswerer answerer;

    // Also the lists' index changes while filling: no request and no edit.
    panel->reload();

    EXPECT_TRUE(newBodies().empty());
    EXPECT_EQ(entries("presetNumberCombo"), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(entries("ptzSpeedCombo"), (QStringList{"1", "2", "3", "4"}));
    // The index counts from 0, so speed 3 is entry 2.
    EXPECT_EQ(list("ptzSpeedCombo")->currentIndex(), 2) << "the record's speed 3";
    EXPECT_EQ(entries("presetDwellTimeCombo"), (QStringList{"5 s", "10 s", "20 s", "30 s"}));
    EXPECT_EQ(list("presetDwellTimeCombo")->currentIndex(), 2) << "preset 1's dwell time";
    EXPECT_FALSE(child<QCheckBox>("autoPanRestoreCheck")->isChecked());
    EXPECT_EQ(child<QSpinBox>("autoPanTimeSpin")->value(), 60);
    for (const char* diagonal : {"ptzMoveUpperLeftButton", "ptzMoveUpperRightButton", "ptzMoveLowerLeftButton",
                                 "ptzMoveLowerRightButton"}) {
        EXPECT_FALSE(child<QPushButton>(diagonal)->isEnabled()) << diagonal;
    }
    for (const char* button : {"ptzMoveUpButton", "ptzMoveLeftButton", "ptzZoomInButton", "ptzFocusOutButton"}) {
        EXPECT_TRUE(child<QPushButton>(button)->isEnabled()) << button;
    }
    // With no edit pending there is no question to ask: the call returns false and opens no box.
    EXPECT_FALSE(panel->confirmPendingChanges());
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_TRUE(newBodies().empty());
}

TEST_F(PtzPresetPanel, AReloadForTheAnalogCameraFollowsTheRecordersFile) {
    ASSERT_NO_FATAL_FAILURE(steer(kAnalog));

    // Repeated because steer() discards whatever its own reload sent.
    panel->reload();

    EXPECT_TRUE(newBodies().empty());
    const char* const offered[] = {"ptzMoveUpButton", "ptzZoomInButton"};
    // The pattern picks the move, zoom and focus buttons and leaves out others with the same
    // prefix, such as ptzApplyButton. Looping over what is found also catches a button enabled by
    // mistake.
    for (QPushButton* button : panel->findChildren<QPushButton*>(QRegularExpression("^ptz(Move|Zoom|Focus)"))) {
        const bool isOffered = std::any_of(std::begin(offered), std::end(offered),
                                           [&](const char* name) { return button->objectName() == name; });
        EXPECT_EQ(button->isEnabled(), isOffered) << button->objectName().toStdString();
    }
    EXPECT_EQ(entries("ptzSpeedCombo"), (QStringList{"Slow", "Normal", "Fast"}));
    EXPECT_EQ(list("ptzSpeedCombo")->currentIndex(), 0);
    EXPECT_EQ(entries("presetNumberCombo"), (QStringList{"1", "2"}));
    EXPECT_EQ(entries("connComPortCombo"), (QStringList{"RS-485", "RS-232"}));
    // The record's numbers are used directly as list indexes, with no offset as there is for
    // speeds and presets.
    const PtzConnectionBlock& connection = logic->getAnalogRecord().connection;
    EXPECT_EQ(list("connComPortCombo")->currentIndex(), connection.comPort);
    EXPECT_EQ(list("connIdCombo")->currentIndex(), connection.address);
    EXPECT_EQ(list("connBaudRateCombo")->currentIndex(), connection.baudRate);
    EXPECT_EQ(list("connProtocolCombo")->currentIndex(), connection.protocol);
    // A fixed number besides the comparison with the record, so that the check does not rest on
    // two values that merely agree.
    EXPECT_EQ(list("connIdCombo")->currentIndex(), 2);
    EXPECT_EQ(list("presetDwellTimeCombo")->currentIndex(), 1) << "preset 1's dwell time";
    // isVisible() is true only while the parents are visible too, which is why the fixture shows
    // the panel.
    EXPECT_TRUE(child<QGroupBox>("ptzConnectionGroup")->isVisible());
}

// uiChanged is expected only when the group appears or disappears. The counts run 1 for the first
// analog camera, 2 for the change to the IP camera, still 2 after a plain reload, and 3 back on
// the analog one.
TEST_F(PtzPresetPanel, OnlyAnAnalogCameraShowsTheConnectionGroup) {
    QSignalSpy changed(panel.get(), &UiPtzPresetSettingPanel::uiChanged);
    ASSERT_NO_FATAL_FAILURE(steer(kAnalog));
    ASSERT_EQ(changed.size(), 1);

    ASSERT_NO_FATAL_FAILURE(steer(kXyzM1));

    EXPECT_FALSE(child<QGroupBox>("ptzConnectionGroup")->isVisible());
    EXPECT_EQ(changed.size(), 2);
    panel->reload();
    EXPECT_EQ(changed.size(), 2) << "an IP camera again: the group was already hidden";

    ASSERT_NO_FATAL_FAILURE(steer(kAnalog));
    EXPECT_TRUE(child<QGroupBox>("ptzConnectionGroup")->isVisible());
    EXPECT_EQ(changed.size(), 3);
}

// Changes the channel on the logic object instead of calling steer(): the reload in there would
// disable the diagonal buttons for this camera, and a disabled button gets no mouse events.
TEST_F(PtzPresetPanel, EachPadButtonSendsItsMoveAndItsReleaseStop) {
    // Before any reload every button of the form is enabled.
    ASSERT_TRUE(logic->changeChannel(0, kXyzM1, false));
    newCommands();
    const struct {
        const char* button;
        int request;
    } rows[] = {
        {"ptzMoveUpButton", 29},        {"ptzMoveUpperRightButton", 31}, {"ptzMoveRightButton", 28},
        {"ptzMoveLowerRightButton", 23}, {"ptzMoveDownButton", 21},       {"ptzMoveLowerLeftButton", 22},
        {"ptzMoveLeftButton", 27},      {"ptzMoveUpperLeftButton", 30},  {"ptzZoomInButton", 32},
        {"ptzZoomOutButton", 33},       {"ptzFocusInButton", 24},        {"ptzFocusOutButton", 25},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        QPushButton* button = child<QPushButton>(row.button);
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);

        // Reading inside the loop leaves each row with just its own two commands, the move and
        // then the stop.
        const std::vector<PtzCommand> sent = newCommands();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].request, row.request);
        EXPECT_EQ(sent[0].items, (Items{{kChannelItem, "1"}}));
        EXPECT_EQ(sent[1].request, kStop);
    }
}

// Takes the logic object away while a channel is chosen, then uses the reload, a pad button, an
// edit and both save paths. None may depend on the pointer being set.
TEST_F(PtzPresetPanel, WithoutALogicObjectNothingIsSent) {
    ASSERT_TRUE(logic->changeChannel(0, kXyzM1, false));
    panel->setPtzLogic(nullptr);
    // Drops what was received so far, so the check at the end covers the steps below alone.
    newBodies();

    panel->reload();
    QTest::mouseClick(child<QPushButton>("ptzMoveUpButton"), Qt::LeftButton);
    child<QSpinBox>("autoPanTimeSpin")->setValue(12);
    QTest::mouseClick(child<QPushButton>("presetSaveButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("ptzApplyButton"), Qt::LeftButton);

    EXPECT_TRUE(newBodies().empty());
    EXPECT_EQ(list("presetNumberCombo")->count(), 0);
}

TEST_F(PtzPresetPanel, ChoosingASpeedSendsIt) {
    ASSERT_NO_FATAL_FAILURE(steer(kXyzM1));

    // The record's speed put the list on index 2, so this is a real change and is sent. Index 0
    // goes out as "1".
    list("ptzSpeedCombo")->setCurrentIndex(0);

    const std::vector<PtzCommand> sent = newCommands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request, 50);
    EXPECT_EQ(sent[0].items, (Items{{kChannelItem, "1"}, {109, "1"}}));
}

// Follows one edit through a change of preset and back, then saves it. Dwell time edits are kept
// for each preset, and moving to another preset must not write them.
TEST_F(PtzPresetPanel, ADwellTimeEditOutlivesChoosingAnotherPresetUntilSaved) {
    ASSERT_NO_FATAL_FAILURE(steer(kXyzM1));

    list("presetDwellTimeCombo")->setCurrentIndex(1);
    list("presetNumberCombo")->setCurrentIndex(2);

    // Bodies and commands are counted separately, so the one request for the preset shows up in
    // both newBodies() and newCommands().
    std::vector<std::string> sent = newBodies();
    ASSERT_EQ(sent.size(), 1u) << "no setting write";
    const std::vector<PtzCommand> moved = newCommands();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].request, kGotoPreset);
    EXPECT_EQ(moved[0].items, (Items{{kChannelItem, "1"}, {kPresetItem, "3"}}));
    // Preset 3 stores 6 while the list has only the indexes 0 to 3, so no entry is selected.
    EXPECT_EQ(list("presetDwellTimeCombo")->currentIndex(), -1) << "preset 3's stored 6 is beyond the list";

    // Choosing preset 1 again sends another move to a preset; the two reads below discard it so
    // that only the save is counted.
    list("presetNumberCombo")->setCurrentIndex(0);
    EXPECT_EQ(list("presetDwellTimeCombo")->currentIndex(), 1) << "preset 1's edit is kept";
    newBodies();
    newCommands();

    QTest::mouseClick(child<QPushButton>("presetSaveButton"), Qt::LeftButton);

    sent = newBodies();
    // Two requests are expected: first the command that saves the preset, then a setting write
    // with the dwell times.
    ASSERT_EQ(sent.size(), 2u);
    const std::vector<PtzCommand> saved = newCommands();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].request, kSavePreset);
    EXPECT_EQ(saved[0].items, (Items{{kChannelItem, "1"}, {kPresetItem, "1"}}));
    EXPECT_FALSE(isCommand(sent[1]));
    // Presets count from 0 in the stored path, and the number after the colon is the list index.
    // Preset 1 now holds 1, its edited entry.
    EXPECT_TRUE(storedPtz("5200002/1/36/index=0:1"));
    // Preset 2 was never chosen and keeps its 4, although the write covers the other presets as
    // well.
    EXPECT_TRUE(storedPtz("5200002/1/36/index=1:4"));
    EXPECT_TRUE(storedPtz("5200002/1/36/index=2:6")) << "a list showing no entry changes nothing";
}

// Edits the auto pan time alone, yet Yes saves the current preset first and then writes the auto
// pan settings. Afterwards the panel is cleared and has nothing left to confirm.
TEST_F(PtzPresetPanel, AnEditedAutoPanTimeIsConfirmedOnceAndYesSavesThePresetThenTheAutoPan) {
    ASSERT_NO_FATAL_FAILURE(steer(kXyzM1));
    child<QSpinBox>("autoPanTimeSpin")->setValue(45);
    // Has to exist before the call below, which does not return until its modal box is answered.
    ModalBoxAnswerer answerer(QMessageBox::Yes);

    EXPECT_TRUE(panel->confirmPendingChanges());

    ASSERT_EQ(answerer.boxes().size(), 1);
    const ModalBoxAnswerer::Box box = answerer.boxes().first();
    EXPECT_EQ(box.title, "Apply");
    EXPECT_EQ(box.text, "You have arleady modified PTZ setting! Do you want to apply modification?");
    QStringList buttons = box.buttons;
    // The order of buttons in a message box depends on the platform's style, so the texts are
    // sorted before they are compared.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Yes"}));
    const std::vector<std::string> sent = newBodies();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(isCommand(sent[0]));
    EXPECT_FALSE(isCommand(sent[1]));
    const std::vector<PtzCommand> saved = newCommands();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].request, kSavePreset);
    EXPECT_EQ(saved[0].items, (Items{{kChannelItem, "1"}, {kPresetItem, "1"}}));
    EXPECT_TRUE(storedPtz("5200003/1/54/type=9:45"));
    // The restore box was left unchecked and is stored as 0 in the same write as the time.
    EXPECT_TRUE(storedPtz("5200003/1/38/type=116:0"));

    EXPECT_EQ(list("presetNumberCombo")->count(), 0) << "cleared";
    // The answered question must not come again: no second box is added.
    EXPECT_FALSE(panel->confirmPendingChanges());
    EXPECT_EQ(answerer.boxes().size(), 1);
}

// Edits lists of two groups and expects a single box for both. Cancel gives false, clears the
// lists and forgets the edits, so a second call opens no box.
TEST_F(PtzPresetPanel, CancelInTheConfirmationDropsTheEditsAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(steer(kAnalog));
    list("connProtocolCombo")->setCurrentIndex(-1);
    list("presetDwellTimeCombo")->setCurrentIndex(0);
    ModalBoxAnswerer answerer(QMessageBox::Cancel);

    EXPECT_FALSE(panel->confirmPendingChanges());

    EXPECT_EQ(answerer.boxes().size(), 1);
    EXPECT_TRUE(newBodies().empty());
    EXPECT_EQ(list("presetDwellTimeCombo")->count(), 0);
    EXPECT_FALSE(panel->confirmPendingChanges());
    EXPECT_EQ(answerer.boxes().size(), 1);
}

// Makes one edit in each of the three groups: connection, dwell time and auto pan. A single click
// on Cancel must drop them all without asking.
TEST_F(PtzPresetPanel, CancelDropsEveryEditAndClosesTheFrame) {
    ASSERT_NO_FATAL_FAILURE(steer(kAnalog));
    QSignalSpy closing(panel.get(), &UiPtzPresetSettingPanel::closeUI);
    list("connBaudRateCombo")->setCurrentIndex(0);
    list("presetDwellTimeCombo")->setCurrentIndex(3);
    child<QCheckBox>("autoPanRestoreCheck")->setChecked(true);

    QTest::mouseClick(child<QPushButton>("ptzCancelButton"), Qt::LeftButton);

    EXPECT_EQ(closing.size(), 1);
    // The lists are emptied as well, so a discarded value cannot be seen or sent until the next
    // reload fills them.
    EXPECT_EQ(list("connBaudRateCombo")->count(), 0);
    ModalBoxAnswerer answerer;
    // The confirmation and the two buttons are tried in turn, because an edit flag left set could
    // show up in any of them.
    EXPECT_FALSE(panel->confirmPendingChanges());
    QTest::mouseClick(child<QPushButton>("connSaveButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("ptzApplyButton"), Qt::LeftButton);
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_TRUE(newBodies().empty());
}

TEST_F(PtzPresetPanel, TheConnectionIsSentByItsSaveButtonOnlyAfterAnEdit) {
    ASSERT_NO_FATAL_FAILURE(steer(kAnalog));
    // Without an edit the button sends nothing, although the lists show a complete connection.
    QTest::mouseClick(child<QPushButton>("connSaveButton"), Qt::LeftButton);
    EXPECT_TRUE(newBodies().empty());

    list("connComPortCombo")->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>("connSaveButton"), Qt::LeftButton);

    // The whole connection goes out in one request; both stored values are checked after it.
    EXPECT_EQ(newBodies().size(), 1u);
    EXPECT_TRUE(storedPtz("5100002/0/21:1"));
    EXPECT_TRUE(storedPtz("5100002/0/25:2"));
    // A successful save ends the edit, so pressing the button again finds nothing to send.
    QTest::mouseClick(child<QPushButton>("connSaveButton"), Qt::LeftButton);
    EXPECT_TRUE(newBodies().empty()) << "the flag was cleared";
}

TEST_F(PtzPresetPanel, TheKeyboardButtonAsksForTheKeyboard) {
    QSignalSpy keyboard(panel.get(), &UiPtzPresetSettingPanel::openKeyboard);
    QTest::mouseClick(child<QPushButton>("ptzKeyboardButton"), Qt::LeftButton);
    EXPECT_EQ(keyboard.size(), 1);
}

// Replaces the camera's capability file with one that asks for far more entries than the logic
// object has room for, then edits the first and the last preset to show that both ends can be
// used.
TEST_F(PtzPresetPanel, ATotalPresetNumberAboveTheRoomOffersTheRoom) {
    // Written before steer(), which makes the panel read it. The temporary stream closes at the
    // end of this statement, so the file is complete by then.
    std::ofstream(dataFile("capability/T2IP_T0_M1_4.5.6/XYZ_M1_ADV.xml"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Capability name=\"M1\">\n<Session name=\"PTZ\">"
           "<Item name=\"TotalPresetNum\">300</Item><Item name=\"PTZSpeedNum\">100000000</Item></Session>\n"
           "</Capability>\n";
    ASSERT_NO_FATAL_FAILURE(steer(kXyzM1));

    // The room is 256 entries, so a total of 300 stops there and the entry at index 255 reads
    // "256".
    ASSERT_EQ(list("presetNumberCombo")->count(), IfPtzPanel::kDwellTimes);
    EXPECT_EQ(list("presetNumberCombo")->itemText(255), "256");
    // The speed count of 100000000 is limited to the same room, which keeps the list from being
    // filled with that many entries.
    EXPECT_EQ(list("ptzSpeedCombo")->count(), IfPtzPanel::kDwellTimes);

    list("presetDwellTimeCombo")->setCurrentIndex(3);
    // Moves to the last preset between the two edits, so one dwell time belongs to preset 1 and
    // the other to preset 256.
    list("presetNumberCombo")->setCurrentIndex(255);
    list("presetDwellTimeCombo")->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>("presetSaveButton"), Qt::LeftButton);
    const std::vector<PtzCommand> sent = newCommands();
    // The first command is the move caused by choosing preset 256; the second saves that preset.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].items, (Items{{kChannelItem, "1"}, {kPresetItem, "256"}}));
    // The edit of preset 1 is written too, although preset 256 was the current one when the button
    // was pressed.
    EXPECT_TRUE(storedPtz("5200002/1/36/index=0:3"));
}

} // namespace
} // namespace ptztest
