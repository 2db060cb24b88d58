// The helpers of the setup pages and dialogs: fixed text fields, the caution box and centring a dialog on
// the main window.
#include "core/FixedTextField.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiCautionBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTranslator>

#include <cstring>
#include <ostream>

#include <gtest/gtest.h>

namespace {

// The name becomes the suffix of the test, and stored is what must remain of text once it has been
// cut to the field.
struct WrittenField {
    const char* name;
    QString text;
    QString stored;
};

// GoogleTest finds this overload through the type's namespace and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const WrittenField& field, std::ostream* out) {
    *out << field.name;
}

class FixedTextFieldWrite : public ::testing::TestWithParam<WrittenField> {};

TEST_P(FixedTextFieldWrite, KeepsAZeroByteAndWholeCharacters) {
    // The field is 32 bytes wide; the extra byte at index 32 is a guard. Filling everything with
    // 'x' makes bytes that were not written, or written too far, visible.
    char field[33];
    std::memset(field, 'x', sizeof field);
    FixedTextField::write(field, 32, GetParam().text);
    const QByteArray stored = GetParam().stored.toUtf8();
    EXPECT_EQ(QByteArray(field, static_cast<qsizetype>(stored.size())), stored);
    // The whole rest of the field must be zeroed, not just the byte behind the text.
    for (qsizetype byte = stored.size(); byte < 32; ++byte) {
        EXPECT_EQ(field[byte], '\0') << byte;
    }
    EXPECT_EQ(field[32], 'x');
    EXPECT_EQ(FixedTextField::read(field, 32), GetParam().stored);
}

// Of 32 bytes, 31 are left for text. Two-byte characters fit 15 times (30 bytes), three-byte ones
// 10 times (30 bytes) and ASCII 31 times; a character that would be cut is dropped whole.
INSTANTIATE_TEST_SUITE_P(
    Texts, FixedTextFieldWrite,
    ::testing::Values(WrittenField{"TwoByteCharactersStopAt15", QString(32, QChar(0x00e9)), QString(15, QChar(0x00e9))},
                      WrittenField{"AsciiStopsAt31", QString(40, 'a'), QString(31, 'a')},
                      WrittenField{"ThreeByteCharactersStopAt10", QString(20, QChar(0x2103)), QString(10, QChar(0x2103))},
                      WrittenField{"AShortTextIsKeptWhole", QString::fromUtf8("±5 ○"), QString::fromUtf8("±5 ○")},
                      WrittenField{"EmptyLeavesZeros", QString(), QString()}),
    [](const ::testing::TestParamInfo<WrittenField>& info) { return std::string(info.param.name); });

TEST(FixedTextField, AFieldWithoutAZeroByteReadsToItsFullWidth) {
    char field[32];
    std::memset(field, 'b', sizeof field);
    // With no zero byte to stop at, the array's own width is the limit, here 32.
    EXPECT_EQ(FixedTextField::read(field), QString(32, 'b'));
    field[5] = '\0';
    EXPECT_EQ(FixedTextField::read(field), QString(5, 'b'));
}

TEST(FixedTextField, AFourByteCharacterIsNeverSplit) {
    // Six bytes hold five of text and the zero. "a" with a four-byte character needs exactly five
    // and fits; "ab" with it needs six, so the character is left out.
    char field[6];
    FixedTextField::write(field, QString::fromUtf8("a\xF0\x9F\x98\x80"));
    EXPECT_EQ(FixedTextField::read(field), QString::fromUtf8("a\xF0\x9F\x98\x80"));
    FixedTextField::write(field, QString::fromUtf8("ab\xF0\x9F\x98\x80"));
    EXPECT_EQ(FixedTextField::read(field), "ab");
}

TEST(UiCautionBox, IsAModalWarningWithOneOkButtonAndNoCloseButton) {
    UiCautionBox box("Please enter an integer between 1 and 60", nullptr);
    EXPECT_EQ(box.windowTitle(), "Caution");
    EXPECT_EQ(box.text(), "Please enter an integer between 1 and 60");
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    EXPECT_TRUE(box.isModal());
    ASSERT_EQ(box.buttons().size(), 1);
    EXPECT_EQ(box.buttons().at(0)->text(), "Ok");
    // The button carries its own label but must still count as the standard Ok button, so the box
    // reports the usual result.
    EXPECT_EQ(box.standardButton(box.buttons().at(0)), QMessageBox::Ok);
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    // With CustomizeWindowHint Qt drops its default title bar hints, so the close button stays
    // away unless it is asked for.
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
}

TEST(UiCautionBox, TranslatesItsTitleAndButton) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(SYSTEM_TRANSLATION_FILE)));
    // The box takes its texts while it is constructed, so the translator is needed only around
    // that line.
    QCoreApplication::installTranslator(&translator);
    UiCautionBox box("", nullptr);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(box.windowTitle(), "Achtung");
    EXPECT_EQ(box.buttons().at(0)->text(), "Gut");
}

TEST(MainWindowCentring, CentresOnTheInclusiveEdgesWithIntegerHalves) {
    const QRect mainWindow(100, 50, 1000, 700);
    // The window's inclusive edges are 100 to 1099 and 50 to 749, with the centre at (599, 399). A
    // dialog 401 wide has 400 / 2 = 200 before its centre, giving 399; one 400 wide has 399 / 2 =
    // 199, giving 400.
    EXPECT_EQ(MainWindowCentring::centredTopLeft(mainWindow, QSize(401, 301)), QPoint(399, 249));
    EXPECT_EQ(MainWindowCentring::centredTopLeft(mainWindow, QSize(400, 300)), QPoint(400, 250));
    EXPECT_EQ(MainWindowCentring::centredTopLeft(QRect(0, 0, 11, 11), QSize(1, 1)), QPoint(5, 5));
}

TEST(MainWindowCentring, MovesTheDialogOnTheRegisteredMainWindow) {
    QDialog dialog;
    dialog.resize(401, 301);
    dialog.move(7, 7);
    // No main window is registered yet, so the dialog must stay where it is.
    MainWindowCentring::centreOnMainWindow(&dialog);
    EXPECT_EQ(dialog.pos(), QPoint(7, 7));

    QMainWindow mainWindow;
    mainWindow.setGeometry(100, 50, 1000, 700);
    UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
    MainWindowCentring::centreOnMainWindow(&dialog);
    // The holder outlives this test, so it must let go of the local window before that is
    // destroyed.
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    EXPECT_EQ(dialog.pos(), QPoint(399, 249));
}

} // namespace
