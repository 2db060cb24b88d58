// The storage page's four table models: their columns, the row of a disk record, the capacity, status and
// S.M.A.R.T. texts and their headers, watched by Qt's model tester.
#include "LoadErrorTexts.h"
#include "ModelTesterWatch.h"
#include "QtMessageCapture.h"
#include "QuorSetting.h"
#include "setup/system/UiSystemRaidTableModel.h"
#include "setup/system/UiSystemStorageManagementTableModel.h"
#include "setup/system/UiSystemStorageTableModel.h"
#include "setup/system/UiSystemUsedStorageTableModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Builds a disk record with known values. The record starts zeroed and each copy stops one byte
// short of its field, so the texts end in a zero byte. k32 is shown as the capacity, 500, and k45
// as the free space, 120, in the unit given; 3 stands for GB.
DiskEntry disk(int32_t id, const char* name = "SATA-1", int32_t unit = 3) {
    DiskEntry entry{};
    entry.id = id;
    std::strncpy(entry.name, name, sizeof(entry.name) - 1);
    std::strncpy(entry.k66, "WD5000", sizeof(entry.k66) - 1);
    std::strncpy(entry.k120t65, "SATA", sizeof(entry.k120t65) - 1);
    entry.k108 = 1003;
    entry.capacityUnit = unit;
    entry.status = 1;
    entry.k32 = 500;
    entry.k45 = 120;
    return entry;
}

QStringList rowTexts(const UiSystemTableModel& model, int row) {
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column) {
        texts.append(model.data(model.index(row, column)).toString());
    }
    return texts;
}

// The number of sections comes from the caller and not from columnCount(), so a test can ask for
// one section more than there are titles and see an empty text for it.
QStringList horizontalHeaders(const UiSystemTableModel& model, int sections) {
    QStringList titles;
    for (int section = 0; section < sections; ++section) {
        titles.append(model.headerData(section, Qt::Horizontal).toString());
    }
    return titles;
}

class StorageTableModels : public ::testing::Test {
protected:
    // Runs once per suite, also for the parameterised suites derived from this class, because the
    // expected status words come from the loaded English texts.
    static void SetUpTestSuite() { loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE)); }

    void TearDown() override {
        // Each test is held to the rules of Qt's item models as well: rows added, updated or
        // removed without the proper signals show up here.
        for (ModelTesterWatch* tester : {&freeTester, &usedTester, &raidTester}) {
            EXPECT_EQ(tester->failures(), QStringList());
        }
    }

    UiSystemStorageTableModel freeModel;
    UiSystemUsedStorageTableModel usedModel;
    UiSystemRaidTableModel raidModel;
    // The testers follow the models in declaration order, so each is attached to a finished model
    // and detached before that model goes.
    ModelTesterWatch freeTester{&freeModel};
    ModelTesterWatch usedTester{&usedModel};
    ModelTesterWatch raidTester{&raidModel};
};

