// The POS keyword dialog: the list it shows of a rule's keyword slots, the capacity that Add and Delete keep
// to, and the slots its save writes.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <ostream>
#include <string>

#include "AlarmConditionDialogFixture.h"
#include "SetupDialogKeys.h"
#include "setup/MainWindowCentring.h"
#include "setup/alarm/UiAlarmConditionPosKeywordDialog.h"
#include "widgets/DialogButtonIds.h"

namespace alarmconditiontest {
namespace {

// Checks a dialog that edits a list of short texts kept in fixed 32-byte slots of a rule's block,
// with a capacity word just before them. Tests fill slots through putSlot, and open() then sets
// the capacity, target and rule position and shows the dialog. Add and Delete are driven by real
// key presses and mouse clicks, and saveSetting is judged by the record's bytes. The capacity and
// slots must be in place before open(), because the load reads them.
constexpr std::size_t kPosCapacityAt = kPosBlockAt + 148;
// Directly after the four-byte capacity word, as 148 + 4 is 152. Ten slots of 32 bytes run up to
// offset 472 in the block.
constexpr std::size_t kPosSlotsAt = kPosBlockAt + 152;
constexpr std::size_t kPosSlotSize = 32;
const QString kPosFullWarning = QStringLiteral("The pos keyword is full!!");

class PosKeywordDialogTest : public AlarmConditionDialogFixture {
protected:
    void SetUp() override {
        AlarmConditionDialogFixture::SetUp();
        // No target is set here; open() does that, and the test without a block relies on its
        // absence.
        dialog = std::make_unique<UiAlarmConditionPosKeywordDialog>();
    }
    void TearDown() override {
        dialog.reset();
        AlarmConditionDialogFixture::TearDown();
    }

    // Slot k zero-filled, then holding the text.
    void putSlot(int slot, const char* text) {
        // Clears the slot first, so marks or a longer earlier text can't survive behind a shorter
        // one, and an empty text gives an empty slot.
        std::memset(reinterpret_cast<char*>(&record->rule) + slotAt(slot), 0, kPosSlotSize);
        putText(slotAt(slot), text);
    }
    static std::size_t slotAt(int slot) {
        // Slot 2, for example, starts 152 + 64 = 216 bytes into the block.
        return kPosSlotsAt + kPosSlotSize * static_cast<std::size_t>(slot);
    }
    std::string slotBytes(int slot) const {
        const std::vector<unsigned char> all = bytes();
        // Takes all 32 bytes, zeros included, so a comparison also sees what lies behind the end
        // of the text.
        return std::string(all.begin() + static_cast<std::ptrdiff_t>(slotAt(slot)),
                           all.begin() + static_cast<std::ptrdiff_t>(slotAt(slot) + kPosSlotSize));
    }
    // The slot's bytes as a saved text leaves them.
    static std::string savedSlot(const std::string& text) {
        std::string slot = text;
        // Pads with zeros, so "AB" becomes two letters and 30 zero bytes. The text must fit the
        // slot, as resize would cut a longer one.
        slot.resize(kPosSlotSize, '\0');
        return slot;
    }

    void open(int capacity) {
        // Written before initSetting, which takes the list's limit from the record.
        putWord(kPosCapacityAt, capacity);
        dialog->setSettingTarget(&record->rule.conditions.other.posKeywords);
        dialog->initSetting(3);
        show(*dialog);
    }
    template <typename Widget> Widget* child(const char* name) const {
        return dialog->findChild<Widget*>(QString::fromLatin1(name));
    }
    QListWidget* list() const { return child<QListWidget>("posKeywordlistWidget"); }
    QPushButton* addButton() const { return child<QPushButton>("addPosKeywordPushButton"); }
    QPushButton* deleteButton() const { return child<QPushButton>("deletePosKeywordPushButton"); }
    QString warning() const { return child<QLabel>("warningMessageLabel")->text(); }
    QStringList entries() const {
        QStringList texts;
        for (int row = 0; row < list()->count(); ++row) {
            texts << list()->item(row)->text();
        }
        return texts;
    }

    // Goes through the widgets, so a disabled Add button ignores the click just as it would for a
    // user.
    void add(const QString& keyword) {
        setuptest::retypeByKeys(child<QLineEdit>("posKeywordLineEdit"), keyword);
        QTest::mouseClick(addButton(), Qt::LeftButton);
    }
    void deleteRow(int row) {
        QListWidget* keywords = list();
        // The click goes to the viewport because visualItemRect is given in its coordinates. The
        // dialog must be shown for the row to have a place to click.
        QTest::mouseClick(keywords->viewport(), Qt::LeftButton, {},
                          keywords->visualItemRect(keywords->item(row)).center());
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(keywords->currentRow(), row);
        QTest::mouseClick(deleteButton(), Qt::LeftButton);
    }

