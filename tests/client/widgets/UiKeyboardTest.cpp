/*
 * Clicks the keys of the on-screen keyboard and checks what arrives in the line edit that has the
 * focus. KeyboardFixture supplies a window with an edit and the holder's keyboard; a test first
 * calls focusEditAndShowKeyboard, then click, and its end releases the keyboard so that the next
 * one starts afresh. Other tests make a keyboard themselves, to control whether it exists before
 * or after the focus moves. The last ones check window flags, key properties and pictures.
 */
#include "widgets/UiKeyboard.h"
#include "interface/shell/UiGlobalHolder.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include <gtest/gtest.h>

namespace {

// A window with a focused line edit and the holder's keyboard shown for it; the keyboard goes with the test.
class KeyboardFixture {
public:
    // The keyboard is taken before the window is shown, so it already exists when the edit gets
    // the focus.
    KeyboardFixture() : keyboard_(UiGlobalHolder::getInstance()->getKeyboard()) {
        auto* layout = new QVBoxLayout(&window_);
        edit_ = new QLineEdit(&window_);
        layout->addWidget(edit_);
    }
    // Without this the holder would hand the same keyboard, with its Caps state, to the next test.
    ~KeyboardFixture() { UiGlobalHolder::getInstance()->releaseWidgets(); }

    // Shows the window and focuses the edit, then shows the keyboard for it.
    ::testing::AssertionResult focusEditAndShowKeyboard() {
        window_.show();
        window_.activateWindow();
        // Focus is only given in an active window, so activation is awaited before setFocus and
        // the focus before the keyboard is shown.
        if (!QTest::qWaitForWindowActive(&window_)) {
            return ::testing::AssertionFailure() << "the window did not become active";
        }
        edit_->setFocus();
        if (!QTest::qWaitFor([&] { return edit_->hasFocus(); })) {
            return ::testing::AssertionFailure() << "the edit did not get the focus";
        }
        keyboard_->show(edit_, true);
        QApplication::processEvents();
        return ::testing::AssertionSuccess();
    }

    // Finds a key by its object name; null when there is no such key.
    QPushButton* key(const char* name) const { return keyboard_->findChild<QPushButton*>(QLatin1String(name)); }

    // Clicks the keys in turn; every click leaves the focus with the edit.
    void click(const std::vector<const char*>& names) const {
        for (const char* name : names) {
            QPushButton* button = key(name);
            ASSERT_NE(button, nullptr) << name;
            QTest::mouseClick(button, Qt::LeftButton);
            // The keys type into the focused widget, so a click that took the focus away would
            // spoil the next key.
            EXPECT_EQ(QApplication::focusWidget(), edit_) << "after " << name;
        }
    }

