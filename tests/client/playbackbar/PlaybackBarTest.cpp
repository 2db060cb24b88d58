// The playback bar driven offscreen: its form, the info text and rate, the held direction, the buttons'
// signals, the calendar popup's seek, segment mode, minimise and restore, and the rows it gives its time line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextCharFormat>
#include <QTimeEdit>

#include <ostream>
#include <string>
#include <vector>

#include "PlaybackBarFixture.h"
#include "TaipeiZone.h"
#include "preview_playback/KineticScaler.h"
#include "preview_playback/UiBarCalendar.h"
#include "preview_playback/UiProgressBar.h"
#include "search/UiCalendarWidget.h"

namespace playbackbartest {
namespace {

// One fixed play time for the tests, so that texts and seeks can be compared as exact strings.
const QDateTime kPlayTime(QDate(2014, 5, 6), QTime(10, 20, 30));

using PlaybackBar = PlaybackBarFixture;

// One size per button serves as both minimum and maximum in the test, which means that no layout
// can stretch or shrink it.
struct ButtonCase {
    const char* name;
    int width;
    int height;
    const char* toolTip;
};

void PrintTo(const ButtonCase& test, std::ostream* out) {
    *out << test.name;
}

// The base fixture is an ordinary one, so the parameter comes in through WithParamInterface
// instead of TestWithParam.
class PlaybackBarButtons : public PlaybackBarFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PlaybackBarButtons, HaveTheirSizeToolTipAndNoFocus) {
    const ButtonCase& test = GetParam();
    QPushButton* shown = button(test.name);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->minimumSize(), QSize(test.width, test.height));
    EXPECT_EQ(shown->maximumSize(), QSize(test.width, test.height));
    EXPECT_EQ(shown->toolTip(), test.toolTip);
    EXPECT_EQ(shown->focusPolicy(), Qt::NoFocus);
}

// Hidden buttons such as btnBegin, btnEnd and btnRestore are listed too, since findChild finds
// children whether or not they are shown. The names also end the test names, so they must be
// unique.
const ButtonCase kButtons[] = {
    {"btnCalendar", 56, 38, "Search by Date/Time"}, {"btnSegment", 50, 38, "Set Segment"},
    {"btnOutput", 50, 38, "Output Video Clip"},     {"btnBegin", 29, 29, "Begin"},
    {"btnPrevious", 29, 29, "Previous"},            {"btnSlower", 29, 29, "Slower"},
    {"btnRewind", 29, 29, "Rewind"},                {"btnPause", 29, 29, "Pause"},
    {"btnPlay", 29, 29, "Play"},                    {"btnFaster", 29, 29, "Faster"},
    {"btnNext", 29, 29, "Next"},                    {"btnEnd", 29, 29, "End"},
    {"btnTimeZoomIn", 50, 38, "Time Zoom In"},      {"btnTimeZoomOut", 50, 38, "Time Zoom Out"},
    {"btnMinimum", 15, 15, "Minimize"},             {"btnRestore", 15, 15, "Restore"},
};

