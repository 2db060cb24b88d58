// The e-mail action dialog driven as the operator drives it: what it shows of a rule's e-mail block, what it
// stores into it and where, and its limits.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "AlarmEmailDialogFixture.h"
#include "QtMessageCapture.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiDialogTitleBar.h"

namespace alarmemailtest {
namespace {

// A block as the recorder's format lays it out, built by byte offset.
class MailBytes {
public:
    // Copies no terminator: the zero fill of the buffer supplies it. The caller keeps offset plus
    // length within kMailBlockSize.
    void text(size_t offset, const std::string& value) {
        std::memcpy(bytes.data() + offset, value.data(), value.size());
    }
    // Written in the host's byte order, as the block's own integers are in memory.
    void word(size_t offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, sizeof value); }
    std::vector<char> bytes = std::vector<char>(kMailBlockSize, 0);
};

QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    for (int index = 0; index < combo->count(); ++index) {
        items << combo->itemText(index);
    }
    return items;
}

class AlarmEmailDialogTest : public AlarmEmailDialogFixture {
protected:
    // The accessors dereference what they find, so the name must belong to a widget of that type
    // in the dialog.
    QString text(const char* name) const { return child<QLineEdit>(name)->text(); }
    int value(const char* name) const { return child<QSpinBox>(name)->value(); }
    QString message() const { return child<QPlainTextEdit>("mailMsgEdit")->toPlainText(); }
};

TEST_F(AlarmEmailDialogTest, OpensAsTheRulePageShowsIt) {
    seedValidMail();
    open();

    EXPECT_EQ(dialog->findChild<UiDialogTitleBar*>()->findChild<QLabel*>()->text(), "Send E-Mail");
    // findChild looks at descendants only, so this is a widget inside the dialog that bears the
    // name, not the dialog itself.
    EXPECT_EQ(child<QWidget>("UiAlarmActionEmailDialog")->size(), QSize(368, 530));
    for (const char* spin : {"serverPortSpin", "mailNoticeIntervalSpin"}) {
        EXPECT_EQ(child<QSpinBox>(spin)->buttonSymbols(), QAbstractSpinBox::NoButtons) << spin;
    }
    auto* password = child<QLineEdit>("serverPasswordEdit");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The property takes a character code; 42 is the asterisk.
    EXPECT_EQ(password->styleSheet(), "lineedit-password-character: 42");
    EXPECT_EQ(itemsOf(child<QComboBox>("snapshotVideoSizeCombo")), (QStringList{"CIF", "D1", "4CIF"}));
    // Loading a rule widens the range: before the first load the spin box ends at 65535.
    EXPECT_EQ(child<QSpinBox>("serverPortSpin")->maximum(), 99999);
    // The spin box is not limited to the capability's 60, so a larger interval such as 99 can be
    // typed.
    EXPECT_EQ(child<QSpinBox>("mailNoticeIntervalSpin")->maximum(), 99);
    EXPECT_EQ(dialog->pos(), MainWindowCentring::centredTopLeft(mainWindow.geometry(), dialog->size()));
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(AlarmEmailDialogTest, TheKeyboardButtonShows) {
    open();
    QPushButton* keyboard = nullptr;
    // The keyboard button is recognised by its empty text among the dialog's direct children;
    // buttons nested in inner widgets are left out of the search.
    for (QPushButton* button : dialog->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->text().isEmpty()) {
            keyboard = button;
        }
    }
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(keyboard->isVisible());
    QTest::mouseClick(keyboard, Qt::LeftButton);
    EXPECT_EQ(mainWindow.keyboardCalls, 1);
}

TEST_F(AlarmEmailDialogTest, BeforeItsFirstLoadThePortEndsAtTheLastAndTheFormsSizesShow) {
    // SetUp has created the dialog but open() has not run, so these values come from its
    // construction and not from the capability.
    EXPECT_EQ(child<QSpinBox>("serverPortSpin")->minimum(), 1);
    EXPECT_EQ(child<QSpinBox>("serverPortSpin")->maximum(), 65535);
    EXPECT_EQ(itemsOf(child<QComboBox>("snapshotVideoSizeCombo")),
              (QStringList{"88x60", "176x120", "352x240", "Auto"}));
}

