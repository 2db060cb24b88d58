// UiSystemTableModel on its own: rows, cells, keys and ids, roles, flags and header, watched by Qt's model
// tester.
#include "ModelTesterWatch.h"
#include "setup/system/UiSystemTableModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Five columns with the check box in column 1.
class CheckedTable : public ::testing::Test {
protected:
    // The model starts with three columns and no check column, so both are set here before a test
    // adds its first row.
    CheckedTable() {
        model.setColumnCount(5);
        model.setCheckBoxColumn(1);
    }

    // The tester has listened since the model was made, so each test also checks the model's
    // signals without asserting anything itself. Comparing with an empty list makes a failure
    // print the collected messages.
    void TearDown() override { EXPECT_EQ(tester.failures(), QStringList()); }

    // Reads with the default display role. A cell without a value gives an invalid QVariant, whose
    // toString() is also "", so tests that care about the difference ask isValid().
    QVariant display(int row, int column) const { return model.data(model.index(row, column)); }

    UiSystemTableModel model;
    // Declared after the model because members are built in order and destroyed in reverse: the
    // tester gets a finished model and is gone before the model is.
    ModelTesterWatch tester{&model};
};

// The "x" is followed through the shifts: written in row 1, pushed to row 3 by two rows inserted
// at 1, lifted to row 2 when row 0 goes. The count is 3 + 2 - 1 = 4.
TEST_F(CheckedTable, RowChangesKeepTheModelConsistent) {
    EXPECT_TRUE(model.appendRows(3));
    EXPECT_TRUE(model.setData(model.index(1, 3), "x"));
    EXPECT_TRUE(model.insertRows(1, 2));
    EXPECT_TRUE(model.removeRows(0, 1));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(display(2, 3).toString(), "x");
    EXPECT_TRUE(model.removeAllRows());
    EXPECT_EQ(model.rowCount(), 0);

    // The spies are created after the first emptying, so they count only the second call: clearing
    // an empty model succeeds but announces no removal.
    QSignalSpy aboutToBeRemoved(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    EXPECT_TRUE(model.removeAllRows());
    EXPECT_EQ(aboutToBeRemoved.count(), 0);
    EXPECT_EQ(removed.count(), 0);
}

TEST_F(CheckedTable, RemovingPastTheEndRemovesOnlyTheRowsThatExist) {
    model.appendRows(3);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    EXPECT_TRUE(model.removeRows(1, 5));
    EXPECT_EQ(model.rowCount(), 1);
    ASSERT_EQ(removed.count(), 1);
    // Arguments 1 and 2 of rowsRemoved are the first and last row, both inclusive. Rows 1 to 5
    // were asked for and the signal names 1 to 2.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 2);

    // With one row left, a removal at row 4, an insertion at row 3 and an append of nothing must
    // each leave the count alone.
    model.removeRows(4, 1);
    model.insertRows(3, 1);
    model.appendRows(0);
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(CheckedTable, ANewRowIsBlankWithAnUncheckedCheckCell) {
    model.appendRows(1);
    // The blank id and both key parts are a single space, not an empty string, while the cell in
    // column 0 has no value at all. The key's second part is blank too, although the check cell
    // reads "0".
    EXPECT_EQ(model.getRowIdList(), QStringList{" "});
    EXPECT_EQ(model.getRowKeyList().at(0), qMakePair(QString(" "), QString(" ")));
    EXPECT_EQ(display(0, 1).toString(), "0");
    EXPECT_EQ(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(display(0, 0).isValid());
    EXPECT_FALSE(display(0, 2).isValid());
    EXPECT_FALSE(model.data(model.index(0, 2), Qt::CheckStateRole).isValid());
}

// Writing column 3 of a new row fills the columns before it with empty text, so the check cell
// reads "" here instead of the "0" of an untouched row. Column 4 stays without a value.
TEST_F(CheckedTable, ACellBeyondTheRowsCellsLandsAtItsColumn) {
    model.appendRows(1);
    EXPECT_TRUE(model.setData(model.index(0, 3), "x"));
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(display(0, column).toString(), "") << column;
    }
    EXPECT_EQ(display(0, 3).toString(), "x");
    EXPECT_FALSE(display(0, 4).isValid());
}

TEST_F(CheckedTable, ColumnZeroIsTheRowIdAndColumnsZeroAndOneTheKey) {
    model.appendRows(1);
    model.setData(model.index(0, 0), "7");
    EXPECT_EQ(model.getRowIdList().at(0), "7");
    EXPECT_EQ(model.getRowKeyList().at(0).first, "7");

    model.setData(model.index(0, 1), "y");
    EXPECT_EQ(model.getRowIdList().at(0), "7");
    EXPECT_EQ(model.getRowKeyList().at(0), qMakePair(QString("7"), QString("y")));

    // A write with the decoration role still lands as the cell's text, and column 2 is outside the
    // key.
    model.setData(model.index(0, 2), "z", Qt::DecorationRole);
    EXPECT_EQ(model.getRowKeyList().at(0), qMakePair(QString("7"), QString("y")));
    EXPECT_EQ(display(0, 2).toString(), "z");
}

TEST_F(CheckedTable, ACheckStateIsStoredAsOneOrZero) {
    model.appendRows(1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Qt::Checked has the value 2 but is stored as "1". Column 4 is not the check column, so the
    // role alone decides the conversion.
    EXPECT_TRUE(model.setData(model.index(0, 4), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(display(0, 4).toString(), "1");
    EXPECT_EQ(display(0, 3).toString(), "");
    EXPECT_TRUE(model.setData(model.index(0, 1), true, Qt::CheckStateRole));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model.setData(model.index(0, 1), "0", Qt::CheckStateRole));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(changed.count(), 3);

    // An unsupported role and an invalid index are refused, and neither may emit dataChanged.
    EXPECT_FALSE(model.setData(model.index(0, 1), "1", Qt::ToolTipRole));
    EXPECT_FALSE(model.setData(QModelIndex(), "1"));
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(CheckedTable, AlignmentIsLeftUnlessCentred) {
    model.appendRows(1);
    // 129 is AlignLeft (1) plus AlignVCenter (128); 132 further down is AlignHCenter (4) plus 128.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(), 129);
    model.setAlignCenter(true);
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(), 132);
    EXPECT_FALSE(model.data(model.index(0, 2), Qt::ToolTipRole).isValid());
}

TEST_F(CheckedTable, OnlyTheCheckColumnIsCheckableAndNotEditable) {
    model.appendRows(1);
    const Qt::ItemFlags checkFlags = model.flags(model.index(0, 1));
    EXPECT_TRUE(checkFlags.testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(checkFlags.testFlag(Qt::ItemIsEditable));
    for (int column : {0, 2, 4}) {
        const Qt::ItemFlags flags = model.flags(model.index(0, column));
        EXPECT_TRUE(flags.testFlag(Qt::ItemIsEditable)) << column;
        EXPECT_FALSE(flags.testFlag(Qt::ItemIsUserCheckable)) << column;
    }
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsEnabled);
}

// The model has five columns here, yet sections 3 and up have no base header text.
TEST_F(CheckedTable, TheBaseHeaderNumbersTheFirstThreeColumns) {
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "1");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "2");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "3");
    EXPECT_FALSE(model.headerData(3, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
}

TEST(UiSystemTableModelColumns, OptionalColumnsAreMinusOneUntilSet) {
    UiSystemTableModel model;
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.getCheckBoxColumn(), -1);
    EXPECT_EQ(model.getProgressColumn(), -1);
    EXPECT_EQ(model.getButtonColumn(), -1);
    model.setCheckBoxColumn(2);
    model.setProgressColumn(1);
    model.setButtonColumn(0);
    EXPECT_EQ(model.getCheckBoxColumn(), 2);
    EXPECT_EQ(model.getProgressColumn(), 1);
    EXPECT_EQ(model.getButtonColumn(), 0);
}

// With the check column at -1, column 0 is an ordinary cell: editable, without a check state, and
// with no value when blank.
TEST(UiSystemTableModelColumns, WithoutACheckColumnEveryCellIsEditableAndHasNoCheckState) {
    UiSystemTableModel model;
    model.appendRows(1);
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
}

} // namespace
