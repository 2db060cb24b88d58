// The advanced clip export page driven offscreen: the time combo boxes, the chosen and locked cameras, "All",
// Cancel, and the 36 bytes of getCheckedCameras.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <vector>

#include "export/UiOutputVideoClipAdvancedDialog.h"

namespace exporttest {
namespace {

// Each test gets a fresh page and waits until it is exposed, so that the clicks sent afterwards
// reach widgets that are laid out.
class AdvancedPage : public ::testing::Test {
protected:
    void SetUp() override {
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    // ASSERT_NE cannot be used in a function that returns a value, so a missing widget is recorded
    // as a failure under its name and null is returned.
    template <typename Widget>
    Widget* child(const QString& name) const {
        Widget* found = page.findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Box n, counted from 1 as its text.
    QCheckBox* box(int number) const { return child<QCheckBox>(QString("checkBox_%1").arg(number)); }
    // Four chosen cameras, the third the one the page was opened for.
    void openForThirdOfFour() {
        // Eight flags are set but the count passed is 4, so boxes 5 to 8 show whether the count
        // limits the choice even where a flag is set.
        const std::array<int, 36> visible{1, 1, 1, 1, 1, 1, 1, 1};
        page.setVisibleCameras(4, visible.data());
        // Cameras are indexed from 0 and boxes from 1, so index 2 is box 3.
        page.setCurrentCamera(2);
    }
    // Near the left edge: a check box answers clicks on its indicator and text, not across its whole width.
    void click(const char* name) {
        QAbstractButton* button = child<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    }
    // Returns the box numbers in ascending order, so tests can compare them with a literal list.
    std::vector<int> checkedNumbers() const {
        std::vector<int> numbers;
        for (int number = 1; number <= 36; ++number) {
            if (box(number)->isChecked()) {
                numbers.push_back(number);
            }
        }
        return numbers;
    }

    UiOutputVideoClipAdvancedDialog page;
};

// Because each value sits at its own index, setTimeRange can be checked by index: hour 9 is entry
// 9, shown as "09".
TEST_F(AdvancedPage, TheTimeCombosHoldTwoDigitValuesAtTheirOwnIndex) {
    EXPECT_EQ(page.size(), QSize(435, 360));
    for (const char* name : {"startHourComboBox", "endHourComboBox"}) {
        QComboBox* combo = child<QComboBox>(name);
        ASSERT_EQ(combo->count(), 24) << name;
        EXPECT_EQ(combo->itemText(0), "00");
        EXPECT_EQ(combo->itemText(9), "09");
        EXPECT_EQ(combo->itemText(23), "23");
        EXPECT_FALSE(combo->isEnabled());
    }
    for (const char* name : {"startMinuteComboBox", "startSecondComboBox", "endMinuteComboBox", "endSecondComboBox"}) {
        QComboBox* combo = child<QComboBox>(name);
        ASSERT_EQ(combo->count(), 60) << name;
        for (int value = 0; value < 60; ++value) {
            EXPECT_EQ(combo->itemText(value).toInt(), value);
            // toInt reads "5" and "05" alike, so the length is what proves the leading zero.
            EXPECT_EQ(combo->itemText(value).size(), 2);
        }
    }
}

TEST_F(AdvancedPage, TheRangeAndTheServerAreShownReadOnly) {
    page.setServerName("DVR 2");
    // Single-digit start values and a different end day would expose a lost leading zero or a
    // mix-up of start and end.
    page.setTimeRange(QDateTime(QDate(2024, 3, 4), QTime(9, 5, 7)), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 58)));
    EXPECT_EQ(child<QLineEdit>("NVRLineEdit")->text(), "DVR 2");
    EXPECT_EQ(child<QDateEdit>("startDateEdit")->date(), QDate(2024, 3, 4));
    EXPECT_EQ(child<QDateEdit>("startDateEdit")->text(), "2024/03/04");
    EXPECT_EQ(child<QComboBox>("startHourComboBox")->currentIndex(), 9);
    EXPECT_EQ(child<QComboBox>("startMinuteComboBox")->currentIndex(), 5);
    EXPECT_EQ(child<QComboBox>("startSecondComboBox")->currentIndex(), 7);
    EXPECT_EQ(child<QDateEdit>("endDateEdit")->date(), QDate(2024, 3, 5));
    EXPECT_EQ(child<QComboBox>("endHourComboBox")->currentText(), "23");
    EXPECT_EQ(child<QComboBox>("endMinuteComboBox")->currentText(), "59");
    EXPECT_EQ(child<QComboBox>("endSecondComboBox")->currentText(), "58");
}

TEST_F(AdvancedPage, OnlyCamerasBelowTheCountWithAFlagCanBeChosen) {
    openForThirdOfFour();
    for (int number = 5; number <= 36; ++number) {
        EXPECT_FALSE(box(number)->isEnabled()) << number;
    }
    // The camera the page was opened for is checked and disabled at once, so the user cannot drop
    // it from the export.
    EXPECT_TRUE(box(3)->isChecked());
    EXPECT_FALSE(box(3)->isEnabled());
    EXPECT_TRUE(box(1)->isEnabled());
    // Camera 2 lies below the count of 4 but has flag 0, so the flag alone must rule it out;
    // camera 4 has both.
    const std::array<int, 36> someHidden{1, 0, 1, 1};
    page.setVisibleCameras(4, someHidden.data());
    EXPECT_FALSE(box(2)->isEnabled());
    EXPECT_FALSE(box(2)->property("visibleCamera").toBool());
    EXPECT_TRUE(box(4)->property("visibleCamera").toBool());
}

// "All" disables the boxes it checks, so they cannot be cleared one by one. Switching it off
// clears the others and leaves box 3 checked and locked, as it was on opening.
TEST_F(AdvancedPage, AllChecksAndLocksTheChosenCamerasOnly) {
    openForThirdOfFour();
    click("checkBox_All");
    EXPECT_EQ(checkedNumbers(), (std::vector<int>{1, 2, 3, 4}));
    for (int number : {1, 2, 3, 4}) {
        EXPECT_FALSE(box(number)->isEnabled()) << number;
    }
    click("checkBox_All");
    EXPECT_EQ(checkedNumbers(), (std::vector<int>{3}));
    EXPECT_TRUE(box(1)->isEnabled());
    EXPECT_FALSE(box(3)->isEnabled());
}

TEST_F(AdvancedPage, CancelLeavesOnlyTheCurrentCamera) {
    openForThirdOfFour();
    click("checkBox_1");
    click("checkBox_All");
    ASSERT_EQ(checkedNumbers(), (std::vector<int>{1, 2, 3, 4}));
    // The spy starts after the choices are made, so only the signal caused by Cancel is counted.
    QSignalSpy closed(&page, &UiOutputVideoClipAdvancedDialog::closeAdvancedDialog);
    click("cancelButton");
    EXPECT_EQ(checkedNumbers(), (std::vector<int>{3}));
    EXPECT_FALSE(child<QCheckBox>("checkBox_All")->isChecked());
    EXPECT_TRUE(box(4)->isEnabled());
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.first(), QList<QVariant>{false});

    // One byte more than the 36 that are written: the 7 in the last place must survive, which
    // shows that getCheckedCameras stays within its range. Filling the rest with 7 also shows that
    // unchecked cameras are written as 0 and not skipped.
    std::array<char, 37> selection;
    selection.fill(7);
    page.getCheckedCameras(selection.data());
    for (int index = 0; index < 36; ++index) {
        EXPECT_EQ(selection[index], index == 2 ? 1 : 0) << index;
    }
    EXPECT_EQ(selection[36], 7);
}

// The signal carries true for OK where Cancel sends false. Bytes 2 and 3 stand for boxes 3 and 4,
// the locked camera and the one clicked.
TEST_F(AdvancedPage, OkReportsTheChoiceAccepted) {
    openForThirdOfFour();
    click("checkBox_4");
    QSignalSpy closed(&page, &UiOutputVideoClipAdvancedDialog::closeAdvancedDialog);
    click("okButton");
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.first(), QList<QVariant>{true});
    std::array<char, 36> selection{};
    page.getCheckedCameras(selection.data());
    EXPECT_EQ(selection[2], 1);
    EXPECT_EQ(selection[3], 1);
}

} // namespace
} // namespace exporttest
