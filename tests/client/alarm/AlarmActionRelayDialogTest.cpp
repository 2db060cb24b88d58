// The relay output dialog: one row per relay of the recorder with its name and state from the rule's relay
// block, a click on a state switching it, the retrieve time held to the capability range on OK, and a save
// that writes the relay and retrieve words alone.
#include <QCheckBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <ostream>
#include <string>

#include "AlarmActionDialogFixture.h"
#include "SetupDialogKeys.h"
#include "setup/alarm/UiAlarmActionRelayDialog.h"

namespace alarmactiontest {
namespace {

// One four-byte word per relay, so relay index n lies at 4 + 4 * n from the block's start. The 32
// words end at 132, where the retrieve switch begins.
constexpr std::size_t kRelayWordAt = kRelayBlockAt + 4;
constexpr std::size_t kRetrieveOnAt = kRelayBlockAt + 132;
constexpr std::size_t kRetrieveTimeAt = kRelayBlockAt + 136;
// The first word behind those the dialog writes, which makes it the border for checking that a
// save goes no further.
constexpr std::size_t kRelayCountAt = kRelayBlockAt + 140;

class RelayDialogTest : public AlarmActionDialogFixture {
protected:
    void TearDown() override {
        // Ends the dialog while the record and relay settings it points to are still there.
        dialog.reset();
        AlarmActionDialogFixture::TearDown();
    }

    // Four relays "R1" to "R4", the first and third on (the first as 2, as a recorder may have it), the
    // retrieve time 40 and on; loaded as the rule at list position 2 and shown.
    void openFourRelays() {
        reportRelays(4);
        putWord(kRelayWordAt, 2);
        // Eight bytes on is the third relay, two words after the first.
        putWord(kRelayWordAt + 8, 1);
        putWord(kRetrieveOnAt, 1);
        putWord(kRetrieveTimeAt, 40);
        open(2);
    }
    void open(int alarmIndex) {
        // Relays come from the recorder's settings and their states from the rule's block, so both
        // must be filled before this call.
        dialog->setSettingTarget(&record->rule.actions.relay, actionCapability(), relays.get());
        dialog->initSetting(alarmIndex);
        show(*dialog);
    }
    QTableWidget* table() const { return dialog->findChild<QTableWidget*>("tableWidget"); }
    QSpinBox* spin() const { return dialog->findChild<QSpinBox*>("retrieveTimeSpin"); }
    QCheckBox* check() const { return dialog->findChild<QCheckBox*>("retrieveEnableCheck"); }
    QString cell(int row, int column) const { return table()->item(row, column)->text(); }
    void clickCell(int row, int column) {
        QTableWidgetItem* item = table()->item(row, column);
        // visualItemRect is given in viewport coordinates, so the click goes to the viewport and
        // not to the table itself.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualItemRect(item).center());
    }
    QStringList statusColumn() const {
        QStringList states;
        for (int row = 0; row < table()->rowCount(); ++row) {
            states << cell(row, 2);
        }
        return states;
    }