TEST_F(AlarmEmailDialogTest, AStoredMailIsShown) {
    seedValidMail();
    open();

    EXPECT_EQ(text("serverNameEdit"), "smtp.example.net");
    EXPECT_EQ(value("serverPortSpin"), 587);
    EXPECT_TRUE(child<QCheckBox>("serverAuthenticationCheck")->isChecked());
    EXPECT_EQ(text("serverIdEdit"), "alarm5");
    EXPECT_EQ(text("serverPasswordEdit"), "pw");
    EXPECT_EQ(text("mailFromEdit"), "nvr@example.net");
    EXPECT_EQ(text("mailToEdit"), "guard@example.net");
    EXPECT_EQ(text("mailCcEdit"), "");
    EXPECT_EQ(text("mailSubjectEdit"), "Alarm");
    EXPECT_EQ(message(), "Rule 5 triggered.");
    EXPECT_EQ(value("mailNoticeIntervalSpin"), 10);
    EXPECT_TRUE(child<QCheckBox>("snapshotEnableCheck")->isChecked());
    EXPECT_EQ(child<QComboBox>("snapshotCameraCombo")->currentText(), "Camera 03");
    EXPECT_EQ(child<QComboBox>("snapshotVideoSizeCombo")->currentText(), "D1");
}

TEST_F(AlarmEmailDialogTest, ANewRuleShowsTheDefaultsAndOneCameraPerSlot) {
    seedValidMail();
    // The block holds a complete mail at this point, so empty fields and port 25 instead of 587
    // show that position -1 loads defaults and not the block.
    open(-1);

    EXPECT_EQ(value("serverPortSpin"), 25);
    for (const char* edit : {"serverNameEdit", "serverIdEdit", "serverPasswordEdit", "mailFromEdit",
                             "mailToEdit", "mailCcEdit", "mailSubjectEdit"}) {
        EXPECT_EQ(text(edit), "") << edit;
    }
    EXPECT_EQ(message(), "");
    EXPECT_EQ(value("mailNoticeIntervalSpin"), 10);
    auto* camerasCombo = child<QComboBox>("snapshotCameraCombo");
    EXPECT_EQ(itemsOf(camerasCombo), (QStringList{"Camera 01", "Camera 02", "Camera 03", "Camera 04",
                                                  "Camera 05", "Camera 06", "Camera 07", "Camera 08"}));
    // Labels count from 1, the item data from 0: "Camera 08" carries 7.
    EXPECT_EQ(camerasCombo->itemData(7).toInt(), 7);
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(AlarmEmailDialogTest, CameraSlotsBeyondTheRulesCamerasAreNotOffered) {
    // The list claims 200 slots, yet the combo box stops at 36 entries.
    cameras.capacity = 200;
    open(-1);
    EXPECT_EQ(child<QComboBox>("snapshotCameraCombo")->count(), 36);
}

TEST_F(AlarmEmailDialogTest, AVideoSizeCountBeyondItsTableStopsAtTheTable) {
    // The count claims more entries than videoSizes holds. The dialog must stop at
    // KYVCST_LIST_SLOTS, or it would read past the array.
    capability.EmailVideoSize.listValue.count = 70;
    open(-1);
    EXPECT_EQ(child<QComboBox>("snapshotVideoSizeCombo")->count(), KYVCST_LIST_SLOTS);
}

// The page always hands both over; without them the dialog offers no camera or size and holds no interval.
TEST_F(AlarmEmailDialogTest, WithoutCapabilityOrCamerasNothingIsOffered) {
    seedValidMail();
    dialog->setSettingTarget(block.get(), nullptr, nullptr);
    dialog->initSetting(0);

    EXPECT_EQ(child<QComboBox>("snapshotCameraCombo")->count(), 0);
    EXPECT_EQ(child<QComboBox>("snapshotVideoSizeCombo")->count(), 0);
    EXPECT_EQ(text("serverNameEdit"), "smtp.example.net");
    // With the fixture's capability the interval would end at 60. Here no capability is bound, so
    // there is no range to hold 99 against and the check still returns 1.
    retype("mailNoticeIntervalSpin", "99");
    EXPECT_EQ(dialog->checkSettingInfo(), 1);
}

TEST_F(AlarmEmailDialogTest, AStoredPortOfZeroShowsTheMailPort) {
    seedValidMail();
    block->server.smtpPort = 0;

    // Installed before open(), because the trace is written while the block loads.
    testsupport::QtMessageCapture traces;
    open();

    EXPECT_EQ(value("serverPortSpin"), 25);
    EXPECT_EQ(traces.count(QStringLiteral("==================port is 0")), 1);
}

TEST_F(AlarmEmailDialogTest, StoringAfterEditsWritesEveryFieldAtItsByte) {
    seedValidMail();
    open();
    retype("serverNameEdit", "mail.example.org");
    retype("serverPortSpin", "2525");
    retype("serverIdEdit", "gate");
    retype("serverPasswordEdit", "s3cret");
    retype("mailFromEdit", "gate@example.org");
    retype("mailToEdit", "ops@example.org");
    retype("mailCcEdit", "boss@example.org");
    retype("mailSubjectEdit", "Back gate");
    retype("mailMsgEdit", "Opened.");
    retype("mailNoticeIntervalSpin", "15");
    // One step down from the seeded choices: the camera goes from "Camera 03" to "Camera 04", the
    // size from "D1" to "4CIF". The block stores the camera's index 3 at byte 5172 and the size's
    // index 2 at byte 5176.
    QTest::keyClick(child<QComboBox>("snapshotCameraCombo"), Qt::Key_Down);
    QTest::keyClick(child<QComboBox>("snapshotVideoSizeCombo"), Qt::Key_Down);
    ASSERT_TRUE(dialog->isModified());

    dialog->saveSetting();

    MailBytes expected;
    expected.text(4, "mail.example.org");
    // The server name takes 256 bytes from byte 4, which puts the port at 4 + 256 = 260. The last
    // word, at 5176, ends the block at 5180 bytes, which is kMailBlockSize.
    expected.word(260, 2525);
    expected.word(264, 1);
    expected.text(268, "gate");
    expected.text(524, "s3cret");
    expected.text(556, "gate@example.org");
    expected.text(684, "ops@example.org");
    expected.text(812, "boss@example.org");
    expected.text(940, "Back gate");
    expected.text(1068, "Opened.");
    expected.word(5164, 15);
    expected.word(5168, 1);
    expected.word(5172, 3);
    expected.word(5176, 2);
    EXPECT_EQ(bytesOf(*block), expected.bytes);
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(AlarmEmailDialogTest, StoringWithoutEditsLeavesTheBlockAsItWas) {
    seedValidMail();
    // Bytes after the terminators that a store would clear.
    std::memset(block->server.smtpServer + 20, 'x', 10);
    std::memset(block->message.message + 100, 'y', 10);
    const std::vector<char> before = bytesOf(*block);
    open();
    // Created after open(), so the message it is searched for comes from the save and not from the
    // load.
    testsupport::QtMessageCapture debug;

    dialog->saveSetting();

    EXPECT_EQ(bytesOf(*block), before);
    EXPECT_TRUE(debug.messages().contains("no change email")) << debug.messages().join('|').toStdString();
}

TEST_F(AlarmEmailDialogTest, CancelShowsTheBlockAgainAndForgetsTheEdits) {
    seedValidMail();
    open();
    retype("serverNameEdit", "other.example.org");
    retype("mailMsgEdit", "changed");
    click("snapshotEnableCheck");
    ASSERT_TRUE(dialog->isModified());

    pressCancel();

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModified());
    // Shown again without initSetting(), so the values below were put back by Cancel itself.
    dialog->show();
    EXPECT_EQ(text("serverNameEdit"), "smtp.example.net");
    EXPECT_EQ(message(), "Rule 5 triggered.");
    EXPECT_TRUE(child<QCheckBox>("snapshotEnableCheck")->isChecked());
    const std::vector<char> before = bytesOf(*block);
    // A save after Cancel must find nothing pending; otherwise it would write the dropped edits
    // into the rule.
    dialog->saveSetting();
    EXPECT_EQ(bytesOf(*block), before);
}

TEST_F(AlarmEmailDialogTest, OkKeepsTheEditsPendingUntilTheRuleIsStored) {
    seedValidMail();
    open();
    retype("mailSubjectEdit", "Gate");
    const std::vector<char> before = bytesOf(*block);

    pressOk();

    EXPECT_FALSE(dialog->isVisible());
    // The flag has to survive OK, since it is what lets a later saveSetting() write the subject;
    // cleared here, the edit would be lost without a word.
    EXPECT_TRUE(dialog->isModified());
    EXPECT_EQ(bytesOf(*block), before);
}

TEST_F(AlarmEmailDialogTest, ATypedCharacterBeyondTheMessageLimitGoesAgain) {
    open(-1);
    auto* box = child<QPlainTextEdit>("mailMsgEdit");
    // Fills the message exactly to its limit of 255 characters, so that the next key is the first
    // one too many.
    QTest::keyClicks(box, QString(255, 'a'));
    ASSERT_EQ(message().size(), 255);

    QTest::keyClicks(box, "b");

    EXPECT_EQ(message(), QString(255, 'a'));
    EXPECT_EQ(box->frameShadow(), QFrame::Plain);
}

TEST_F(AlarmEmailDialogTest, APastedMessageIsCutToTheLimit) {
    open(-1);
    auto* box = child<QPlainTextEdit>("mailMsgEdit");
    QTest::keyClicks(box, "ab");
    // Puts the cursor between "a" and "b", so that the paste lands in the middle of the text.
    QTest::keyClick(box, Qt::Key_Left);
    QGuiApplication::clipboard()->setText(QString(300, 'p'));

    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);

    // Two of the 255 characters are taken, so 253 of the 300 pasted ones fit. The cut falls on the
    // pasted text; the "b" behind the cursor stays.
    EXPECT_EQ(message(), "a" + QString(253, 'p') + "b");
}