    std::unique_ptr<UiAlarmConditionPosKeywordDialog> dialog;
};

TEST_F(PosKeywordDialogTest, OpensAsTheRulePageShowsIt) {
    open(4);

    EXPECT_EQ(titleOf(*dialog), "POS Keyword Settings");
    EXPECT_NE(child<QWidget>("UiAlarmConditionPosKeywordDialog"), nullptr);
    EXPECT_EQ(child<QGroupBox>("posKeywordGroupBox")->title(), "Keyword");
    EXPECT_EQ(addButton()->text(), "Add");
    EXPECT_EQ(deleteButton()->text(), "Delete");
    EXPECT_EQ(warning(), "");
    EXPECT_TRUE(keyboardButtonOf(*dialog)->isVisible());
    EXPECT_EQ(dialog->pos(), MainWindowCentring::centredTopLeft(mainWindow.geometry(), dialog->size()));
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(PosKeywordDialogTest, KeywordsLoadWithoutGapsAndSaveInListOrder) {
    markEveryByte();
    // Slots 0 and 2 are filled and 1 and 3 empty. The list closes the gap, so the save must move
    // "CASH" from slot 2 to slot 1 and leave slot 2 zeroed.
    putSlot(0, "VOID");
    putSlot(1, "");
    putSlot(2, "CASH");
    putSlot(3, "");
    open(4);
    EXPECT_EQ(entries(), (QStringList{"VOID", "CASH"}));
    EXPECT_TRUE(addButton()->isEnabled());
    EXPECT_TRUE(deleteButton()->isEnabled());
    // Lays out the expected result in the record just to copy it, then restores the gapped layout
    // so that the save has something to change.
    putSlot(0, "VOID");
    putSlot(1, "CASH");
    putSlot(2, "");
    const std::vector<unsigned char> expected = bytes();
    putSlot(1, "");
    putSlot(2, "CASH");

    // Add without a text changes no entry but still counts as an edit.
    QTest::mouseClick(addButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->isModified());
    dialog->saveSetting();

    EXPECT_EQ(bytes(), expected);
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(PosKeywordDialogTest, FillingTheListStopsAddAndDeletingOpensItAgain) {
    putSlot(0, "VOID");
    putSlot(1, "CASH");
    // Two of three places are taken, so a single Add reaches the limit.
    open(3);
    QSignalSpy edits(dialog.get(), &UiAlarmConditionPosKeywordDialog::alarmModified);

    add("REFUND");
    EXPECT_EQ(entries(), (QStringList{"VOID", "CASH", "REFUND"}));
    // A keyword that was taken empties the input field for the next one.
    EXPECT_EQ(child<QLineEdit>("posKeywordLineEdit")->text(), "");
    EXPECT_FALSE(addButton()->isEnabled());
    EXPECT_EQ(warning(), kPosFullWarning);

    ASSERT_NO_FATAL_FAILURE(deleteRow(1));
    EXPECT_EQ(entries(), (QStringList{"VOID", "REFUND"}));
    EXPECT_TRUE(addButton()->isEnabled());
    EXPECT_EQ(warning(), "");
    EXPECT_TRUE(deleteButton()->isEnabled());

    ASSERT_NO_FATAL_FAILURE(deleteRow(0));
    // Row 0 again, because "REFUND" moved up when "VOID" was removed.
    ASSERT_NO_FATAL_FAILURE(deleteRow(0));
    EXPECT_EQ(entries(), QStringList());
    EXPECT_FALSE(deleteButton()->isEnabled());
    // One Add and three Deletes, with one signal each.
    EXPECT_EQ(edits.count(), 4);
}

TEST_F(PosKeywordDialogTest, DeleteWithoutACurrentEntryRemovesNothingButCountsAsAnEdit) {
    putSlot(0, "VOID");
    putSlot(1, "CASH");
    open(4);
    // A fresh load selects no row, which is the state this test depends on.
    ASSERT_EQ(list()->currentRow(), -1);

    QTest::mouseClick(deleteButton(), Qt::LeftButton);

    EXPECT_EQ(entries(), (QStringList{"VOID", "CASH"}));
    EXPECT_TRUE(dialog->isModified());
}

TEST_F(PosKeywordDialogTest, CancelShowsTheStoredKeywordsAgain) {
    putSlot(0, "VOID");
    open(4);
    add("CASH");

    setuptest::clickDialogButton(dialog.get(), kCancelId);

    EXPECT_EQ(entries(), QStringList{"VOID"});
    EXPECT_FALSE(dialog->isVisible());
    // Taken after Cancel, so the comparison shows that a later save does not bring back the
    // dropped "CASH".
    const std::vector<unsigned char> before = bytes();
    dialog->saveSetting();
    EXPECT_EQ(bytes(), before);
}

// The block has ten slots; a recorder's larger capacity reaches none beyond them, nor the words after them.
TEST_F(PosKeywordDialogTest, ACapacityBeyondTheSlotsStopsAtTheLastSlot) {
    markEveryByte();
    for (int slot = 0; slot < 10; ++slot) {
        putSlot(slot, ("K" + std::to_string(slot)).c_str());
    }
    // Twelve is two more than the slots that exist, so the load has to stop at ten by itself.
    open(12);
    ASSERT_EQ(list()->count(), 10);
    // Already off after loading, since the tenth entry is the last that can be kept.
    EXPECT_FALSE(addButton()->isEnabled());
    // Builds the record expected after the first entry is deleted: K1 to K9 each move down one
    // slot and slot 9 is zeroed. The original K0 to K9 are put back afterwards.
    for (int slot = 0; slot < 9; ++slot) {
        putSlot(slot, ("K" + std::to_string(slot + 1)).c_str());
    }
    putSlot(9, "");
    const std::vector<unsigned char> expected = bytes();
    for (int slot = 0; slot < 10; ++slot) {
        putSlot(slot, ("K" + std::to_string(slot)).c_str());
    }

    ASSERT_NO_FATAL_FAILURE(deleteRow(0));
    dialog->saveSetting();

    // The marks behind slot 9 are part of this comparison, so a write for an eleventh or twelfth
    // entry would show.
    EXPECT_EQ(bytes(), expected);
}

TEST_F(PosKeywordDialogTest, WithoutABlockTheListStaysEmptyAndNothingIsWritten) {
    const std::vector<unsigned char> before = bytes();
    // Loads without setSettingTarget ever being called, which is why open() is not used here.
    dialog->initSetting(3);
    show(*dialog);

    add("VOID");
    dialog->saveSetting();

    EXPECT_EQ(entries(), QStringList());
    EXPECT_FALSE(deleteButton()->isEnabled());
    EXPECT_EQ(bytes(), before);
}

class PosNoCapacityTest : public PosKeywordDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(PosNoCapacityTest, AddTakesNothingAndShowsTheListFull) {
    open(GetParam());
    EXPECT_EQ(entries(), QStringList());
    // With no room at all the button still starts enabled; only the refused Add below switches it
    // off and brings up the warning.
    EXPECT_TRUE(addButton()->isEnabled());
    EXPECT_FALSE(deleteButton()->isEnabled());

    add("VOID");

    EXPECT_EQ(entries(), QStringList());
    EXPECT_FALSE(addButton()->isEnabled());
    EXPECT_EQ(warning(), kPosFullWarning);
    // The refused attempt still counts as an edit, just like Add without a text.
    EXPECT_TRUE(dialog->isModified());
}

// A negative capacity must act like zero and not be taken for a large one.
INSTANTIATE_TEST_SUITE_P(ZeroAndBelow, PosNoCapacityTest, ::testing::Values(0, -5),
                         [](const auto& info) { return info.param < 0 ? "Negative" : "Zero"; });

// A keyword typed over a slot that held "ABCDEFGH", and how many of its UTF-8 bytes the slot keeps.
struct SlotWrite {
    const char* name;
    QString typed;
    qsizetype keptBytes;
};

std::ostream& operator<<(std::ostream& out, const SlotWrite& write) {
    return out << write.name;
}

// At most 31 bytes of text fit, as the slot's last byte stays zero. Forty one-byte letters are cut
// to 31, and of eleven three-byte characters ten remain, since 10 * 3 is 30 and the next would
// need 33.
const SlotWrite kSlotWrites[] = {
    {"Shorter", "AB", 2},
    {"FortyAsciiBytes", QString(40, QLatin1Char('K')), 31},
    // Sixteen two-byte characters: the sixteenth would end on the slot's last byte.
    {"TwoByteCharacters", QString(16, QChar(0x00E9)), 30},
    {"ThreeByteCharacters", QString(11, QChar(0x20AC)), 30},
};

class PosSlotWriteTest : public PosKeywordDialogTest, public ::testing::WithParamInterface<SlotWrite> {};

TEST_P(PosSlotWriteTest, ASavedKeywordFillsItsSlotWithZerosAfterWholeCharacters) {
    // Longer than "AB", so letters left over from the old keyword would show up behind the new
    // one.
    putSlot(0, "ABCDEFGH");
    open(1);
    // With a capacity of 1 the list is already full, so the old entry has to go before Add can
    // take the new one.
    ASSERT_NO_FATAL_FAILURE(deleteRow(0));
    add(GetParam().typed);

    dialog->saveSetting();

    // left() works on the UTF-8 bytes here, not on characters, which matches how keptBytes is
    // counted.
    EXPECT_EQ(slotBytes(0), savedSlot(GetParam().typed.toUtf8().left(GetParam().keptBytes).toStdString()));
}

INSTANTIATE_TEST_SUITE_P(Keywords, PosSlotWriteTest, ::testing::ValuesIn(kSlotWrites),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace alarmconditiontest
