// The hard disk calculator driven as the operator drives it: what it sends to the settings library behind
// the real command gate and connection manager, and what it shows of the answers.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "SetupRequestFixture.h"
#include "core/CurrentSetupDevice.h"
#include "setup/system/UiHdCalculatorDialog.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// Types into the calculator's fields, presses its button and checks both the recorded calls to the
// settings library and the text that comes back. The numbers name the actions: one asks for the
// total days when the dialog opens, the other two convert between size and days. Replies are
// scripted per action before the step that triggers the call, and callNames() then shows what was
// sent and in which order, as in "action 77". The fixture makes the dialog anew for every test,
// after the device has been chosen.
constexpr int kTotalDays = 77;
constexpr int kDaysFromSize = 74;
constexpr int kSizeFromDays = 75;

// Copies the characters without a closing zero: "120" gives three bytes.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The text at the start of a 256-byte buffer, up to its first zero byte.
std::string textOf(const std::vector<uint8_t>& buffer) {
    // The size check makes sure that the whole buffer was recorded. Without a zero byte find()
    // gives npos, and substr() then returns the full 256 characters.
    EXPECT_EQ(buffer.size(), 256u);
    std::string text(buffer.begin(), buffer.end());
    return text.substr(0, text.find('\0'));
}

class HdCalculatorDialogTest : public SetupRequestFixture {
protected:
    void SetUp() override {
        SetupRequestFixture::SetUp();
        // Chosen before the dialog is made, so that its requests have a device to go to.
        setCurrentSetupDevice(a.dvrId);
        SettingScript total;
        // Records 256 bytes of the first buffer, which lets a test check the whole of what was
        // sent and not just the text at its start.
        total.firstCopySize = 256;
        total.firstReply = bytesOf("120");
        answer(SettingExport::Action, kTotalDays, total);
        dialog = std::make_unique<UiHdCalculatorDialog>(nullptr);
        totalField = dialog->findChild<QLineEdit*>("lineEdit");
        sizeField = dialog->findChild<QLineEdit*>("lineEdit_2");
        daysField = dialog->findChild<QLineEdit*>("lineEdit_3");
        calculator = dialog->findChild<QPushButton*>("calculatorPushButton");
        ASSERT_NE(totalField, nullptr);
        ASSERT_NE(sizeField, nullptr);
        ASSERT_NE(daysField, nullptr);
        ASSERT_NE(calculator, nullptr);
    }
    void TearDown() override {
        // The dialog goes first, while the connection set up by the base fixture still exists.
        dialog.reset();
        SetupRequestFixture::TearDown();
    }

    // As the storage page opens it.
    void open() {
        dialog->setModal(true);
        dialog->show();
        dialog->resetCalculator();
    }
    // The answer of a conversion, written into its output buffer; the input is kept.
    void answerConversion(int action, const std::string& text) {
        SettingScript script;
        script.firstCopySize = 256;
        script.secondReply = bytesOf(text);
        answer(SettingExport::Action, action, script);
    }
    // Sends key events instead of calling setText(), so the field's validator, length limit and
    // enabled state apply as they do for the operator.
    static void type(QLineEdit* field, const QString& text) {
        QTest::keyClicks(field, text);
    }
    // Selects everything and deletes it by key, so the dialog sees the same edit as from the
    // keyboard.
    static void empty(QLineEdit* field) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    void clickCalculator() { QTest::mouseClick(calculator, Qt::LeftButton); }

    std::unique_ptr<UiHdCalculatorDialog> dialog;
    QLineEdit* totalField = nullptr;
    QLineEdit* sizeField = nullptr;
    QLineEdit* daysField = nullptr;
    QPushButton* calculator = nullptr;
};

TEST_F(HdCalculatorDialogTest, HasItsFormWithOkTheKeyboardAndTheCalculatorOnly) {
    open();
    EXPECT_EQ(dialog->windowTitle(), "Hard Disk Calculator");
    auto* form = dialog->findChild<QWidget*>("UiHdCalculatorDialog");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->minimumSize(), QSize(395, 300));
    EXPECT_EQ(form->maximumSize(), QSize(395, 300));
    auto* buttons = dialog->findChild<QButtonGroup*>();
    EXPECT_TRUE(buttons->button(0)->isVisible());
    EXPECT_FALSE(buttons->button(1)->isVisible());
    EXPECT_FALSE(buttons->button(2)->isVisible());
    // Counts all visible push buttons, which would also reveal one that belongs to neither the
    // button group nor the named fields.
    int visibleButtons = 0;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        visibleButtons += button->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(visibleButtons, 3);
    EXPECT_EQ(calculator->text(), "Calculator");
    EXPECT_EQ(calculator->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(sizeField->maxLength(), 20);
    EXPECT_EQ(daysField->maxLength(), 20);
    auto* disclaimer = dialog->findChild<QPlainTextEdit*>("plainTextEdit");
    ASSERT_NE(disclaimer, nullptr);
    EXPECT_TRUE(disclaimer->isReadOnly());
    EXPECT_EQ(disclaimer->font().pointSize(), 10);
    EXPECT_EQ(disclaimer->font().weight(), QFont::Normal);
    EXPECT_TRUE(disclaimer->toPlainText().startsWith("The HDD size required for your application may vary"));
    // The letters are refused one by one while the digits stay, so "12ax" leaves "12".
    type(sizeField, "12ax");
    EXPECT_EQ(sizeField->text(), "12");
}

