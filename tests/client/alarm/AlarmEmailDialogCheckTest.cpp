// The e-mail dialog's input check: each rule on an otherwise valid mail, as OK and the test mail meet it.
#include <QCheckBox>
#include <QTest>

#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "AlarmEmailDialogFixture.h"

namespace alarmemailtest {
namespace {

// Opens the dialog on a valid mail, spoils or varies it with one small edit, and checks what the
// input check says. The same check stands behind checkSettingInfo, the OK button and
// fillTestBlock, and each reports a fault in one caution box. The last tests cover fillTestBlock,
// which copies the fields into the caller's block without saving them or changing the modified
// state.
const QString kServerFault = "Invalid SMTP Server IP or network is not available!!!";
const QString kLoginFault = "Please input ID and Password for authentication !!!";
const QString kFromFault = "Sender's e-mail address (From) was invalid !!!";

class AlarmEmailDialogCheck : public AlarmEmailDialogFixture {
public:
    using AlarmEmailDialogFixture::click;
    using AlarmEmailDialogFixture::retype;

protected:
    void SetUp() override {
        AlarmEmailDialogFixture::SetUp();
        // The mail is seeded before opening, so that the dialog loads it into its fields.
        seedValidMail();
        open();
    }
};

struct CheckCase {
    const char* name;
    // Applied to a mail that is otherwise valid, so the fault that shows up comes from this edit
    // alone.
    std::function<void(AlarmEmailDialogCheck&)> edit;
    // Empty when the mail passes.
    QString fault;
};

// GoogleTest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const CheckCase& row, std::ostream* out) {
    *out << row.name;
}

class AlarmEmailDialogCheckTable : public AlarmEmailDialogCheck,
                                   public ::testing::WithParamInterface<CheckCase> {};

TEST_P(AlarmEmailDialogCheckTable, OkShowsTheFirstFaultAndStaysOpen) {
    GetParam().edit(*this);

    // Calls the check directly and then again through OK, so a faulty mail brings up two boxes
    // with the same text.
    const int result = dialog->checkSettingInfo();
    pressOk();

    const QString& fault = GetParam().fault;
    if (fault.isEmpty()) {
        EXPECT_EQ(result, 1);
        // The text after the expectation is evaluated only when it fails, so first() is never
        // called on an empty list.
        EXPECT_TRUE(boxes().isEmpty()) << boxes().first().text.toStdString();
        EXPECT_FALSE(dialog->isVisible());
        return;
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes().size(), 2);
    for (const ModalBoxAnswerer::Box& box : boxes()) {
        EXPECT_EQ(box.title, "Caution");
        EXPECT_EQ(box.text, fault);
        EXPECT_EQ(box.buttons, QStringList{"Ok"});
    }
    EXPECT_TRUE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, AlarmEmailDialogCheckTable,
    ::testing::Values(
        CheckCase{"EmptyServer", [](auto& f) { f.retype("serverNameEdit", ""); }, kServerFault},
        CheckCase{"EmptyServerBeforeABadSender",
                  [](auto& f) {
                      // Two fields are wrong at once, and the server fault is the one expected,
                      // which fixes the order of the checks.
                      f.retype("serverNameEdit", "");
                      f.retype("mailFromEdit", "x");
                  },
                  kServerFault},
        CheckCase{"LoginWithoutUser", [](auto& f) { f.retype("serverIdEdit", ""); }, kLoginFault},
        CheckCase{"UserWithoutPassword",
                  [](auto& f) {
                      // The password may be empty as long as a user is given.
                      f.retype("serverIdEdit", "u");
                      f.retype("serverPasswordEdit", "");
                  },
                  QString()},
        CheckCase{"NoLoginNeedsNoUser",
                  [](auto& f) {
                      f.retype("serverIdEdit", "");
                      // The seeded mail has authentication on, so this click turns it off and the
                      // empty user no longer matters.
                      f.click("serverAuthenticationCheck");
                  },
                  QString()},
        CheckCase{"SenderWithoutDot", [](auto& f) { f.retype("mailFromEdit", "a@b"); }, kFromFault},
        CheckCase{"SenderWithoutAt", [](auto& f) { f.retype("mailFromEdit", "a.b"); }, kFromFault},
        CheckCase{"SenderWithBoth", [](auto& f) { f.retype("mailFromEdit", "a@b.c"); }, QString()},
        CheckCase{"ReceiverWithoutAt", [](auto& f) { f.retype("mailToEdit", "a.b"); },
                  "Receiver's e-mail address (To) was invalid !!!"},
        CheckCase{"CopyWithoutEither", [](auto& f) { f.retype("mailCcEdit", "x"); },
                  "CC e-mail address was invalid !!!"},
        CheckCase{"CopyWithBoth", [](auto& f) { f.retype("mailCcEdit", "c@d.e"); }, QString()},
        CheckCase{"EmptySubject", [](auto& f) { f.retype("mailSubjectEdit", ""); },
                  "Please input mail's subject !!!"},
        CheckCase{"IntervalAboveTheCapability", [](auto& f) { f.retype("mailNoticeIntervalSpin", "61"); },
                  "Please enter an integer between 1 and 60 in notice interval."},
        CheckCase{"IntervalAtTheCapabilitysEnd", [](auto& f) { f.retype("mailNoticeIntervalSpin", "60"); },
                  QString()},
        CheckCase{"TypedPortAboveTheLast", [](auto& f) { f.retype("serverPortSpin", "70000"); },
                  "Please enter an integer between 1 and 65535 in port number."},
        CheckCase{"LastPort", [](auto& f) { f.retype("serverPortSpin", "65535"); }, QString()}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST_F(AlarmEmailDialogCheck, AnEmptyCopyPasses) {
    EXPECT_EQ(dialog->checkSettingInfo(), 1);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AlarmEmailDialogCheck, AFailingTestMailLeavesTheCallersBlockAlone) {
    retype("mailToEdit", "nobody");
    AlarmMailBlock test;
    // Fills the block with a known pattern, so that any byte written by a failing call would show.
    std::memset(&test, 0xA5, sizeof test);
    const std::vector<char> before = bytesOf(test);

    EXPECT_FALSE(dialog->fillTestBlock(&test));

    EXPECT_EQ(bytesOf(test), before);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text, "Receiver's e-mail address (To) was invalid !!!");
    // A null block is answered with false, even though the caller has nowhere to put a mail.
    EXPECT_FALSE(dialog->fillTestBlock(nullptr));
}

TEST_F(AlarmEmailDialogCheck, ATestMailHoldsTheFieldsAsStoredButIsOff) {
    retype("mailSubjectEdit", "Test");
    ASSERT_TRUE(dialog->isModified());
    AlarmMailBlock test;
    std::memset(&test, 0xA5, sizeof test);

    ASSERT_TRUE(dialog->fillTestBlock(&test));

    // Filling the test block is not a save, so the pending subject edit must still be waiting.
    EXPECT_TRUE(dialog->isModified());
    EXPECT_EQ(test.on, 0);
    // Saves the same fields into the rule's block to get something to compare with. The switch is
    // then set to 0 there, because the test block is off by design and the rest must match byte
    // for byte.
    dialog->saveSetting();
    block->on = 0;
    EXPECT_EQ(bytesOf(test), bytesOf(*block));
    EXPECT_STREQ(test.message.subject, "Test");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AlarmEmailDialogCheck, ATestMailKeepsTheDialogUnmodified) {
    // Left uninitialised on purpose of the check below: the server name and the switch have to
    // come from fillTestBlock.
    AlarmMailBlock test;

    ASSERT_TRUE(dialog->fillTestBlock(&test));

    EXPECT_FALSE(dialog->isModified());
    EXPECT_STREQ(test.server.smtpServer, "smtp.example.net");
    EXPECT_EQ(test.on, 0);
}

} // namespace
} // namespace alarmemailtest