// One text field and its place in the block. The offset and width count bytes, while typed and
// stored count characters, which differ for text outside ASCII.
struct LongTextCase {
    const char* name;
    const char* field;
    size_t offset;
    size_t width;
    int typed;
    // The whole three-byte characters that fit beside the zero byte, (width - 1) / 3 rounded down:
    // 31 / 3 gives 10, 255 / 3 gives 85 and 127 / 3 gives 42.
    int stored;
};

// GoogleTest finds this overload by the argument's type and prints the row's name with it; without
// it, a failure would show the struct as raw bytes.
void PrintTo(const LongTextCase& row, std::ostream* out) {
    *out << row.name;
}

class AlarmEmailDialogLongText : public AlarmEmailDialogTest,
                                 public ::testing::WithParamInterface<LongTextCase> {};

// Three bytes a character: the field keeps whole characters and its zero byte.
TEST_P(AlarmEmailDialogLongText, IsStoredCutAtACharacter) {
    const LongTextCase& row = GetParam();
    // The euro sign is one QChar but three bytes in UTF-8, so a limit in characters and a limit in
    // bytes give different results.
    const QString euro(QChar(0x20AC));
    seedValidMail();
    open();
    retype(row.field, euro.repeated(row.typed));
    // The line edit takes every typed character, so any shortening seen below happens in the
    // store.
    ASSERT_EQ(text(row.field).size(), row.typed);

    dialog->saveSetting();

    const std::vector<char> bytes = bytesOf(*block);
    const std::string field(bytes.begin() + row.offset, bytes.begin() + row.offset + row.width);
    const std::string expected = euro.repeated(row.stored).toStdString();
    EXPECT_EQ(field.substr(0, expected.size()), expected);
    // The rest of the field must be zero. For the password, 10 characters take 30 of 32 bytes and
    // leave two zero bytes; an eleventh would need 33.
    EXPECT_EQ(field.substr(expected.size()), std::string(row.width - expected.size(), '\0'));
}

