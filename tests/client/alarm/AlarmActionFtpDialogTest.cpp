// The FTP action dialog: what it shows of a rule's FTP block and of the capability time lists, the two
// refusals of its OK, and a save that rewrites the block but keeps the recorder's upload-clip switch and the
// text after the password.
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cstring>
#include <ostream>
#include <string>

#include "AlarmActionDialogFixture.h"
#include "SetupDialogKeys.h"
#include "setup/alarm/UiAlarmActionFtpDialog.h"

namespace alarmactiontest {
namespace {

// Plain byte offsets from the block's start, so the tests check the stored layout without going
// through the struct's fields. The server text takes 128 bytes, 4 up to 132, where the port word
// begins.
constexpr std::size_t kServerAt = kFtpBlockAt + 4;
constexpr std::size_t kPortAt = kFtpBlockAt + 132;
constexpr std::size_t kUserAt = kFtpBlockAt + 136;
// User and password take 32 bytes each: 136 up to 168, and 168 up to 200.
constexpr std::size_t kPasswordAt = kFtpBlockAt + 168;
// Directly behind the password and 256 bytes long, so it ends at 456, where the camera word
// begins; a password written too long would show up here.
constexpr std::size_t kKeptTextAt = kFtpBlockAt + 200;
constexpr std::size_t kKeptTextSize = 256;
constexpr std::size_t kCameraAt = kFtpBlockAt + 456;
constexpr std::size_t kUploadClipAt = kFtpBlockAt + 460;
constexpr std::size_t kBeforeAt = kFtpBlockAt + 464;
constexpr std::size_t kAfterAt = kFtpBlockAt + 468;
// The last word starts at 468 and is four bytes long, which gives 472.
constexpr std::size_t kFtpBlockSize = 472;

// 47 characters of three UTF-8 bytes each.
const QString kLongAddress = QString(47, QChar(0x4E2D));

class FtpDialogTest : public AlarmActionDialogFixture {
protected:
    void TearDown() override {
        // The dialog holds a pointer into the record, so it goes before the base teardown.
        dialog.reset();
        AlarmActionDialogFixture::TearDown();
    }

    // Server "ftp.example.net":2121, log-in "uploader"/"secret", camera 3, before-alarm entry 2 and
    // after-alarm entry 4.
    void seedServer() {
        putText(kServerAt, "ftp.example.net");
        putWord(kPortAt, 2121);
        putText(kUserAt, "uploader");
        putText(kPasswordAt, "secret");
        // The three choices are zero-based list indexes, not the seconds or camera numbers shown.
        putWord(kCameraAt, 2);
        putWord(kBeforeAt, 2);
        putWord(kAfterAt, 4);
    }
    // Loads the block at once, so a test seeds the record before calling it. It may be called
    // again on the same dialog to bind and load afresh.
    void open(int alarmIndex = 0) {
        dialog->setSettingTarget(&record->rule.actions.ftp, actionCapability(), &cameras);
        dialog->initSetting(alarmIndex);
        show(*dialog);
    }
    // Gives null for an unknown name or a wrong widget type; the helpers below use the result
    // unchecked.
    template <typename Widget> Widget* child(const char* name) const {
        return dialog->findChild<Widget*>(QString::fromLatin1(name));
    }
    QString text(const char* name) const { return child<QLineEdit>(name)->text(); }
    int port() const { return child<QSpinBox>("serverPortSpin")->value(); }
    int entry(const char* name) const { return child<QComboBox>(name)->currentIndex(); }
    void retype(const char* name, const QString& typed) {
        setuptest::retypeByKeys(child<QWidget>(name), typed);
    }
    // Sets the index directly instead of by keys. Qt signals a change only when the index differs,
    // so choosing the current entry is no edit.
    void choose(const char* name, int index) { child<QComboBox>(name)->setCurrentIndex(index); }
    QStringList entriesOf(const char* name) const {
        QStringList entries;
        const auto* combo = child<QComboBox>(name);
        for (int index = 0; index < combo->count(); ++index) {
            entries << combo->itemText(index);
        }
        return entries;
    }
    std::string rangeAt(std::size_t at, std::size_t size) const {
        // Kept in a named vector because bytes() returns its own copy: both iterators below must
        // come from the same one.
        const std::vector<unsigned char> all = bytes();
        return std::string(all.begin() + static_cast<std::ptrdiff_t>(at),
                           all.begin() + static_cast<std::ptrdiff_t>(at + size));
    }

