// The recorder and client-user table models: their columns, headers and the cells a record gives.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "setup/CMSUserTableModel.h"
#include "setup/NVRListTableModel.h"

namespace {

// Reads the default display role. A cell without a value becomes an empty string, so it still
// takes its place in the list.
QStringList rowOf(const QAbstractItemModel& model, int row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
        cells << model.data(model.index(row, column)).toString();
    }
    return cells;
}

// Each call makes a new dvrId, so two calls never give the same recorder. A test that wants a
// duplicate has to reuse one result.
DvrConnectionInfo entry(bool connected, bool disconnecting) {
    DvrConnectionInfo info;
    info.dvrId = QUuid::createUuid();
    info.servername = "Lab";
    info.ip = "10.0.0.9";
    info.port = 40000;
    info.username = "ops";
    info.deviceInfoText1 = "M1";
    info.connected = connected;
    info.isDisconnecting = disconnecting;
    return info;
}

TEST(NVRListTableModel, AnEntryGivesItsNineCellsOnceAndItsStatus) {
    NVRListTableModel model;
    const DvrConnectionInfo live = entry(true, false);
    model.addRecordRow(live, 4);
    // The same dvrId again: the row isn't repeated and keeps its number. The No. cell is the
    // second argument plus one, so it stays 5 from the first call and doesn't become 8.
    model.addRecordRow(live, 7);
    // An entry that is still connected but already disconnecting counts as Disconnected.
    model.addRecordRow(entry(true, true), 5);
    model.addRecordRow(entry(false, false), 6);

    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.getCheckBoxColumn(), 1);
    EXPECT_EQ(rowOf(model, 0),
              (QStringList{live.dvrId.toString(), "0", "5", "Lab", "10.0.0.9", "40000", "ops", "M1", "Connected"}));
    EXPECT_EQ(model.getRowIdList().first(), live.dvrId.toString());
    EXPECT_EQ(rowOf(model, 1)[8], "Disconnected");
    EXPECT_EQ(rowOf(model, 2)[8], "Disconnected");
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsEnabled);
}

TEST(CMSUserTableModel, AUserGivesItsTwelveCellsAndItsLevelText) {
    CMSUserTableModel model;
    // The values are level, name, password and description, then the three rights. Level 2 gives
    // Administrator just as level 1 does further down, and level 0 gives User.
    CmsUserRecord olga{2, "olga", "secret", "night shift", true, false, true};
    CmsUserRecord bert{0, "bert", "", "", false, false, false};
    model.addRecordRow(olga, 12);
    // The user name identifies the row, so this second add is dropped and the cells keep the
    // values from 12: the number 13, and 12 padded to three places with a zero in one cell and a
    // space in another.
    model.addRecordRow(olga, 3);
    model.addRecordRow(bert, 7);

    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 12);
    EXPECT_EQ(model.getButtonColumn(), 6);
    EXPECT_EQ(rowOf(model, 0),
              (QStringList{"olga", "0", "13", "olga", "Administrator", "night shift", "", "", "", "012", "13", " 12"}));
    EXPECT_EQ(rowOf(model, 1)[4], "User");
    EXPECT_EQ(rowOf(model, 1).mid(9), (QStringList{"007", "8", "  7"}));

    bert.level = 1;
    // The number cell follows the second argument here too: 1 gives 2.
    model.updateRecordRow(bert, 1);
    EXPECT_EQ(rowOf(model, 1)[4], "Administrator");
    EXPECT_EQ(rowOf(model, 1)[2], "2");
}

// A null header means that the model must return an invalid QVariant for the section, not an empty
// text.
struct HeaderCase {
    int section;
    Qt::Orientation orientation;
    int role;
    const char* recorderHeader;
    const char* userHeader;
};

// GoogleTest finds this function through the namespace of the type and uses it to describe a
// failing case; without it the struct would be printed as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << "section " << c.section << (c.orientation == Qt::Vertical ? " vertical" : "") << " role " << c.role;
}

class TableModelHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(TableModelHeaders, GiveTheirTextOnlyForShownHorizontalDisplaySections) {
    const HeaderCase& c = GetParam();
    NVRListTableModel recorders;
    CMSUserTableModel users;
    const QVariant recorder = recorders.headerData(c.section, c.orientation, c.role);
    const QVariant user = users.headerData(c.section, c.orientation, c.role);
    // Validity is compared first, so a header that should be absent fails even if its text would
    // be empty.
    EXPECT_EQ(recorder.isValid(), c.recorderHeader != nullptr);
    EXPECT_EQ(user.isValid(), c.userHeader != nullptr);
    if (c.recorderHeader != nullptr) {
        EXPECT_EQ(recorder.toString(), c.recorderHeader);
    }
    if (c.userHeader != nullptr) {
        EXPECT_EQ(user.toString(), c.userHeader);
    }
}

// Section 8 is the last of the recorder model's nine columns. The user model has twelve columns
// but gives no header for 8 or 9, and 12 lies past the end of both. Section 3 comes back with
// another orientation and another role to show that its text depends on both.
INSTANTIATE_TEST_SUITE_P(
    Sections, TableModelHeaders,
    ::testing::Values(HeaderCase{0, Qt::Horizontal, Qt::DisplayRole, nullptr, nullptr},
                      HeaderCase{1, Qt::Horizontal, Qt::DisplayRole, "Select", "Select"},
                      HeaderCase{2, Qt::Horizontal, Qt::DisplayRole, "No.", "No."},
                      HeaderCase{3, Qt::Horizontal, Qt::DisplayRole, "Server Name", "Name"},
                      HeaderCase{4, Qt::Horizontal, Qt::DisplayRole, "IP Address", "Level"},
                      HeaderCase{6, Qt::Horizontal, Qt::DisplayRole, "User Name", "Setting"},
                      HeaderCase{8, Qt::Horizontal, Qt::DisplayRole, "Status", nullptr},
                      HeaderCase{9, Qt::Horizontal, Qt::DisplayRole, nullptr, nullptr},
                      HeaderCase{12, Qt::Horizontal, Qt::DisplayRole, nullptr, nullptr},
                      HeaderCase{3, Qt::Vertical, Qt::DisplayRole, nullptr, nullptr},
                      HeaderCase{3, Qt::Horizontal, Qt::ToolTipRole, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) {
        // Test names must be unique and free of spaces. Section 3 occurs three times, so the
        // prefix tells the cases apart: Section3, Vertical3 and ToolTip3.
        const HeaderCase& c = info.param;
        return std::string(c.orientation == Qt::Vertical ? "Vertical" : c.role != Qt::DisplayRole ? "ToolTip" : "Section") +
               std::to_string(c.section);
    });

} // namespace