INSTANTIATE_TEST_SUITE_P(Form, PlaybackBarButtons, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackBar, StartsWithItsButtonsClosedHiddenOrDisabledAndTheTimeLineBelow) {
    ASSERT_TRUE(searchtest::kTaipei);
    // Output depends on segment mode, which is off at the start.
    EXPECT_FALSE(button("btnOutput")->isEnabled());
    // The bar starts expanded, so of the pair just the minimise button is offered; the two swap
    // places when the bar is minimised or restored.
    EXPECT_TRUE(button("btnRestore")->isHidden());
    EXPECT_TRUE(button("btnBegin")->isHidden());
    EXPECT_TRUE(button("btnEnd")->isHidden());
    EXPECT_FALSE(button("btnMinimum")->isHidden());
    EXPECT_TRUE(button("btnCalendar")->isCheckable());
    EXPECT_TRUE(button("btnSegment")->isCheckable());
    EXPECT_EQ(bar->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(bar->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);

    auto* label = bar->findChild<QLabel*>(QStringLiteral("labelInfo"));
    ASSERT_NE(label, nullptr);
    // The width may grow with the text, so it has a lower bound, while the height is fixed.
    EXPECT_GE(label->width(), 189);
    EXPECT_EQ(label->height(), 38);
    EXPECT_EQ(label->toolTip(), "Central Time");
    for (int sep = 1; sep <= 6; ++sep) {
        auto* separator = bar->findChild<QLabel*>(QStringLiteral("sep%1").arg(sep));
        ASSERT_NE(separator, nullptr) << sep;
        EXPECT_EQ(separator->width(), 2);
    }

    auto* content = bar->findChild<QWidget*>(QStringLiteral("contentWidget"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->layout()->contentsMargins(), QMargins(7, 5, 7, 5));
    // indexOf gives -1 for a widget outside the layout, so 0 or more shows that the time line is
    // laid out in the content widget itself.
    EXPECT_GE(content->layout()->indexOf(bar->progressBar()), 0);
    auto* play = bar->findChild<QWidget*>(QStringLiteral("widgetPlay"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->layout()->contentsMargins().top(), 4);
    EXPECT_EQ(play->layout()->contentsMargins().bottom(), 3);
    EXPECT_EQ(button("btnMinimum")->parentWidget()->objectName(), "widgetMaxMin");
}

TEST_F(PlaybackBar, TabOrderRunsFromTheCalendarToRestore) {
    std::vector<std::string> order{"btnCalendar"};
    // The focus chain is a ring through all widgets of the window, so labels and containers are
    // skipped. The loop stops at 16 names; with fewer buttons it would run round again and repeat
    // names, which ends the loop but fails the comparison.
    for (QWidget* next = button("btnCalendar")->nextInFocusChain(); order.size() < 16;
         next = next->nextInFocusChain()) {
        if (qobject_cast<QPushButton*>(next) != nullptr) {
            order.push_back(next->objectName().toStdString());
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"btnCalendar", "btnSegment", "btnOutput", "btnBegin", "btnPrevious",
                                               "btnSlower", "btnRewind", "btnPause", "btnPlay", "btnFaster",
                                               "btnNext", "btnEnd", "btnTimeZoomIn", "btnTimeZoomOut",
                                               "btnMinimum", "btnRestore"}));
}

TEST_F(PlaybackBar, InfoTextShowsThePlayTimeAndTheRate) {
    auto* label = bar->findChild<QLabel*>(QStringLiteral("labelInfo"));
    bar->setDateTimeFormat(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    bar->onUpdateDateTime(kPlayTime);
    // The rate is x1 before any speed has been reported.
    ASSERT_EQ(label->text(), "2014/05/06 10:20:30 x1");
    QSignalSpy messages(bar, &UiPlaybackBar::showGlobalMessage);

    // A negative speed is a fraction: -2 shows as x1/2 and -4 as x1/4, while a positive one is
    // shown as it is. The time before the rate must survive the change.
    bar->onUpdateSpeed(-2);
    EXPECT_EQ(label->text(), "2014/05/06 10:20:30 x1/2");
    bar->onUpdateSpeed(8);
    EXPECT_EQ(label->text(), "2014/05/06 10:20:30 x8");
    // Each speed report also sends one message, holding the rate without the time.
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.at(0).at(0).toString(), "x1/2");
    EXPECT_EQ(messages.at(1).at(0).toString(), "x8");

    bar->onUpdateSpeed(-4);
    bar->onUpdateDateTime(kPlayTime.addSecs(1));
    EXPECT_EQ(label->text(), "2014/05/06 10:20:31 x1/4") << "the stored rate follows each new time";
    // Swaps day and year so that the result cannot be a leftover of the earlier format: 6 May 2014
    // must now begin with 06-05-2014.
    bar->setDateTimeFormat(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
    bar->onUpdateSpeed(2);
    bar->onUpdateDateTime(kPlayTime);
    EXPECT_EQ(label->text(), "06-05-2014 10:20:30 x2");
}

TEST_F(PlaybackBar, ShortInfoTextIsKeptWholeBeforeTheRate) {
    auto* label = bar->findChild<QLabel*>(QStringLiteral("labelInfo"));
    // No play time has been reported yet, so the part before the rate is empty and what remains is
    // the separating space and the rate.
    bar->onUpdateSpeed(16);
    EXPECT_EQ(label->text(), " x16");
}

TEST_F(PlaybackBar, HeldDirectionFollowsTheControlsReports) {
    // The value is 1 for forward, 2 for rewind and 0 for pause. Reporting a new direction releases
    // the button of the old one, so the two are not held down together.
    bar->onForwardPlay();
    EXPECT_EQ(bar->getPressedPlayButtons(), 1);
    EXPECT_TRUE(button("btnPlay")->isDown());
    bar->onRewindPlay();
    EXPECT_EQ(bar->getPressedPlayButtons(), 2);
    EXPECT_FALSE(button("btnPlay")->isDown());
    EXPECT_TRUE(button("btnRewind")->isDown());
    bar->onPausePlay();
    EXPECT_EQ(bar->getPressedPlayButtons(), 0);
}

struct TransportCase {
    const char* button;
    const char* signal;
};

void PrintTo(const TransportCase& test, std::ostream* out) {
    *out << test.button;
}

class PlaybackBarTransport : public PlaybackBarFixture, public ::testing::WithParamInterface<TransportCase> {};

TEST_P(PlaybackBarTransport, AClickEmitsItsSignalAndNothingElse) {
    const TransportCase& test = GetParam();
    QTest::mouseClick(button(test.button), Qt::LeftButton);
    // The complete list is compared, so a second signal caused by the same click would fail the
    // test.
    EXPECT_EQ(takeEmitted(), (std::vector<std::string>{test.signal}));
    EXPECT_EQ(bar->getPressedPlayButtons(), 0) << "the direction shows only what the control reports";
}

// btnBegin and btnEnd are left out because they emit nothing, as the next test shows.
const TransportCase kTransport[] = {
    {"btnPrevious", "previous_clicked"}, {"btnSlower", "slower_clicked"}, {"btnRewind", "rewind_clicked"},
    {"btnPause", "pause_clicked"},       {"btnPlay", "play_clicked"},     {"btnFaster", "faster_clicked"},
    {"btnNext", "next_clicked"},
};

INSTANTIATE_TEST_SUITE_P(Buttons, PlaybackBarTransport, ::testing::ValuesIn(kTransport),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(PlaybackBar, BeginAndEndDoNothing) {
    // The handlers are called directly, as both buttons are hidden and cannot be clicked.
    bar->on_btnBegin_clicked();
    bar->on_btnEnd_clicked();
    EXPECT_TRUE(takeEmitted().empty());
}

TEST_F(PlaybackBar, RelaysTheTimeLinesSeeksAndPlayRequests) {
    UiProgressBar* timeLine = bar->progressBar();
    // The signals are sent in the time line's name, so the bar's connections are tested without
    // dragging anything. Their order and arguments must come through unchanged.
    emit timeLine->scrollStart();
    emit timeLine->scrollProgressBar(kPlayTime);
    emit timeLine->scrollEnd(0);
    emit timeLine->playbackPlay();
    // A stop request from the time line leaves the bar as pause_clicked; play and rewind keep
    // their meaning.
    emit timeLine->playbackStop();
    emit timeLine->playbackRewind();
    EXPECT_EQ(takeEmitted(), (std::vector<std::string>{"scrollStart", "scrollProgressBar 2014-05-06 10:20:30",
                                                       "scrollEnd 0", "play_clicked", "pause_clicked",
                                                       "rewind_clicked"}));

    QSignalSpy changed(bar, &UiPlaybackBar::curDateTimeChanged);
    bar->setDateTimeFormat(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    // A time that starts in the time line has to reach three places: the bar's own signal, the
    // label and getCurrentDateTime.
    timeLine->onUpdateCurDateTime(kPlayTime);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toDateTime(), kPlayTime);
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("labelInfo"))->text(), "2014/05/06 10:20:30 x1");
    EXPECT_EQ(bar->getCurrentDateTime(), kPlayTime);
}

TEST_F(PlaybackBar, ZoomButtonsStepTheTimeScale) {
    KineticScaler* scale = bar->progressBar()->scaler();
    // The steps are measured from whatever scale is set at the start, so the test does not depend
    // on the default. Zooming in adds 1 and zooming out takes it back.
    const int start = scale->scaleType();
    QTest::mouseClick(button("btnTimeZoomIn"), Qt::LeftButton);
    EXPECT_EQ(scale->scaleType(), start + 1);
    QTest::mouseClick(button("btnTimeZoomOut"), Qt::LeftButton);
    EXPECT_EQ(scale->scaleType(), start);
}

// The calendar popup.

UiCalendarWidget* calendarOf(UiBarCalendar* popup) {
    // The popup is rebuilt on each opening, so its calendar has to be looked up from the current
    // popup each time.
    return popup->findChild<UiCalendarWidget*>(QStringLiteral("calendarWidget"));
}

TEST_F(PlaybackBar, CalendarOpensAboveTheBarAtTheTimeLinesTime) {
    const QList<ProgressBarInfo> shown = rows(1);
    bar->setProgressBarItems(&shown);
    bar->onUpdateDateTime(kPlayTime);
    QTest::mouseClick(button("btnCalendar"), Qt::LeftButton);

    UiBarCalendar* popup = bar->calendarPopup();
    ASSERT_NE(popup, nullptr);
    // As a child of the window and not of the bar, the popup can lie above the bar without being
    // clipped by it. Its position is therefore in window coordinates.
    EXPECT_EQ(popup->parentWidget(), window.get());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->testAttribute(Qt::WA_DeleteOnClose));
    // The popup takes its size hint, raised to its minimum size where the hint is smaller.
    EXPECT_EQ(popup->size(), popup->minimumSizeHint().expandedTo(popup->minimumSize()));
    // A popup 240 pixels high, for example, would stand at y = 250 - 240 = 10.
    EXPECT_EQ(popup->pos(), QPoint(0, kBarTop - popup->height())) << "its bottom edge meets the bar's top";
    EXPECT_EQ(popup->selectedDateTime(), kPlayTime);

    bar->setGeometry(0, 200, 1000, 180);
    EXPECT_EQ(popup->pos(), QPoint(0, 200 - popup->height())) << "it follows the bar";
}

TEST_F(PlaybackBar, ADateChosenInThePopupSeeksThereAndPlaysForward) {
    QTest::mouseClick(button("btnCalendar"), Qt::LeftButton);
    // Guarded, because the popup deletes itself after the choice and a plain pointer could not
    // tell.
    QPointer<UiBarCalendar> popup = bar->calendarPopup();
    ASSERT_NE(popup, nullptr);
    calendarOf(popup)->setSelectedDate(QDate(2014, 5, 6));
    popup->findChild<QTimeEdit*>(QStringLiteral("timeEdit"))->setTime(QTime(10, 20, 30));
    // Both flags start with the opposite of the expected value, so the test also fails if
    // scrollStart is never emitted.
    bool playDownAtStart = false;
    bool calendarCheckedAtStart = true;
    // Reads the buttons while the signal is being sent: a receiver of scrollStart must already
    // find forward held down and the calendar button unchecked.
    QObject::connect(bar, &UiPlaybackBar::scrollStart, bar, [&] {
        playDownAtStart = button("btnPlay")->isDown();
        calendarCheckedAtStart = button("btnCalendar")->isChecked();
    });
    bar->setDateTimeFormat(QStringLiteral("yyyy/MM/dd hh:mm:ss"));

    QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("btnSet")), Qt::LeftButton);

    // The seek is one complete scroll. Its end carries 1, the same number that stands for forward
    // in getPressedPlayButtons.
    EXPECT_EQ(takeEmitted(),
              (std::vector<std::string>{"scrollStart", "scrollProgressBar 2014-05-06 10:20:30", "scrollEnd 1"}));
    EXPECT_TRUE(playDownAtStart);
    EXPECT_FALSE(calendarCheckedAtStart);
    EXPECT_EQ(bar->getPressedPlayButtons(), 1);
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("labelInfo"))->text(), "2014/05/06 10:20:30 x1");
    // The bar lets go of the popup straight away, but the object itself lives until the deferred
    // deletes have run.
    EXPECT_EQ(bar->calendarPopup(), nullptr);
    runDeferredDeletes();
    EXPECT_TRUE(popup.isNull()) << "the popup deleted itself";
}