    QWidget window_;
    // Owned by window_ through its parent.
    QLineEdit* edit_;
    // Owned by the holder and valid only until releaseWidgets.
    UiKeyboard* keyboard_;
};

// The keys clicked in turn and the text they must leave in an edit that starts empty.
struct TypingCase {
    const char* name;
    std::vector<const char*> keys;
    QString typed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TypingCase; failures then show the name of the case.
void PrintTo(const TypingCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyboardTyping : public ::testing::TestWithParam<TypingCase> {};

} // namespace

TEST_P(KeyboardTyping, TypesIntoTheFocusedEditAndReleasesShift) {
    KeyboardFixture fixture;
    ASSERT_TRUE(fixture.focusEditAndShowKeyboard());
    EXPECT_EQ(QApplication::focusWidget(), fixture.edit_);
    fixture.click(GetParam().keys);
    EXPECT_EQ(fixture.edit_->text(), GetParam().typed);
    // Holds for each case, whether Shift was used or not: a typed key lets it go.
    EXPECT_FALSE(fixture.key("btnShift")->isChecked());
}

// Caps stays on and Shift lasts for one key, so Shift, A, A gives "Aa". Both together cancel out,
// so the digit stays "1". A button caption needs "&&" to show one ampersand, but only one may be
// typed. The case name becomes part of the test name and may therefore hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    UiKeyboard, KeyboardTyping,
    ::testing::Values(TypingCase{"CapsTurnsTheDigitIntoItsSymbol", {"btnCaps", "btnNum1"}, QStringLiteral("!")},
                      TypingCase{"ShiftUndoesCaps", {"btnCaps", "btnShift", "btnNum1"}, QStringLiteral("1")},
                      TypingCase{"AmpersandComesOnce", {"btnCaps", "btnNum7"}, QStringLiteral("&")},
                      TypingCase{"CapsStaysForLettersAndSymbols", {"btnCaps", "btnQ", "btnSlash"}, QStringLiteral("Q?")},
                      TypingCase{"ShiftHoldsForOneKey", {"btnShift", "btnA", "btnA"}, QStringLiteral("Aa")},
                      TypingCase{"SpaceTypesABlank", {"btnA", "btnSpace"}, QStringLiteral("a ")},
                      TypingCase{"BackspaceRemovesTheLastCharacter", {"btnA", "btnB", "btnBackspace"}, QStringLiteral("a")}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST(UiKeyboard, EnterMakesTheEditReportReturnOnce) {
    KeyboardFixture fixture;
    ASSERT_TRUE(fixture.focusEditAndShowKeyboard());
    QSignalSpy returnPressed(fixture.edit_, &QLineEdit::returnPressed);
    fixture.click({"btnA", "btnEnter"});
    // Enter must reach the edit as one Return and leave the text "a" as it was.
    EXPECT_EQ(returnPressed.count(), 1);
    EXPECT_EQ(fixture.edit_->text(), QStringLiteral("a"));
}

TEST(UiKeyboard, EscHidesTheKeyboardAndTypesNothing) {
    KeyboardFixture fixture;
    ASSERT_TRUE(fixture.focusEditAndShowKeyboard());
    ASSERT_TRUE(fixture.keyboard_->isVisible());
    QSignalSpy escaped(fixture.keyboard_, &UiKeyboard::escButtonClicked);
    // click also checks that the edit still has the focus after the keyboard has hidden itself.
    fixture.click({"btnEsc"});
    EXPECT_FALSE(fixture.keyboard_->isVisible());
    EXPECT_EQ(escaped.count(), 1);
    EXPECT_EQ(fixture.edit_->text(), QString());
}

TEST(UiKeyboard, KeyBeforeAnyFocusTypesNothingButReleasesShift) {
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.hasFocus(); }));
    // Made after the edit took the focus: no focus change has reached it yet.
    UiKeyboard keyboard;
    auto* shift = keyboard.findChild<QPushButton*>(QStringLiteral("btnShift"));
    QTest::mouseClick(shift, Qt::LeftButton);
    // Shift stays down after its click, so the later check shows that the A key released it,
    // though nothing was typed.
    ASSERT_TRUE(shift->isChecked());
    QTest::mouseClick(keyboard.findChild<QPushButton*>(QStringLiteral("btnA")), Qt::LeftButton);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_FALSE(shift->isChecked());
}

