// The record description engine and the reply readers, on items built here and on a real service.
#include <cstddef>
#include <cstring>
#include <string>

#include "FieldTable.h"
#include "ReplyReaders.h"
#include "SettingBlocks.h"
#include "SettingLibraryTest.h"

using namespace settingtest;
using namespace quorsetting;

namespace {

// Checks the translation between C structs and setting items in both directions. A FieldTable row
// ties an item kind and key text to a form, an offset and a width; read() copies one item into the
// fields it matches, and write() queues the fields as items of a request. The read tests need no
// service, as they build their items in memory with ReplyItem. The write tests start the recorder,
// fill a SettingQueue, call send() and then inspect the posted body. The smaller reply readers and
// the routing of items to group members are checked alongside.
struct Sample {
    int32_t mode;
    int32_t speed;
    char name[8];
    int32_t unitValue;
};

// Two rows share kind 65 and differ only in their type, so the key text decides between mode and
// speed. The row order is also the order in which write() queues the items.
constexpr SettingField kSampleFields[] = {
    {65, "type=18", ValueForm::Number, offsetof(Sample, mode), 4},
    {65, "type=19", ValueForm::Number, offsetof(Sample, speed), 4},
    {69, "", ValueForm::Text, offsetof(Sample, name), sizeof(Sample::name)},
    {38, "index=2 unit=6", ValueForm::Number, offsetof(Sample, unitValue), 4},
};
constexpr FieldTable kSample{kSampleFields};

// A reply item as the service delivers it.
struct ReplyItem {
    // The item points into this object's own arrays, so it is valid only while the ReplyItem
    // lives, and a copy would still point at the source's text. Key and value are cut to 255
    // characters.
    ReplyItem(int32_t kind, const char* keyText, const char* valueText) {
        item.kind = kind;
        std::snprintf(key, sizeof key, "%s", keyText);
        std::snprintf(value, sizeof value, "%s", valueText);
        item.key = key;
        item.value = value;
    }
    SettingItem item{};
    char key[256];
    char value[256];
};

// Starts the fields at values no case expects to be read, so that an untouched field can be told
// from one set to zero. The bytes of name after "old" are zero, which the whole-record comparison
// relies on.
Sample sample() {
    Sample record{};
    record.mode = -1;
    record.speed = -1;
    std::strcpy(record.name, "old");
    record.unitValue = -1;
    return record;
}

struct ReadCase {
    const char* name;
    int32_t kind;
    const char* key;
    const char* value;
    Sample expected;
};

void PrintTo(const ReadCase& value, std::ostream* out) {
    *out << value.name;
}

class FieldTableReadTest : public ::testing::TestWithParam<ReadCase> {};

Sample with(void (*change)(Sample&)) {
    Sample record = sample();
    change(record);
    return record;
}

class FieldTableWriteTest : public SettingLibraryTest {};

} // namespace

TEST_P(FieldTableReadTest, AnItemFillsTheFieldsItMatches) {
    Sample record = sample();
    ReplyItem item(GetParam().kind, GetParam().key, GetParam().value);
    kSample.read(item.item, &record);
    // Compares all bytes, including those behind a text's terminator. In emptyText the expected
    // name keeps "ld" after its first byte, so reading an empty text must write the terminator and
    // leave the rest alone.
    EXPECT_EQ(0, std::memcmp(&GetParam().expected, &record, sizeof record));
}