TEST_F(PlaybackBar, AClosedPopupIsForgottenAndCheckingAgainBuildsANewOne) {
    QTest::mouseClick(button("btnCalendar"), Qt::LeftButton);
    QPointer<UiBarCalendar> first = bar->calendarPopup();
    ASSERT_NE(first, nullptr);
    // Closes the popup behind the button's back, so the bar has to notice that the popup is gone
    // without any click.
    first->close();
    runDeferredDeletes();
    ASSERT_TRUE(first.isNull());

    // setChecked signals a change alone. If the button were still checked from the first opening,
    // setChecked(true) would do nothing, so it is unchecked first.
    button("btnCalendar")->setChecked(false);
    EXPECT_EQ(bar->calendarPopup(), nullptr) << "unchecking without a popup does nothing";
    button("btnCalendar")->setChecked(true);
    ASSERT_NE(bar->calendarPopup(), nullptr);
    EXPECT_TRUE(bar->calendarPopup()->isVisible());
    // Opening, closing and opening again is no seek, so nothing is emitted.
    EXPECT_TRUE(takeEmitted().empty());
}

TEST_F(PlaybackBar, HidingTheBarClosesTheOpenPopup) {
    QTest::mouseClick(button("btnCalendar"), Qt::LeftButton);
    QPointer<UiBarCalendar> popup = bar->calendarPopup();
    ASSERT_NE(popup, nullptr);

    // Because the popup belongs to the window, hiding the bar would not hide it by itself; the bar
    // has to close it.
    bar->hide();
    runDeferredDeletes();

    EXPECT_FALSE(button("btnCalendar")->isChecked());
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(bar->calendarPopup(), nullptr);
}

