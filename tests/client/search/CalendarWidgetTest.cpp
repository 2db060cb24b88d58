// The recording calendar against a counting day source: which query it asks, which days it draws bold or
// normal, when it asks again, and the client language it follows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTextCharFormat>
#include <QToolButton>

#include <ostream>
#include <string>
#include <vector>

#include "core/IfGlobalObjects.h"
#include "RecordDaySourceStandIn.h"
#include "search/UiCalendarWidget.h"

namespace searchtest {
namespace {

// Gives -1 for a date whose format carries no weight, because fontWeight() alone reports Normal
// there too. That is how the tests tell a date the calendar never drew from one it drew normal.
int weightOf(const UiCalendarWidget& calendar, const QDate& date) {
    const QTextCharFormat format = calendar.dateTextFormat(date);
    return format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : -1;
}

// The days of the month drawn with `weight`.
std::vector<int> daysOf(const UiCalendarWidget& calendar, int year, int month, int weight) {
    std::vector<int> days;
    // The loop ends when addDays rolls into the next month, so QDate supplies the month's length,
    // leap years included.
    for (QDate date(year, month, 1); date.month() == month; date = date.addDays(1)) {
        if (weightOf(calendar, date) == weight) {
            days.push_back(date.day());
        }
    }
    return days;
}

class CalendarWidget : public ::testing::Test {
protected:
    // The page is chosen before the source is bound, so the binding itself asks one query, for
    // February 2023. The true argument makes it mark at once, and -1 asks for all cells.
    void bindOnFebruary2023() {
        calendar.setCurrentPage(2023, 2);
        calendar.setDevice(&source, false, true, -1);
    }

    // Declared before the calendar and so destroyed after it, since the calendar is given a
    // pointer to this source.
    RecordDaySourceStandIn source;
    UiCalendarWidget calendar;
};

// A flag's index is the day less one, so the flags below belong to days 1, 2 and 30, and February
// 2023 has no 30th.
TEST_F(CalendarWidget, MarksRecordedDaysBoldOthersNormalAndLeavesMissingDatesAlone) {
    source.flags[0] = 1;
    source.flags[1] = 2;
    source.flags[29] = 1;

    bindOnFebruary2023();

    EXPECT_EQ(source.takeAsked(), std::vector<std::string>{"all 2023-2"});
    EXPECT_EQ(weightOf(calendar, QDate(2023, 2, 1)), QFont::Bold);
    EXPECT_EQ(weightOf(calendar, QDate(2023, 2, 2)), QFont::Normal) << "only the value 1 marks a day";
    // 28 days less the bold 1st leaves 27; the 2nd counts as normal despite its flag of 2.
    EXPECT_EQ(daysOf(calendar, 2023, 2, QFont::Normal).size(), 27u);
    // The overload without a date returns every date that has a format of its own, so a stray
    // entry from the flag of day 30 would show up here.
    const QMap<QDate, QTextCharFormat> formats = calendar.dateTextFormat();
    EXPECT_EQ(formats.size(), 28) << "only the dates of February";
    for (auto date = formats.keyBegin(); date != formats.keyEnd(); ++date) {
        EXPECT_TRUE(date->isValid());
        EXPECT_EQ(date->month(), 2);
    }
}

// A month and the number of days the calendar must format in it.
struct MonthCase {
    int year;
    int month;
    int days;
};

// GoogleTest finds this through the argument's namespace and prints failing parameters with it
// instead of as raw bytes.
void PrintTo(const MonthCase& test, std::ostream* out) {
    *out << test.year << "-" << test.month;
}

class CalendarMonthLength : public ::testing::TestWithParam<MonthCase> {};

TEST_P(CalendarMonthLength, TouchesEveryValidDateAndNoOther) {
    const MonthCase& test = GetParam();
    RecordDaySourceStandIn source;
    // All flags are set, including those past the end of a short month, so the bold count equals
    // the month's length only if the surplus flags are ignored.
    source.flags.fill(1);
    UiCalendarWidget calendar;
    calendar.setCurrentPage(test.year, test.month);

    calendar.setDevice(&source, false, true, -1);

    EXPECT_EQ(static_cast<int>(daysOf(calendar, test.year, test.month, QFont::Bold).size()), test.days);
    // The page can also show days of the neighbouring months; an equal count proves that none of
    // them got a format.
    EXPECT_EQ(calendar.dateTextFormat().size(), test.days);
}

INSTANTIATE_TEST_SUITE_P(Months, CalendarMonthLength,
                         ::testing::Values(MonthCase{2023, 2, 28}, MonthCase{2024, 2, 29}, MonthCase{2023, 4, 30},
                                           MonthCase{2023, 1, 31}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dash that PrintTo uses will not do here.
                             return std::to_string(info.param.year) + "_" + std::to_string(info.param.month);
                         });

struct QueryCase {
    std::string name;
    bool instantPlayback;
    int channel;
    std::string asked;
};

void PrintTo(const QueryCase& test, std::ostream* out) {
    *out << test.name;
}

class CalendarQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(CalendarQuery, AsksTheSourceByItsKindAndChannel) {
    const QueryCase& test = GetParam();
    RecordDaySourceStandIn source;
    // Index 4 is 5 May, which must come out bold whichever of the queries delivered the flags.
    source.flags[4] = 1;
    UiCalendarWidget calendar;
    calendar.setCurrentPage(2023, 5);

    calendar.setDevice(&source, test.instantPlayback, true, test.channel);

