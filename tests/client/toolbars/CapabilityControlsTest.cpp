// Setup controls filled from capability items: status, range and default, list entries read within their
// slots, and the minimum width of a combo box.
#include "widgets/CapabilityControls.h"
#include "setup/UiSetupSliderEditForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Feeds hand-built capability items to the functions that fill a slider form, a combo box or a
// check box, and then reads the widget back. Number items come from here and list items from
// ListItem, so a test states only the values it is about. One table of statuses checks the enabled
// state of all three controls together, while the range, entry and null tests look at the filling
// itself. The width tests take their expected value from the widget style, so they hold for any
// font or style.
CapabilityNumberItem numberItem(int status, int minimum, int maximum, int defaultValue) {
    CapabilityNumberItem item{};
    item.status = status;
    item.min = minimum;
    item.max = maximum;
    item.defaultValue = defaultValue;
    return item;
}

// A list item over its own table of entries.
class ListItem {
public:
    // The table has at least one slot even for an empty list, so the item still points to a real
    // table while its count is 0.
    explicit ListItem(const std::vector<std::string>& entries, int defaultIndex = 0, int status = 1)
        : table_(std::max<size_t>(entries.size(), 1)) {
        for (size_t index = 0; index < entries.size(); ++index) {
            // The slots start zeroed and at most size - 1 bytes are copied, so the last byte stays
            // 0 and each entry is terminated.
            std::strncpy(table_[index], entries[index].c_str(), KYVCST_LIST_ENTRY_SIZE - 1);
        }
        item_.status = status;
        item_.defaultIndex = defaultIndex;
        item_.listValue.count = static_cast<int32_t>(entries.size());
        item_.listValue.length = 512;
        // The item points into table_ and is valid only as long as this object. A copied ListItem
        // would still point to the table of the original.
        item_.listValue.entries = table_.data();
    }
    CapabilityListItem* get() { return &item_; }
    // Gives raw access to a slot, so that a test can fill it without a terminator.
    CapabilityListEntry& slot(size_t index) { return table_.at(index); }

private:
    std::vector<CapabilityListEntry> table_;
    CapabilityListItem item_{};
};

QStringList entriesOf(const QComboBox& box) {
    QStringList texts;
    for (int index = 0; index < box.count(); ++index) {
        texts.append(box.itemText(index));
    }
    return texts;
}

struct StatusCase {
    int status;
    // Needed because some statuses leave a control as it was; the expected values then depend on
    // this one.
    bool initiallyEnabled;
    bool spinBoxEnabled;
    bool comboBoxEnabled;
    bool checkBoxEnabled;
};

class CapabilityStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CapabilityStatus, DecidesWhichControlsAreEnabled) {
    const StatusCase& statusCase = GetParam();
    UiSetupSliderEditForm form(nullptr);
    QComboBox combo;
    QCheckBox check;
    for (QWidget* control : std::initializer_list<QWidget*>{&form, &combo, &check}) {
        control->setEnabled(statusCase.initiallyEnabled);
    }
    const CapabilityNumberItem number = numberItem(statusCase.status, 0, 10, 1);
    ListItem list({"a"}, 0, statusCase.status);
    applyCapabilityToSpinBox(&form, &number);
    applyCapabilityToComboBox(&combo, list.get(), false);
    applyCapabilityToCheckBox(&check, &number);
    EXPECT_EQ(form.isEnabled(), statusCase.spinBoxEnabled);
    EXPECT_EQ(combo.isEnabled(), statusCase.comboBoxEnabled);
    EXPECT_EQ(check.isEnabled(), statusCase.checkBoxEnabled);
}

// Status 0 disables all three controls and 1 enables them. Status 2 disables the slider form and
// the combo box but leaves the check box enabled. The two rows for 5 differ only in the starting
// state: the form and the combo box keep it, true or false, while the check box ends enabled both
// times.
INSTANTIATE_TEST_SUITE_P(
    Statuses, CapabilityStatus,
    ::testing::Values(StatusCase{0, true, false, false, false}, StatusCase{1, false, true, true, true},
                      StatusCase{2, true, false, false, true}, StatusCase{5, true, true, true, true},
                      StatusCase{5, false, false, false, true}, StatusCase{-1, false, false, false, true}));

TEST(CapabilitySpinBox, TakesRangeAndDefaultFromTheMinimum) {
    UiSetupSliderEditForm form(nullptr);
    const CapabilityNumberItem item = numberItem(1, 10, 90, 25);
    applyCapabilityToSpinBox(&form, &item);
    EXPECT_EQ(form.getSlider()->minimum(), 10);
    EXPECT_EQ(form.getSlider()->maximum(), 90);
    EXPECT_EQ(form.getEditWidget()->minimum(), 10);
    EXPECT_EQ(form.getEditWidget()->maximum(), 90);
    // The default counts from the minimum: 10 + 25 puts the slider at 35, and getValue() gives 25
    // again, without the minimum.
    EXPECT_EQ(form.getSlider()->value(), 35);
    EXPECT_EQ(form.getValue(), 25);
}

TEST(CapabilityCheckBox, IsCheckedByANonZeroDefault) {
    QCheckBox check;
    // The default 7 lies outside the range 0 to 1 and still ticks the box: any value but 0 counts
    // as on.
    const CapabilityNumberItem on = numberItem(1, 0, 1, 7);
    applyCapabilityToCheckBox(&check, &on);
    EXPECT_TRUE(check.isChecked());
    const CapabilityNumberItem off = numberItem(1, 0, 1, 0);
    applyCapabilityToCheckBox(&check, &off);
    EXPECT_FALSE(check.isChecked());
}