INSTANTIATE_TEST_SUITE_P(Fields, AlarmEmailDialogLongText,
                         ::testing::Values(LongTextCase{"Password", "serverPasswordEdit", 524, 32, 31, 10},
                                           LongTextCase{"Server", "serverNameEdit", 4, 256, 127, 85},
                                           LongTextCase{"Subject", "mailSubjectEdit", 940, 128, 127, 42}),
                         [](const ::testing::TestParamInfo<LongTextCase>& info) { return info.param.name; });

TEST_F(AlarmEmailDialogTest, EditsAreAnnouncedAndTheTestButtonAsksForATest) {
    seedValidMail();
    open();
    // The spies start after open(), so signals sent while loading are not counted.
    QSignalSpy modified(dialog.get(), &UiAlarmActionEmailDialog::alarmModified);
    QSignalSpy test(dialog.get(), &UiAlarmActionEmailDialog::emailTestClicked);

    QTest::keyClicks(child<QLineEdit>("mailCcEdit"), "c");
    click("mailTestButton");

    // One key gives one signal. The count is read after the test button was clicked, so it also
    // shows that asking for a test announces no edit.
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(test.count(), 1);
    EXPECT_TRUE(dialog->isModified());
}

TEST_F(AlarmEmailDialogTest, ALanguageChangeKeepsTheRulesListsAndChoices) {
    seedValidMail();
    open();
    QEvent change(QEvent::LanguageChange);

    // sendEvent delivers at once, so the result can be read on return. The form has a size list of
    // its own, "88x60" to "Auto"; retranslating must not put it back over the rule's list or move
    // the current choices.
    QCoreApplication::sendEvent(dialog.get(), &change);

    auto* sizes = child<QComboBox>("snapshotVideoSizeCombo");
    EXPECT_EQ(itemsOf(sizes), (QStringList{"CIF", "D1", "4CIF"}));
    EXPECT_EQ(sizes->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>("snapshotCameraCombo")->currentIndex(), 2);
    EXPECT_EQ(dialog->findChild<UiDialogTitleBar*>()->findChild<QLabel*>()->text(), "Send E-Mail");
    EXPECT_FALSE(dialog->isModified());
}

// The password travels in the block only.
TEST_F(AlarmEmailDialogTest, ThePasswordIsInNoTrace) {
    seedValidMail();
    // Replaces the seeded "pw" before the load with a text distinctive enough that finding it in
    // the output can only mean the password.
    std::strcpy(block->server.password, "Zq7-secret");
    testsupport::QtMessageCapture debug;
    // Output can leave through Qt's message handler or directly through stdout and stderr, so both
    // ways are watched from before the load onwards.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();

    open();
    retype("mailSubjectEdit", "Gate");
    AlarmMailBlock test;
    ASSERT_TRUE(dialog->fillTestBlock(&test));
    // The first save has an edit to write, the second has none, so the traces of both paths are
    // searched.
    dialog->saveSetting();
    dialog->saveSetting();

    const std::string printed =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("Zq7-secret"), std::string::npos);
    EXPECT_FALSE(debug.messages().join('|').contains("Zq7-secret"));
    // Guards against a hollow pass: the password really went through load and store and is still
    // whole in the block.
    EXPECT_STREQ(block->server.password, "Zq7-secret");
}

} // namespace
} // namespace alarmemailtest
