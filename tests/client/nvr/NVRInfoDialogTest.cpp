// The recorder entry dialog over a running connection manager: its fields, focus, buttons and the limit
// of 1024 entries.
#include <QAbstractButton>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <memory>

#include "LoopbackListener.h"
#include "NvrPageFixture.h"
#include "WaitUntil.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/NVRInfoDialog.h"
#include "widgets/UiKeyboard.h"

namespace nvrtest {
namespace {

// The pointers belong to the dialog's widgets and dangle once the dialog is destroyed.
struct Fields {
    QLineEdit* serverName;
    QLineEdit* ip;
    QLineEdit* port;
    QLineEdit* user;
    QLineEdit* password;

    std::array<QLineEdit*, 5> all() const { return {serverName, ip, port, user, password}; }
};

class NVRInfoDialogTest : public NvrPageFixture {
protected:
    // The base comes first, since it provides the running manager and the registered main window
    // that the dialog works with.
    void SetUp() override {
        NvrPageFixture::SetUp();
        dialog = std::make_unique<NVRInfoDialog>(nullptr);
        fields = {field("serverNameLineEdit"), field("IpLineEdit"), field("portLineEdit"), field("UserNameLineEdit"),
                  field("passwdLineEdit")};
    }
    // The reverse order of SetUp: the dialog goes while the manager still exists. Resetting is
    // harmless when a test has already destroyed the dialog itself.
    void TearDown() override {
        dialog.reset();
        NvrPageFixture::TearDown();
    }

