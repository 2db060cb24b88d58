// The segment handles of a time-line row dragged with the mouse: limits, pictures and what is reported.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <iterator>
#include <memory>

#include "preview_playback/UiSegmentEventFilter.h"

namespace {

constexpr int kRowWidth = 600;

class SegmentFilter : public ::testing::Test {
protected:
    void SetUp() override {
        table.setColumnCount(2);
        table.setRowCount(1);
        table.setColumnWidth(1, kRowWidth);
        table.resize(kRowWidth + 200, 100);
        row = new QWidget;
        table.setCellWidget(0, 1, row);
        // The left handle may go right up to x 200, the right handle left down to x 300.
        left = handle("left", 100, 200);
        right = handle("right", 400, 300);
        // The filter watches the row and not the labels, so the drags below are sent to the row in
        // its coordinates.
        row->installEventFilter(&filter);
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
        // The grid line takes a pixel of the column.
        ASSERT_GT(row->width(), kRowWidth - 5);
    }

    // A handle is 10 pixels wide and a child of the row, which deletes it. The key boundry is
    // spelled as the time line's own handles carry it.
    QLabel* handle(const char* side, int x, int boundary) {
        auto* label = new QLabel(row);
        label->setProperty("side", side);
        label->setProperty("boundry", boundary);
        label->setGeometry(x, 3, 10, 24);
        return label;
    }

    // Presses at the handle's middle, moves the mouse by each offset from there, and releases.
    void drag(QLabel* label, std::initializer_list<int> offsets) {
        // Each offset counts from the press, not from the previous move: {50, 100, 150} takes a
        // handle at 100 to 150, then 200, then asks for 250.
        const QPoint start = label->geometry().center();
        QTest::mousePress(row, Qt::LeftButton, {}, start);
        for (int offset : offsets)
            QTest::mouseMove(row, start + QPoint(offset, 0));
        QTest::mouseRelease(row, Qt::LeftButton, {}, start + QPoint(offsets.size() ? *std::rbegin(offsets) : 0, 0));
    }

    static QImage picture(const char* name) {
        return QPixmap(QString("./images/PlaybackBar/") + name).toImage();
    }

    QTableWidget table;
    QWidget* row = nullptr;
    QLabel* left = nullptr;
    QLabel* right = nullptr;
    UiSegmentEventFilter filter{nullptr};
    QSignalSpy moved{&filter, &UiSegmentEventFilter::segmentLabelMoved};
};

TEST_F(SegmentFilter, ALeftHandleStopsAtItsBoundaryAndShowsItsPictures) {
    ASSERT_FALSE(picture("left-dw.png").isNull());
    // Taken inside the signal, while the button is down; after the release the handle shows the
    // other picture.
    QImage whileHeld;
    QObject::connect(&filter, &UiSegmentEventFilter::showSegmentLabelToolTip, &filter,
            [&](QLabel* label, bool) { whileHeld = label->pixmap().toImage(); });
    // The last move asks for 250, past the boundary, so the handle keeps the last allowed x, 200.
    drag(left, {50, 100, 150});
    EXPECT_EQ(whileHeld, picture("left-dw.png"));
    EXPECT_EQ(left->pixmap().toImage(), picture("left-up.png"));
    EXPECT_EQ(left->pos(), QPoint(200, 3));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].value<QLabel*>(), left);
    EXPECT_EQ(moved[0][1].toInt(), 200);
}

TEST_F(SegmentFilter, ADragWhoseEveryMoveIsBeyondTheLimitReportsWhereTheHandleWas) {
    // A single move to 250 is refused whole, not cut to the boundary at 200, so the handle stays
    // at 100 and that is reported.
    drag(left, {150});
    EXPECT_EQ(left->pos(), QPoint(100, 3));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][1].toInt(), 100);

    // Nor does a later drag start from the earlier one's x.
    drag(left, {-50});
    // From 50 this asks for -150, left of the row, and is refused; the report is 50, not the 100
    // of the first drag.
    drag(left, {-200});
    ASSERT_EQ(moved.count(), 3);
    EXPECT_EQ(moved[2][1].toInt(), 50);
}

TEST_F(SegmentFilter, ARightHandleStaysBetweenItsBoundaryAndTheRowsEnd) {
    // 400 - 150 = 250 lies below the boundary of 300, so the handle does not move.
    drag(right, {-150});
    EXPECT_EQ(right->pos(), QPoint(400, 3));
    // The last x at which a handle 10 pixels wide still fits; exactly there is allowed, one pixel
    // more is not.
    const int end = row->width() - 10;
    drag(right, {end - 400});
    EXPECT_EQ(right->pos(), QPoint(end, 3));
    drag(right, {1});
    EXPECT_EQ(right->pos(), QPoint(end, 3));
    EXPECT_EQ(right->pixmap().toImage(), picture("right-up.png"));
    ASSERT_EQ(moved.count(), 3);
    EXPECT_EQ(moved[2][1].toInt(), end);
}

TEST_F(SegmentFilter, APressAndReleaseWithoutAMoveReportsNothing) {
    QSignalSpy tips(&filter, &UiSegmentEventFilter::showSegmentLabelToolTip);
    drag(left, {});
    EXPECT_EQ(moved.count(), 0);
    ASSERT_EQ(tips.count(), 1);
    EXPECT_TRUE(tips[0][1].toBool());
}

TEST_F(SegmentFilter, APressBesideTheHandlesOrOnAnotherLabelIsNotConsumed) {
    auto* title = new QLabel(row);
    title->setGeometry(250, 0, 50, 30);
    // The first point meets the bare row, the second the title label, which has no side property.
    // The filter is called directly so that its return value can be checked.
    for (QPoint at : {QPoint(20, 10), QPoint(260, 10)}) {
        QMouseEvent press(QEvent::MouseButtonPress, at, row->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        EXPECT_FALSE(filter.eventFilter(row, &press));
        QMouseEvent release(QEvent::MouseButtonRelease, at, row->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        EXPECT_FALSE(filter.eventFilter(row, &release));
    }
    EXPECT_EQ(moved.count(), 0);
}

} // namespace
