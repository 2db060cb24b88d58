// Dates and times typed into an edit, as an operator types them: a click on a section, then the digits and
// separators. Without the typing help a click leaves a bare cursor, so that the digits are refused, and a
// separator typed after a filled section moves the edit on a second time.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTimeEdit>

#include <memory>
#include <ostream>

#include "widgets/DateTimeTyping.h"

namespace {

struct Typed {
    const char* name;
    const char* format;
    const char* shown;
    // The character of the shown text the click lands on.
    int clickedCharacter;
    const char* typed;
    const char* expected;
};

void PrintTo(const Typed& typed, std::ostream* out) {
    *out << typed.name;
}

class DateTimeTypingCases : public ::testing::TestWithParam<Typed> {};

// Clicks the edit's text field at a character, as the mouse does, and types.
void clickAndType(QDateTimeEdit& edit, int character, const char* typed) {
    auto* text = edit.findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    // The middle of that character, the text starting at the field's left margin.
    const QFontMetrics metrics(text->font());
    const QString shown = text->text();
    const int x = text->contentsRect().left() + 2 + metrics.horizontalAdvance(shown.left(character)) +
                  metrics.horizontalAdvance(shown.at(character)) / 2;
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
    QCoreApplication::processEvents();
    QTest::keyClicks(&edit, QString::fromLatin1(typed));
}

TEST_P(DateTimeTypingCases, TheTypedValueIsTaken) {
    const Typed& c = GetParam();
    QDateTimeEdit edit;
    edit.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    edit.setDisplayFormat(QString::fromLatin1(c.format));
    edit.setDateTime(QDateTime::fromString(QString::fromLatin1(c.shown), QString::fromLatin1(c.format)));
    edit.setFocusPolicy(Qt::ClickFocus);
    edit.resize(140, 24);
    DateTimeTyping::install(&edit);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));

    clickAndType(edit, c.clickedCharacter, c.typed);
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Sections, DateTimeTypingCases,
    ::testing::Values(Typed{"WholeTimeOnTheHours", "hh:mm:ss", "16:23:45", 0, "14:00:00", "14:00:00"},
                      Typed{"MinutesOnTheMinutes", "hh:mm:ss", "16:23:45", 4, "30", "16:30:45"},
                      Typed{"ASingleDigitSecond", "hh:mm:ss", "16:23:45", 7, "7", "16:23:07"},
                      Typed{"YearOnTheYear", "yyyy/MM/dd", "2026/12/16", 1, "2027", "2027/12/16"},
                      Typed{"WholeDateOnTheYear", "yyyy/MM/dd", "2026/12/16", 0, "2025/01/05", "2025/01/05"},
                      Typed{"DayOnTheDay", "yyyy/MM/dd", "2026/12/16", 9, "03", "2026/12/03"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateTimeTyping, TheShiftOfASeparatorKeepsItTheMoveItIs) {
    QTimeEdit edit;
    edit.setDisplayFormat(QStringLiteral("hh:mm:ss"));
    edit.setTime(QTime(16, 23, 45));
    edit.resize(140, 24);
    DateTimeTyping::install(&edit);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));

    clickAndType(edit, 0, "17");
    // A keyboard types ":" with Shift held: the Shift comes first, alone.
    QTest::keyPress(&edit, Qt::Key_Shift);
    QTest::keyClick(&edit, Qt::Key_Colon, Qt::ShiftModifier);
    QTest::keyRelease(&edit, Qt::Key_Shift);
    QTest::keyClicks(&edit, QStringLiteral("20"));
    EXPECT_EQ(edit.time(), QTime(17, 20, 45));
}

TEST(DateTimeTyping, AReadOnlyEditGetsNoHelpAndInstallingTwiceHelpsOnce) {
    QTimeEdit readOnly;
    readOnly.setReadOnly(true);
    DateTimeTyping::install(&readOnly);
    EXPECT_EQ(readOnly.findChild<DateTimeTyping*>(), nullptr);

    QWidget form;
    auto* edit = new QDateEdit(&form);
    DateTimeTyping::install(&form);
    DateTimeTyping::install(&form);
    EXPECT_EQ(edit->findChildren<DateTimeTyping*>().size(), 1);
}

} // namespace
