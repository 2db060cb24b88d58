// The login dialog in both modes over a real user file: wrong entries, keys, the keyboard button.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include <gtest/gtest.h>

#include "ModalBoxAnswerer.h"
#include "UserFileFixture.h"
#include "WaitUntil.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UiGlobalHolder.h"
#include "widgets/UiLoginDialog.h"

namespace {

// A main window that counts the keyboard requests it gets.
class KeyboardWindow : public QMainWindow {
    Q_OBJECT
public:
    int keyboardRequests = 0;

public slots:
    void vKeyboard() { ++keyboardRequests; }
};

class LoginDialogTest : public UserFileFixture {
protected:
    // The tests log in with two of the users written here: op with password pw, and admin with a1.
    void SetUp() override {
        writeAdminAndOperator();
    }

    // Opens the dialog modeless and notes every close it reports.
    void open(int mode) {
        // Mode 0 is the login at start-up and mode 1 the confirmation by the user already logged
        // in. A second call destroys the earlier dialog but keeps its entries in closes.
        dialog = std::make_unique<UiLoginDialog>(nullptr, mode);
        QObject::connect(dialog.get(), &UiLoginDialog::loginDialogClose,
                         [this](LOGINMODE closed) { closes.push_back(closed); });
        // show() returns at once, where exec() would hold the test until the dialog closed.
        dialog->show();
    }

    // Finds a child by its object name. ASSERT macros need a function returning void, so a missing
    // child is recorded as a failure and null is still returned.
    template <class Widget>
    Widget* child(const char* name) const {
        auto* found = dialog->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void enter(const char* userName, const char* password) {
        child<QLineEdit>("userNameLineEdit")->setText(QString::fromLatin1(userName));
        child<QLineEdit>("passwordLineEdit")->setText(QString::fromLatin1(password));
    }

    std::unique_ptr<UiLoginDialog> dialog;
    std::vector<LOGINMODE> closes;
};

TEST_F(LoginDialogTest, AWrongPasswordWarnsAndLeavesTheDialogOpen) {
    open(0);
    enter("op", "PW");
    // Must exist before the click: the warning is modal, so mouseClick() returns only after
    // something has closed the box.
    ModalBoxAnswerer answerer;
    QTest::mouseClick(child<QPushButton>("okButton"), Qt::LeftButton);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, "Warning");
    EXPECT_EQ(answerer.boxes()[0].text, "Invalid User ID/Password , please try again !!!");
    EXPECT_EQ(answerer.boxes()[0].buttons, QStringList{"OK"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(closes.empty());
    EXPECT_EQ(getCurrentUserName(), "");
}

TEST_F(LoginDialogTest, TheRightPasswordLogsInAndReportsTheLevel) {
    open(0);
    enter("admin", "a1");
    QTest::mouseClick(child<QPushButton>("okButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Comparing the whole list also proves that the close was reported just once.
    EXPECT_EQ(closes, std::vector<LOGINMODE>{LoginLoggedIn});
    EXPECT_EQ(dialog->getUserName(), "admin");
    EXPECT_EQ(dialog->getLevelText(), "Administrator");
    EXPECT_EQ(getCurrentUserName(), "admin");
}

TEST_F(LoginDialogTest, EscapeCannotLeaveTheStartUpLogin) {
    open(0);
    // The key goes to the line edit, which leaves Escape to its dialog. QDialog would by default
    // reject and close on it, so the start-up mode has to hold it back.
    QTest::keyClick(child<QLineEdit>("userNameLineEdit"), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(closes.empty());
}

TEST_F(LoginDialogTest, TheConfirmationShowsTheUserFixedAndTakesReturnAsOk) {
    // The confirmation takes its user name from the current user, so somebody must be logged in
    // before it opens.
    ASSERT_EQ(loginCurrentUser("op", "pw"), 0);
    open(1);
    auto* userName = child<QLineEdit>("userNameLineEdit");
    EXPECT_TRUE(userName->isReadOnly());
    EXPECT_EQ(userName->text(), "op");

    auto* password = child<QLineEdit>("passwordLineEdit");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setText("pw");
    // Return is typed in the password field and no button is clicked, so this covers the keyboard
    // path to the same result as OK.
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(closes, std::vector<LOGINMODE>{LoginPasswordConfirmed});
    EXPECT_EQ(dialog->getLevelText(), "User");
}

TEST_F(LoginDialogTest, CancelReportsItInEitherMode) {
    for (int mode : {0, 1}) {
        // Without this the second pass would find two cancellations, its own and the one from mode
        // 0.
        closes.clear();
        open(mode);
        QTest::mouseClick(child<QPushButton>("cancelButton"), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << mode;
        EXPECT_EQ(closes, std::vector<LOGINMODE>{LoginCancelled}) << mode;
    }
}

TEST_F(LoginDialogTest, TheKeyboardButtonReachesTheRegisteredMainWindowOnly) {
    KeyboardWindow window;
    open(0);
    // The window exists but is not registered yet, so the click must not reach it.
    child<QPushButton>("keyboardButton")->click();
    EXPECT_EQ(window.keyboardRequests, 0);

    UiGlobalHolder::getInstance()->setMainWindow(&window);
    open(0);
    child<QPushButton>("keyboardButton")->click();
    // The holder outlives this test's local window, so the pointer is taken back before the window
    // is destroyed, and ahead of the check.
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    EXPECT_EQ(window.keyboardRequests, 1);
}

TEST_F(LoginDialogTest, TheFormHasTheSizeAndTextsOfTheLogin) {
    open(0);
    EXPECT_EQ(dialog->size(), QSize(390, 170));
    // The minimum equals the opening size, so the form cannot be made smaller than its layout.
    EXPECT_EQ(dialog->minimumSize(), QSize(390, 170));
    EXPECT_EQ(dialog->windowTitle(), "Dialog");
    EXPECT_EQ(child<QPushButton>("okButton")->text(), "Apply");
    // Without focus of its own, the button leaves the cursor in the field being filled when it is
    // clicked.
    EXPECT_EQ(child<QPushButton>("keyboardButton")->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(child<QPushButton>("keyboardButton")->icon().isNull());
}

} // namespace

#include "LoginDialogTest.moc"
