// The "User Management" dialog driven as the operator drives it: the password confirmation, what OK refuses
// with its warning box, the record it fills and the entry it shows.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "LocalUserDialogFixture.h"
#include "LocalUserFile.h"
#include "ModalBoxAnswerer.h"
#include "SetupDialogKeys.h"
#include "core/FixedTextField.h"
#include "setup/UiDialogTitleBar.h"
#include "setup/system/UiRemoteUserSettingForm.h"
#include "widgets/DialogButtonIds.h"

namespace localusertest {
namespace {

// An empty name and an overlong password are refused with this same text, so a test must make sure
// that just one of the two causes is present.
const QString kRefusedText = QStringLiteral("User name is empty or password is incorrect !!!");

// Holds one dialog for entry 1, shown without running it modally, so a test can type, press OK and
// look at the dialog afterwards. A test calls showDialog before it uses the other helpers, since
// they reach into the dialog.
class RemoteUserSettingFormTest : public LocalUserDialogFixture {
protected:
    // A list that the dialog is to display must be set up before this call, which both constructs
    // and shows it.
    void showDialog() {
        dialog = std::make_unique<UiRemoteUserSettingForm>(nullptr, 1);
        dialog->show();
        ASSERT_TRUE(dialog->isVisible());
    }
    void TearDown() override {
        // The dialog has no parent that would delete it, so it is destroyed here, before the base
        // fixture takes down what the dialog was shown with.
        dialog.reset();
        LocalUserDialogFixture::TearDown();
    }

    // The names are looked up as strings, so they must match the form's object names letter for
    // letter, "passwrodLineEdit" included.
    QLineEdit* edit(const char* name) const { return field(*dialog, name); }
    QLabel* message() const { return dialog->findChild<QLabel*>(QStringLiteral("passwdconfirm")); }
    QAbstractButton* okButton() const { return dialog->findChild<QButtonGroup*>()->button(kOkId); }
    // Message text, message colour and OK button must agree: an empty message in black with OK
    // enabled, or the error in red with OK disabled.
    void expectConfirmed(bool confirmed) const {
        EXPECT_EQ(message()->text(), confirmed ? QString() : QStringLiteral("Passwd Error!!"));
        EXPECT_TRUE(message()->styleSheet().contains(confirmed ? "rgb(0,0,0)" : "rgb(255,0,0)"))
            << message()->styleSheet().toStdString();
        EXPECT_EQ(okButton()->isEnabled(), confirmed);
    }
    // Presses OK and gives the boxes it showed.
    QList<ModalBoxAnswerer::Box> pressOk() const {
        // The answerer must exist before the click, because a modal box opened by OK holds up the
        // click until it is closed.
        ModalBoxAnswerer answerer;
        setuptest::clickDialogButton(dialog.get(), kOkId);
        return answerer.boxes();
    }
    void expectRefused(const QList<ModalBoxAnswerer::Box>& boxes) const {
        // The count is asserted first because the lines below index the list. A refusal must also
        // leave the dialog open, which lets a test correct the input and press OK again.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "Warning");
        EXPECT_EQ(boxes[0].text, kRefusedText);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
    }