TEST_F(PlaybackBar, FocusLeavingThePopupUnchecksTheCalendarButton) {
    QTest::mouseClick(button("btnCalendar"), Qt::LeftButton);
    ASSERT_NE(bar->calendarPopup(), nullptr);
    // The popup's signal is sent by hand, so the test does not rely on how the platform moves the
    // focus. The unchecked button is what makes the bar drop the popup.
    emit bar->calendarPopup()->setFocusOut();
    EXPECT_FALSE(button("btnCalendar")->isChecked());
    EXPECT_EQ(bar->calendarPopup(), nullptr);
}

TEST_F(PlaybackBar, WithoutAControlThePopupIsUnmarkedAndStillWorks) {
    QTest::mouseClick(button("btnCalendar"), Qt::LeftButton);
    UiCalendarWidget* calendar = calendarOf(bar->calendarPopup());
    const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
    // Walks from the first of the shown month until the date passes into the next one, so it fits
    // a month of any length.
    for (QDate day = first; day.month() == first.month(); day = day.addDays(1)) {
        EXPECT_NE(calendar->dateTextFormat(day).fontWeight(), QFont::Bold) << day.day();
    }
    QTest::mouseClick(bar->calendarPopup()->findChild<QPushButton*>(QStringLiteral("btnSet")), Qt::LeftButton);
    // The same three signals as a normal seek: the start, one position and the end.
    EXPECT_EQ(takeEmitted().size(), 3U);
}

