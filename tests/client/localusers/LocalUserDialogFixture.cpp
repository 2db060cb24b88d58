/*
 * Prepares tests of the local user dialogs on top of SetupDialogFixture. Tests fill the holder's
 * user list in place through holderList(), then drive a dialog's edits by simulated keys.
 */
#include "LocalUserDialogFixture.h"

#include "LoadErrorTexts.h"
#include "LocalUserFile.h"
#include "SetupDialogKeys.h"
#include "interface/shell/UiGlobalHolder.h"

namespace localusertest {

void LocalUserDialogFixture::SetUp() {
    SetupDialogFixture::SetUp();
    loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
}

void LocalUserDialogFixture::TearDown() {
    // The list belongs to the shared holder and outlives the fixture, so users left in it would
    // show up in the next test.
    holderList() = LocalUserList();
    SetupDialogFixture::TearDown();
}

LocalUserList& LocalUserDialogFixture::holderList() {
    return *UiGlobalHolder::getInstance()->getLocalUserList();
}

void LocalUserDialogFixture::holdTwoUsers() {
    holderList() =
        LocalUserList({userRecord("desk", "0123456789abcdef"), userRecord("lobby", "pw", "entrance")});
}

QLineEdit* LocalUserDialogFixture::field(const QDialog& dialog, const char* name) {
    // Returns null when the dialog has no such edit, so the names must match the dialog's object
    // names letter for letter.
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
}

void LocalUserDialogFixture::typeUser(const QDialog& dialog, const QString& name, const QString& description,
                                      const QString& password) {
    setuptest::retypeByKeys(field(dialog, "userNameLineEdit"), name);
    setuptest::retypeByKeys(field(dialog, "descriptionLineEdit"), description);
    setuptest::retypeByKeys(field(dialog, "passwrodLineEdit"), password);
    setuptest::retypeByKeys(field(dialog, "confirmPasswordLineEdit"), password);
}

} // namespace localusertest
