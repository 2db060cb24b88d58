// The S.M.A.R.T. attribute model: seven centred columns, the newest attribute on top and never twice.
#include "ModelTesterWatch.h"
#include "setup/system/UiHddSmartTableModel.h"

#include <gtest/gtest.h>

namespace {

// The texts stand in column order, so row() of an added attribute can be compared with the list
// itself; the first two, ID and description, are its identity.
const QStringList kReadErrors{"1", "Raw_Read_Error_Rate", "59658680", "114", "099", "006", "OK"};
const QStringList kSpinUp{"3", "Spin_Up_Time", "0", "097", "097", "000", "OK"};

class HddSmartTableModel : public ::testing::Test {
protected:
    // This runs after the test body while model and tester still exist, so failures from the whole
    // test are compared with an empty list.
    void TearDown() override { EXPECT_EQ(tester.failures(), QStringList()); }

    QStringList row(int number) const {
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column) {
            texts.append(model.data(model.index(number, column)).toString());
        }
        return texts;
    }

    // The model is declared before its tester, so it exists when the tester takes its address and
    // is destroyed after it.
    UiHddSmartTableModel model;
    ModelTesterWatch tester{&model};
};

TEST_F(HddSmartTableModel, AddsEachAttributeOnceAndTheNewestOnTop) {
    model.addAttributeRow(kReadErrors);
    model.addAttributeRow(kReadErrors);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(row(0), kReadErrors);

    model.addAttributeRow(kSpinUp);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(row(0), kSpinUp);
    EXPECT_EQ(row(1), kReadErrors);

    // Only the ID and the description tell attributes apart.
    QStringList changedValue = kReadErrors;
    // ID "3" or "1" with a known description adds nothing, so two rows stay two here; the changed
    // description below then makes the third.
    changedValue[2] = "1";
    model.addAttributeRow(changedValue);
    QStringList otherDescription = kReadErrors;
    otherDescription[1] = "Seek_Error_Rate";
    model.addAttributeRow(otherDescription);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(row(0), otherDescription);

    // An empty list has no ID or description to enter, and the count stays at 3.
    model.addAttributeRow({});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_TRUE(model.removeAllRows());
}

TEST_F(HddSmartTableModel, HasSevenCentredColumnsWithoutACheckBox) {
    // Eight texts go in for seven columns; the surplus one must neither widen the table nor upset
    // the model tester.
    model.addAttributeRow(kReadErrors + QStringList{"beyond the table"});
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.getCheckBoxColumn(), -1);
    EXPECT_EQ(model.data(model.index(0, 6), Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
}

TEST_F(HddSmartTableModel, NamesTheHorizontalDisplaySectionsOnly) {
    const QStringList titles{"ID", "Description", "Raw Value", "Value", "Worst Value", "Threshold", "Status"};
    for (int section = 0; section < titles.size(); ++section) {
        EXPECT_EQ(model.headerData(section, Qt::Horizontal).toString(), titles.at(section)) << section;
        EXPECT_FALSE(model.headerData(section, Qt::Vertical).isValid()) << section;
        EXPECT_FALSE(model.headerData(section, Qt::Horizontal, Qt::EditRole).isValid()) << section;
    }
    // Section 7 is the first one past the seven titles, which end at index 6.
    EXPECT_FALSE(model.headerData(7, Qt::Horizontal).isValid());
}

} // namespace