TEST_F(HdCalculatorDialogTest, OpeningAsksForTheTotalDaysAndEmptiesBothInputs) {
    // Leaves "250" in the field from an earlier showing, so the reset inside open() has something
    // to clear.
    dialog->show();
    type(sizeField, "250");
    open();

    // The dialog was shown twice but reset once, and there is one call: the request comes from
    // resetCalculator(), not from show().
    EXPECT_EQ(callNames(), (Names{"action 77"}));
    const SettingCall call = onlyCall(SettingExport::Action, kTotalDays);
    // The question carries no input, so the buffer goes out filled with zeros and there is no
    // second buffer.
    EXPECT_EQ(call.firstBytes, std::vector<uint8_t>(256, 0));
    EXPECT_EQ(call.second, nullptr);
    EXPECT_EQ(totalField->text(), "120");
    EXPECT_EQ(sizeField->text(), "");
    EXPECT_EQ(daysField->text(), "");
    EXPECT_TRUE(sizeField->isEnabled());
    EXPECT_TRUE(daysField->isEnabled());

    // A second opening asks again instead of reusing the earlier answer.
    open();
    EXPECT_EQ(callNames(), (Names{"action 77", "action 77"}));
}

TEST_F(HdCalculatorDialogTest, TypingIntoOneInputDisablesTheOtherUntilItIsEmptyAgain) {
    open();
    // Runs the same steps in both directions, since either input must lock the other.
    for (auto [typed, other] : {std::pair{sizeField, daysField}, std::pair{daysField, sizeField}}) {
        type(typed, "5");
        EXPECT_FALSE(other->isEnabled()) << typed->objectName().toStdString();
        // Typing into the locked field must leave it empty.
        type(other, "7");
        EXPECT_EQ(other->text(), "") << typed->objectName().toStdString();
        empty(typed);
        EXPECT_TRUE(other->isEnabled()) << typed->objectName().toStdString();
    }
}

TEST_F(HdCalculatorDialogTest, DaysGiveTheSizeAndTheSizeWithoutItsCommasGivesTheDays) {
    // Both conversions are scripted up front. The size comes back with a comma, which the second
    // conversion has to deal with.
    answerConversion(kSizeFromDays, "1,000");
    answerConversion(kDaysFromSize, "41");
    open();

    type(daysField, "30");
    clickCalculator();
    const SettingCall fromDays = onlyCall(SettingExport::Action, kSizeFromDays);
    EXPECT_EQ(textOf(fromDays.firstBytes), "30");
    EXPECT_EQ(sizeField->text(), "1,000");
    EXPECT_EQ(daysField->text(), "30");
    // The result now fills the other field, yet neither input may be locked: the lock follows
    // typing, not answers.
    EXPECT_TRUE(sizeField->isEnabled());
    EXPECT_TRUE(daysField->isEnabled());

    // With the days empty, the size left by the first answer is the input. "1,000" is sent as
    // "1000", and the field is rewritten without the comma too.
    empty(daysField);
    clickCalculator();
    const SettingCall fromSize = onlyCall(SettingExport::Action, kDaysFromSize);
    EXPECT_EQ(textOf(fromSize.firstBytes), "1000");
    EXPECT_EQ(sizeField->text(), "1000");
    EXPECT_EQ(daysField->text(), "41");
    EXPECT_EQ(totalField->text(), "120");

    // Both inputs are filled now: the size goes first again.
    clickCalculator();
    // The last entry is action 74 although the days field holds "41", so a filled size takes
    // precedence.
    EXPECT_EQ(callNames(), (Names{"action 77", "action 75", "action 74", "action 74"}));
}

// What the operator leaves in the two inputs before pressing Calculator.
struct NoCalculation {
    const char* name;
    const char* size;
    const char* days;
};

void PrintTo(const NoCalculation& inputs, std::ostream* out) {
    *out << inputs.name;
}

class NothingToCalculate : public HdCalculatorDialogTest, public ::testing::WithParamInterface<NoCalculation> {};

// The fields are read back after typing, because the typed text may not have arrived. With size
// "0" the days field is locked, so the "9" is refused and the expected days are empty.
TEST_P(NothingToCalculate, SendsNothingAndKeepsTheFields) {
    open();
    type(sizeField, GetParam().size);
    type(daysField, GetParam().days);
    const QString size = sizeField->text();
    const QString days = daysField->text();

    clickCalculator();

    // The one call is the question for the total days from opening; the press on Calculator added
    // none.
    EXPECT_EQ(callNames(), (Names{"action 77"}));
    EXPECT_EQ(sizeField->text(), size);
    EXPECT_EQ(daysField->text(), days);
}

// Zero counts as no input however it is written, so "000" is refused like "0", and a lone "-" is
// not a number at all.
INSTANTIATE_TEST_SUITE_P(Inputs, NothingToCalculate,
                         ::testing::Values(NoCalculation{"BothEmpty", "", ""}, NoCalculation{"SizeZero", "0", ""},
                                           NoCalculation{"DaysZero", "", "000"},
                                           NoCalculation{"SizeZeroBeforeDays", "0", "9"},
                                           NoCalculation{"SignAlone", "-", ""}),
                         [](const ::testing::TestParamInfo<NoCalculation>& info) {
                             // The name becomes part of the test's name, so it may hold letters
                             // and digits only.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace setuptest
