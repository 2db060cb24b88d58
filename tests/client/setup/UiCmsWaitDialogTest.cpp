/*
 * Drives a wait dialog by calling its timer function by hand, then checks the text, the Cancel
 * button and the timer that result. A fresh dialog is built for each test, and its widgets are
 * looked up through the button group and the label's object name. The tests show the dialog first,
 * because each showing starts the count over.
 */
#include "QtMessageCapture.h"
#include "SetupDialogFixture.h"

#include "setup/UiCmsWaitDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLayout>
#include <QTest>

using setuptest::SetupDialogFixture;

namespace {

class UiCmsWaitDialogTest : public SetupDialogFixture {
protected:
    QAbstractButton* button(int id) const {
        return dialog->findChild<QButtonGroup*>()->button(id);
    }
    QString text() const {
        return dialog->findChild<QLabel*>("label")->text();
    }
    // One call stands for one timeout, so thirty rounds pass without waiting for the 1000 ms
    // interval.
    void tick(int times) {
        for (int i = 0; i < times; ++i) {
            dialog->timeFunction();
        }
    }

    void SetUp() override {
        SetupDialogFixture::SetUp();
        dialog = new UiCmsWaitDialog(nullptr);
    }
    void TearDown() override {
        delete dialog;
        SetupDialogFixture::TearDown();
    }

    UiCmsWaitDialog* dialog = nullptr;
};

} // namespace

TEST_F(UiCmsWaitDialogTest, HasItsFormWithCancelOnlyAndNoKeyboardButton) {
    dialog->show();
    auto* content = dialog->findChild<QWidget*>("UiCmsWaitDialog");
    ASSERT_NE(content, nullptr);
    EXPECT_NE(content->findChild<QLayout*>("horizontalLayout"), nullptr);
    EXPECT_FALSE(button(0)->isVisible());
    EXPECT_TRUE(button(1)->isVisible());
    EXPECT_FALSE(button(1)->isEnabled());
    EXPECT_EQ(text(), "Please wait");
    EXPECT_TRUE(dialog->getTimer()->isActive());
    EXPECT_EQ(dialog->getTimer()->interval(), 1000);
    const auto pushButtons = dialog->findChildren<QAbstractButton*>();
    for (QAbstractButton* each : pushButtons) {
        EXPECT_TRUE(each == button(1) || !each->isVisible()) << each->text().toStdString();
    }
}

TEST_F(UiCmsWaitDialogTest, CountsDotsInRoundsOfTenAndAllowsCancelAfterThirtyTicks) {
    dialog->show();
    // The first tick of a round shows no dot, so tick n shows (n - 1) % 10 dots: nine after tick
    // 10, none after tick 11.
    tick(10);
    EXPECT_EQ(text(), "Please wait.........");
    tick(1);
    EXPECT_EQ(text(), "Please wait");
    // 10 + 1 + 18 makes 29 ticks, one short of the thirtieth that enables Cancel.
    tick(18);
    EXPECT_FALSE(button(1)->isEnabled());
    EXPECT_TRUE(dialog->getTimer()->isActive());

    // Capturing starts only now, so the message must come from the thirtieth tick.
    testsupport::QtMessageCapture messages;
    tick(1);
    EXPECT_TRUE(button(1)->isEnabled());
    EXPECT_FALSE(dialog->getTimer()->isActive());
    EXPECT_TRUE(messages.messages().contains("Time out"));
    EXPECT_EQ(text(), "Please wait.........");
}

TEST_F(UiCmsWaitDialogTest, CancelStopsTheTimerAndRejects) {
    dialog->show();
    tick(30);
    // The thirtieth tick has already stopped the timer; without this restart the check below would
    // pass whatever Cancel does.
    dialog->getTimer()->start();
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_FALSE(dialog->getTimer()->isActive());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(UiCmsWaitDialogTest, EachShowingStartsOverCentredOnTheMainWindow) {
    mainWindow.show();
    dialog->show();
    EXPECT_EQ(dialog->geometry().center(), mainWindow.frameGeometry().center());
    // Leaves Cancel enabled and nine dots shown, so that the second showing has something to
    // reset.
    tick(30);
    dialog->hide();

    mainWindow.move(300, 200);
    dialog->show();
    EXPECT_EQ(dialog->geometry().center(), mainWindow.frameGeometry().center());
    EXPECT_FALSE(button(1)->isEnabled());
    EXPECT_EQ(text(), "Please wait");
}
