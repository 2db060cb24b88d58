// The progress window driven offscreen: the three-character percentage, Cancel turning into OK at exactly
// 100, the reset, and Escape that closes nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "export/UiOutputVideoClipProgressBar.h"

namespace exporttest {
namespace {

// Each test gets a window of its own, already shown, and reads it through its children's object
// names. Renaming a child in the form makes these lookups return null.
class ProgressWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.show();
        // Simulated clicks and keys need a window that is really up; a failure here skips the
        // test's body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QString label() const { return window.findChild<QLabel*>("progressLabel")->text(); }
    int bar() const { return window.findChild<QProgressBar*>("progressBar")->value(); }
    QPushButton* button() const { return window.findChild<QPushButton*>("cancelButton"); }
    // The button's click: what it reported, or nothing.
    QList<QVariant> click() {
        // A new spy for each click, so earlier reports don't count. No report and more than one
        // both give the empty list, which equals neither {true} nor {false}.
        QSignalSpy closed(&window, &UiOutputVideoClipProgressBar::closeProgressBar);
        QTest::mouseClick(button(), Qt::LeftButton);
        return closed.size() == 1 ? closed.first() : QList<QVariant>();
    }

    UiOutputVideoClipProgressBar window;
};

TEST_F(ProgressWindow, StartsIdleAtTheFormsSize) {
    EXPECT_EQ(window.size(), QSize(508, 97));
    EXPECT_EQ(window.windowTitle(), "Dialog");
    EXPECT_EQ(label(), "  0%");
    EXPECT_EQ(bar(), 0);
    EXPECT_FALSE(window.findChild<QProgressBar*>("progressBar")->isTextVisible());
    EXPECT_EQ(button()->text(), "Cancel");
}

// The number is padded with spaces to three characters: 42 becomes " 42%" and 7 becomes "  7%". A
// click below 100 reports false.
TEST_F(ProgressWindow, ShowsThePercentageRightAlignedInThreeCharacters) {
    window.setProgress(42);
    EXPECT_EQ(label(), " 42%");
    EXPECT_EQ(bar(), 42);
    EXPECT_EQ(button()->text(), "Cancel");
    window.setProgress(7);
    EXPECT_EQ(label(), "  7%");
    EXPECT_EQ(click(), QList<QVariant>{false});
}

// The text and the report follow different rules: 100 switches the text to OK and a later 99
// leaves it, while the click reports whether the value is 100 at that moment.
TEST_F(ProgressWindow, AtExactlyOneHundredTheButtonSaysOkAndReportsTheJobDone) {
    window.setProgress(100);
    EXPECT_EQ(label(), "100%");
    EXPECT_EQ(button()->text(), "OK");
    EXPECT_EQ(click(), QList<QVariant>{true});
    // Back below 100 the text stays, but the report follows the value.
    window.setProgress(99);
    EXPECT_EQ(button()->text(), "OK");
    EXPECT_EQ(click(), QList<QVariant>{false});
}

TEST_F(ProgressWindow, AResetShowsTheIdleWindowAgain) {
    window.setProgress(100);
    // Unlike a lower setProgress, the reset also brings the Cancel text back.
    window.resetProgress();
    EXPECT_EQ(label(), "  0%");
    EXPECT_EQ(bar(), 0);
    EXPECT_EQ(button()->text(), "Cancel");
    EXPECT_EQ(click(), QList<QVariant>{false});
}

TEST_F(ProgressWindow, EscapeLeavesTheWindowShownAndSaysNothing) {
    QSignalSpy closed(&window, &UiOutputVideoClipProgressBar::closeProgressBar);
    QSignalSpy rejected(&window, &QDialog::rejected);
    button()->setFocus();
    // A QDialog rejects itself on Escape by default. The key is sent both to the focused button,
    // which may pass it up to its parent, and to the window itself.
    QTest::keyClick(button(), Qt::Key_Escape);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(closed.size(), 0);
    EXPECT_EQ(rejected.size(), 0);
}

TEST_F(ProgressWindow, ALanguageChangeKeepsTheRunningJobsFigures) {
    // Going to 100 and back to 42 leaves OK beside " 42%". A retranslation that put back the
    // form's texts, or worked the button out from the value, would change one of them.
    window.setProgress(100);
    window.setProgress(42);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&window, &change);
    EXPECT_EQ(label(), " 42%");
    EXPECT_EQ(button()->text(), "OK");
}

} // namespace
} // namespace exporttest
