// The schedule grid painted with the mouse, its corner button, and the fixed size of a week table.
#include "widgets/UiScheduleTableWidget.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Feeds a schedule table with presses, handmade moves and corner clicks, and reads the outcome
// from two places: the background brushes of its items and the number of modified signals a spy
// has recorded. The fixture's build step has to come first, because items and cell positions exist
// only after it, and a mode must be set before a press can be expected to paint. The closing test
// works without the fixture and compares the widget's fixed width with a sum taken from its header
// and columns.
const QColor kGreen(Qt::green);

class ScheduleTable : public ::testing::Test {
protected:
    void build(int rows, int columns) {
        table_.setRowCount(rows);
        table_.setColumnCount(columns);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // The colour helpers below dereference item() unchecked, and it returns null for a
                // cell that never got an item. The table owns what it is given.
                table_.setItem(row, column, new QTableWidgetItem());
            }
        }
        table_.resize(1200, 60 + rows * 30);
        table_.show();
        // Lets the layout started by show() finish, so that centre() reads final cell rectangles.
        QCoreApplication::processEvents();
    }
    QPoint centre(int row, int column) const {
        return table_.visualRect(table_.model()->index(row, column)).center();
    }
    QColor colour(int row, int column) const { return table_.item(row, column)->background().color(); }
    // An unset background reports black as its colour, so only the brush style tells an unpainted
    // cell from a painted one.
    bool painted(int row, int column) const {
        return table_.item(row, column)->background().style() != Qt::NoBrush;
    }
    void press(int row, int column) {
        QTest::mousePress(table_.viewport(), Qt::LeftButton, Qt::NoModifier, centre(row, column));
    }
    void moveHeld(int row, int column, Qt::MouseButtons held = Qt::LeftButton) {
        // Built by hand because QTest::mouseMove takes no buttons. A move has no button of its
        // own, hence NoButton; the held ones travel in the next argument.
        QMouseEvent move(QEvent::MouseMove, centre(row, column),
                         table_.viewport()->mapToGlobal(centre(row, column)), Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(table_.viewport(), &move);
    }
    QAbstractButton* cornerButton() const {
        // Searches by type among direct children only, so buttons nested deeper in the table are
        // not candidates.
        return table_.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    }

    UiScheduleTableWidget table_{nullptr};
    // Must stay below table_: members are built in declaration order and the spy connects to the
    // table at once.
    QSignalSpy modified_{&table_, &UiScheduleTableWidget::modified};
};

TEST_F(ScheduleTable, NothingIsPaintedBeforeAModeIsChosen) {
    build(1, 24);
    press(0, 7);
    moveHeld(0, 8);
    cornerButton()->click();
    EXPECT_FALSE(painted(0, 7));
    EXPECT_FALSE(painted(0, 8));
    EXPECT_EQ(table_.item(0, 7)->text(), QString());
    EXPECT_EQ(modified_.count(), 0);
}

TEST_F(ScheduleTable, PressPaintsTheCellAndNumbersItsHourInOneRow) {
    build(1, 24);
    table_.setMode(2);
    press(0, 7);
    EXPECT_EQ(colour(0, 7), kGreen);
    // The hour is the column number padded to two digits, so column 7 reads "07".
    EXPECT_EQ(table_.item(0, 7)->text(), QStringLiteral("07"));
    EXPECT_EQ(modified_.count(), 1);
    EXPECT_FALSE(painted(0, 6));
    EXPECT_TRUE(table_.selectedItems().isEmpty()) << "painting does not select";
}

TEST_F(ScheduleTable, DragPaintsEveryCellAndReportsEveryMove) {
    build(1, 24);
    table_.setMode(2);
    press(0, 7);
    // Starts at the pressed column on purpose: four moves bring only three new cells, so a table
    // reporting just changed cells would count 4 here, not 5.
    for (int column = 7; column <= 10; ++column) {
        moveHeld(0, column);
    }
    EXPECT_EQ(modified_.count(), 5) << "the press and four moves, a repeated cell included";
    for (int column = 7; column <= 10; ++column) {
        EXPECT_EQ(colour(0, column), kGreen) << column;
    }
    EXPECT_FALSE(painted(0, 11));
}

TEST_F(ScheduleTable, MovesWithoutTheLeftButtonAndOtherButtonsPaintNothing) {
    build(7, 24);
    table_.setMode(1);
    QTest::mousePress(table_.viewport(), Qt::RightButton, Qt::NoModifier, centre(2, 3));
    moveHeld(2, 4, Qt::RightButton);
    moveHeld(2, 5, Qt::NoButton);
    EXPECT_FALSE(painted(2, 3));
    EXPECT_FALSE(painted(2, 4));
    EXPECT_FALSE(painted(2, 5));
    EXPECT_EQ(modified_.count(), 0);
}