    std::unique_ptr<UiAlarmActionRelayDialog> dialog = std::make_unique<UiAlarmActionRelayDialog>();
};

TEST_F(RelayDialogTest, ListsTheRecordersRelaysWithTheRulesStates) {
    openFourRelays();

    ASSERT_EQ(table()->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(cell(row, 0), QString::number(row + 1));
        EXPECT_EQ(table()->item(row, 0)->data(Qt::UserRole).toInt(), row);
        EXPECT_EQ(cell(row, 1), QStringLiteral("R%1").arg(row + 1));
    }
    EXPECT_EQ(statusColumn(), (QStringList{"On", "Off", "On", "Off"}));
    // A state of 2 reads "On" like 1, but the cell keeps the original value, so that a relay
    // nobody clicks can be saved as it was.
    EXPECT_EQ(table()->item(0, 2)->data(Qt::UserRole).toInt(), 2);
    EXPECT_TRUE(check()->isChecked());
    EXPECT_EQ(spin()->value(), 40);
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(RelayDialogTest, OpensAsThePageShowsIt) {
    openFourRelays();

    QStringList headers;
    for (int column = 0; column < table()->columnCount(); ++column) {
        headers << table()->horizontalHeaderItem(column)->text();
    }
    EXPECT_EQ(headers, (QStringList{"No.", "Name", "Status"}));
    EXPECT_EQ(table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(table()->horizontalHeader()->highlightSections());
    EXPECT_TRUE(table()->horizontalHeader()->stretchLastSection());
    EXPECT_FALSE(table()->verticalHeader()->isVisible());
    EXPECT_EQ(table()->styleSheet(), "QTableWidget::item{selection-background-color: white;}");
    EXPECT_EQ(check()->text(), "Retrieve Time");
    EXPECT_EQ(spin()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_EQ(spin()->maximum(), 999);
}

TEST_F(RelayDialogTest, OnlyTheStatusColumnTakesClicksAndTwoClicksComeBack) {
    openFourRelays();
    dialog->saveSetting();
    // Watches from after the load, so only the clicks below can be counted.
    QSignalSpy edits(dialog.get(), &UiAlarmActionRelayDialog::alarmModified);

    // Clicks on the number and the name must neither switch the relay nor count as an edit.
    clickCell(1, 0);
    clickCell(1, 1);

    EXPECT_EQ(statusColumn(), (QStringList{"On", "Off", "On", "Off"}));
    EXPECT_FALSE(dialog->isModified());
    EXPECT_EQ(edits.count(), 0);

    clickCell(1, 2);
    EXPECT_EQ(cell(1, 2), "On");
    EXPECT_EQ(table()->item(1, 2)->data(Qt::UserRole).toInt(), 1);
    clickCell(1, 2);

    // The second click brings the state back, yet the dialog stays modified: it marks that
    // something was edited and does not compare with the stored values.
    EXPECT_EQ(cell(1, 2), "Off");
    EXPECT_TRUE(dialog->isModified());
    EXPECT_EQ(edits.count(), 2);
}

TEST_F(RelayDialogTest, ARuleNotYetStoredShowsItsClearedBlockNotTheDefault) {
    reportRelays(4);

    open(-1);

    // The capability default is 10, but the zero in the block is what must appear.
    EXPECT_EQ(spin()->value(), 0);
    EXPECT_FALSE(check()->isChecked());
    EXPECT_EQ(statusColumn(), (QStringList{"Off", "Off", "Off", "Off"}));
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(RelayDialogTest, SavingWritesTheSwitchedRelaysAndTheRetrieveWordsOnly) {
    markEveryByte();
    openFourRelays();
    // The marking left other values in the second and fourth relay words, so they are set to 0 and
    // the dialog is loaded again to start from On, Off, On, Off.
    putWord(kRelayWordAt + 4, 0);
    putWord(kRelayWordAt + 12, 0);
    dialog->initSetting(2);
    clickCell(1, 2);
    clickCell(2, 2);
    clickCheck(check());
    setuptest::retypeByKeys(spin(), "30");
    // The expected record is made in place: keep the current bytes, write the words the save
    // should write, copy the result, then put the kept bytes back before the save runs.
    const std::vector<unsigned char> before = bytes();
    putWord(kRelayWordAt + 4, 1);
    putWord(kRelayWordAt + 8, 0);
    putWord(kRetrieveOnAt, 0);
    putWord(kRetrieveTimeAt, 30);
    const std::vector<unsigned char> expected = bytes();
    std::copy(before.begin(), before.end(), reinterpret_cast<unsigned char*>(record.get()));

    dialog->saveSetting();

    // Comparing the whole record also proves that the relay count and all bytes outside the block
    // stay unchanged.
    EXPECT_EQ(bytes(), expected);
    // The first relay was not clicked, so its 2 must not be turned into a 1.
    EXPECT_EQ(wordAt(kRelayWordAt), 2);
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(RelayDialogTest, FortyRelaysGiveThirtyTwoRowsAndNoWordPastTheBlocksRelays) {
    markEveryByte();
    reportRelays(40);
    open(2);
    // The block has room for 32 relay words, so relays 33 to 40 get no row, although all 40 are
    // reported and named.
    ASSERT_EQ(table()->rowCount(), 32);
    EXPECT_EQ(cell(31, 1), "R32");
    // The last word lies at 4 + 31 * 4 = 128. Its marked content decides whether the row starts on
    // or off, so the expected result of the click is worked out from it.
    const int32_t lastRelay = wordAt(kRelayWordAt + 31 * 4);
    clickCell(31, 2);
    const std::vector<unsigned char> before = bytes();

    dialog->saveSetting();

    EXPECT_EQ(wordAt(kRelayWordAt + 31 * 4), lastRelay != 0 ? 0 : 1);
    const std::vector<unsigned char> after = bytes();
    // Starts at the relay count because the save may rewrite the two retrieve words before it.
    EXPECT_TRUE(std::equal(after.begin() + kRelayCountAt, after.end(), before.begin() + kRelayCountAt));
}

TEST_F(RelayDialogTest, CancelShowsTheStoredStatesAndLeavesNothingToSave) {
    openFourRelays();
    clickCell(0, 2);
    clickCell(1, 2);
    clickCheck(check());
    setuptest::retypeByKeys(spin(), "90");

    // Must undo all three kinds of edit, the clicked states, the check box and the typed time, by
    // showing the block again.
    pressCancel(*dialog);

    EXPECT_EQ(statusColumn(), (QStringList{"On", "Off", "On", "Off"}));
    EXPECT_TRUE(check()->isChecked());
    EXPECT_EQ(spin()->value(), 40);
    EXPECT_FALSE(dialog->isModified());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(RelayDialogTest, WithoutRelaySettingsTheTableIsEmpty) {
    // Null relay settings are allowed and give no rows, even though the rule's block has relay
    // words.
    dialog->setSettingTarget(&record->rule.actions.relay, actionCapability(), nullptr);
    dialog->initSetting(2);

    EXPECT_EQ(table()->rowCount(), 0);
}

// A retrieve time typed, the switch-back on or off, and whether OK closes the dialog.
struct RetrieveCase {
    const char* name;
    const char* typed;
    // Written to the block before loading, so the check box starts in this state.
    bool switchBack;
    bool accepted;
};

std::ostream& operator<<(std::ostream& out, const RetrieveCase& typedCase) {
    return out << typedCase.name;
}

// Both ends of the range 5 to 300 are accepted and their outer neighbours refused. Zero is refused
// with the switch-back off as well, so the time is checked whether or not it is in use.
const RetrieveCase kRetrieveCases[] = {
    {"ZeroSwitchedBack", "0", true, false}, {"ZeroNotSwitchedBack", "0", false, false},
    {"BelowTheLowest", "4", true, false},   {"TheLowest", "5", true, true},
    {"TheHighest", "300", false, true},     {"AboveTheHighest", "301", true, false},
};

class RelayRetrieveTest : public RelayDialogTest, public ::testing::WithParamInterface<RetrieveCase> {};

TEST_P(RelayRetrieveTest, OkHoldsTheRetrieveTimeToTheCapabilityRange) {
    reportRelays(4);
    putWord(kRetrieveOnAt, GetParam().switchBack ? 1 : 0);
    open(2);
    // The spin box goes up to 999, so 301 can be typed and it is OK that has to refuse it.
    setuptest::retypeByKeys(spin(), GetParam().typed);

    pressOk(*dialog);

    EXPECT_EQ(onlyCaution(), GetParam().accepted ? QString() : "Please enter an integer between 5 and 300");
    EXPECT_EQ(dialog->isVisible(), !GetParam().accepted);
    // The result is checked besides the visibility, since Cancel would hide the dialog too.
    EXPECT_EQ(dialog->result() == QDialog::Accepted, GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Times, RelayRetrieveTest, ::testing::ValuesIn(kRetrieveCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace alarmactiontest