// A value that does not start with a number leaves its field, while trailing text is ignored: "-7
// and more" stores -7. "abcdefghij" in the 8-byte name becomes seven characters and a terminator.
// A key of only "index=2" counts as unit 0, which is not the 6 its row asks for.
INSTANTIATE_TEST_SUITE_P(
    Items, FieldTableReadTest,
    ::testing::Values(
        ReadCase{"typeSelectsTheField", 65, "name=65 type=19 ", "12", with([](Sample& r) { r.speed = 12; })},
        ReadCase{"otherType", 65, "name=65 type=20 ", "12", sample()},
        ReadCase{"otherKind", 66, "type=18 ", "12", sample()},
        ReadCase{"valueWithoutANumberLeavesTheField", 65, "type=18 ", "x12", sample()},
        ReadCase{"negativeNumber", 65, "type=18 ", "-7 and more", with([](Sample& r) { r.mode = -7; })},
        ReadCase{"textIsCutToItsWidth", 69, "", "abcdefghij",
                 with([](Sample& r) { std::strcpy(r.name, "abcdefg"); })},
        ReadCase{"emptyText", 69, "name=69 ", "", with([](Sample& r) { r.name[0] = '\0'; })},
        ReadCase{"everyKeyNameMustMatch", 38, "index=2 unit=6 ", "4",
                 with([](Sample& r) { r.unitValue = 4; })},
        ReadCase{"aMissingNameCountsAsZero", 38, "index=2 ", "4", sample()},
        ReadCase{"keyOrderDoesNotMatter", 38, "unit=6 number=3 index=2 ", "5",
                 with([](Sample& r) { r.unitValue = 5; })}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A missing name gives no value, while a name followed by no digits gives 0. Callers that treat
// both alike use keyNumberOrZero, which also accepts a null key.
TEST(ReplyReaders, KeyNumbersAreFoundBySubstring) {
    EXPECT_EQ(41, keyNumber("name=70 type=41 ", "type="));
    EXPECT_EQ(std::nullopt, keyNumber("name=70 ", "type="));
    EXPECT_EQ(0, keyNumber("type=x", "type="));
    EXPECT_EQ(0, keyNumberOrZero(nullptr, "index="));
}

TEST(ReplyReaders, ListCountStaysWithinTheCallersCapacity) {
    // header[0] receives the count from kind 70 and header[1] the maximum from kind 62.
    int32_t header[2] = {-1, 8};
    ReplyItem count(70, "", "12");
    // A count above the capacity is reported as an error, yet the capacity is still stored: 12
    // becomes 8.
    EXPECT_EQ(KYVCODE_E_OUT_OF_MEMORY, readListCount(&count.item, header, 8));
    EXPECT_EQ(8, header[0]);
    ReplyItem fits(70, "", "3");
    EXPECT_EQ(1, readListCount(&fits.item, header, 8));
    EXPECT_EQ(3, header[0]);
    // A maximum above the capacity is lowered without an error, so 64 is stored as 8 and the
    // result is still 1.
    ReplyItem maximum(62, "", "64");
    EXPECT_EQ(1, readListCount(&maximum.item, header, 8));
    EXPECT_EQ(8, header[1]);
    ReplyItem smaller(62, "", "5");
    EXPECT_EQ(1, readListCount(&smaller.item, header, 8));
    EXPECT_EQ(5, header[1]);
    ReplyItem other(69, "", "99");
    EXPECT_EQ(1, readListCount(&other.item, header, 8));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, readListCount(nullptr, header, 8));
}

TEST(ReplyReaders, OperatingSystemNamesAreExact) {
    EXPECT_EQ(1, osNameToCode("WINDOWS"));
    EXPECT_EQ(2, osNameToCode("IOS"));
    EXPECT_EQ(0, osNameToCode("LINUX"));
    EXPECT_EQ(0, osNameToCode("windows"));
}

TEST(GroupRouting, ReplyItemsGoToTheMemberTheirSettingIdNames) {
    struct TwoSchedules {
        WeekHourTable first;
        WeekHourTable second;
    } record{};
    const GroupMember members[] = {{1320002, offsetof(TwoSchedules, first)},
                                   {2130003, offsetof(TwoSchedules, second)}};
    // The index counts hours through the week: 30 is 1 * 24 + 6, hence days[1][6].
    ReplyItem cell(100, "index=30 ", "4");
    cell.item.settingId = 2130003;
    readGroupItem(members, cell.item, &record);
    ReplyItem elsewhere(100, "index=31 ", "4");
    // Setting id 1000 matches neither member, so index 31 must not reach days[1][7] in either
    // schedule.
    elsewhere.item.settingId = 1000;
    readGroupItem(members, elsewhere.item, &record);
    EXPECT_EQ(4, record.second.days[1][6]);
    EXPECT_EQ(0, record.second.days[1][7]);
    EXPECT_EQ(0, record.first.days[1][6]);
}

TEST_F(FieldTableWriteTest, FieldsGoInTableOrderWithTheirKeys) {
    startRecorder();
    Sample record{4, 9, "cam", 2};
    SettingQueue queue(settings());
    ASSERT_EQ(1, kSample.write(queue, {12, 35, 777, 3}, &record));
    ASSERT_EQ(1, queue.send());

    const std::string body = onlyBody();
    EXPECT_EQ("1", xpath(body, "count(/Action[@name=12]/Request[@name=35][@group=777][@uid=3])"));
    EXPECT_EQ("65 18 4|65 19 9|69 cam|38 2 6 2",
              xpath(body,
                    "concat(//Item[1]/@name, \" \", //Item[1]/@type, \" \", //Item[1], \"|\", "
                    "//Item[2]/@name, \" \", //Item[2]/@type, \" \", //Item[2], \"|\", "
                    "//Item[3]/@name, \" \", //Item[3], \"|\", "
                    "//Item[4]/@name, \" \", //Item[4]/@index, \" \", //Item[4]/@unit, \" \", //Item[4])"));
}

TEST_F(FieldTableWriteTest, LongTextsGoWholeThroughTheirOwnBuffer) {
    startRecorder();
    SettingQueue queue(settings());
    // The lengths sit on both sides of 255 and at the 4095 limit; 5000 is cut to 4095. Each string
    // is a temporary that ends with its statement, so the queue cannot depend on the pointer until
    // send().
    for (size_t length : {255u, 256u, 4095u, 5000u})
        ASSERT_EQ(1, queue.queueTextItem({12, 35, 1, -1}, std::string(length, 'a').c_str(), 69, ""));
    ASSERT_EQ(1, queue.send());

    const std::string body = onlyBody();
    EXPECT_EQ("255 256 4095 4095",
              xpath(body, "concat(string-length(//Item[1]), \" \", string-length(//Item[2]), "
                          "\" \", string-length(//Item[3]), \" \", string-length(//Item[4]))"));
}

namespace {

struct Slots {
    NumberSlot64 four[4];
    NumberSlot64 five[5];
    NumberSlot64 two[2];
};

// WideNumbers writes each slot as one 64-bit number, while SlotNumbers uses only the low halves.
// The width of a row sets how many slots it covers, here four, five and two.
constexpr SettingField kSlotFields[] = {
    {97, "type=53 unit=7", ValueForm::WideNumbers, offsetof(Slots, four), sizeof(Slots::four)},
    {97, "type=53 unit=4", ValueForm::SlotNumbers, offsetof(Slots, five), sizeof(Slots::five)},
    {97, "type=53 unit=9", ValueForm::SlotNumbers, offsetof(Slots, two), sizeof(Slots::two)},
};
constexpr FieldTable kSlots{kSlotFields};

} // namespace

TEST_F(FieldTableWriteTest, MultiNumbersGoOutWholeOrByTheirLowHalves) {
    startRecorder();
    // The halves are given low first. {-1, 0} is 4294967295, {0, 1} is 4294967296 and {-2, -1} is
    // -2. The high 9s of the other two arrays must not appear in the output. A dash joins the
    // numbers, so a negative one follows a double dash.
    Slots record{{{1, 0}, {-1, 0}, {0, 1}, {-2, -1}}, {{1, 9}, {2, 9}, {3, 9}, {4, 9}, {-5, 9}}, {{6, 9}, {7, 9}}};
    SettingQueue queue(settings());
    ASSERT_EQ(1, kSlots.write(queue, {12, 35, 777, -1}, &record));
    ASSERT_EQ(1, queue.send());

    EXPECT_EQ("1-4294967295-4294967296--2 1-2-3-4--5 6-7",
              xpath(onlyBody(), "concat(//Item[@unit=7], \" \", //Item[@unit=4], \" \", //Item[@unit=9])"));
}

TEST(FieldTableRead, MultiNumbersFillTheLowHalvesOfTheFormOfTheirUnit) {
    Slots record{};
    // High halves of 3 show that reading leaves them alone, and low halves of -1 show which slots
    // a short list did not reach: "10-20-30" fills three of five.
    for (NumberSlot64& slot : record.five)
        slot = {-1, 3};
    kSlots.read(ReplyItem(97, "type=53 unit=4 ", "10-20-30").item, &record);
    // 4294967297 is 2^32 + 1, so the low half becomes 1 and the carry is dropped instead of going
    // to the high half.
    kSlots.read(ReplyItem(97, "type=53 unit=9 ", "4294967297-8").item, &record);
    // No row has type 54, so this item must not overwrite the two numbers just read.
    kSlots.read(ReplyItem(97, "type=54 unit=9 ", "5-5").item, &record);
    kSlots.read(ReplyItem(97, "type=53 unit=7 ", "x-1-2-3").item, &record);

    EXPECT_EQ(10, record.five[0].low);
    EXPECT_EQ(30, record.five[2].low);
    EXPECT_EQ(-1, record.five[3].low);
    EXPECT_EQ(3, record.five[2].high);
    // The low 32 bits of a wider number.
    EXPECT_EQ(1, record.two[0].low);
    EXPECT_EQ(0, record.two[0].high);
    EXPECT_EQ(8, record.two[1].low);
    EXPECT_EQ(0, record.four[0].low);
}
