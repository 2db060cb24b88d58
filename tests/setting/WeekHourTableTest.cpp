// The weekly hour table written and read alone (settings 1320002, 2130003 and 3100002) against the emulator.
#include <algorithm>
#include <cstring>
#include <string>

#include "SettingLibraryTest.h"
#include "WellFormedXml.h"

using namespace settingtest;

namespace {

constexpr int kBackupSchedule = 1320002;
// Sends its days as 7 * 24 = 168 single items, while the other two settings send one text of 24
// digits per day. Its extra rows are still digit rows.
constexpr int kCameraSchedule = 2130003;
constexpr int kAlarmSchedule = 3100002;

// Every word set to `value`, extra rows included, with no extra rows counted.
WeekHourTable filledTable(int32_t value) {
    WeekHourTable table;
    // Treats the table as one run of 32-bit words, so the value also lands in the counter and the
    // unused extra rows. That is why the counter is put back to 0 afterwards.
    std::fill_n(&table.days[0][0], sizeof table / sizeof(int32_t), value);
    table.extraRowCount = 0;
    return table;
}

// Compares every byte, including extra rows beyond extraRowCount. Both tables must therefore start
// from fills that agree wherever the library writes nothing.
bool sameTable(const WeekHourTable& a, const WeekHourTable& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class WeekHourTableTest : public SettingLibraryTest {};

} // namespace

TEST_F(WeekHourTableTest, RowFormGoesOutAndComesBackEqual) {
    startRecorder();
    WeekHourTable table = filledTable(0);
    table.days[2][2] = 1;
    table.days[2][3] = 1;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), kBackupSchedule, nullptr, &table));

    const std::string body = onlyBody();
    EXPECT_TRUE(testsupport::isWellFormedXml(body)) << body;
    EXPECT_EQ("12", xpath(body, "string(/Action/@name)"));
    EXPECT_EQ("1", xpath(body, "count(/Action/Request[@name=35][@group=1320002][not(@uid)])"));
    const std::string request = "/Action/Request[1]";
    // Each digit is one cell of the row, so the cells 2 and 3 set above appear as the third and
    // fourth digit.
    EXPECT_EQ("001100000000000000000000",
              xpath(body, "string(" + request + "/Item[@name=100][@index=2][@number=24][@unit=1])"));
    // All seven rows are sent, even those with nothing but zeros. The two single values follow
    // them as items 8 and 9.
    EXPECT_EQ("7", xpath(body, "count(" + request + "/Item[@name=100])"));
    EXPECT_EQ("38 70",
              xpath(body, "concat(" + request + "/Item[8]/@name, \" \", " + request + "/Item[9]/@name)"));
    EXPECT_EQ("2", xpath(body, "count(" + request + "/Item[@type=41])"));
    // With extraRowCount 0, no extra row is sent at all.
    EXPECT_EQ("0", xpath(body, "count(//Item[@name=49])"));

    const std::vector<std::string> listing = storeListing();
    EXPECT_NE(listing.end(), std::find(listing.begin(), listing.end(),
                                       "1320002/-1/100/index=2/number=24/unit=1:001100000000000000000000"));
    EXPECT_NE(listing.end(), std::find(listing.begin(), listing.end(), "1320002/-1/38/type=41:0"));
    EXPECT_NE(listing.end(), std::find(listing.begin(), listing.end(), "1320002/-1/70/type=41:0"));

    WeekHourTable fresh = filledTable(0);
    EXPECT_EQ(1, kyvGetSettingInfo(settings(), kBackupSchedule, nullptr, &fresh));
    EXPECT_TRUE(sameTable(table, fresh));
}

TEST_F(WeekHourTableTest, ASeededTableReadsIntoEveryWord) {
    startRecorder({"--setting-file", std::string(QUOR_SETTING_DATA) + "/backup-schedule-office-hours.txt"});
    WeekHourTable expected = filledTable(0);
    // Ten cells from 8 on cover the cells 8 to 17 of rows 1 to 5. Row 6 gets the cells 8 to 11,
    // and row 0 stays empty.
    for (int day = 1; day <= 5; ++day)
        std::fill_n(&expected.days[day][8], 10, 1);
    std::fill_n(&expected.days[6][8], 4, 2);
    expected.k38t41 = 3;
    expected.extraRowCount = 1;
    // Only the first and last cell of the extra row are set, which would expose a row that is
    // shifted or cut short.
    expected.extraRows[0][0] = 9;
    expected.extraRows[0][23] = 9;
    WeekHourTable table = filledTable(0);

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kBackupSchedule, nullptr, &table));

    EXPECT_TRUE(sameTable(expected, table));
}