    std::unique_ptr<UiAlarmActionFtpDialog> dialog = std::make_unique<UiAlarmActionFtpDialog>();
};

TEST_F(FtpDialogTest, OpensAsThePageShowsIt) {
    open();

    EXPECT_EQ(child<QLineEdit>("serverIpEdit")->maxLength(), 47);
    EXPECT_EQ(child<QLineEdit>("serverIdEdit")->maxLength(), 19);
    auto* password = child<QLineEdit>("serverPasswordEdit");
    EXPECT_EQ(password->maxLength(), 19);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->styleSheet(), "lineedit-password-character: 42");
    auto* portSpin = child<QSpinBox>("serverPortSpin");
    EXPECT_EQ(portSpin->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_EQ(portSpin->maximum(), 99999);
    const QStringList fields{"serverIpEdit", "serverPortSpin",    "serverIdEdit",    "serverPasswordEdit",
                             "cameraCombo",  "uploadBeforeCombo", "uploadAfterCombo"};
    QStringList tabOrder;
    QWidget* first = child<QWidget>("serverIpEdit");
    QWidget* field = first;
    // The focus chain is a ring, so the walk ends on returning to the first field. It also passes
    // widgets that are not listed, such as inner parts of the fields, and the name filter leaves
    // those out.
    do {
        if (fields.contains(field->objectName())) {
            tabOrder << field->objectName();
        }
        field = field->nextInFocusChain();
    } while (field != first);
    EXPECT_EQ(tabOrder, fields);
    EXPECT_EQ(entriesOf("cameraCombo").size(), 36);
    EXPECT_EQ(entriesOf("cameraCombo").front(), "Camera 01");
    EXPECT_EQ(entriesOf("uploadBeforeCombo"), (QStringList{"5", "10", "15"}));
    // The capability file names no after-alarm times, so this is the dialog's own list.
    EXPECT_EQ(entriesOf("uploadAfterCombo"), (QStringList{"1", "2", "3", "4", "5"}));
    // The item data carries the index, not the number shown: the entry at index 4 reads "5" and
    // holds 4.
    EXPECT_EQ(child<QComboBox>("uploadAfterCombo")->itemData(4).toInt(), 4);
}

TEST_F(FtpDialogTest, ANeverWrittenBlockShowsTheDefaultsAsANewRuleDoes) {
    // Index 0 is a stored rule whose block is all zero, -1 a new rule. Both must show port 21 and
    // entry 1 of each list, not the zeros in the block.
    for (const int alarmIndex : {0, -1}) {
        open(alarmIndex);

        EXPECT_EQ(text("serverIpEdit"), "");
        EXPECT_EQ(text("serverIdEdit"), "");
        EXPECT_EQ(text("serverPasswordEdit"), "");
        EXPECT_EQ(port(), 21);
        EXPECT_EQ(entry("uploadBeforeCombo"), 1);
        EXPECT_EQ(entry("uploadAfterCombo"), 1);
        EXPECT_FALSE(dialog->isModified());
    }
}

TEST_F(FtpDialogTest, AStoredBlockShowsItsServerLogInAndChoices) {
    seedServer();

    open();

    EXPECT_EQ(text("serverIpEdit"), "ftp.example.net");
    EXPECT_EQ(port(), 2121);
    EXPECT_EQ(text("serverIdEdit"), "uploader");
    EXPECT_EQ(text("serverPasswordEdit"), "secret");
    EXPECT_EQ(child<QComboBox>("cameraCombo")->currentText(), "Camera 03");
    EXPECT_EQ(entry("uploadBeforeCombo"), 2);
    EXPECT_EQ(entry("uploadAfterCombo"), 4);
}

TEST_F(FtpDialogTest, AStoredEntryBeyondItsListLeavesThatListUnchosen) {
    // The before-alarm list has three entries, so index 7 has nothing to select and the combo box
    // goes to -1 rather than to the default. The after-alarm index 2 is within its list and still
    // loads.
    putWord(kBeforeAt, 7);
    putWord(kAfterAt, 2);

    open();

    EXPECT_EQ(entry("uploadBeforeCombo"), -1);
    EXPECT_EQ(entry("uploadAfterCombo"), 2);
}

TEST_F(FtpDialogTest, WithoutCapabilitiesTheTimeListsStayAsTheyWere) {
    // The first opening fills the lists; the second load, with no capabilities bound, must neither
    // empty them nor append to them.
    open();
    dialog->setSettingTarget(&record->rule.actions.ftp, nullptr, &cameras);

    dialog->initSetting(0);

    EXPECT_EQ(entriesOf("uploadBeforeCombo"), (QStringList{"5", "10", "15"}));
    EXPECT_EQ(entriesOf("uploadAfterCombo").size(), 5);
}

// The refusal goes by index, not by the seconds shown: both lists stand at entry 0, reading "5"
// and "1", and OK still reports 0 seconds. The port is the default 21, so the port refusal cannot
// be the one that appears.
TEST_F(FtpDialogTest, BothTimesOnTheirFirstEntryAreRefusedWhateverThatEntrySays) {
    open();
    choose("uploadBeforeCombo", 0);
    choose("uploadAfterCombo", 0);
    ASSERT_EQ(child<QComboBox>("uploadBeforeCombo")->currentText(), "5");

    pressOk(*dialog);

    EXPECT_EQ(onlyCaution(), "Only one of alarm can be 0 sec.");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FtpDialogTest, CancelShowsTheBlockAgainAndLeavesNothingToSave) {
    seedServer();
    open();
    retype("serverIpEdit", "192.0.2.99");
    retype("serverPasswordEdit", "other");
    retype("serverPortSpin", "990");
    choose("uploadAfterCombo", 0);

    // Cancel loads the fields from the block again, so the typed values vanish, the modified mark
    // is cleared and a later save has nothing to write.
    pressCancel(*dialog);

    EXPECT_EQ(text("serverIpEdit"), "ftp.example.net");
    EXPECT_EQ(text("serverPasswordEdit"), "secret");
    EXPECT_EQ(port(), 2121);
    EXPECT_EQ(entry("uploadAfterCombo"), 4);
    EXPECT_FALSE(dialog->isModified());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FtpDialogTest, SavingKeepsTheUploadSwitchAndTheTextAfterThePassword) {
    markEveryByte();
    // Set after the marking, so that the switch has a known value to be kept.
    putWord(kUploadClipAt, 1);
    const std::string keptText = rangeAt(kKeptTextAt, kKeptTextSize);
    // Taken before any edit, as the reference for the bytes outside the block.
    const std::vector<unsigned char> before = bytes();
    open();
    retype("serverIpEdit", "192.0.2.10");
    retype("serverPortSpin", "2121");
    retype("serverIdEdit", "ops");
    retype("serverPasswordEdit", "pw");
    choose("cameraCombo", 2);
    choose("uploadBeforeCombo", 1);
    choose("uploadAfterCombo", 2);

    dialog->saveSetting();

    EXPECT_EQ(wordAt(kFtpBlockAt), 0);
    // Ten characters and 118 zeros fill the 128 bytes: the save must clear the rest of the field,
    // or marks of the old content would remain behind the new text.
    EXPECT_EQ(rangeAt(kServerAt, 128), std::string("192.0.2.10") + std::string(118, '\0'));
    EXPECT_EQ(wordAt(kPortAt), 2121);
    EXPECT_EQ(rangeAt(kUserAt, 32), std::string("ops") + std::string(29, '\0'));
    EXPECT_EQ(rangeAt(kPasswordAt, 32), std::string("pw") + std::string(30, '\0'));
    EXPECT_EQ(rangeAt(kKeptTextAt, kKeptTextSize), keptText);
    EXPECT_EQ(wordAt(kCameraAt), 2);
    EXPECT_EQ(wordAt(kUploadClipAt), 1);
    EXPECT_EQ(wordAt(kBeforeAt), 1);
    EXPECT_EQ(wordAt(kAfterAt), 2);
    const std::vector<unsigned char> after = bytes();
    // Two comparisons, up to the block's start and from its end, show that the save touches
    // nothing else in the record.
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + kFtpBlockAt, before.begin()));
    EXPECT_TRUE(std::equal(after.begin() + kFtpBlockAt + kFtpBlockSize, after.end(),
                           before.begin() + kFtpBlockAt + kFtpBlockSize));
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(FtpDialogTest, LongTextsAreCutAtACharacterBoundary) {
    markEveryByte();
    const std::string keptText = rangeAt(kKeptTextAt, kKeptTextSize);
    open();
    retype("serverIpEdit", kLongAddress);
    retype("serverPasswordEdit", QString(19, QChar(0x4E2D)));
    // The line edit holds all 47 characters, so the shortening seen below happens in the save.
    ASSERT_EQ(text("serverIpEdit"), kLongAddress);

    dialog->saveSetting();

    // The 47 characters need 141 bytes. With one byte kept for the terminator 127 are usable, so
    // 42 characters fit in 126 bytes and a 43rd would end at 129; two zeros remain.
    EXPECT_EQ(rangeAt(kServerAt, 128), QString(42, QChar(0x4E2D)).toStdString() + std::string(2, '\0'));
    // The same rule in 32 bytes: 31 are usable, 10 characters take 30, and two zeros remain.
    EXPECT_EQ(rangeAt(kPasswordAt, 32), QString(10, QChar(0x4E2D)).toStdString() + std::string(2, '\0'));
    EXPECT_EQ(rangeAt(kKeptTextAt, kKeptTextSize), keptText);
}

TEST_F(FtpDialogTest, WithoutAChangeASaveWritesNothing) {
    seedServer();
    open();
    const std::vector<unsigned char> before = bytes();

    // An unmodified dialog must leave the record alone, even though its fields hold values it
    // could write.
    dialog->saveSetting();

    EXPECT_EQ(bytes(), before);
}

// A port typed and whether OK closes the dialog.
struct PortCase {
    // Kept as text because it is typed by keys and also forms part of the test's name.
    const char* typed;
    bool accepted;
};

std::ostream& operator<<(std::ostream& out, const PortCase& typedCase) {
    return out << typedCase.typed;
}

// Both sides of each bound, 0 and 1, 65535 and 65536, and the spin box's own maximum of 99999.
const PortCase kPortCases[] = {
    {"0", false}, {"1", true}, {"65535", true}, {"65536", false}, {"99999", false}};

class FtpPortTest : public FtpDialogTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(FtpPortTest, OkTakesOnlyARealPort) {
    open();
    retype("serverPortSpin", GetParam().typed);
    // Makes sure the spin box kept the number as typed. If it were clamped to a valid port, OK
    // would accept it and the refusal would go untested.
    ASSERT_EQ(port(), QString::fromLatin1(GetParam().typed).toInt());

    pressOk(*dialog);

    // An accepted port expects the empty string that onlyCaution returns when no box came up. The
    // time lists stand at their defaults, entry 1 each, so the refusal of two first entries stays
    // out of the way.
    EXPECT_EQ(onlyCaution(), GetParam().accepted
                                 ? QString()
                                 : "Please enter an integer between 1 and 65535 in port number.");
    EXPECT_EQ(dialog->isVisible(), !GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Ports, FtpPortTest, ::testing::ValuesIn(kPortCases),
                         [](const auto& info) { return std::string("Port") + info.param.typed; });

} // namespace
} // namespace alarmactiontest