// Segment mode, minimise and restore.

TEST_F(PlaybackBar, SegmentModeEnablesOutputAndLocksMinimiseAndRestore) {
    // Segment handles belong to rows, so the time line needs some before the mode is switched on.
    const QList<ProgressBarInfo> shown = rows(2);
    bar->setProgressBarItems(&shown);
    bar->setSegmentChecked(true);
    EXPECT_TRUE(button("btnOutput")->isEnabled());
    // Both size buttons are locked while segments are edited, including the hidden one, and
    // leaving the mode unlocks them together.
    EXPECT_FALSE(button("btnMinimum")->isEnabled());
    EXPECT_FALSE(button("btnRestore")->isEnabled());
    EXPECT_FALSE(bar->progressBar()->segmentHandle(0)->isHidden()) << "the first row shows its handles";

    bar->setSegmentChecked(false);
    EXPECT_FALSE(button("btnOutput")->isEnabled());
    EXPECT_TRUE(button("btnMinimum")->isEnabled());
    EXPECT_TRUE(button("btnRestore")->isEnabled());
    EXPECT_TRUE(bar->progressBar()->segmentHandle(0)->isHidden());
}

TEST_F(PlaybackBar, MinimiseAndRestoreClicksSignalTheMainWindow) {
    QTest::mouseClick(button("btnMinimum"), Qt::LeftButton);
    EXPECT_EQ(takeEmitted(), (std::vector<std::string>{"minimize"}));
    // Minimised means that the row table is hidden, the two size buttons have changed places, and
    // segment and output are out of use.
    EXPECT_FALSE(bar->isExpanded());
    EXPECT_TRUE(button("btnMinimum")->isHidden());
    EXPECT_FALSE(button("btnRestore")->isHidden());
    EXPECT_FALSE(button("btnSegment")->isEnabled());
    EXPECT_FALSE(button("btnOutput")->isEnabled());
    EXPECT_TRUE(bar->progressBar()->rowTable()->isHidden());

    QTest::mouseClick(button("btnRestore"), Qt::LeftButton);
    EXPECT_EQ(takeEmitted(), (std::vector<std::string>{"restore"}));
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_FALSE(button("btnMinimum")->isHidden());
    EXPECT_TRUE(button("btnRestore")->isHidden());
    EXPECT_TRUE(button("btnSegment")->isEnabled());
    // Restoring does not simply switch everything on: output follows the state of segment mode.
    EXPECT_FALSE(button("btnOutput")->isEnabled()) << "segment mode is off";
    EXPECT_FALSE(bar->progressBar()->rowTable()->isHidden());
}

