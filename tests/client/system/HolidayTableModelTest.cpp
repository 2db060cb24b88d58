// The holiday list model: five columns, the check box in column 0, its own horizontal header only.
#include "ModelTesterWatch.h"
#include "setup/system/UiSystemConfigurationHolidayTableModel.h"


#include <gtest/gtest.h>

namespace {

TEST(HolidayTableModel, HasFiveColumnsWithTheCheckBoxFirst) {
    UiSystemConfigurationHolidayTableModel model;
    ModelTesterWatch tester(&model);
    model.appendRows(2);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.getCheckBoxColumn(), 0);
    // Nothing has been written to the appended row, so the "0" is the check box column's own
    // starting value.
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "0");
    EXPECT_TRUE(model.flags(model.index(1, 0)).testFlag(Qt::ItemIsUserCheckable));
    // The rows are removed while the tester is still attached, so the removal is watched too
    // before the failures are read.
    model.removeAllRows();
    EXPECT_EQ(tester.failures(), QStringList());
}

TEST(HolidayTableModel, NamesTheFiveColumnsOfTheHorizontalHeaderOnly) {
    UiSystemConfigurationHolidayTableModel model;
    const QStringList titles{"Enable", "Number", "Name", "Type", "Time"};
    for (int section = 0; section < titles.size(); ++section) {
        EXPECT_EQ(model.headerData(section, Qt::Horizontal).toString(), titles.at(section)) << section;
    }
    // Titles end at section 4, so section 5 must give an invalid value; the vertical header and
    // other roles have none even for sections that exist.
    EXPECT_FALSE(model.headerData(5, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

} // namespace
