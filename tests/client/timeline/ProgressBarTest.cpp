// The time line over camera rows against the emulator: following the play time, the segment handles, which
// rows fetch, the debug texts of bad removals and swaps, and the row-thread registry of the search callback.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include <atomic>
#include <thread>

#include "QtMessageCapture.h"
#include "TimeLineWidgetFixture.h"
#include "interface/preview_playback/timeline/IfProgressBarItemThread.h"
#include "preview_playback/KineticScaler.h"
#include "preview_playback/UiProgressBarItem.h"

namespace timelinetest {
namespace {

// Half of the 600-pixel row column: the reference time lies at this x, and handle positions are
// counted from it.
constexpr int kHalf = 300;

class TimeLine : public TimeLineWidgetFixture {
protected:
    // Rows of cameras 0, 1, ... of A.
    void insertRows(int count) {
        for (int row = 0; row < count; ++row)
            timeLine->insertItem(row, QStringLiteral("camera %1").arg(row), a.dvrId, 0, row, true);
    }
    void startSegment() {
        timeLine->resetSegmentLabels();
        timeLine->setSegmentMode(true);
    }
    // Handles are numbered through, two for each row: row 1 has its left handle at 2 and its right
    // handle at 3.
    QLabel* left(int row) const { return timeLine->segmentHandle(2 * row); }
    QLabel* right(int row) const { return timeLine->segmentHandle(2 * row + 1); }
    static QDateTime timeOf(const QLabel* handle) { return handle->property("time").toDateTime(); }
};

TEST_F(TimeLine, WithoutRowsThePlayTimeChangesNothing) {
    const QDateTime before = timeLine->currentDateTime();
    QSignalSpy scaleReports(timeLine->scaler(), &KineticScaler::updateProgressBarItemTime);
    timeLine->onSetCurDateTime(before.addDays(10), true);
    QTest::qWait(100);
    EXPECT_EQ(timeLine->currentDateTime(), before);
    EXPECT_EQ(scaleReports.count(), 0) << "the scale was not moved";
}

TEST_F(TimeLine, PlayingPastTheRightHandleJumpsToTheLeftHandleOnceInFiveSeconds) {
    insertRows(2);
    startSegment();
    ASSERT_TRUE(left(0)->isVisible());
    const QDateTime leftTime = timeOf(left(0));
    const QDateTime rightTime = timeOf(right(0));
    // At step 0 a pixel is 72 seconds. The segment spans 200 pixels, from the left handle's right
    // edge to the right handle's left edge, so 200 * 72 = 14400 seconds, four hours.
    EXPECT_EQ(leftTime.secsTo(rightTime), 200 * 72);
    QSignalSpy starts(timeLine.get(), &UiProgressBar::scrollStart);
    QSignalSpy seeks(timeLine.get(), &UiProgressBar::scrollProgressBar);
    QSignalSpy ends(timeLine.get(), qOverload<int>(&UiProgressBar::scrollEnd));

    timeLine->onSetCurDateTime(rightTime.addSecs(1), true);
    ASSERT_EQ(starts.count(), 1);
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks.at(0).at(0).toDateTime(), leftTime);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_EQ(ends.at(0).at(0).toInt(), 0);