    std::unique_ptr<UiRemoteUserSettingForm> dialog;
};

TEST_F(RemoteUserSettingFormTest, ShownItIsTitledAndCentredOnTheMainWindowWithEmptyEditsForAMissingEntry) {
    showDialog();
    EXPECT_EQ(dialog->findChild<UiDialogTitleBar*>()->findChild<QLabel*>()->text(), "User Management");
    const QPoint centre = dialog->geometry().center();
    // Centres are whole pixels, so windows with odd and even sizes can differ by one even when
    // centred.
    EXPECT_LE(std::abs(centre.x() - mainWindow.geometry().center().x()), 1);
    EXPECT_LE(std::abs(centre.y() - mainWindow.geometry().center().y()), 1);
    for (const char* name :
         {"userNameLineEdit", "descriptionLineEdit", "passwrodLineEdit", "confirmPasswordLineEdit"}) {
        ASSERT_NE(edit(name), nullptr) << name;
        EXPECT_TRUE(edit(name)->text().isEmpty()) << name;
    }
    EXPECT_EQ(edit("passwrodLineEdit")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit("confirmPasswordLineEdit")->echoMode(), QLineEdit::Password);
    // Two empty passwords match, so OK is enabled from the start. The missing name is refused
    // later, when OK is pressed.
    EXPECT_TRUE(okButton()->isEnabled());
}

TEST_F(RemoteUserSettingFormTest, AnExistingEntryFillsTheEditsWhenShown) {
    holdTwoUsers();
    showDialog();
    EXPECT_EQ(edit("userNameLineEdit")->text(), "lobby");
    EXPECT_EQ(edit("descriptionLineEdit")->text(), "entrance");
    EXPECT_EQ(edit("passwrodLineEdit")->text(), "pw");
    EXPECT_EQ(edit("confirmPasswordLineEdit")->text(), "pw");
    expectConfirmed(true);
}

TEST_F(RemoteUserSettingFormTest, ThePasswordMustBeConfirmedBeforeOkIsEnabled) {
    showDialog();
    setuptest::retypeByKeys(edit("passwrodLineEdit"), "ab");
    // Typing the password must not fill the confirmation, so "ab" now stands against an empty
    // text.
    EXPECT_TRUE(edit("confirmPasswordLineEdit")->text().isEmpty());
    expectConfirmed(false);

    setuptest::retypeByKeys(edit("confirmPasswordLineEdit"), "ab");
    expectConfirmed(true);
    for (const char* name : {"passwrodLineEdit", "confirmPasswordLineEdit"}) {
        EXPECT_EQ(edit(name)->displayText(), "**") << name;
    }
    // The confirmation becomes "abc" and no longer matches "ab"; Backspace brings the match back
    // without touching the password.
    QTest::keyClick(edit("confirmPasswordLineEdit"), Qt::Key_C);
    expectConfirmed(false);
    QTest::keyClick(edit("confirmPasswordLineEdit"), Qt::Key_Backspace);
    expectConfirmed(true);

    // A change of the password empties a confirmation that matched.
    QTest::keyClick(edit("passwrodLineEdit"), Qt::Key_X);
    EXPECT_TRUE(edit("confirmPasswordLineEdit")->text().isEmpty());
    expectConfirmed(false);

    // With the confirmation already emptied, clearing the password makes both texts empty, and
    // that counts as confirmed.
    setuptest::retypeByKeys(edit("passwrodLineEdit"), QString());
    expectConfirmed(true);
}

TEST_F(RemoteUserSettingFormTest, AnEmptyNameIsRefusedAndOneSpaceIsAName) {
    showDialog();
    // Both passwords are still empty, which the accepted press below shows to be allowed, so the
    // name is the cause of this refusal.
    expectRefused(pressOk());

    setuptest::retypeByKeys(edit("userNameLineEdit"), " ");
    EXPECT_TRUE(pressOk().isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// Its enciphered text would not fit the file's 48-byte field.
TEST_F(RemoteUserSettingFormTest, APasswordOfMoreThanThirtyOneBytesIsRefused) {
    showDialog();
    // Eleven characters of three UTF-8 bytes make 33 bytes, above the limit of 31 although the
    // character count is far below it. The confirmation matches, so it cannot be the reason for
    // the refusal.
    typeUser(*dialog, "guard", QString(), QString(11, QChar(0x4e2d)));
    expectConfirmed(true);
    expectRefused(pressOk());

    // The refused dialog is still open and is typed into again: ten characters make 30 bytes and
    // are accepted.
    typeUser(*dialog, "guard", QString(), QString(10, QChar(0x4e2d)));
    EXPECT_TRUE(pressOk().isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(RemoteUserSettingFormTest, TheRecordHoldsTheTextsCutAtCharacterBoundaries) {
    showDialog();
    // Sixteen characters of three bytes make 48, too many for the 32-byte name. Ten of them take
    // 30, and an eleventh would be split, so the last two bytes must be zero.
    const QString longName(16, QChar(0x4e2d));
    typeUser(*dialog, longName, "night shift", "s3cret");
    LocalUserRecord record;
    // The record starts full of 'x', so the zeros checked below must have been written by
    // getUserRecord.
    std::memset(&record, 'x', sizeof record);

    dialog->getUserRecord(record);

    EXPECT_EQ(FixedTextField::read(record.userName), QString(10, QChar(0x4e2d)));
    EXPECT_EQ(std::string(record.userName + 30, 2), std::string(2, '\0'));
    EXPECT_EQ(FixedTextField::read(record.password), "s3cret");
    // "s3cret" takes 6 of the 48 bytes and the other 42 must be cleared, or old memory would reach
    // the record.
    EXPECT_EQ(std::string(record.password + 6, 42), std::string(42, '\0'));
    EXPECT_EQ(FixedTextField::read(record.description), "night shift");
    EXPECT_EQ(record.description[63], '\0');
}

} // namespace
} // namespace localusertest