TEST_F(PlaybackBar, TheMainWindowMinimisesAndRestoresSilently) {
    // The argument true stands for a change made by the main window. The bar changes in the same
    // way, but progressBarMinimize is not emitted.
    bar->on_btnMinimum_clicked(true);
    EXPECT_TRUE(button("btnMinimum")->isHidden());
    EXPECT_TRUE(bar->progressBar()->rowTable()->isHidden());
    // Changing the check from code works even on a disabled button. Restoring must then read this
    // state, so output comes back enabled, unlike after the clicks in the test above.
    button("btnSegment")->setChecked(true);
    bar->on_btnRestore_clicked(true);
    EXPECT_TRUE(button("btnOutput")->isEnabled()) << "segment mode is on";
    EXPECT_TRUE(takeEmitted().empty());
}

TEST_F(PlaybackBar, OutputHandsOutTheTimeLinesRowsAndSegments) {
    const QList<ProgressBarInfo> shown = rows(2);
    bar->setProgressBarItems(&shown);
    bar->setSegmentChecked(true);
    int outputs = 0;
    QList<ProgressBarInfo>* rowList = nullptr;
    QList<QVector<QDateTime>>* segments = nullptr;
    // The lambda keeps the two handed pointers, and they are read after the click has returned.
    // The lists behind them must therefore outlive the signal.
    QObject::connect(bar, &UiPlaybackBar::openOutPutClipDialog, bar, [&](auto* handedRows, auto* handedSegments) {
        ++outputs;
        rowList = handedRows;
        segments = handedSegments;
    });

    QTest::mouseClick(button("btnOutput"), Qt::LeftButton);

    ASSERT_EQ(outputs, 1);
    // The pointers are equal: the receiver gets the time line's own list of rows and not a copy,
    // so a change made there would show in the bar.
    EXPECT_EQ(rowList, bar->progressBar()->progressBarInfoList());
    ASSERT_EQ(rowList->size(), 2);
    EXPECT_EQ(rowList->at(1).title, "Camera 2");
    // One segment per row, in the form of a start and an end with the start strictly earlier.
    ASSERT_EQ(segments->size(), 2);
    for (const QVector<QDateTime>& segment : *segments) {
        ASSERT_EQ(segment.size(), 2);
        EXPECT_LT(segment[0], segment[1]);
    }
}