    // These follow at once, inside the five seconds, so neither a time past the right handle nor
    // one before the left handle jumps again.
    timeLine->onSetCurDateTime(rightTime.addSecs(2), true);
    timeLine->onSetCurDateTime(leftTime.addSecs(-1), true);
    EXPECT_EQ(starts.count(), 1);
    EXPECT_EQ(seeks.count(), 1);
    EXPECT_EQ(ends.count(), 1);
}

TEST_F(TimeLine, DraggingOneLeftHandleMovesTheLeftHandlesOfAllRows) {
    insertRows(2);
    startSegment();
    QLabel* handle = left(0);
    QWidget* viewport = timeLine->rowTable()->viewport();
    // The mouse events go to the viewport and not to the label, so the grip is mapped into
    // viewport coordinates first.
    const QPoint grip = handle->mapTo(viewport, handle->rect().center());
    QTest::mousePress(viewport, Qt::LeftButton, {}, grip);
    QTest::mouseMove(viewport, grip + QPoint(-40, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, grip + QPoint(-40, 0));

    // The handle starts 100 pixels left of the middle plus its own width of 10, at 190, and the
    // drag takes 40 off: 150.
    const int x = kHalf - 110 - 40;
    EXPECT_EQ(left(0)->x(), x);
    EXPECT_EQ(left(1)->x(), x);
    EXPECT_EQ(left(1)->y(), 3);
    EXPECT_EQ(timeOf(left(1)), timeOf(left(0)));
    // The right handle of the row that was not dragged is bounded anew by its left handle's right
    // edge, 150 + 10 = 160.
    EXPECT_EQ(right(1)->property("boundry").toInt(), x + 10);
}

TEST_F(TimeLine, ZoomingKeepsTheHandleTimesAndMovesThemWhereTheirTimesLie) {
    insertRows(2);
    startSegment();
    const QDateTime reference = timeLine->currentDateTime();
    timeLine->onKineticScalerXPosChanged(reference, 0);
    const QDateTime leftTime = timeOf(left(1));
    const QDateTime rightTime = timeOf(right(1));
    for (int step = 0; step < 4; ++step)
        timeLine->onRiseScaleType();
    ASSERT_EQ(timeLine->scaler()->scaleType(), 4);

    EXPECT_EQ(timeOf(left(1)), leftTime);
    EXPECT_EQ(timeOf(right(1)), rightTime);
    // At step 4 a pixel is 3 seconds. A time 7200 seconds before the reference lies 2400 pixels
    // left, which puts the left handle at 300 - 2400 - 10 = -2110, outside the row. The 10 comes
    // off because a left handle marks its time with its right edge, a right handle with its left
    // edge.
    EXPECT_EQ(left(1)->x(), static_cast<int>(reference.secsTo(leftTime) / 3) + kHalf - 10);
    EXPECT_EQ(right(1)->x(), kHalf + static_cast<int>(reference.secsTo(rightTime) / 3));
}

TEST_F(TimeLine, TheToolTipOfADraggedLeftHandleShowsTheTimeAtItsRightEdge) {
    insertRows(1);
    startSegment();
    const QDateTime reference = timeLine->currentDateTime().addSecs(-3600);
    timeLine->onKineticScalerXPosChanged(reference, 0);
    ASSERT_EQ(timeLine->rowTable()->columnWidth(1), 600);
    // At x 300 the handle's right edge is at 310, 10 pixels past the middle, and 10 * 72 = 720
    // seconds.
    left(0)->move(300, 3);
    timeLine->onShowSegmentLabelToolTip(left(0), false);
    EXPECT_EQ(QToolTip::text(), reference.addSecs(720).toString("hh:mm:ss"));
    // With true the text is the time stored on the handle, not one worked out from its x.
    timeLine->onShowSegmentLabelToolTip(left(0), true);
    EXPECT_EQ(QToolTip::text(), timeOf(left(0)).toString("hh:mm:ss"));
}

TEST_F(TimeLine, ARowInsertedAtTheTopOfAScrolledViewIsStillConsidered) {
    insertRows(6);
    timeLine->rowTable()->verticalScrollBar()->setValue(2);
    ASSERT_EQ(timeLine->rowTable()->verticalScrollBar()->value(), 2);
    timeLine->insertItem(0, "top", a.dvrId, 0, 3, true);
    timeLine->insertItem(1, "second", a.dvrId, 0, 2, true);
    // Six rows and two more make eight, so index 8 appends. Only the new row at index 0 becomes
    // active; those at 1 and at the end do not.
    timeLine->insertItem(8, "last", a.dvrId, 0, 1, true);
    EXPECT_TRUE(timeLine->item(0)->isActive());
    EXPECT_FALSE(timeLine->item(1)->isActive());
    EXPECT_FALSE(timeLine->item(8)->isActive());
}

TEST_F(TimeLine, OnlyVisibleRowsTheAccountMayViewAreActive) {
    // Cameras 3 and 5 are on the same recorder and differ in the account's right to view them; a
    // fresh UUID names no stored recorder.
    timeLine->insertItem(0, "viewable", a.dvrId, 0, 3, true);
    timeLine->insertItem(1, "not viewable", a.dvrId, 0, 5, true);
    timeLine->insertItem(2, "unknown recorder", QUuid::createUuid(), 0, 3, true);
    EXPECT_TRUE(timeLine->item(0)->isActive());
    EXPECT_FALSE(timeLine->item(1)->isActive());
    EXPECT_FALSE(timeLine->item(2)->isActive());
    EXPECT_EQ(timeLine->item(2)->status(), UiProgressBarItem::kStatusIdle) << "it fetches nothing";
}

TEST_F(TimeLine, RowsInsertedWhileMinimisedStartInactive) {
    timeLine->setMinimized(true);
    insertRows(2);
    EXPECT_FALSE(timeLine->item(0)->isActive());
    EXPECT_FALSE(timeLine->item(1)->isActive());
    EXPECT_FALSE(timeLine->rowTable()->isVisible());
}

TEST_F(TimeLine, AfterClearingTheNextPlayTimeGoesToEveryRowAtOnce) {
    insertRows(2);
    timeLine->clearItems();
    EXPECT_EQ(timeLine->rowTable()->rowCount(), 0);
    EXPECT_TRUE(timeLine->progressBarInfoList()->isEmpty());
    insertRows(6);
    const QDateTime time = timeLine->currentDateTime().addSecs(-7200);
    // The first time after clearing is set on each row within this call, so it can be checked
    // without running the event loop.
    timeLine->onSetCurDateTime(time, false);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(timeLine->item(row)->currentDateTime(), time) << row;

    timeLine->onSetCurDateTime(time.addSecs(-7200), false);
    EXPECT_EQ(timeLine->item(5)->currentDateTime(), time) << "only once: then the scale hands the time on";
}

TEST_F(TimeLine, RemovingOrSwappingAnEmptyCellWritesItsTextAndChangesNothing) {
    insertRows(2);
    testsupport::QtMessageCapture debug;
    timeLine->removeItem(5);
    // One filled cell is not enough for a swap: row 0 exists, row 5 does not, and row 0 must keep
    // its camera.
    timeLine->swapItems(0, 5);
    EXPECT_TRUE(debug.messages().contains("Warning!! Attempt to delete an empty UiProgressBarItem"));
    EXPECT_TRUE(debug.messages().contains(" invalid ProgressBarItem  return !!"));
    EXPECT_EQ(timeLine->rowTable()->rowCount(), 2);
    EXPECT_EQ(timeLine->progressBarInfoList()->size(), 2);
    EXPECT_EQ(timeLine->item(0)->camera(), 0);
}

TEST_F(TimeLine, SwappingExchangesTheRowsAndKeepsTheSegment) {
    insertRows(2);
    startSegment();
    const QDateTime leftTime = timeOf(left(0));
    // The swap has to reach the row item, the name label in column 0 and the info list alike, or
    // they would name different cameras.
    timeLine->swapItems(0, 1);
    EXPECT_EQ(timeLine->item(0)->camera(), 1);
    EXPECT_EQ(timeLine->item(1)->camera(), 0);
    const auto* name = qobject_cast<QLabel*>(timeLine->rowTable()->cellWidget(0, 0));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "camera 1");
    EXPECT_EQ(timeLine->progressBarInfoList()->at(0).NVR_CH_ID, 1);
    EXPECT_EQ(timeOf(left(0)), leftTime);
    EXPECT_EQ(timeOf(left(1)), leftTime);
}

TEST_F(TimeLine, NoAnswerReachesTheThreadOfARemovedRow) {
    insertRows(4);
    std::vector<const void*> requests;
    // Taken while the rows exist. The thread goes on handing in these addresses after the rows are
    // gone, and the time line must then refuse them.
    for (int row = 0; row < 4; ++row)
        requests.push_back(timeLine->item(row)->searchThread()->searchUserData());
    std::atomic<bool> stop{false};
    std::atomic<int> handed{0};
    // Plays the SDK's thread. It only reads requests, which no longer changes, and shares the two
    // atomics, so no lock is needed.
    std::thread sdk([&] {
        while (!stop) {
            for (const void* request : requests) {
                KyvEventSearchInfo record{};
                record.userData = const_cast<void*>(request);
                handed += timeLine->handSearchAnswerToRow(KYVCODE_S_OKAY, &record, 0) ? 1 : 0;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // Lets answers come in while all four rows are there; without it handed could stay 0.
    QTest::qWait(50);
    // Removing from the end keeps the indexes of the remaining rows; each wait leaves time for
    // answers to arrive between two removals.
    for (int row = 3; row >= 0; --row) {
        timeLine->removeItem(row);
        QTest::qWait(20);
    }
    stop = true;
    sdk.join();
    EXPECT_GT(handed.load(), 0);
    KyvEventSearchInfo record{};
    record.userData = const_cast<void*>(requests[0]);
    EXPECT_FALSE(timeLine->handSearchAnswerToRow(KYVCODE_S_OKAY, &record, 0));
}

} // namespace
} // namespace timelinetest