TEST_F(WeekHourTableTest, ExtraRowsGoOutAtMostThirtyTwoAndComeBack) {
    startRecorder();
    WeekHourTable table = filledTable(3);
    // This value goes out as an item of its own, so unlike the cells of a digit row it may exceed
    // 9.
    table.k38t41 = 17;
    // More rows than the table can hold. Both the rows sent and the count sent with them must be
    // cut to 32.
    table.extraRowCount = 40;
    table.extraRows[31][23] = 9;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), kAlarmSchedule, nullptr, &table));

    const std::string body = onlyBody();
    EXPECT_EQ("32", xpath(body, "count(//Item[@name=49][@number=24][@unit=1])"));
    EXPECT_EQ("32", xpath(body, "string(//Item[@name=70][@type=41])"));
    // Row 31 is the last one sent: 23 cells from the fill and the 9 put into its last cell.
    EXPECT_EQ("333333333333333333333339", xpath(body, "string(//Item[@name=49][@index=31])"));

    // The recorder stored the cut count, so the original is brought down to 32 before the
    // byte-for-byte comparison.
    table.extraRowCount = 32;
    WeekHourTable fresh = filledTable(0);
    EXPECT_EQ(1, kyvGetSettingInfo(settings(), kAlarmSchedule, nullptr, &fresh));
    EXPECT_TRUE(sameTable(table, fresh));
}

TEST_F(WeekHourTableTest, CellFormSendsEveryCellUnderTheCameraIndex) {
    startRecorder();
    WeekHourTable table = filledTable(0);
    // A value of two digits is allowed here because every cell has an item of its own. The same 12
    // in a digit row would be refused.
    table.days[6][23] = 12;
    int camera = 4;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), kCameraSchedule, &camera, &table));

    const std::string body = onlyBody();
    EXPECT_TRUE(testsupport::isWellFormedXml(body));
    EXPECT_EQ("1", xpath(body, "count(/Action/Request)"));
    EXPECT_EQ("1", xpath(body, "count(/Action/Request[@name=35][@group=2130003][@uid=4])"));
    EXPECT_EQ("168", xpath(body, "count(//Item[@name=100])"));
    EXPECT_EQ("0", xpath(body, "count(//Item[@name=100][@number or @unit])"));
    // The index runs through the whole table, row * 24 + cell, so the last cell is 6 * 24 + 23 =
    // 167. XPath counts items from 1, which makes it item 168.
    EXPECT_EQ("0 167 12",
              xpath(body, "concat(//Item[1]/@index, \" \", //Item[168]/@index, \" \", //Item[168])"));
    EXPECT_EQ("38 70", xpath(body, "concat(//Item[169]/@name, \" \", //Item[170]/@name)"));
    EXPECT_EQ("2", xpath(body, "count(//Item[@type=41])"));
    EXPECT_EQ("170", xpath(body, "count(//Item)"));

    WeekHourTable fresh = filledTable(0);
    // The day cells start at 5 so that the zeros from the recorder have to be written too. A read
    // that skipped zeros would leave fives behind.
    std::fill_n(&fresh.days[0][0], 168, 5);
    fresh.k38t41 = 5;
    EXPECT_EQ(1, kyvGetSettingInfo(settings(), kCameraSchedule, &camera, &fresh));
    EXPECT_TRUE(sameTable(table, fresh));
}

TEST_F(WeekHourTableTest, DigitRowsRefuseCellsAboveNineBeforeQueuingAnything) {
    startRecorder();
    WeekHourTable table = filledTable(0);
    // The smallest value that no longer fits into one digit.
    table.days[5][0] = 10;
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetSettingInfo(settings(), kBackupSchedule, nullptr, &table));

    table = filledTable(0);
    table.extraRowCount = 1;
    // The camera schedule sends its days as cells, but its extra rows are digit rows, so a
    // negative cell there is refused as well.
    table.extraRows[0][4] = -1;
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetSettingInfo(settings(), kCameraSchedule, nullptr, &table));

    table = filledTable(0);
    table.extraRowCount = -1;
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetSettingInfo(settings(), kAlarmSchedule, nullptr, &table));

    // Nothing of the refused writes is left queued: the next write goes out alone.
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), kAlarmSchedule, nullptr, &(table = filledTable(1))));
    const std::string body = onlyBody();
    // One request with nine items, seven rows and the two single values, is exactly what the last
    // write gives on its own. Anything kept from the refused writes would raise one of these
    // counts.
    EXPECT_EQ("1", xpath(body, "count(/Action/Request)"));
    EXPECT_EQ("9", xpath(body, "count(//Item)"));
}