// The exit confirmation's password field has the focus before the keyboard is first made; shown with or
// without the widget that asked for it, the keyboard types there at once, as the physical keys do.
TEST(UiKeyboard, AKeyboardMadeAfterTheFocusMovedTypesIntoTheFocusedFieldOnceShown) {
    // Two rounds, each with a new window and a new keyboard: once shown for the password field,
    // once for no widget.
    for (const bool withRequester : {true, false}) {
        SCOPED_TRACE(withRequester ? "shown for the field" : "shown for nobody");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);
        auto* password = new QLineEdit(&window);
        layout->addWidget(other);
        layout->addWidget(password);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        password->setFocus();
        // The focus must have settled before the keyboard is made below, so that the keyboard
        // cannot learn the target from a focus change.
        ASSERT_TRUE(QTest::qWaitFor([&] { return password->hasFocus(); }));

        UiKeyboard* keyboard = UiGlobalHolder::getInstance()->getKeyboard();
        keyboard->show(withRequester ? password : nullptr, true);
        QTest::mouseClick(keyboard->findChild<QPushButton*>(QStringLiteral("btnA")), Qt::LeftButton);
        EXPECT_EQ(password->text(), QStringLiteral("a"));
        // The other field comes first in the window, so this rules out typing into the first field
        // found.
        EXPECT_EQ(other->text(), QString());

        // Hidden, the focus moved on by a click elsewhere, shown again: the keys follow the focus.
        keyboard->show(nullptr, false);
        // The second argument false hides the keyboard; the widget does not matter here.
        other->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
        keyboard->show(nullptr, true);
        QTest::mouseClick(keyboard->findChild<QPushButton*>(QStringLiteral("btnB")), Qt::LeftButton);
        EXPECT_EQ(other->text(), QStringLiteral("b"));
        // Makes the next round's getKeyboard build a new keyboard after the focus has moved, which
        // is the case under test.
        UiGlobalHolder::getInstance()->releaseWidgets();
    }
}

TEST(UiKeyboard, AKeyboardMadeAfterAnotherStartsInLowerCase) {
    {
        // The inner block ends the first fixture, and with it the keyboard that has Caps on,
        // before the second one is made.
        KeyboardFixture first;
        ASSERT_TRUE(first.focusEditAndShowKeyboard());
        first.click({"btnCaps"});
        ASSERT_EQ(first.key("btnA")->text(), QStringLiteral("A"));
    }
    KeyboardFixture second;
    ASSERT_TRUE(second.focusEditAndShowKeyboard());
    EXPECT_EQ(second.key("btnA")->text(), QStringLiteral("a"));
    // One click on Caps must switch it on. Had the earlier state survived inside, the click would
    // switch it off and type "1" instead of "!".
    second.click({"btnCaps", "btnNum1"});
    EXPECT_EQ(second.edit_->text(), QStringLiteral("!"));
}

TEST(UiKeyboard, IsAFramelessToolWindowOfKeysThatNeverTakeTheFocus) {
    UiKeyboard keyboard;
    EXPECT_EQ(keyboard.objectName(), QStringLiteral("UiKeyboard"));
    EXPECT_EQ(keyboard.size(), QSize(693, 187));
    // Only these flags are compared; others that Qt adds do not matter.
    EXPECT_EQ(keyboard.windowFlags() & (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QList<QPushButton*> keys = keyboard.findChildren<QPushButton*>();
    EXPECT_EQ(keys.size(), UiKeyboard::kKeyCount);
    for (const QPushButton* key : keys) {
        // A key that accepted the focus would take it from the edit on a click, and the text would
        // have nowhere to go.
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus) << key->objectName().toStdString();
    }
    const auto* backspace = keyboard.findChild<QPushButton*>(QStringLiteral("btnBackspace"));
    EXPECT_EQ(backspace->toolTip(), QStringLiteral("Back Space"));
    EXPECT_EQ(backspace->whatsThis(), QStringLiteral("Backspace"));
    EXPECT_EQ(keyboard.findChild<QPushButton*>(QStringLiteral("btnSpace"))->toolTip(), QStringLiteral("Space"));
}

TEST(UiKeyboard, KeyPicturesAreInTheResourceFolderTheStyleSheetsName) {
    // The folder path occurs twice within the resource path, and it must match the style sheets
    // letter for letter.
    const QString folder = QStringLiteral(":/Yoxi_UI_Style_Parts/H38/keyboard/XAimages/Yoxi_UI_Style_Parts/H38/keyboard/");
    // Five kinds by four states make 20 pictures, such as button_45x38_normal.bmp. A QImage is
    // null when its file is missing or cannot be read, so both cases fail with the path.
    for (const char* size : {"45x38", "23x38", "67x38", "89x38", "back"}) {
        for (const char* state : {"normal", "over", "down", "disable"}) {
            const QString picture = folder + QStringLiteral("button_%1_%2.bmp").arg(QLatin1String(size), QLatin1String(state));
            EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();
        }
    }
}
