// The multi-select combo box driven as the operator drives it: presses on the box, clicks on the entries of
// its pop-up list, and the caption it builds from the ticks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "search/UiMultiComboBox.h"

namespace searchtest {
namespace {

// Handed to setPopupHeight in SetUp and expected again as the height of the open pop-up, so both
// sides read this one value.
constexpr int kPopupHeight = 150;
// Both picture paths are relative, so they resolve only when the tests run from the folder that
// holds images.
const QString kTickedPicture = "./images/SelectIcon/2-up.png";
const QString kUntickedPicture = "./images/SelectIcon/1-up.png";

// A null pop-up gives a null list instead of a crash, but clickEntry and showsPicture use the
// result unchecked. The tests therefore assert the pop-up before they come here.
QListWidget* listOf(QWidget* popup) {
    return popup == nullptr ? nullptr : popup->findChild<QListWidget*>();
}

// visualItemRect answers in viewport coordinates, so the click must go to the viewport and not to
// the list itself. The row has to exist and be scrolled into view.
void clickEntry(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The icon is rendered at the picture's own size so that no scaling changes pixels, and both sides
// are brought to one format because QImage compares images of different formats as unequal. The
// isNull check keeps a picture that failed to load from matching an empty icon.
bool showsPicture(QListWidgetItem* item, const QString& path) {
    const QImage picture(path);
    const QImage shown = item->icon().pixmap(picture.size()).toImage();
    return !picture.isNull() && shown.convertToFormat(QImage::Format_ARGB32) ==
                                    picture.convertToFormat(QImage::Format_ARGB32);
}

// The caption is empty only until something sets it: after clear() it reads "Select", as the tests
// below expect.
TEST(MultiComboBox, ANewBoxHasAnEmptyCaption) {
    UiMultiComboBox box;
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);
}

// The caption of the entries "Alpha", "Beta" and "Gamma" as ticked, in a wide box or in one whose room fits
// "Alpha | " but not "Alpha | Beta | ".
struct CaptionCase {
    std::string name;
    // One tick per entry, in the entries' order. The test indexes it for all three texts, so a
    // shorter vector would be read past its end.
    std::vector<bool> ticks;
    bool narrow;
    bool multiSelection;
    // Entries are joined by " | " and the last one shown is followed by two spaces. Each ticked
    // entry that no longer fits adds four dots instead of its text.
    QString caption;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CaptionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CaptionCase& test, std::ostream* out) {
    *out << test.name;
}

class MultiComboBoxCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(MultiComboBoxCaption, FollowsTheTicksJoinedAndCut) {
    const CaptionCase& test = GetParam();
    UiMultiComboBox box;
    box.setMultiSelection(test.multiSelection);
    const QStringList texts = {"Alpha", "Beta", "Gamma"};
    for (int index = 0; index < texts.size(); ++index) {
        // The cast passes a plain bool, not the proxy that vector<bool> may return, so the entry's
        // data is a QVariant of a bool.
        box.addItem(texts[index], bool(test.ticks[index]));
    }
    // The pixels between the outer width and the contents. Adding them back below leaves a
    // contents width of exactly room + 40, whatever frame the style draws.
    const int frame = box.width() - box.contentsRect().width();
    const int room = test.narrow ? box.fontMetrics().horizontalAdvance("Alpha | Beta | ") : 2000;
    box.setFixedWidth(room + 40 + frame);

    // The width is fixed before this call because the cut depends on the room the box has when the
    // caption is built.
    box.updateSelection();

