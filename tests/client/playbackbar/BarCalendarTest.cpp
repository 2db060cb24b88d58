// The playback bars' calendar popup: its form, the hour-only time edit, what "OK" hands out, the recorded
// days it marks through a stand-in day source of either kind, and that it deletes itself on close.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QTimeEdit>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "BoldDays.h"
#include "RecordDaySourceStandIn.h"
#include "TaipeiZone.h"
#include "preview_playback/UiBarCalendar.h"
#include "search/UiCalendarWidget.h"

namespace playbackbartest {
namespace {

// Minutes and seconds are not zero, so the full format (10:41:07) and the hour-only format
// (10:00:00) can be told apart.
const QDateTime kStart(QDate(2014, 5, 6), QTime(10, 41, 7));

// Found by object name; findChild returns null when the form has no such child, which the form
// test checks before it uses the result.
UiCalendarWidget* calendarOf(UiBarCalendar& popup) {
    return popup.findChild<UiCalendarWidget*>("calendarWidget");
}

QTimeEdit* timeEditOf(UiBarCalendar& popup) {
    return popup.findChild<QTimeEdit*>("timeEdit");
}

QPushButton* okButtonOf(UiBarCalendar& popup) {
    return popup.findChild<QPushButton*>("btnSet");
}

// The days of the shown month drawn bold.
std::vector<int> boldDays(UiBarCalendar& popup) {
    // Year and month are read from the calendar at the time of the call, so after paging the
    // answer is for the new month.
    const UiCalendarWidget* calendar = calendarOf(popup);
    return searchtest::boldDays(*calendar, calendar->yearShown(), calendar->monthShown());
}

TEST(BarCalendar, FormHasItsObjectsSizeAndTimeEditLocale) {
    // These popups live on the stack although they carry WA_DeleteOnClose. A test that closes its
    // popup must create it with new, as ClosingDeletesThePopup does.
    UiBarCalendar popup(kStart, nullptr, false);

    EXPECT_EQ(popup.minimumSize(), QSize(240, 200));
    // The layout may ask for more room than the minimum, depending on fonts and style, so the
    // actual size has just a lower bound.
    EXPECT_GE(popup.size().width(), 240);
    EXPECT_GE(popup.size().height(), 200);
    EXPECT_TRUE(popup.testAttribute(Qt::WA_DeleteOnClose));
    ASSERT_NE(calendarOf(popup), nullptr);
    EXPECT_TRUE(calendarOf(popup)->isGridVisible());
    EXPECT_TRUE(calendarOf(popup)->isDateEditEnabled());
    ASSERT_NE(timeEditOf(popup), nullptr);
    EXPECT_EQ(timeEditOf(popup)->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(timeEditOf(popup)->displayFormat(), "hh:mm:ss");
    ASSERT_NE(okButtonOf(popup), nullptr);
    EXPECT_EQ(okButtonOf(popup)->text(), "OK");
    EXPECT_EQ(okButtonOf(popup)->focusPolicy(), Qt::NoFocus);
}

struct StartCase {
    const char* name;
    bool hourOnly;
    const char* shown;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const StartCase& test, std::ostream* out) {
    *out << test.name;
}

class BarCalendarStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(BarCalendarStart, SelectsTheStartDateAndShowsItsTime) {
    const StartCase& test = GetParam();
    UiBarCalendar popup(kStart, nullptr, test.hourOnly);
    // The spy must exist before the click, since it records nothing that was emitted earlier.
    QSignalSpy chosen(&popup, &UiBarCalendar::setCurrentDateTime);

    EXPECT_EQ(timeEditOf(popup)->text(), test.shown);
    EXPECT_EQ(calendarOf(popup)->selectedDate(), kStart.date());
    EXPECT_EQ(calendarOf(popup)->monthShown(), 5);

    QTest::mouseClick(okButtonOf(popup), Qt::LeftButton);

    ASSERT_EQ(chosen.count(), 1);
    const QDateTime sent = chosen.at(0).at(0).toDateTime();
    // The signal must carry what selectedDateTime reports. Beyond that the date and the hour are
    // checked, because these two are the same for both formats.
    EXPECT_EQ(sent, popup.selectedDateTime());
    EXPECT_EQ(sent.date(), kStart.date());
    EXPECT_EQ(sent.time().hour(), 10);
}

// The case name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, BarCalendarStart,
                         ::testing::Values(StartCase{"FullTime", false, "10:41:07"},
                                           StartCase{"HourOnly", true, "10:00:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BarCalendar, OkHandsOutTheChosenDateWithTheEditedTime) {
    UiBarCalendar popup(kStart, nullptr, false);
    QSignalSpy chosen(&popup, &UiBarCalendar::setCurrentDateTime);

    // The day comes from the calendar and the time from the edit. Changing both shows that OK
    // joins the two current values and does not send the start time again.
    calendarOf(popup)->setSelectedDate(QDate(2013, 12, 31));
    timeEditOf(popup)->setTime(QTime(23, 59, 58));
    QTest::mouseClick(okButtonOf(popup), Qt::LeftButton);

    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toDateTime(), QDateTime(QDate(2013, 12, 31), QTime(23, 59, 58)));
}

TEST(BarCalendar, ATimeTypedOnTheHoursIsWhatOkHandsOut) {
    UiBarCalendar popup(kStart, nullptr, false);
    QSignalSpy chosen(&popup, &UiBarCalendar::setCurrentDateTime);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // The click has to land on the line edit inside the time edit, because that is where the text
    // cursor is placed.
    QLineEdit* text = timeEditOf(popup)->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);

    // A click on the hours, as the operator clicks, then the whole time typed.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
    // Lets whatever the click queued run before the typing starts, so that the first digits meet
    // the hours section in its settled state.
    QCoreApplication::processEvents();
    QTest::keyClicks(timeEditOf(popup), QStringLiteral("14:00:00"));
    QTest::mouseClick(okButtonOf(popup), Qt::LeftButton);

    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toDateTime(), QDateTime(kStart.date(), QTime(14, 0, 0)));
}

struct SourceCase {
    const char* name;
    int mode;
    const char* query;
};

void PrintTo(const SourceCase& test, std::ostream* out) {
    *out << test.name;
}

class BarCalendarSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(BarCalendarSource, MarksTheShownMonthAndAsksAgainOnPaging) {
    const SourceCase& test = GetParam();
    searchtest::RecordDaySourceStandIn source;
    // Index 0 is the first of the month, so these flags stand for days 1, 6 and 7. Day 7 has the
    // value 2 and must stay unmarked.
    source.flags[0] = 1;
    source.flags[5] = 1;
    source.flags[6] = 2;
    UiBarCalendar popup(kStart, nullptr, false);

