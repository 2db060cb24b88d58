// The IP-camera sensor condition and reset-alarm dialogs driven as the operator drives them: which cameras
// and sensors they list, the marks of a sensor's level, the question when the other block of the rule holds
// the level, what saveSetting writes and where, and the limits of the blocks.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <ostream>

#include "AlarmIpCamSensorDialogFixture.h"
#include "ModalBoxAnswerer.h"
#include "interface/setup/alarm/AlarmIpCamPointListing.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiDialogTitleBar.h"
#include "setup/alarm/UiAlarmConditionIpCamSensorDialog.h"
#include "setup/alarm/UiAlarmResetAlarmDialog.h"
#include "widgets/DialogButtonIds.h"

namespace alarmipcamsensortest {
namespace {

constexpr int kHigh = UiAlarmIpCamSensorBaseDialog::kHighColumn;
constexpr int kLow = UiAlarmIpCamSensorBaseDialog::kLowColumn;
// Camera 2, sensor 1: its high and low words in either block.
constexpr int kHighWord = 193 + 32 * 2 + 1;
// Either block holds 36 cameras of 32 words per level: high words from 193 to 1344, low words from
// 1345 to 2496. Camera 2, sensor 1 gives 193 + 64 + 1 = 258 and 1345 + 64 + 1 = 1410, both indexes
// counted from zero.
constexpr int kLowWord = 1345 + 32 * 2 + 1;

// What differs between the two dialogs, so that one set of cases runs for both: the side to open,
// its title and question, and how to connect to a signal that has a different name on each class.
struct SideCase {
    const char* name;
    SensorDialogSide side;
    const char* groupTitle;
    // Notes "other" in the list on each of the dialog's signals for the other block.
    void (*noteOtherSignal)(UiAlarmIpCamSensorBaseDialog* dialog, QStringList* notes);
    QString question;
};

// The cast needs the dialog to be the one open() built for the Trigger side, since the signal
// belongs to that class.
void noteResetAlarmModified(UiAlarmIpCamSensorBaseDialog* dialog, QStringList* notes) {
    QObject::connect(static_cast<UiAlarmConditionIpCamSensorDialog*>(dialog),
                     &UiAlarmConditionIpCamSensorDialog::resetAlarmModified, [notes] { *notes << "other"; });
}

void noteIpSensorModified(UiAlarmIpCamSensorBaseDialog* dialog, QStringList* notes) {
    QObject::connect(static_cast<UiAlarmResetAlarmDialog*>(dialog),
                     &UiAlarmResetAlarmDialog::ipSensorModified, [notes] { *notes << "other"; });
}

// GoogleTest finds this overload through the argument's namespace and prints the short name for a
// failing case instead of the object's bytes.
void PrintTo(const SideCase& row, std::ostream* out) {
    *out << row.name;
}

const SideCase kTriggerSide{
    "Trigger", SensorDialogSide::Trigger, "Conditions", noteResetAlarmModified,
    "This sensor status of alarm reset will be disabled if you select the same status here. Are you sure to "
    "select?"};
const SideCase kResetSide{
    "Reset", SensorDialogSide::Reset, "Alarm Reset", noteIpSensorModified,
    "This sensor status of alarm condition will be disabled if you select the same status here. Are you sure "
    "to select?"};

class AlarmIpCamSensorDialogTest : public AlarmIpCamSensorDialogFixture,
                                   public ::testing::WithParamInterface<SideCase> {
protected:
    void SetUp() override {
        AlarmIpCamSensorDialogFixture::SetUp();
        // The blocks are seeded before the dialog opens.
        side = GetParam().side;
        seedFourCameras();
    }
    // Opens this case's dialog and shows camera 3's sensors; notes the two signals in the order they come.
    void openCamera3() {
        open(GetParam().side);
        selectEntry(0);
        // Connected after the load and the selection, so notes holds just what the case's own
        // clicks cause.
        QObject::connect(dialog.get(), &UiAlarmIpCamSensorBaseDialog::alarmModified,
                         [this] { notes << "alarmModified"; });
        GetParam().noteOtherSignal(dialog.get(), &notes);
    }
    QString cell(int row, int column) const { return table()->item(row, column)->text(); }

    QStringList notes;
};

// Of the four seeded cameras just slot 2 meets the conditions for the list. Its text counts
// cameras from one, while the entry's user data keeps the slot index 2. The four table rows exist
// from the start but stay hidden until the camera is selected.
TEST_P(AlarmIpCamSensorDialogTest, ListsOnlyIpCamerasWithAnAddressAndSensors) {
    open(GetParam().side);

    EXPECT_EQ(entries(), QStringList{"Camera: 3 (P1 - M1 IP: 10.0.0.5)"});
    EXPECT_EQ(list()->item(0)->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(table()->rowCount(), 4);
    EXPECT_TRUE(visibleColumn(0).isEmpty());

    selectEntry(0);
    EXPECT_EQ(visibleColumn(0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(visibleColumn(1), (QStringList{"Door", "Window", "Gate", "Hall"}));
    EXPECT_EQ(visibleColumn(kHigh), (QStringList{"", "", "", ""}));
    EXPECT_FALSE(dialog->isModified());
}

TEST_P(AlarmIpCamSensorDialogTest, OpensAsTheRulePageShowsIt) {
    open(GetParam().side);

    EXPECT_EQ(dialog->findChild<UiDialogTitleBar*>()->findChild<QLabel*>()->text(), "IP Camera Sensor");
    EXPECT_EQ(dialog->findChild<QGroupBox*>("groupBox")->title(), GetParam().groupTitle);
    EXPECT_EQ(dialog->findChild<QGroupBox*>("groupBox_2")->title(), "Camera List");
    QStringList headers;
    for (int column = 0; column < table()->columnCount(); ++column) {
        headers << table()->horizontalHeaderItem(column)->text();
    }
    EXPECT_EQ(headers, (QStringList{"No.", "Name", "High", "Low"}));
    EXPECT_EQ(table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table()->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_FALSE(table()->horizontalHeader()->highlightSections());
    EXPECT_FALSE(table()->horizontalHeader()->stretchLastSection());
    EXPECT_FALSE(table()->horizontalHeader()->sectionsClickable());
    EXPECT_FALSE(table()->verticalHeader()->isVisible());
    EXPECT_EQ(table()->styleSheet(), "QTableWidget::item{selection-background-color: white;}");
    EXPECT_EQ(dialog->pos(), MainWindowCentring::centredTopLeft(mainWindow->geometry(), dialog->size()));
    for (QPushButton* button : dialog->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(button->text().isEmpty() && button->isVisible()) << "the keyboard button shows";
    }
}

// Yes moves the level from one block to the other in two steps. The other block's word is cleared
// at once and the cell is marked, while the own block gets its word at the next saveSetting().
TEST_P(AlarmIpCamSensorDialogTest, ALevelTheOtherBlockHoldsAsksAndYesTakesItAway) {
    setWord(otherBlock(), kHighWord, 1);
    openCamera3();
    // Has to exist before the click, because the question comes up and is answered while the click
    // is still being handled.
    ModalBoxAnswerer answerer(QMessageBox::Yes);

    clickCell(1, kHigh);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, "Apply");
    EXPECT_EQ(answerer.boxes().first().text, GetParam().question);
    QStringList buttons = answerer.boxes().first().buttons;
    // The button order of a message box depends on the platform style, so the captions are
    // compared sorted.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Yes"}));
    EXPECT_EQ(cell(1, kHigh), UiAlarmIpCamSensorBaseDialog::mark());
    EXPECT_EQ(word(otherBlock(), kHighWord), 0);
    // The change to the other block is announced first, then the dialog's own.
    EXPECT_EQ(notes, (QStringList{"other", "alarmModified"}));
    EXPECT_TRUE(dialog->isModified());
    // The own block waits for saveSetting.
    EXPECT_EQ(word(ownBlock(), kHighWord), 0);
}

// The other block holds both levels of the sensor, so either click asks: two boxes, two refusals.
// The snapshot covers the rule and its guard, so a change to any of those bytes would show.
TEST_P(AlarmIpCamSensorDialogTest, CancelOfTheQuestionChangesNothing) {
    setWord(otherBlock(), kHighWord, 1);
    setWord(otherBlock(), kLowWord, 1);
    openCamera3();
    const std::vector<char> before = ruleBytes();
    ModalBoxAnswerer answerer(QMessageBox::Cancel);

    clickCell(1, kHigh);
    clickCell(1, kLow);

    EXPECT_EQ(answerer.boxes().size(), 2);
    EXPECT_EQ(ruleBytes(), before);
    EXPECT_EQ(cell(1, kHigh), "");
    EXPECT_EQ(cell(1, kLow), "");
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_FALSE(dialog->isModified());
}

// Follows one row through its states: none, High, Low, none. A click on the other level moves the
// mark and a click on the marked level clears it; each of the three clicks sends one
// alarmModified.
TEST_P(AlarmIpCamSensorDialogTest, ClicksMoveAndClearTheMarkWithoutAQuestion) {
    openCamera3();
    ModalBoxAnswerer answerer;
    const QString mark = UiAlarmIpCamSensorBaseDialog::mark();

    clickCell(1, kHigh);
    EXPECT_EQ(cell(1, kHigh), mark);
    EXPECT_EQ(notes, QStringList{"alarmModified"});

    clickCell(1, kLow);
    EXPECT_EQ(cell(1, kHigh), "");
    EXPECT_EQ(cell(1, kLow), mark);

    clickCell(1, kLow);
    EXPECT_EQ(cell(1, kLow), "");
    EXPECT_EQ(notes, (QStringList{"alarmModified", "alarmModified", "alarmModified"}));

    notes.clear();
    for (int column : {0, 1}) {
        clickCell(2, column);
    }
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_EQ(visibleColumn(kHigh), (QStringList{"", "", "", ""}));
    EXPECT_EQ(visibleColumn(kLow), (QStringList{"", "", "", ""}));
    EXPECT_TRUE(answerer.boxes().isEmpty());
}

TEST_P(AlarmIpCamSensorDialogTest, SaveWritesTheRowsAndKeepsEveryOtherWord) {
    setWord(ownBlock(), kLowWord, 1);
    // Sensor 3 of camera 3 holds both levels: only the high one shows.
    setWord(ownBlock(), 193 + 64 + 3, 1);
    setWord(ownBlock(), 1345 + 64 + 3, 1);
    // Words without a row: camera 1 (not listed), sensor 5 of camera 3 (beyond its four), camera 36.
    for (int index : {193 + 32, 1345 + 32 + 7, 193 + 64 + 5, 1345 + 64 + 5, 193 + 32 * 35 + 31, 2496}) {
        setWord(ownBlock(), index, 1);
    }
    openCamera3();
    EXPECT_EQ(visibleColumn(kHigh), (QStringList{"", "", "", UiAlarmIpCamSensorBaseDialog::mark()}));
    EXPECT_EQ(visibleColumn(kLow), (QStringList{"", UiAlarmIpCamSensorBaseDialog::mark(), "", ""}));
    // Nothing has been edited, so the save leaves the block alone, and low word 1412 keeps its 1
    // although the table shows just High for that row.
    dialog->saveSetting();
    EXPECT_EQ(word(ownBlock(), 1345 + 64 + 3), 1) << "a save without a change writes nothing";

    // Taken before the edit. After the save the three words it changed are put back by hand, and
    // the whole buffer must then equal this copy, the words without a row included.
    std::vector<char> expected = ruleBytes();
    clickCell(1, kHigh);
    dialog->saveSetting();

    EXPECT_EQ(word(ownBlock(), kHighWord), 1);
    EXPECT_EQ(word(ownBlock(), kLowWord), 0);
    // A save after an edit writes both levels of a row as displayed, so the row that had two
    // levels set loses its low word, although the click was on another row.
    EXPECT_EQ(word(ownBlock(), 1345 + 64 + 3), 0);
    EXPECT_FALSE(dialog->isModified());
    setWord(ownBlock(), kHighWord, 0);
    setWord(ownBlock(), kLowWord, 1);
    setWord(ownBlock(), 1345 + 64 + 3, 1);
    EXPECT_EQ(ruleBytes(), expected) << "only the rows' words change";
}

// Unsaved marks are dropped in two ways, by the Cancel button and by a fresh initSetting(). Row 1
// shows it best: its mark went from Low to High, and after Cancel it is back on Low, as the block
// holds it.
TEST_P(AlarmIpCamSensorDialogTest, CancelAndInitSettingShowTheBlockAgainUnmodified) {
    setWord(ownBlock(), kLowWord, 1);
    openCamera3();
    clickCell(0, kHigh);
    clickCell(1, kHigh);
    ASSERT_TRUE(dialog->isModified());

    QTest::mouseClick(dialog->findChild<QButtonGroup*>()->button(kCancelId), Qt::LeftButton);

    EXPECT_FALSE(dialog->isModified());
    EXPECT_FALSE(dialog->isVisible());
    const std::vector<char> before = ruleBytes();
    // With the modified flag cleared, a later save must have nothing to write.
    dialog->saveSetting();
    EXPECT_EQ(ruleBytes(), before);
    EXPECT_EQ(table()->item(0, kHigh)->text(), "");
    EXPECT_EQ(table()->item(1, kLow)->text(), UiAlarmIpCamSensorBaseDialog::mark());

    dialog->show();
    selectEntry(0);
    clickCell(2, kLow);
    dialog->initSetting(0);
    EXPECT_FALSE(dialog->isModified());
    EXPECT_EQ(table()->item(2, kLow)->text(), "");
}

// A file reporting 40 sensors and a list reporting 40 cameras: 32 rows, no slot beyond the 36th, and the last
// row of the last camera reaches word 2496 and no further.
TEST_P(AlarmIpCamSensorDialogTest, ListingAndWritesStayInsideTheBlocks) {
    seedIpCamera(35, "10.0.0.36", "M40");
    // More cameras than the 36 records the vector holds; slot 36 and beyond must not be read.
    cameras.count = 40;
    setWord(otherBlock(), 193 + 32 * 35 + 31, 1);
    setWord(otherBlock(), kLastDialogWord, 1);
    open(GetParam().side);

    ASSERT_EQ(entries(),
              (QStringList{"Camera: 3 (P1 - M1 IP: 10.0.0.5)", "Camera: 36 (P1 - M40 IP: 10.0.0.36)"}));
    selectEntry(1);
    EXPECT_EQ(visibleColumn(0).size(), 32);
    EXPECT_EQ(visibleColumn(0).last(), "32");
    ModalBoxAnswerer answerer(QMessageBox::Yes);
    // Camera 3's four rows come first, so table row 4 + 31 is sensor 31 of the last camera, with
    // high word 1344 and low word 2496. The first two clicks ask, since the other block holds both
    // levels; the third does not, because Yes already cleared its low word. The mark ends on Low.
    clickCell(4 + 31, kLow);
    clickCell(4 + 31, kHigh);
    clickCell(4 + 31, kLow);
    dialog->saveSetting();

    EXPECT_EQ(word(ownBlock(), kLastDialogWord), 1);
    EXPECT_EQ(word(otherBlock(), kLastDialogWord), 0);
    EXPECT_EQ(word(otherBlock(), 193 + 32 * 35 + 31), 0);
    EXPECT_EQ(word(ownBlock(), 193 + 32 * 35 + 31), 0);
    EXPECT_EQ(answerer.boxes().size(), 2);
    // The page's words right after the dialogs' ones.
    EXPECT_EQ(rule->conditions.sensors.duration, 31);
    EXPECT_EQ(rule->conditions.sensors.cameraSensorCount, 32);
    EXPECT_EQ(rule->reset.resetAfterTime, 1);
    EXPECT_EQ(rule->reset.resetTime, 45);
    EXPECT_EQ(rule->reset.cameraSensorCount, 32);
    EXPECT_TRUE(guardIntact());
}

using AlarmIpCamPointListingTest = AlarmIpCamSensorDialogFixture;

// The relay dialog's listing: the same cameras by their relay counts (M1 has 2, M40 40), with the relay
// names.
TEST_F(AlarmIpCamPointListingTest, RelaysAreListedByTheirOwnCountAndNames) {
    // Slots 0, 1 and 3 drop out here too, and the unseeded slots 4 to 34 give no entry, which
    // leaves slots 2 and 35.
    seedFourCameras();
    seedIpCamera(35, "10.0.0.36", "M40");
    std::strcpy(records[2].ip.relays.points.names[0], "Siren");
    std::strcpy(records[2].ip.relays.points.names[1], "Lamp");
    cameras.count = 36;

    const QList<AlarmIpCamPoints> relays =
        AlarmIpCamPointListing::read(&cameras, AlarmIpCamPointListing::Kind::Relays);

    ASSERT_EQ(relays.size(), 2);
    EXPECT_EQ(relays[0].camera, 2);
    EXPECT_EQ(relays[0].entryText, "Camera: 3 (P1 - M1 IP: 10.0.0.5)");
    EXPECT_EQ(relays[0].names, (QStringList{"Siren", "Lamp"}));
    EXPECT_EQ(relays[1].camera, 35);
    EXPECT_EQ(relays[1].names.size(), 32);
    EXPECT_TRUE(AlarmIpCamPointListing::read(nullptr, AlarmIpCamPointListing::Kind::Relays).isEmpty());
}

// Runs the suite once per side. The name function supplies the last part of the test name, Trigger
// or Reset, so the names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sides, AlarmIpCamSensorDialogTest, ::testing::Values(kTriggerSide, kResetSide),
                         [](const ::testing::TestParamInfo<SideCase>& info) { return info.param.name; });

} // namespace
} // namespace alarmipcamsensortest