// The rows.

QStringList titlesOf(UiPlaybackBar& bar) {
    QStringList titles;
    // Reads the time line's stored rows and not the table's cells, which is why some tests check
    // the table's row count as well.
    for (const ProgressBarInfo& row : *bar.progressBar()->progressBarInfoList()) {
        titles.append(row.title);
    }
    return titles;
}

TEST_F(PlaybackBar, RowsAreSetReplacedAndMovedOnTheTimeLine) {
    const QList<ProgressBarInfo> shown = rows(3);
    bar->setProgressBarItems(&shown);
    EXPECT_EQ(titlesOf(*bar), (QStringList{"Camera 1", "Camera 2", "Camera 3"}));
    EXPECT_EQ(bar->progressBar()->rowTable()->rowCount(), 3);

    ProgressBarInfo replacement = rows(1).front();
    replacement.title = QStringLiteral("Lobby");
    // Replaces the row at index 1, counted from 0, and leaves its neighbours as they are.
    bar->setProgressBarItem(1, &replacement);
    // A null row is ignored, so "Camera 3" keeps its place.
    bar->setProgressBarItem(2, nullptr);
    EXPECT_EQ(titlesOf(*bar), (QStringList{"Camera 1", "Lobby", "Camera 3"}));

    // The two rows change places. Taking row 0 out and inserting it at 2 would give Lobby, Camera
    // 3, Camera 1 instead.
    bar->moveProgressBarItem(0, 2);
    EXPECT_EQ(titlesOf(*bar), (QStringList{"Camera 3", "Lobby", "Camera 1"}));

    const QList<ProgressBarInfo> single = rows(1);
    // A shorter list replaces the old one completely: the two surplus rows must leave both the
    // stored list and the table.
    bar->setProgressBarItems(&single);
    EXPECT_EQ(titlesOf(*bar), (QStringList{"Camera 1"}));
    EXPECT_EQ(bar->progressBar()->rowTable()->rowCount(), 1);
}

TEST_F(PlaybackBar, PauseAsksTheControlToPause) {
    // Calling pause on the bar sends the same signal as a click on btnPause, so a receiver need
    // not tell the two apart.
    bar->pause();
    EXPECT_EQ(takeEmitted(), (std::vector<std::string>{"pause_clicked"}));
}

TEST_F(PlaybackBar, ALanguageChangeSetsTheToolTipsAgain) {
    // The wrong tool tip must be overwritten by the event; without it the text from construction
    // would pass the check.
    button("btnCalendar")->setToolTip(QStringLiteral("stale"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(bar, &change);
    EXPECT_EQ(button("btnCalendar")->toolTip(), "Search by Date/Time");
}

} // namespace
} // namespace playbackbartest