namespace {

// One stored item of the camera schedule of camera 5 and the cells it must change in a table of 7s.
struct StoredItemCase {
    // Also becomes the name of the generated test, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::string item;
    // Pairs of a word position and its new value, counted from the first day cell. Word 30 is row
    // 1, cell 6; word 168 is k38t41 and word 169 is extraRowCount. An empty list means the item
    // must be ignored.
    std::vector<std::pair<int, int32_t>> changedWords;
};

// GoogleTest finds this function through the namespace of the type, so it has to stay beside
// StoredItemCase. Failures then show the name of the case instead of raw bytes.
void PrintTo(const StoredItemCase& value, std::ostream* out) {
    *out << value.name;
}

class WeekHourTableReadTest : public SettingLibraryTest,
                              public ::testing::WithParamInterface<StoredItemCase> {};

} // namespace

TEST_P(WeekHourTableReadTest, StoredItemChangesExactlyItsCells) {
    startRecorder({"--setting", "2130003/5/" + GetParam().item});
    // No case stores a 7, so a word still holding 7 was not written. Only extraRowCount starts at
    // 0.
    WeekHourTable table = filledTable(7);
    WeekHourTable expected = table;
    for (const auto& [word, value] : GetParam().changedWords)
        (&expected.days[0][0])[word] = value;
    int camera = 5;

    // The read succeeds even when the stored item is ignored.
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kCameraSchedule, &camera, &table));

    EXPECT_TRUE(sameTable(expected, table));
}

// Expected words for the repeating digits 100 in row 1, which starts at word 24. For ten cells
// these are the words 24 to 33, with ones at 24, 27, 30 and 33.
std::vector<std::pair<int, int32_t>> rowOne(int cells) {
    std::vector<std::pair<int, int32_t>> words;
    for (int cell = 0; cell < cells; ++cell)
        words.emplace_back(24 + cell, cell % 3 == 0 ? 1 : 0);
    return words;
}

// An item with number and unit names a row by its index, and one without them names a single cell.
// Rows -1 and 9, cell 200, extra row 32, unit 2 and type 40 must change nothing, while a count of
// 1000 is cut to 32.
INSTANTIATE_TEST_SUITE_P(
    Items, WeekHourTableReadTest,
    ::testing::Values(
        StoredItemCase{"cell30", "100/index=30:2", {{30, 2}}},
        StoredItemCase{"tenCellsOfRowOne", "100/index=1/number=10/unit=1:100100100100100100100100",
                       rowOne(10)},
        StoredItemCase{"shortTextGivesZeros", "100/index=1/number=24/unit=1:1",
                       [] {
                           // One digit is stored although the item claims 24. The 23 missing cells
                           // become 0 instead of keeping their 7.
                           std::vector<std::pair<int, int32_t>> words{{24, 1}};
                           for (int cell = 1; cell < 24; ++cell)
                               words.emplace_back(24 + cell, 0);
                           return words;
                       }()},
        StoredItemCase{"numberAboveTwentyFourIsCut", "100/index=6/number=500/unit=1:" + std::string(300, '1'),
                       [] {
                           // The number 500 and the 300 digits are both cut to one row, words 144
                           // to 167. Row 6 is the last day, so one cell more would already
                           // overwrite k38t41 at word 168.
                           std::vector<std::pair<int, int32_t>> words;
                           for (int cell = 0; cell < 24; ++cell)
                               words.emplace_back(6 * 24 + cell, 1);
                           return words;
                       }()},
        StoredItemCase{"dayRowNine", "100/index=9/number=24/unit=1:111111111111111111111111", {}},
        StoredItemCase{"negativeDayRow", "100/index=-1/number=24/unit=1:111111111111111111111111", {}},
        StoredItemCase{"cell200", "100/index=200:1", {}},
        StoredItemCase{"otherUnit", "100/index=1/number=24/unit=2:111111111111111111111111", {}},
        StoredItemCase{"extraRow32", "49/index=32/number=24/unit=1:111111111111111111111111", {}},
        StoredItemCase{"extraRowCountIsCut", "70/type=41:1000", {{169, 32}}},
        StoredItemCase{"kind38OfAnotherType", "38/type=40:5", {}},
        StoredItemCase{"kind38", "38/type=41:5", {{168, 5}}}),
    [](const ::testing::TestParamInfo<StoredItemCase>& info) { return std::string(info.param.name); });