TEST_F(StorageTableModels, OneDiskIdGivesOneRowOfItsTexts) {
    const DiskEntry entry = disk(7);
    freeModel.updateRow(&entry, 0);
    // The second argument differs from the first call, yet no second row appears: the disk ID
    // alone decides whether a row exists.
    freeModel.updateRow(&entry, 1);

    ASSERT_EQ(freeModel.rowCount(), 1);
    EXPECT_EQ(rowTexts(freeModel, 0),
              (QStringList{"7", "0", "SATA-1", "WD5000", "500 GB", "OK", "Not Supported", " ", ""}));
    EXPECT_EQ(freeModel.getRowIdList(), QStringList{"7"});
    EXPECT_EQ(freeModel.data(freeModel.index(0, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    usedModel.updateRow(&entry, 0);
    usedModel.updateRow(&entry, 0);
    ASSERT_EQ(usedModel.rowCount(), 1);
    // This table joins name and model in one cell and shows the free space, 120, beside the
    // capacity.
    EXPECT_EQ(rowTexts(usedModel, 0), (QStringList{"7", "0", "SATA-1 WD5000", "SATA", "500 GB", "120 GB", "Normal",
                                                   "Not Supported", "", ""}));

    raidModel.updateRow(&entry, 0);
    raidModel.updateRow(&entry, 0);
    ASSERT_EQ(raidModel.rowCount(), 1);
    // The used space is derived as capacity minus free space, 500 - 120 = 380. The status stays a
    // bare number here, whereas the other two tables turn it into a word.
    EXPECT_EQ(rowTexts(raidModel, 0),
              (QStringList{"7", "SATA-1", "WD5000", "120 GB", "380 GB", "", "1", "", "0", ""}));
    EXPECT_EQ(raidModel.data(raidModel.index(0, 8), Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(StorageTableModels, EachDiskOfAListHasItsRowUntilAllAreRemoved) {
    // ID 3 comes twice, so four updates give three rows, and the repeated disk keeps its first
    // place.
    for (int32_t id : {3, 9, 3, 12}) {
        const DiskEntry entry = disk(id);
        freeModel.updateRow(&entry, 0);
        usedModel.updateRow(&entry, 0);
        raidModel.updateRow(&entry, 0);
    }
    for (UiSystemTableModel* model : std::initializer_list<UiSystemTableModel*>{&freeModel, &usedModel, &raidModel}) {
        EXPECT_EQ(model->getRowIdList(), (QStringList{"3", "9", "12"}));
        // A null record has to be passed over without being read; the rows are removed only
        // afterwards.
        model->updateRow(nullptr, 0);
        EXPECT_TRUE(model->removeAllRows());
        EXPECT_EQ(model->rowCount(), 0);
    }
}

TEST_F(StorageTableModels, TextsAreReadNoFurtherThanTheirFields) {
    DiskEntry entry = disk(4);
    // These fields are filled to their last byte, with no zero to end them. A read that relied on
    // a terminator would run on into whatever follows in the record.
    std::memset(entry.name, 'n', sizeof(entry.name));
    std::memset(entry.k66, 'm', sizeof(entry.k66));
    std::memset(entry.k76, 'x', sizeof(entry.k76));
    std::memset(entry.k120t65, 't', sizeof(entry.k120t65));
    usedModel.updateRow(&entry, 0);

    // Exactly 32 characters come from each of the two fields, with the joining space between them;
    // the 'x' bytes of k76 must not appear.
    EXPECT_EQ(usedModel.data(usedModel.index(0, 2)).toString(), QString(32, 'n') + " " + QString(32, 'm'));
    EXPECT_EQ(usedModel.data(usedModel.index(0, 3)).toString(), QString(32, 't'));
}

TEST_F(StorageTableModels, AUsbDiskInAnyLetterCaseHasAnEmptySmartCell) {
    for (const char* name : {"myUsbDisk", "USB-2", "usb"}) {
        // The length of the name serves as the disk ID. The lengths 9, 5 and 3 differ, so each
        // name gets a row of its own.
        const DiskEntry entry = disk(static_cast<int32_t>(std::strlen(name)), name);
        freeModel.updateRow(&entry, 0);
        usedModel.updateRow(&entry, 0);
        // These tables append new disks at the end, so the last row belongs to the disk just
        // added.
        const int row = freeModel.rowCount() - 1;
        // Other disks of this record show "Not Supported" here; a name containing "usb" in any
        // case leaves the cell empty.
        EXPECT_EQ(freeModel.data(freeModel.index(row, 6)).toString(), "") << name;
        EXPECT_EQ(usedModel.data(usedModel.index(row, 7)).toString(), "") << name;
    }
}

TEST_F(StorageTableModels, TheRaidMembersUsedSpaceMayBeNegativeAndNeverOverflows) {
    DiskEntry entry = disk(5);
    // More free space than capacity gives 100 - 250 = -150, which is shown as it is and not raised
    // to zero.
    entry.k32 = 100;
    entry.k45 = 250;
    entry.status = 42;
    raidModel.updateRow(&entry, 0);
    // A new ID is needed for a second row; with the old one, the first row would be in the way.
    entry.id = 6;
    // The extremes give -2147483648 - 2147483647 = -4294967295, which does not fit in 32 bits, so
    // the subtraction has to be done in a wider type.
    entry.k32 = INT32_MIN;
    entry.k45 = INT32_MAX;
    raidModel.updateRow(&entry, 0);

    EXPECT_EQ(raidModel.data(raidModel.index(0, 4)).toString(), "-150 GB");
    EXPECT_EQ(raidModel.data(raidModel.index(0, 6)).toString(), "42");
    EXPECT_EQ(raidModel.data(raidModel.index(1, 4)).toString(), "-4294967295 GB");
}

// The unit code of a disk and the word its numbers carry.
struct UnitCase {
    int32_t unit;
    const char* word;
    // Only the free space cell of the used-disk table takes this word. It differs from the other
    // one for unknown unit codes only.
    const char* freeSpaceWord;
};

void PrintTo(const UnitCase& unit, std::ostream* out) {
    *out << "unit " << unit.unit;
}

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class CapacityTexts : public StorageTableModels, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(CapacityTexts, FollowTheUnitCodeOfTheDisk) {
    const UnitCase unit = GetParam();
    const DiskEntry entry = disk(1, "SATA-1", unit.unit);
    const QString capacity = QStringLiteral("500 ") + unit.word;
    const QString freeSpace = QStringLiteral("120 ") + unit.word;
    freeModel.updateRow(&entry, 0);
    usedModel.updateRow(&entry, 0);
    raidModel.updateRow(&entry, 0);

    EXPECT_EQ(freeModel.data(freeModel.index(0, 4)).toString(), capacity);
    EXPECT_EQ(usedModel.data(usedModel.index(0, 4)).toString(), capacity);
    EXPECT_EQ(usedModel.data(usedModel.index(0, 5)).toString(), QStringLiteral("120 ") + unit.freeSpaceWord);
    EXPECT_EQ(raidModel.data(raidModel.index(0, 3)).toString(), freeSpace);
    // The unit changes only the word: the used space stays 500 - 120 = 380 for each code, with no
    // conversion between units.
    EXPECT_EQ(raidModel.data(raidModel.index(0, 4)).toString(), QStringLiteral("380 ") + unit.word);
}

// Codes 1 to 4 have unit words. The others, 0 and values outside the range on either side, must
// end in the fallback word instead of an empty text.
INSTANTIATE_TEST_SUITE_P(UnitCodes, CapacityTexts,
                         ::testing::Values(UnitCase{1, "KB", "KB"}, UnitCase{2, "MB", "MB"}, UnitCase{3, "GB", "GB"},
                                           UnitCase{4, "TB", "TB"},
                                           UnitCase{0, "CAPACITY_NONE", "KYVDCU_CAPACITY_NONE"},
                                           UnitCase{9, "CAPACITY_NONE", "KYVDCU_CAPACITY_NONE"},
                                           UnitCase{-1, "CAPACITY_NONE", "KYVDCU_CAPACITY_NONE"}));

// A storage status code and its text in the used-disk table.
struct StatusCase {
    int32_t status;
    const char* text;
};

void PrintTo(const StatusCase& status, std::ostream* out) {
    *out << "status " << status.status;
}

class UsedDiskStatus : public StorageTableModels, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(UsedDiskStatus, ReadsAsItsCodeSays) {
    DiskEntry entry = disk(2);
    entry.status = GetParam().status;
    // The capture starts just before the update, so the trace line that the model writes for an
    // unknown status is collected for the check below.
    testsupport::QtMessageCapture traces;
    usedModel.updateRow(&entry, 0);

    EXPECT_EQ(usedModel.data(usedModel.index(0, 6)).toString(), GetParam().text);
    const QString undefinedLine = QStringLiteral("============Undefined Status: %1============").arg(GetParam().status);
    // The trace is expected exactly once for an undefined code and not at all for a known one. The
    // text is wrapped in std::string because comparing two char pointers would compare addresses.
    EXPECT_EQ(traces.messages().filter(QStringLiteral("Undefined Status")),
              std::string(GetParam().text) == "Undefined" ? QStringList{undefinedLine} : QStringList());
}

// Codes 0 to 7 are known, and 1 and 6 share the word "Normal"; 8 and -3 lie just above and below
// the known range.
INSTANTIATE_TEST_SUITE_P(StatusCodes, UsedDiskStatus,
                         ::testing::Values(StatusCase{0, "Error"}, StatusCase{1, "Normal"}, StatusCase{2, "N/A"},
                                           StatusCase{3, "Broken"}, StatusCase{4, "Degrade"},
                                           StatusCase{5, "Rebuild"}, StatusCase{6, "Normal"},
                                           StatusCase{7, "Unformat"}, StatusCase{8, "Undefined"},
                                           StatusCase{-3, "Undefined"}));

TEST_F(StorageTableModels, TheFreeDisksStatusIsTheErrorTextOfItsCode) {
    for (int32_t status : {0, 1, 2000002, 77}) {
        // The status doubles as the disk ID, which gives four different disks; rows 0 to 3 then
        // follow the order of the list.
        DiskEntry entry = disk(status);
        entry.status = status;
        freeModel.updateRow(&entry, 0);
    }
    EXPECT_EQ(freeModel.data(freeModel.index(0, 5)).toString(), "Error");
    EXPECT_EQ(freeModel.data(freeModel.index(1, 5)).toString(), "OK");
    EXPECT_EQ(freeModel.data(freeModel.index(2, 5)).toString(), "Only Hard Disk drive is supported !!!");
    // Code 77 has no text of its own here and reads "Error", the same as code 0.
    EXPECT_EQ(freeModel.data(freeModel.index(3, 5)).toString(), "Error");
}

// The optional columns of the base that each model configures.
struct ColumnLayout {
    const char* model;
    std::function<std::unique_ptr<UiSystemTableModel>()> make;
    int columns;
    int checkBox;
    int progress;
    int button;
};

void PrintTo(const ColumnLayout& layout, std::ostream* out) {
    *out << layout.model;
}

class StorageModelColumns : public ::testing::TestWithParam<ColumnLayout> {};

TEST_P(StorageModelColumns, AreConfiguredByTheConstructor) {
    const std::unique_ptr<UiSystemTableModel> model = GetParam().make();
    EXPECT_EQ(model->columnCount(), GetParam().columns);
    EXPECT_EQ(model->getCheckBoxColumn(), GetParam().checkBox);
    EXPECT_EQ(model->getProgressColumn(), GetParam().progress);
    EXPECT_EQ(model->getButtonColumn(), GetParam().button);
}

// Gives all four model types one signature, returning the base pointer, so that they can stand in
// the same table of parameters.
template <typename Model>
std::unique_ptr<UiSystemTableModel> make() {
    return std::make_unique<Model>();
}

// The RAID table differs from the two disk tables in having its check box at column 8 and its
// button at column 5; the management table sets none of the optional columns.
INSTANTIATE_TEST_SUITE_P(
    Models, StorageModelColumns,
    ::testing::Values(ColumnLayout{"free", make<UiSystemStorageTableModel>, 9, 1, 8, 7},
                      ColumnLayout{"used", make<UiSystemUsedStorageTableModel>, 10, 1, 9, 8},
                      ColumnLayout{"raid", make<UiSystemRaidTableModel>, 10, 8, 9, 5},
                      ColumnLayout{"management", make<UiSystemStorageManagementTableModel>, 3, -1, -1, -1}),
    [](const ::testing::TestParamInfo<ColumnLayout>& info) { return std::string(info.param.model); });

TEST(StorageModelHeaders, NameTheHorizontalDisplaySectionsOnly) {
    UiSystemStorageTableModel freeModel;
    UiSystemUsedStorageTableModel usedModel;
    UiSystemRaidTableModel raidModel;
    UiSystemStorageManagementTableModel managementModel;

    // Ten sections are asked of a model with nine columns, and the closing empty text shows that
    // the titles end there.
    EXPECT_EQ(horizontalHeaders(freeModel, 10), (QStringList{"UniqueID", "Select", "Disk", "Model", "Capacity",
                                                            "Status", "S.M.A.R.T.", "Initialize", "Progress", ""}));
    EXPECT_EQ(horizontalHeaders(usedModel, 11),
              (QStringList{"UniquieID", "Select", "Name", "Type", "Capacity", "Free Space", "Status", "S.M.A.R.T.",
                           "Format", "Progress", ""}));
    EXPECT_EQ(horizontalHeaders(raidModel, 11),
              (QStringList{"UniqueID", "Disk", "Model", "Free Space", "Disk Space(Used)", "Format", "Status",
                           "S.M.A.R.T.", "Remove", "Progress", ""}));
    // This model has three columns but titles for five sections, so its header does not depend on
    // columnCount().
    EXPECT_EQ(horizontalHeaders(managementModel, 6),
              (QStringList{"Selected ", "Disk Name", "Free Space", "Capacity", "Status", ""}));

    for (const UiSystemTableModel* model :
         std::initializer_list<const UiSystemTableModel*>{&freeModel, &usedModel, &raidModel, &managementModel}) {
        EXPECT_FALSE(model->headerData(0, Qt::Vertical).isValid());
        EXPECT_FALSE(model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
        // A negative section must be rejected as well, not only one past the end.
        EXPECT_FALSE(model->headerData(-1, Qt::Horizontal).isValid());
    }
}

TEST(StorageManagementModel, StaysEmptyAndConsistent) {
    UiSystemStorageManagementTableModel model;
    ModelTesterWatch tester(&model);
    const DiskEntry entry = disk(1);
    // A complete record adds no row to this model, unlike the other three.
    model.updateRow(&entry, 0);
    EXPECT_EQ(model.rowCount(), 0);
    // Rows can still be appended and removed through the base, which gives the tester changes to
    // check.
    model.appendRows(2);
    EXPECT_TRUE(model.removeAllRows());
    EXPECT_EQ(tester.failures(), QStringList());
}

} // namespace