    EXPECT_EQ(box.text(), test.caption);
    for (int index = 0; index < texts.size(); ++index) {
        EXPECT_EQ(box.isItemChecked(index), test.ticks[index]) << "the caption changes no tick";
    }
}

// In NarrowEachFurtherCut "Alpha" fits while "Beta" and "Gamma" are both cut, hence 2 x 4 = 8
// dots; NarrowSecondCut drops only "Gamma" and shows four. The lambda turns each name into part of
// the test's name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiComboBoxCaption,
    ::testing::Values(CaptionCase{"NothingTicked", {false, false, false}, false, true, "Select"},
                      CaptionCase{"OneTicked", {false, true, false}, false, true, "Beta  "},
                      CaptionCase{"TwoTicked", {true, true, false}, false, true, "Alpha | Beta  "},
                      CaptionCase{"AllTicked", {true, true, true}, false, true, "Alpha | Beta | Gamma  "},
                      CaptionCase{"NarrowSecondCut", {true, false, true}, true, true, "Alpha  ...."},
                      CaptionCase{"NarrowEachFurtherCut", {true, true, true}, true, true, "Alpha  ........"},
                      CaptionCase{"NarrowOneFits", {false, true, false}, true, true, "Beta  "},
                      CaptionCase{"SingleChoiceShowsNoTick", {true, true, true}, false, false, "Select"}),
    [](const auto& info) { return info.param.name; });

// With no entry shown there are no two spaces either, just the four dots of the one cut entry.
TEST(MultiComboBox, AnEntryTooWideForTheBoxStartsTheCaptionCut) {
    UiMultiComboBox box;
    box.addItem("A rather long camera name", true);
    box.setFixedWidth(60);
    box.updateSelection();
    EXPECT_EQ(box.text(), "....");
}

TEST(MultiComboBox, IndexesAtOrPastTheCountReadFalseAndInvalidAndChangeNothing) {
    UiMultiComboBox box;
    box.addItem("Alpha", true);
    // Left unticked so that a write past the end that landed on the last entry would show up
    // below.
    box.addItem("Beta", false);
    // For two entries this tries 2, 7 and -1: the first index past the end, one well past it, and
    // a negative one.
    for (int index : {box.count(), box.count() + 5, -1}) {
        EXPECT_FALSE(box.isItemChecked(index)) << index;
        EXPECT_FALSE(box.itemData(index).isValid()) << index;
        box.setItemChecked(index, true);
    }
    EXPECT_EQ(box.count(), 2);
    EXPECT_TRUE(box.isItemChecked(0));
    EXPECT_FALSE(box.isItemChecked(1));
    // The tick is the entry's own user data, so itemData and isItemChecked must agree.
    EXPECT_EQ(box.itemData(0), QVariant(true));
}

TEST(MultiComboBox, SetItemCheckedStoresTheTickWithoutTheCaption) {
    UiMultiComboBox box;
    // clear() sets the caption to "Select". That it still reads so after the tick shows that
    // callers of setItemChecked must call updateSelection themselves.
    box.clear();
    box.addItem("Alpha", false);
    box.setItemChecked(0, true);
    EXPECT_TRUE(box.isItemChecked(0));
    EXPECT_EQ(box.text(), "Select");
}

// Holds a box that is really on screen, since the pop-up is placed by global coordinates and found
// as the application's active pop-up.
class MultiComboBoxPopup : public ::testing::Test {
protected:
    void SetUp() override {
        box = std::make_unique<UiMultiComboBox>();
        box->setPopupHeight(kPopupHeight);
        box->setGeometry(40, 50, 180, 24);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    }

    // The box goes first, then the events left in the queue are delivered, so that they don't run
    // into the next test.
    void TearDown() override {
        box.reset();
        QApplication::processEvents();
    }

    // Returns the pop-up active after the click, which is null when the click closed it.
    QWidget* press() {
        QTest::mouseClick(box.get(), Qt::LeftButton);
        return QApplication::activePopupWidget();
    }

    // ASSERT_NE can't be used in a function that returns a value, so this only records the failure
    // and the callers must assert the pointer again before using it.
    QWidget* pressOpen() {
        QWidget* popup = press();
        EXPECT_NE(popup, nullptr);
        return popup;
    }

    std::unique_ptr<UiMultiComboBox> box;
};

TEST_F(MultiComboBoxPopup, TheFirstPressShowsThePopupBelowTheBoxAndTheNextHidesIt) {
    QSignalSpy pressed(box.get(), &UiMultiComboBox::buttonPressed);
    QSignalSpy hidden(box.get(), &UiMultiComboBox::menuHide);

    QWidget* popup = pressOpen();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // Without a parent widget Qt doesn't delete the pop-up along with the box; the box has to see
    // to that, as TheBoxTakesItsOpenPopupAlongWhenItGoes checks.
    EXPECT_EQ(popup->parentWidget(), nullptr);
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::Popup));
    // For the box of 180 by 24 pixels this is a pop-up of 181 by 150 whose top lies 25 pixels
    // below the top of the box.
    EXPECT_EQ(popup->geometry(), QRect(box->mapToGlobal(QPoint(0, box->height() + 1)),
                                       QSize(box->width() + 1, kPopupHeight)));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(hidden.count(), 0);

    press();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(hidden.count(), 1);

    EXPECT_EQ(press(), popup) << "the third press opens it again";
}

