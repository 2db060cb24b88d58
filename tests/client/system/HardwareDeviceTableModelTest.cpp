// The POS device table: one row per record with its port, channel and filter texts, watched by Qt's model
// tester.
#include "ModelTesterWatch.h"
#include "QuorSetting.h"
#include "setup/system/UiSystemHardwareDeviceTableModel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A capability with two local ports and two remote ports.
class HardwareDeviceCapabilityLists {
public:
    // The record points into this object's own tables, so the object must live as long as the
    // record is used, and a copy would still point into the first one's tables.
    HardwareDeviceCapabilityLists() {
        fill(record.POSLocal, localEntries, {"COM A", "COM B"});
        fill(record.POSRemote, remoteEntries, {"R1", "R2"});
    }

    HardwareDeviceCapability record{};

private:
    // Takes the table as a reference to an array, so its size is checked by the compiler; texts
    // may not outnumber its slots.
    static void fill(CapabilityListItem& item, CapabilityListEntry (&table)[KYVCST_LIST_SLOTS],
                     const std::vector<const char*>& texts) {
        for (size_t index = 0; index < texts.size(); ++index) {
            // Copies at most one character less than the entry holds; the table was zeroed before
            // the constructor's body ran, so the text keeps its end.
            std::strncpy(table[index], texts[index], sizeof(table[index]) - 1);
        }
        item.status = 1;
        item.listValue.count = static_cast<int32_t>(texts.size());
        item.listValue.entries = table;
    }

    CapabilityListEntry localEntries[KYVCST_LIST_SLOTS] = {};
    CapabilityListEntry remoteEntries[KYVCST_LIST_SLOTS] = {};
};

// A record with nothing but a name: the zeroed rest means port 0, not remote, and no channels or
// filters, which each case then changes as it needs.
PosDeviceRecord device(const char* name) {
    PosDeviceRecord record{};
    std::strncpy(record.name, name, sizeof(record.name) - 1);
    return record;
}

// One cell to check: edit changes a fresh record named "POS1", and text is what the given column
// must then show.
struct RowCase {
    const char* title;
    bool withCapability;
    std::function<void(PosDeviceRecord&)> edit;
    int column;
    QString text;
};

std::ostream& operator<<(std::ostream& stream, const RowCase& c) {
    return stream << c.title;
}

class HardwareDeviceRowTexts : public ::testing::TestWithParam<RowCase> {
protected:
    void TearDown() override { EXPECT_EQ(tester.failures(), QStringList()); }

    // Declared before the model, which is handed a pointer to the record, so the lists outlive it.
    HardwareDeviceCapabilityLists lists;
    UiSystemHardwareDeviceTableModel model;
    ModelTesterWatch tester{&model};
};

TEST_P(HardwareDeviceRowTexts, ShowTheRecord) {
    const RowCase& c = GetParam();
    model.setCapability(c.withCapability ? &lists.record : nullptr);
    PosDeviceRecord record = device("POS1");
    c.edit(record);

    model.updateRow(&record, 0);

    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, c.column)).toString(), c.text);
}

// Local ports count from 0, so of the two entries port 0 shows "COM A", while 2 and -1 show
// nothing. The remote choice counts from 1: choice 2 shows "R2", and the port 9000 plays no part.
// Without a capability port 0 becomes "COM 1". Channel and filter texts start with a space and end
// each item with a comma and a space, so an empty list is a single space.
INSTANTIATE_TEST_SUITE_P(
    Cases, HardwareDeviceRowTexts,
    ::testing::Values(
        RowCase{"remote port 2", true, [](PosDeviceRecord& r) { r.remote = 1, r.remotePortChoice = 2, r.port = 9000; },
                3, "R2"},
        RowCase{"local port 0", true, [](PosDeviceRecord& r) { r.port = 0; }, 3, "COM A"},
        RowCase{"local port beyond the list", true, [](PosDeviceRecord& r) { r.port = 2; }, 3, ""},
        RowCase{"negative local port", true, [](PosDeviceRecord& r) { r.port = -1; }, 3, ""},
        RowCase{"remote choice beyond the list", true,
                [](PosDeviceRecord& r) { r.remotePortChoice = 3, r.port = 7; }, 3, ""},
        RowCase{"no capability", false, [](PosDeviceRecord& r) { r.port = 0; }, 3, "COM 1"},
        RowCase{"channels 1 and 3", true,
                [](PosDeviceRecord& r) { r.channelCount = 16, r.channels[0] = 1, r.channels[2] = 1; }, 4,
                " ch 1, ch 3, "},
        RowCase{"36 channels none mapped", true, [](PosDeviceRecord& r) { r.channelCount = 36; }, 4, " "},
        RowCase{"a channel beyond the count", true, [](PosDeviceRecord& r) { r.channelCount = 2, r.channels[2] = 1; },
                4, " "},
        RowCase{"filters", true,
                [](PosDeviceRecord& r) {
                    // The count takes in all eight filters, but the empty ones between and after
                    // the two texts leave no trace.
                    r.filterCount = 8;
                    std::strcpy(r.filters[0], "VOID");
                    std::strcpy(r.filters[3], "CASH");
                },
                5, " VOID, CASH, "},
        RowCase{"name and number", true, [](PosDeviceRecord&) {}, 2, "POS1"},
        RowCase{"check cell", true, [](PosDeviceRecord&) {}, 0, "0"}),
    [](const ::testing::TestParamInfo<RowCase>& info) {
        // gtest takes only letters, digits and underscores in a test name, so "remote port 2"
        // becomes "remote_port_2". Titles must still differ after this.
        std::string name = info.param.title;
        for (char& letter : name) {
            // isalnum is undefined for negative values, which a plain char can have.
            letter = std::isalnum(static_cast<unsigned char>(letter)) ? letter : '_';
        }
        return name;
    });

TEST(HardwareDeviceTableModel, GivesEveryRecordItsNumberedRowAndReadsNoCountBeyondItsTables) {
    UiSystemHardwareDeviceTableModel model;
    ModelTesterWatch tester{&model};
    // The record lies at the end of a buffer that holds nothing more, so a read past a table is caught.
    std::vector<PosDeviceRecord> records(2, device("Till"));
    // Both counts claim more than the tables hold, while the marks sit at channel index 35 and
    // filter index 7; these must still appear, as "ch 36" and "LAST".
    records[1].channelCount = 40;
    records[1].filterCount = 9;
    records[1].channels[35] = 1;
    std::strcpy(records[1].filters[7], "LAST");

    for (const PosDeviceRecord& record : records) {
        // Both calls pass the same second argument, yet each adds a row: the numbers in column 1
        // come out as 1 and 2.
        model.updateRow(&record, 0);
    }

    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "1");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "2");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "Till");
    EXPECT_EQ(model.data(model.index(1, 4)).toString(), " ch 36, ");
    EXPECT_EQ(model.data(model.index(1, 5)).toString(), " LAST, ");
    EXPECT_EQ(model.getCheckBoxColumn(), 0);
    EXPECT_EQ(model.getButtonColumn(), 6);
    EXPECT_EQ(model.columnCount(), 7);
    QStringList headers;
    // Asks for one section more than the seven columns; the eighth must give an empty text.
    for (int section = 0; section < 8; ++section) {
        headers << model.headerData(section, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headers, (QStringList{"Select", "No.", "Name", "Port", "Channel", "Text Filter", "Setting", ""}));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(tester.failures(), QStringList());
}

} // namespace