TEST(CapabilityComboBox, EmptyListStillSelectsTheDefault) {
    QComboBox combo;
    combo.addItems({"zero", "one", "two"});
    // No entries are added and the three present ones stay, so default index 2 selects "two".
    ListItem list({}, 2);
    applyCapabilityToComboBox(&combo, list.get(), false);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 2);
}

TEST(CapabilityComboBox, AppliedTwiceTheEntriesDouble) {
    QComboBox combo;
    ListItem list({"CIF", "D1", "720P"}, 1);
    applyCapabilityToComboBox(&combo, list.get(), false);
    // Entries are appended without clearing the box, so a caller that fills it again has to clear
    // it first. The default index 1 still selects the first "D1".
    applyCapabilityToComboBox(&combo, list.get(), false);
    EXPECT_EQ(entriesOf(combo), QStringList({"CIF", "D1", "720P", "CIF", "D1", "720P"}));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_TRUE(combo.itemIcon(0).isNull());
    EXPECT_FALSE(combo.itemData(0).isValid());
}

TEST(CapabilityComboBox, OneBasedIndexCountsFromOne) {
    QComboBox combo;
    ListItem list({"first", "second"}, 1);
    // With true as the last argument the default counts from one, so 1 selects index 0.
    applyCapabilityToComboBox(&combo, list.get(), true);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("first"));
}

TEST(CapabilityComboBox, EntryFillingItsSlotIsCutAtTheSlot) {
    QComboBox combo;
    ListItem list({"", "after"});
    // Overwrites the whole slot, terminator included. Reading has to stop at the slot size, or the
    // text would run on into "after".
    std::memset(list.slot(0), 'w', KYVCST_LIST_ENTRY_SIZE);
    applyCapabilityToComboBox(&combo, list.get(), false);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QString(KYVCST_LIST_ENTRY_SIZE, QLatin1Char('w')));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("after"));
}

TEST(CapabilityComboBox, EntriesAreUtf8) {
    QComboBox combo;
    // The literal is split because a hex escape takes every hex digit that follows, and the "a" of
    // "ais" is one.
    ListItem list({"Fran\xc3\xa7"
                   "ais"});
    applyCapabilityToComboBox(&combo, list.get(), false);
    EXPECT_EQ(combo.itemText(0), QStringLiteral(u"Français"));
}

TEST(CapabilityComboBox, NegativeCountOrMissingTableAddsNothing) {
    QComboBox combo;
    ListItem negative({"a", "b"});
    // A negative count must be taken as no entries; the second list has a good count of 2 but no
    // table to read.
    negative.get()->listValue.count = -3;
    applyCapabilityToComboBox(&combo, negative.get(), false);
    ListItem unlinked({"a", "b"});
    unlinked.get()->listValue.entries = nullptr;
    applyCapabilityToComboBox(&combo, unlinked.get(), false);
    EXPECT_EQ(combo.count(), 0);
}

TEST(CapabilityControls, NullControlsAndItemsAreLeftAlone) {
    UiSetupSliderEditForm form(nullptr);
    QComboBox combo;
    QCheckBox check;
    // Status 0 would disable a control, so controls that are still enabled at the end show that
    // nothing was applied to them.
    const CapabilityNumberItem number = numberItem(0, 0, 5, 1);
    ListItem list({"a"}, 0, 0);
    applyCapabilityToSpinBox(nullptr, &number);
    applyCapabilityToSpinBox(&form, nullptr);
    applyCapabilityToComboBox(nullptr, list.get(), false);
    applyCapabilityToComboBox(&combo, nullptr, true);
    applyCapabilityToCheckBox(nullptr, &number);
    applyCapabilityToCheckBox(&check, nullptr);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(combo.isEnabled());
    EXPECT_TRUE(check.isEnabled());
}

// Asks the style for the full width of a combo box around a text of the given width, frame and
// arrow included.
int styleWidthFor(const QComboBox& combo, int textWidth) {
    const QStyleOptionComboBox option;
    return combo.style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(textWidth, combo.height()), &combo)
        .width();
}

TEST(ComboBoxWidth, EmptyBoxFitsSevenLetters) {
    QComboBox combo;
    adjustComboBoxMinimumWidth(&combo);
    // With no entry to measure, the width of seven letters "x" is used as the text width.
    EXPECT_EQ(combo.minimumWidth(),
              styleWidthFor(combo, 7 * combo.fontMetrics().horizontalAdvance(QLatin1Char('x'))));
}

TEST(ComboBoxWidth, WidestEntryFits) {
    QComboBox combo;
    const QString widest = QStringLiteral("A rather long entry of the list");
    // The widest entry stands in the middle, so measuring only the first or the last one would
    // fail the test.
    combo.addItems({"short", widest, "mid length"});
    adjustComboBoxMinimumWidth(&combo);
    EXPECT_EQ(combo.minimumWidth(), styleWidthFor(combo, combo.fontMetrics().boundingRect(widest).width()));
    EXPECT_GT(combo.minimumWidth(), combo.fontMetrics().boundingRect(widest).width());
}

} // namespace
