// The power dialog over a real user file: what it shows, compact mode, and the exit confirmation in its
// login panel.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ModalBoxAnswerer.h"
#include "UserFileFixture.h"
#include "interface/shell/CurrentUser.h"
#include "widgets/UiBaseWidget.h"
#include "widgets/UiPowerDialog.h"
#include "widgets/UiTitleWidget.h"

namespace {

// Object names of the buttons; buttonStates() returns its values in this order.
const char* const kFourButtons[] = {"cancelButton", "compactMode", "loginButton", "exitButton"};

class PowerDialogTest : public UserFileFixture {
protected:
    void SetUp() override {
        writeAdminAndOperator();
        // The login comes before the dialog is built, since the dialog shows the current user. If
        // it fails, the fatal assertion keeps the test body from running.
        ASSERT_EQ(loginCurrentUser("op", "pw"), 0);
        dialog = std::make_unique<UiPowerDialog>(nullptr);
        dialog->show();
    }

    // The parent is a parameter because the tests also search a second power dialog and the login
    // dialog inside the panel.
    template <class Widget>
    Widget* child(QObject* parent, const char* name) const {
        auto* found = parent->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QPushButton* button(const char* name) const {
        return child<QPushButton>(dialog.get(), name);
    }

    // Gives the enabled state of the four buttons as one list, so a test can compare them all at
    // once, before and after a step.
    QList<bool> buttonStates() const {
        QList<bool> states;
        for (const char* name : kFourButtons) {
            states << button(name)->isEnabled();
        }
        return states;
    }

    // Objects passed to deleteLater() are destroyed when their DeferredDelete event is handled,
    // which normally needs a return to the event loop. The test never returns there, so it sends
    // these events itself, for all receivers.
    static void deleteLaterObjects() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<UiPowerDialog> dialog;
};

TEST_F(PowerDialogTest, ShowsTheCurrentUserWithLoginDisabled) {
    EXPECT_EQ(child<QLineEdit>(dialog.get(), "userLineEdit")->text(), "op");
    EXPECT_EQ(child<QLineEdit>(dialog.get(), "levelLineEdit")->text(), "User");
    EXPECT_FALSE(button("loginButton")->isEnabled());
    EXPECT_EQ(dialog->windowTitle(), "Power Dialog");

    ASSERT_EQ(loginCurrentUser("admin", "a1"), 0);
    // A new dialog is built after the second login, as this checks what a dialog shows for the
    // user current at its creation.
    UiPowerDialog administrators(nullptr);
    EXPECT_EQ(child<QLineEdit>(&administrators, "userLineEdit")->text(), "admin");
    EXPECT_EQ(child<QLineEdit>(&administrators, "levelLineEdit")->text(), "Administrator");
}

TEST_F(PowerDialogTest, TheCompactButtonNamesTheModeItSwitchesToAndRejectsTheDialog) {
    // The button names the mode it leads to: 1 gives "Advanced" and 0 gives "Compact".
    dialog->startToShow(1);
    EXPECT_EQ(button("compactMode")->text(), "Advanced");
    dialog->startToShow(0);
    EXPECT_EQ(button("compactMode")->text(), "Compact");

    QSignalSpy compact(dialog.get(), &UiPowerDialog::startCompactMode);
    QTest::mouseClick(button("compactMode"), Qt::LeftButton);
    EXPECT_EQ(compact.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
    // The result alone looks like a cancel, so the signal is what tells a caller that compact mode
    // was chosen.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(PowerDialogTest, ExitAsksThePasswordOfTheUserInAPanel) {
    QSignalSpy exits(dialog.get(), &UiPowerDialog::exitApplication);
    QTest::mouseClick(button("exitButton"), Qt::LeftButton);
    // The click has returned with the panel still open, so the panel does not block in an event
    // loop of its own and the test can go on driving it.
    UiBaseWidget* panel = dialog->loginPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTitleWidget()->getTitle(), "  Authorization");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(panel->isResizable());
    UiLoginDialog* login = dialog->loginDialog();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(panel->getContentWidget(), login);
    EXPECT_TRUE(child<QLineEdit>(login, "userNameLineEdit")->isReadOnly());
    EXPECT_EQ(child<QLineEdit>(login, "userNameLineEdit")->text(), "op");
    auto* password = child<QLineEdit>(login, "passwordLineEdit");
    // The user name is fixed, so the cursor should already wait in the password field.
    EXPECT_EQ(login->focusWidget(), password);

    {
        // Lives just for the wrong password, the one attempt expected to raise a warning.
        ModalBoxAnswerer answerer;
        password->setText("wrong");
        QTest::keyClick(password, Qt::Key_Return);
        ASSERT_EQ(answerer.boxes().size(), 1);
        EXPECT_EQ(answerer.boxes()[0].title, "Warning");
    }
    EXPECT_EQ(exits.count(), 0);
    // A refused password keeps the very same panel open for another try, and no exit is signalled.
    EXPECT_EQ(dialog->loginPanel(), panel);

    // A QPointer turns null when its object is destroyed, which the raw pointer could not show.
    const QPointer<UiBaseWidget> watched(panel);
    password->setText("pw");
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(buttonStates(), (QList<bool>{false, false, false, false}));
    // The dialog forgets the panel at once, while the object itself is gone only after the
    // deferred deletes have run.
    EXPECT_EQ(dialog->loginPanel(), nullptr);
    deleteLaterObjects();
    EXPECT_TRUE(watched.isNull());
}

TEST_F(PowerDialogTest, CancellingThePanelLeavesTheDialogAsItWas) {
    // Taken as a snapshot because the buttons are not all enabled to begin with: the login button,
    // third in the list, starts disabled.
    const QList<bool> before = buttonStates();
    QSignalSpy exits(dialog.get(), &UiPowerDialog::exitApplication);
    QTest::mouseClick(button("exitButton"), Qt::LeftButton);
    const QPointer<UiBaseWidget> panel(dialog->loginPanel());
    ASSERT_FALSE(panel.isNull());
    // Both dialogs have a button named cancelButton, so the search starts from the login dialog to
    // press the one in the panel.
    QTest::mouseClick(child<QPushButton>(dialog->loginDialog(), "cancelButton"), Qt::LeftButton);

    EXPECT_EQ(buttonStates(), before);
    EXPECT_EQ(exits.count(), 0);
    EXPECT_EQ(dialog->loginPanel(), nullptr);
    deleteLaterObjects();
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PowerDialogTest, DestroyingTheDialogTakesAnOpenPanelWithIt) {
    QTest::mouseClick(button("exitButton"), Qt::LeftButton);
    const QPointer<UiBaseWidget> panel(dialog->loginPanel());
    ASSERT_FALSE(panel.isNull());
    // Destroying the dialog must destroy the panel directly, so the check follows without running
    // the deferred deletes.
    dialog.reset();
    EXPECT_TRUE(panel.isNull());
}

} // namespace