    QLineEdit* field(const char* name) const {
        auto* edit = dialog->findChild<QLineEdit*>(name);
        EXPECT_NE(edit, nullptr) << name;
        return edit;
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on without
    // the click.
    void click(const char* text) const {
        QAbstractButton* button = buttonWithText(dialog.get(), text);
        ASSERT_NE(button, nullptr) << text;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The text goes in as single key presses, because QLineEdit applies its validator to typed
    // input but not to setText(). Clearing first keeps the old content from mixing with the new.
    void type(QLineEdit* edit, const QString& text) const {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // A recorder as a search would give it: name, address and port are known, user name and
    // password are still empty.
    static DvrConnectionInfo found() {
        DvrConnectionInfo result;
        result.dvrId = QUuid::createUuid();
        result.servername = "Lab NVR";
        result.ip = "192.0.2.2";
        result.port = 40000;
        return result;
    }

    std::unique_ptr<NVRInfoDialog> dialog;
    Fields fields{};
};

TEST_F(NVRInfoDialogTest, ThePortFieldRefusesLettersAndNumbersAbove65535) {
    // What remains in the field must differ from the typed text and still be a complete valid
    // port, so dropping the offending character passes, but keeping 70000 or 8a doesn't.
    // validate() takes its arguments by non-const reference, hence the local variables.
    for (const char* typed : {"70000", "8a"}) {
        type(fields.port, typed);
        QString text = fields.port->text();
        int position = 0;
        EXPECT_NE(text, typed);
        EXPECT_EQ(fields.port->validator()->validate(text, position), QValidator::Acceptable) << typed;
    }
    // The highest port is the edge that must still be accepted.
    type(fields.port, "65535");
    EXPECT_EQ(fields.port->text(), "65535");
}

TEST_F(NVRInfoDialogTest, AFoundRecorderShowsItsReadOnlyNameAndTheFocusGoesToTheUserName) {
    dialog->setDvrConnectionInfo(found(), -1);
    dialog->show();
    EXPECT_FALSE(fields.serverName->isEnabled());
    EXPECT_EQ(fields.serverName->text(), "Lab NVR");
    EXPECT_EQ(fields.ip->text(), "192.0.2.2");
    EXPECT_EQ(fields.port->text(), "40000");
    EXPECT_EQ(fields.user->text(), "");
    // focusWidget() names the child that has the focus within the dialog even if its window isn't
    // the active one, so the check doesn't depend on window activation.
    EXPECT_EQ(dialog->focusWidget(), fields.user);
    EXPECT_EQ(fields.password->echoMode(), QLineEdit::Password);
    dialog->hide();

    // The same dialog object is shown a second time: the focus has to be chosen anew for the
    // current content and not stay on the user name.
    dialog->clearDvrConnectionInfo();
    dialog->show();
    EXPECT_EQ(dialog->focusWidget(), fields.ip);
}

TEST_F(NVRInfoDialogTest, ButtonsReadApplyCloseAndClearAndCloseSendsNothing) {
    for (const char* text : {"Apply", "Close", "Clear"}) {
        ASSERT_NE(buttonWithText(dialog.get(), text), nullptr) << text;
        // isVisibleTo() tells whether a button would be visible if the dialog were shown, which it
        // isn't yet at this point.
        EXPECT_TRUE(buttonWithText(dialog.get(), text)->isVisibleTo(dialog.get())) << text;
    }
    QSignalSpy adds(dialog.get(), &NVRInfoDialog::addDeviceConnectInfo);
    QSignalSpy changes(dialog.get(), &NVRInfoDialog::modifyDeviceConnectInfo);
    dialog->clearDvrConnectionInfo();
    dialog->show();
    type(fields.ip, "10.1.1.1");
    click("Close");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(adds.count(), 0);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(NVRInfoDialogTest, ClearAfterOpeningAnEntryEmptiesTheFieldsAndApplyAddsANewEntry) {
    DvrConnectionInfo listed = found();
    listed.username = "ops";
    listed.password = "s3cret";
    // Index 0 opens the entry as one of the list, so Apply would now send a change. Clear has to
    // drop that link along with the texts, which is why the Apply below must give an add.
    dialog->setDvrConnectionInfo(listed, 0);
    dialog->show();
    click("Clear");
    EXPECT_TRUE(dialog->isVisible());
    for (QLineEdit* edit : fields.all()) {
        EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
    }

    // Nothing listens on this port, so the connection attempt for the new entry can't reach a real
    // service.
    const uint16_t closedPort = testsupport::unusedLoopbackPort();
    // A message box would run its own event loop inside click() and hold up the test; the answerer
    // closes any that comes up.
    MessageBoxAnswerer answerer;
    QSignalSpy adds(dialog.get(), &NVRInfoDialog::addDeviceConnectInfo);
    QSignalSpy changes(dialog.get(), &NVRInfoDialog::modifyDeviceConnectInfo);
    type(fields.ip, "localhost");
    type(fields.port, QString::number(closedPort));
    type(fields.user, "new");
    click("Apply");
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(adds.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    const auto sent = adds.first().first().value<DvrConnectionInfo>();
    EXPECT_EQ(sent.ip, "localhost");
    EXPECT_EQ(sent.port, closedPort);
    EXPECT_EQ(sent.username, "new");
    // The name and device text of the entry opened before must not leak into the new one.
    EXPECT_EQ(sent.servername, "");
    EXPECT_EQ(sent.deviceInfoText1, "");
    // The entry is in the manager's list as soon as the click returns; no events need to be
    // processed first.
    ASSERT_EQ(manager->getDvrConnectionInfoList().size(), 1);
    EXPECT_EQ(manager->getDvrConnectionInfoList().first().ip, "localhost");
}

TEST_F(NVRInfoDialogTest, TheKeyboardButtonTogglesTheSharedKeyboardInsteadOfTheMainWindowsSlot) {
    // The keyboard button carries no text, so it is looked up by the empty string. The visibility
    // check below makes sure that the button found is really on show.
    QAbstractButton* keyboardButton = buttonWithText(dialog.get(), QString());
    ASSERT_NE(keyboardButton, nullptr);
    dialog->clearDvrConnectionInfo();
    dialog->show();
    ASSERT_TRUE(keyboardButton->isVisible());
    UiKeyboard* keyboard = UiGlobalHolder::getInstance()->getKeyboard();
    ASSERT_TRUE(keyboard->isHidden());
    QTest::mouseClick(keyboardButton, Qt::LeftButton);
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_EQ(keyboard->pos(), QPoint(0, 0));
    QTest::mouseClick(keyboardButton, Qt::LeftButton);
    EXPECT_TRUE(keyboard->isHidden());
    EXPECT_EQ(mainWindow.keyboardCalls, 0);
    // The dialog is destroyed before the holder releases the shared widgets, so it can't use the
    // keyboard after that.
    dialog.reset();
    UiGlobalHolder::getInstance()->releaseWidgets();
}

class FullListDialogTest : public NVRInfoDialogTest {
protected:
    // Both values must be set before the base SetUp, which starts the manager: startManager()
    // reads them to decide what to store. All entries share one unused port.
    void SetUp() override {
        bulkRecorderCount = NVRInfoDialog::kMaxEntries;
        bulkRecorderPort = testsupport::unusedLoopbackPort();
        NVRInfoDialogTest::SetUp();
    }
};

TEST_F(FullListDialogTest, AnAddIsRefusedWithAWarningAndTheDialogKeepsItsValuesWhileAChangeIsSent) {
    ASSERT_EQ(manager->getDvrConnectionInfoList().size(), NVRInfoDialog::kMaxEntries);
    QSignalSpy adds(dialog.get(), &NVRInfoDialog::addDeviceConnectInfo);
    QSignalSpy changes(dialog.get(), &NVRInfoDialog::modifyDeviceConnectInfo);
    dialog->clearDvrConnectionInfo();
    dialog->show();
    type(fields.ip, "10.2.2.2");
    type(fields.port, "81");
    type(fields.user, "ops");
    {
        // click() returns only after the answerer has closed the warning. The block ends the
        // answerer's life before the second half of the test.
        MessageBoxAnswerer answerer;
        click("Apply");
        ASSERT_EQ(answerer.boxes().size(), 1);
        EXPECT_EQ(answerer.boxes().first(),
                  qMakePair(QStringLiteral("Warning"), QStringLiteral("Exceed the maximum number of connections!")));
    }
    EXPECT_EQ(adds.count(), 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(fields.ip->text(), "10.2.2.2");
    EXPECT_EQ(fields.port->text(), "81");
    EXPECT_EQ(fields.user->text(), "ops");

    // A change leaves the number of entries as it is, so the full list must not block it. Only the
    // password is typed; the unchanged dvrId ties the change to the listed entry.
    const DvrConnectionInfo listed = manager->getDvrConnectionInfoList().first();
    dialog->setDvrConnectionInfo(listed, 0);
    type(fields.password, "changed");
    click("Apply");
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(changes.count(), 1);
    const auto sent = changes.first().first().value<DvrConnectionInfo>();
    EXPECT_EQ(sent.dvrId, listed.dvrId);
    EXPECT_EQ(sent.password, "changed");
    EXPECT_EQ(adds.count(), 0);
}

} // namespace
} // namespace nvrtest