// The fixture never calls setMultiSelection, so this also relies on multi-selection being the
// default.
TEST_F(MultiComboBoxPopup, ATickLeavesThePopupOpenAndTheNextPressClosesIt) {
    box->clear();
    box->addItem("Alpha", false);
    box->addItem("Beta", true);
    QWidget* popup = pressOpen();
    ASSERT_NE(popup, nullptr);

    clickEntry(listOf(popup), 0);

    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(box->isItemChecked(0));
    EXPECT_EQ(box->text(), "Alpha | Beta  ");
    EXPECT_TRUE(showsPicture(listOf(popup)->item(0), kTickedPicture));

    clickEntry(listOf(popup), 1);
    EXPECT_FALSE(box->isItemChecked(1));
    EXPECT_EQ(box->text(), "Alpha  ");
    EXPECT_TRUE(showsPicture(listOf(popup)->item(1), kUntickedPicture));

    press();
    EXPECT_FALSE(popup->isVisible());
}

// A click inverts every entry of the clicked text rather than giving them one common state: the
// first "Cam" goes from false to true and the second from true to false.
TEST_F(MultiComboBoxPopup, EntriesOfEqualTextToggleTogetherEachShowingItsOwnTick) {
    box->clear();
    box->addItem("Cam", false);
    box->addItem("Cam", true);
    box->addItem("Other", false);
    QWidget* popup = pressOpen();
    ASSERT_NE(popup, nullptr);

    clickEntry(listOf(popup), 0);

    EXPECT_TRUE(box->isItemChecked(0));
    EXPECT_FALSE(box->isItemChecked(1));
    EXPECT_FALSE(box->isItemChecked(2));
    EXPECT_EQ(box->text(), "Cam  ");
    EXPECT_TRUE(showsPicture(listOf(popup)->item(0), kTickedPicture));
    EXPECT_TRUE(showsPicture(listOf(popup)->item(1), kUntickedPicture));
}

TEST_F(MultiComboBoxPopup, SingleChoiceEmitsTheIndexOfEachEntryOfTheClickedTextAndCloses) {
    box->setMultiSelection(false);
    box->clear();
    box->addItem("Group 1", QVariant());
    box->addItem("Group 2", QVariant());
    box->addItem("Group 1", QVariant());
    // The spies start after the entries are added, because a QComboBox can change its current
    // index by itself when the first entry goes in.
    QSignalSpy chosen(box.get(), &QComboBox::currentIndexChanged);
    QSignalSpy hidden(box.get(), &UiMultiComboBox::menuHide);
    QWidget* popup = pressOpen();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(listOf(popup)->item(0)->icon().isNull());
    // 33 is 32 + 1, Qt's ItemIsEnabled and ItemIsSelectable, so a single-choice entry has no check
    // box flag.
    EXPECT_EQ(listOf(popup)->item(0)->flags(), Qt::ItemFlags(33));

    clickEntry(listOf(popup), 2);

    // The click on row 2 matches the text of rows 0 and 2. Both are signalled in ascending order,
    // so the current index ends on the last match and the caption names both.
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 0);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 2);
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(box->text(), "Group 1 | Group 1  ");
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(hidden.count(), 1);

    EXPECT_EQ(press(), popup) << "the pop-up counts as closed, so the next press opens it";
}

TEST_F(MultiComboBoxPopup, ClearOnAnOpenPopupMakesTheNextPressShowIt) {
    box->addItem("Alpha", true);
    QSignalSpy hidden(box.get(), &UiMultiComboBox::menuHide);
    QWidget* popup = pressOpen();
    ASSERT_NE(popup, nullptr);

    // clear() leaves the pop-up on screen, but the box then counts it as closed. The next press
    // therefore shows it again without menuHide, and only the press after that hides it.
    box->clear();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(box->text(), "Select");

    press();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(hidden.count(), 0);
    press();
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(MultiComboBoxPopup, TheBoxTakesItsOpenPopupAlongWhenItGoes) {
    box->addItem("Alpha", true);
    // QPointer turns null once the widget is destroyed. No events run between the reset and the
    // check, so the pop-up must be deleted at once and not by deleteLater.
    QPointer<QWidget> popup = pressOpen();
    ASSERT_FALSE(popup.isNull());

    box.reset();

    EXPECT_TRUE(popup.isNull());
}

TEST_F(MultiComboBoxPopup, SetTextWidensTheBoxForTheCaption) {
    const QString caption = "Camera 1 | Camera 2 | Camera 3 | Camera 4";
    box->setText(caption);
    EXPECT_EQ(box->text(), caption);
    // The minimum width follows the caption, so a long text set this way is not cut.
    EXPECT_EQ(box->minimumWidth(), box->fontMetrics().horizontalAdvance(caption) + 30);
}

} // namespace
} // namespace searchtest