    popup.setRecordDaySource(&source, test.mode);

    // Setting the source asks at once, and exactly once, for the month on show. The mode decides
    // which of the two queries is used.
    EXPECT_EQ(source.takeAsked(), std::vector<std::string>{std::string(test.query) + " 2014-5"});
    EXPECT_EQ(boldDays(popup), (std::vector<int>{1, 6}));

    // The answer is changed before paging, so the marks for June can come only from a new query.
    // Index 29 is 30 June.
    source.flags.fill(0);
    source.flags[29] = 1;
    calendarOf(popup)->setCurrentPage(2014, 6);

    EXPECT_EQ(source.takeAsked(), std::vector<std::string>{std::string(test.query) + " 2014-6"});
    EXPECT_EQ(boldDays(popup), std::vector<int>{30});
}

INSTANTIATE_TEST_SUITE_P(Modes, BarCalendarSource,
                         ::testing::Values(SourceCase{"PlaybackStreamingControl", 0, "all"},
                                           SourceCase{"LivePlayback", 1, "instant"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BarCalendar, ASourceThatCannotAnswerMarksNothing) {
    searchtest::RecordDaySourceStandIn source;
    // The source is still asked, but its refusal must leave the month without marks.
    source.answers = false;
    UiBarCalendar popup(kStart, nullptr, true);

    popup.setRecordDaySource(&source, UiBarCalendar::kLivePlaybackMode);

    EXPECT_EQ(source.takeAsked(), std::vector<std::string>{"instant 2014-5"});
    EXPECT_TRUE(boldDays(popup).empty());
}

TEST(BarCalendar, ANullSourceLeavesTheCalendarUnmarkedAndWorking) {
    UiBarCalendar popup(kStart, nullptr, false);
    QSignalSpy chosen(&popup, &UiBarCalendar::setCurrentDateTime);

    popup.setRecordDaySource(nullptr, UiBarCalendar::kPlaybackStreamingControlMode);
    calendarOf(popup)->setCurrentPage(2014, 7);
    calendarOf(popup)->setSelectedDate(QDate(2014, 7, 2));
    QTest::mouseClick(okButtonOf(popup), Qt::LeftButton);

    // Stronger than finding no bold day: no date has been given a format at all.
    EXPECT_TRUE(calendarOf(popup)->dateTextFormat().isEmpty());
    ASSERT_EQ(chosen.count(), 1);
    // The date is the newly chosen one, while the time is still 10:41:07 from the start value.
    EXPECT_EQ(chosen.at(0).at(0).toDateTime(), QDateTime(QDate(2014, 7, 2), QTime(10, 41, 7)));
}

TEST(BarCalendar, DayStateMarksOnlyFlaggedValidDays) {
    UiBarCalendar popup(QDateTime(QDate(2015, 2, 10), QTime(8, 0)), nullptr, false);
    // All slots begin at 0, so the days not set below count as unflagged. Index 1 is day 2, index
    // 2 is day 3 and index 29 is day 30.
    std::array<char, 32> days{};
    days[1] = 1;
    // A value other than 1 must not mark the day, so 3 February stays plain.
    days[2] = 3;
    days[29] = 1;

    popup.chageDayState(2015, 2, days.data());

    EXPECT_EQ(boldDays(popup), std::vector<int>{2});
    // The size of the map would reveal an extra entry that boldDays does not look at. Also,
    // QCalendarWidget clears all its formats when given a null date, so passing 30 February on
    // would wipe the mark of the 2nd.
    EXPECT_EQ(calendarOf(popup)->dateTextFormat().size(), 1) << "30 February is no date";
}

TEST(BarCalendar, ClosingDeletesThePopup) {
    QWidget owner;
    QPointer<UiBarCalendar> popup = new UiBarCalendar(kStart, &owner, false);
    popup->show();

    popup->close();
    // close posts the deletion with deleteLater, and no event loop runs here to carry it out.
    // Sending the deferred deletes does so while the owner is still alive, so the popup did not
    // merely die with its parent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(popup.isNull());
}

TEST(BarCalendar, LanguageChangeSetsOkAgain) {
    UiBarCalendar popup(kStart, nullptr, false);
    // The wrong text shows that the event really sets the text anew; otherwise the "OK" from
    // construction would pass the check.
    okButtonOf(popup)->setText("stale");

    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&popup, &change);

    EXPECT_EQ(okButtonOf(popup)->text(), "OK");
}

} // namespace
} // namespace playbackbartest
