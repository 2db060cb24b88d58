// The progress box: its percentage, and how it is (not) dismissed.
#include "widgets/UiProgressBarDialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reads the percentage as the user sees it. The label is found by its object name, so renaming
// "label_3" in the form breaks every caller.
QString shownPercent(const UiProgressBarDialog& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("label_3"))->text();
}

// Finds a button by its exact text, or returns null. Hidden buttons are found too, which the check
// on "Finish" below relies on.
QAbstractButton* buttonWithText(const UiProgressBarDialog& dialog, const char* text) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text() == QString::fromLatin1(text))
            return button;
    return nullptr;
}

TEST(UiProgressBarDialog, ShowsTheShareOfItsRangeAndZeroForAnEmptyRange) {
    struct Case {
        int minimum;
        int maximum;
        int value;
        const char* shown;
    };
    // 50 in 0..200 is a quarter, so 25%. The range 5..5 has no width to divide by and must show
    // 0%, even with the value 3 outside it. A new dialog for each case keeps one range from
    // affecting the next.
    for (const Case& c : {Case{0, 200, 50, "25%"}, Case{5, 5, 3, "0%"}, Case{0, 100, 100, "100%"}}) {
        UiProgressBarDialog dialog(nullptr);
        dialog.setRange(c.minimum, c.maximum);
        dialog.setProgress(c.value);
        EXPECT_EQ(shownPercent(dialog), QString::fromLatin1(c.shown)) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(dialog.getMaximum(), c.maximum);
    }
}

TEST(UiProgressBarDialog, EscapeLeavesItOpenAndCancelClosesItUntilReset) {
    UiProgressBarDialog dialog(nullptr);
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("UiProgressBarDialog"))->size(), QSize(338, 42));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A plain QDialog rejects itself on Escape; this one must stay open and not count as
    // cancelled.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isCancelled());

    QAbstractButton* cancel = buttonWithText(dialog, "Cancel");
    ASSERT_NE(cancel, nullptr);
    // isVisible() is true only for widgets inside a shown window, so the buttons are checked after
    // the dialog is exposed.
    EXPECT_TRUE(cancel->isVisible());
    ASSERT_NE(buttonWithText(dialog, "Finish"), nullptr);
    EXPECT_FALSE(buttonWithText(dialog, "Finish")->isVisible());
    // Cancel hides the dialog, rejects it and sets a flag that the caller can poll.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isCancelled());
    // Showing the dialog again does not clear that flag, so code that reuses a dialog must call
    // reset() first or it sees the old cancellation.
    dialog.show();
    EXPECT_TRUE(dialog.isCancelled()) << "kept until reset";
    dialog.reset();
    EXPECT_FALSE(dialog.isCancelled());
}

} // namespace