TEST_F(ScheduleTable, WeekCellsKeepTheirTextWhenPainted) {
    build(7, 24);
    table_.item(3, 5)->setText(QStringLiteral("keep"));
    table_.setMode(4);
    press(3, 5);
    EXPECT_EQ(colour(3, 5), QColor(255, 128, 0));
    EXPECT_EQ(table_.item(3, 5)->text(), QStringLiteral("keep"));
}

TEST_F(ScheduleTable, CornerButtonFillsEveryCellOnce) {
    build(1, 24);
    table_.setMode(2);
    press(0, 3);
    table_.setMode(3);
    // Drops the signal of the press on column 3, leaving the count to the corner button alone.
    modified_.clear();
    cornerButton()->click();
    EXPECT_EQ(modified_.count(), 1);
    for (int column = 0; column < 24; ++column) {
        EXPECT_EQ(colour(0, column), QColor(255, 10, 255)) << column;
    }
    // The "03" comes from the earlier press. Filling recolours the cells but numbers none, so
    // column 4 stays blank.
    EXPECT_EQ(table_.item(0, 3)->text(), QStringLiteral("03"));
    EXPECT_EQ(table_.item(0, 4)->text(), QString());
    EXPECT_TRUE(table_.selectedItems().isEmpty()) << "the corner no longer selects all";
}

TEST_F(ScheduleTable, PressesOutsideTheCellsPaintNothing) {
    build(1, 24);
    table_.setMode(2);
    QTest::mouseClick(table_.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(table_.horizontalHeader()->sectionViewportPosition(7) + 5, 5));
    QTest::mouseClick(table_.verticalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Takes the x of column 7 but a y two pixels above the viewport's bottom edge, below the only
    // row.
    const QPoint belowCells(centre(0, 7).x(), table_.viewport()->height() - 2);
    QTest::mousePress(table_.viewport(), Qt::LeftButton, Qt::NoModifier, belowCells);
    // This press does hit a cell, so here it is the mode that must be refused.
    table_.setMode(7);
    press(0, 8);
    for (int column = 0; column < 24; ++column) {
        EXPECT_FALSE(painted(0, column)) << column;
    }
    EXPECT_EQ(modified_.count(), 0);
}

TEST_F(ScheduleTable, CellsWithoutItemsAreSkipped) {
    build(1, 24);
    // takeItem() hands the item over to the caller, who has to delete it; the cell is left without
    // one.
    delete table_.takeItem(0, 5);
    table_.setMode(2);
    press(0, 5);
    EXPECT_EQ(modified_.count(), 0);
    cornerButton()->click();
    EXPECT_EQ(modified_.count(), 1);
    EXPECT_EQ(table_.item(0, 5), nullptr);
}

TEST_F(ScheduleTable, ARefilledPaletteIsPaintedFromAndBoundsTheModes) {
    build(7, 24);
    // colorList() gives access to the table's own palette, so it is changed in place.
    table_.colorList().clear();
    table_.colorList() << QColor(Qt::blue) << QColor(Qt::white);
    table_.setMode(0);
    press(1, 10);
    table_.setMode(2);
    press(1, 11);
    cornerButton()->click();
    EXPECT_EQ(colour(1, 10), QColor(Qt::blue));
    EXPECT_FALSE(painted(1, 11)) << "mode 2 is beyond a palette of two";
    // Only the press in mode 0 counts; in mode 2 both the press and the corner click stay silent.
    EXPECT_EQ(modified_.count(), 1);
}

TEST(ScheduleTableSize, WeekTableIsFixedToItsContents) {
    UiScheduleTableWidget table(nullptr);
    table.setRowCount(7);
    table.setColumnCount(24);
    const QStringList days{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    table.setVerticalHeaderLabels(days);
    for (int column = 0; column < 24; ++column) {
        table.setHorizontalHeaderItem(column, new QTableWidgetItem(QString::number(column)));
    }
    table.show();
    adjustScheduleTableSize(&table);
    int widest = 0;
    const QFontMetrics metrics(table.verticalHeader()->font());
    for (const QString& day : days) {
        // Measured with boundingRect, not the text advance, which can differ by pixels; the check
        // below is exact.
        widest = std::max(widest, metrics.boundingRect(day).width());
    }
    EXPECT_EQ(table.verticalHeader()->width(), widest + 12);
    EXPECT_EQ(table.minimumSize(), table.maximumSize());
    // The expected width is the header (widest label plus 12), 2 more pixels, and the sum of all
    // 24 columns.
    int width = widest + 12 + 2;
    for (int column = 0; column < 24; ++column) {
        width += table.columnWidth(column);
    }
    EXPECT_EQ(table.minimumWidth(), width);
}

} // namespace