    EXPECT_EQ(source.takeAsked(), std::vector<std::string>{test.asked});
    EXPECT_EQ(daysOf(calendar, 2023, 5, QFont::Bold), std::vector<int>{5});
}

// The instant playback flag decides first and makes the channel irrelevant; without it, -1 asks
// for all cells and another number for that one cell.
INSTANTIATE_TEST_SUITE_P(Kinds, CalendarQuery,
                         ::testing::Values(QueryCase{"AllCells", false, -1, "all 2023-5"},
                                           QueryCase{"OneCell", false, 7, "channel 7 2023-5"},
                                           QueryCase{"InstantPlayback", true, -1, "instant 2023-5"},
                                           QueryCase{"InstantPlaybackIgnoresTheChannel", true, 7, "instant 2023-5"}),
                         [](const auto& info) { return info.param.name; });

// The third argument of setDevice is false here, so the source is only remembered: no query goes
// out and no date gets a format.
TEST_F(CalendarWidget, BindingWithoutRemarkingAsksNothingUntilShowChannel) {
    calendar.setCurrentPage(2023, 2);
    calendar.setDevice(&source, false, false, 3);
    EXPECT_TRUE(source.takeAsked().empty());
    EXPECT_TRUE(calendar.dateTextFormat().isEmpty());

    calendar.showChannel(3);
    EXPECT_EQ(source.takeAsked(), std::vector<std::string>{"channel 3 2023-2"});
}

TEST_F(CalendarWidget, ANullSourceKeepsTheEarlierOne) {
    bindOnFebruary2023();
    source.takeAsked();

    // Null is ignored as a whole: although the marking argument is true, nothing is asked.
    calendar.setDevice(nullptr, false, true, 5);
    EXPECT_TRUE(source.takeAsked().empty());

    calendar.showChannel(-1);
    EXPECT_EQ(source.takeAsked(), std::vector<std::string>{"all 2023-2"});
}

// Changing the page of a bound calendar is enough to query the new month; no showChannel is
// needed.
TEST_F(CalendarWidget, PagingAsksTheSourceForTheNewMonth) {
    bindOnFebruary2023();
    source.takeAsked();
    source.flags.fill(0);
    // Index 16 is the 17th. The other flags were zeroed, so a bold day left from the first answer
    // cannot be mistaken for the new one.
    source.flags[16] = 1;

    calendar.setCurrentPage(2023, 3);

    EXPECT_EQ(source.takeAsked(), std::vector<std::string>{"all 2023-3"});
    EXPECT_EQ(daysOf(calendar, 2023, 3, QFont::Bold), std::vector<int>{17});
}

// The source still reports every day as recorded, so the normal weights after clearing can only
// come from the calendar itself. Clearing does not unbind the source: showChannel brings the marks
// back.
TEST_F(CalendarWidget, AfterClearRecordDaysPagingDrawsNormalAndAsksNothingUntilShowChannel) {
    source.flags.fill(1);
    bindOnFebruary2023();
    source.takeAsked();

    calendar.clearRecordDays();
    EXPECT_EQ(daysOf(calendar, 2023, 2, QFont::Normal).size(), 28u);

    calendar.setCurrentPage(2023, 3);
    EXPECT_TRUE(source.takeAsked().empty());
    EXPECT_EQ(daysOf(calendar, 2023, 3, QFont::Normal).size(), 31u);

    calendar.showChannel(-1);
    EXPECT_EQ(source.takeAsked(), std::vector<std::string>{"all 2023-3"});
    EXPECT_EQ(daysOf(calendar, 2023, 3, QFont::Bold).size(), 31u);
}

// When the query fails the calendar must not use the flags. They are zeroed here, so using them
// anyway would turn the bold 10th normal.
TEST_F(CalendarWidget, ASourceWithoutAnswerLeavesTheWeightsAsTheyWere) {
    source.flags[9] = 1;
    bindOnFebruary2023();
    source.answers = false;
    source.flags.fill(0);

    calendar.showChannel(-1);
    calendar.setCurrentPage(2023, 3);
    calendar.setCurrentPage(2023, 2);

    EXPECT_EQ(daysOf(calendar, 2023, 2, QFont::Bold), std::vector<int>{10});
    // March has no weights at all, so weightOf gives -1 for its days and none counts as normal.
    EXPECT_TRUE(daysOf(calendar, 2023, 3, QFont::Normal).empty()) << "March was never drawn";
}

// Without a source, neither showChannel nor paging may format a date.
TEST(CalendarWidgetUnbound, NeverMarksADay) {
    UiCalendarWidget calendar;
    calendar.setCurrentPage(2023, 2);
    calendar.showChannel(-1);
    calendar.setCurrentPage(2023, 3);
    EXPECT_TRUE(calendar.dateTextFormat().isEmpty());
}

TEST(CalendarWidgetLanguage, FollowsTheClientLanguageOnEveryChangeEvent) {
    IfGlobalObjects* globals = IfGlobalObjects::getInstance();
    globals->setLanguage("English");
    UiCalendarWidget calendar;
    calendar.setCurrentPage(2023, 2);
    // QCalendarWidget gives its month button this object name, which makes the displayed month
    // text reachable.
    auto* monthButton = calendar.findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(monthButton, nullptr);
    EXPECT_EQ(monthButton->text(), "February");

    globals->setLanguage("Simplified Chinese");
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event before it returns, so the new texts can be checked at once.
    QCoreApplication::sendEvent(&calendar, &change);

    const QLocale chinese(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(calendar.locale(), chinese);
    EXPECT_EQ(monthButton->text(), chinese.standaloneMonthName(2));
    EXPECT_NE(monthButton->text(), "February");
    // The language belongs to an object shared by the whole process, so it is put back for the
    // tests that run afterwards.
    globals->setLanguage("English");
}

} // namespace
} // namespace searchtest
