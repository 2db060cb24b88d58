// The storage settings: the disk tables by list read and entry match, the options, one disk and the disk
// actions.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "SettingEntries.h"
#include "SettingLibraryTest.h"

using namespace settingtest;

namespace {

class StorageRecordsTest : public SettingLibraryTest {
protected:
    // A disk table of `size` free entries.
    StorageRecord storageOf(std::vector<DiskEntry>& disks, int32_t size) {
        // The returned record points into this vector, so the vector must outlive the record and
        // must not be resized while the record is in use.
        disks.assign(static_cast<size_t>(size), DiskEntry{});
        for (DiskEntry& disk : disks)
            disk.id = -1;
        // The header takes the count, the capacity and the entries in that order: no disks yet,
        // room for `size`. The id -1 set above is what marks an entry as free.
        return StorageRecord{{0, size, disks.data()}, {}};
    }

    // Compares whole lines, so the expected text must carry id, uid, item name, type and value
    // exactly as the store lists them.
    bool listed(const std::string& line) {
        const std::vector<std::string> listing = storeListing();
        return std::find(listing.begin(), listing.end(), line) != listing.end();
    }
};

} // namespace

// Filling the table takes two reads in this order. The list read puts the ids 5, 9 and 12 into the
// first three entries, and the table read then uses them to find the entry for each uid.
TEST_F(StorageRecordsTest, AListReadGivesTheIdsAndTheTableReadFillsTheEntryOfEachUid) {
    startRecorder({"--setting", "1100001/-1/70:3", "--setting", "1100001/-1/121/index=0:5", "--setting",
                   "1100001/-1/121/index=1:9", "--setting", "1100001/-1/121/index=2:12", "--setting",
                   "1100003/9/69:second", "--setting", "1100003/9/122:GB", "--setting",
                   "1100002/-1/38/type=57:1"});
    std::vector<DiskEntry> disks;
    StorageRecord storage = storageOf(disks, 4);

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1100001, nullptr, &storage));
    ASSERT_EQ(3, storage.disks.count);
    EXPECT_EQ(5, disks[0].id);
    EXPECT_EQ(9, disks[1].id);
    EXPECT_EQ(12, disks[2].id);
    EXPECT_EQ(-1, disks[3].id);

    // The name and unit stored for uid 9 land in disks[1], the entry holding that id. Entry 0 has
    // no stored name and stays empty. The same read also brings in the options, which are stored
    // under 1100002.
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1100000, nullptr, &storage));
    EXPECT_STREQ("second", disks[1].name);
    EXPECT_EQ(3, disks[1].capacityUnit);
    EXPECT_STREQ("", disks[0].name);
    EXPECT_EQ(1, storage.options.overwrite);
}

// Item 62 gives a maximum of 64, which lowers the capacity from 256. Ids at index 0 and 63 are
// taken; 64 and 255 would fit the caller's table but lie beyond the lowered limit, and 256 lies
// beyond both.
TEST_F(StorageRecordsTest, TheRecordersMaximumBoundsTheIds) {
    std::vector<std::string> options = {"--setting", "1100001/-1/70:100", "--setting", "1100001/-1/62:64"};
    for (int index : {0, 63, 64, 255, 256})
        options.insert(options.end(), {"--setting", "1100001/-1/121/index=" + std::to_string(index) + ":" +
                                                        std::to_string(1000 + index)});
    startRecorder(options);
    std::vector<DiskEntry> disks;
    StorageRecord storage = storageOf(disks, 256);

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1100001, nullptr, &storage));

    // The maximum does not cut the count: it stays 100 while the capacity drops to 64. Code that
    // walks the table by its count has to allow for that.
    EXPECT_EQ(100, storage.disks.count);
    EXPECT_EQ(64, storage.disks.capacity);
    EXPECT_EQ(1000, disks[0].id);
    EXPECT_EQ(1063, disks[63].id);
    EXPECT_EQ(-1, disks[64].id);
    EXPECT_EQ(-1, disks[255].id);
}

// A count of 300 is stored as 256, the room of the table, and the items after it are not read. The
// id 5 for index 0 therefore never arrives and the entry stays free, though the call still returns
// 1.
TEST_F(StorageRecordsTest, ACountAboveTheTableIsCutAndEndsTheRead) {
    startRecorder({"--setting", "1100001/-1/70:300", "--setting", "1100001/-1/121/index=0:5"});
    std::vector<DiskEntry> disks;
    StorageRecord storage = storageOf(disks, 256);

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1100001, nullptr, &storage));

    EXPECT_EQ(256, storage.disks.count);
    EXPECT_EQ(-1, disks[0].id);
}

// The search stops at the first entry that holds the id or is free. In the first case the free
// entry 1 comes before the 7 in entry 2, so it is claimed and the id then stands twice. In the
// second case the 7 comes first and the free entry is untouched. A full table without the id gives
// null.
TEST(EntryMatchTest, AnItemGoesToItsIdOrTheFirstFreeEntryBeforeIt) {
    const struct {
        std::vector<int32_t> ids;
        int32_t index;
        int matched;
        std::vector<int32_t> after;
    } cases[] = {
        {{3, -1, 7}, 7, 1, {3, 7, 7}},
        {{3, 7, -1}, 7, 1, {3, 7, -1}},
        {{3, 4}, 9, -1, {3, 4}},
        {{-1, 4}, -1, -1, {-1, 4}},
    };
    for (const auto& testCase : cases) {
        std::vector<DiskEntry> disks(testCase.ids.size());
        for (size_t i = 0; i < disks.size(); ++i)
            disks[i].id = testCase.ids[i];
        SettingListHeader header{static_cast<int32_t>(disks.size()), 8, disks.data()};

        void* entry = quorsetting::matchEntry(header, sizeof(DiskEntry), testCase.index);

        EXPECT_EQ(testCase.matched < 0 ? nullptr : &disks[static_cast<size_t>(testCase.matched)], entry);
        for (size_t i = 0; i < disks.size(); ++i)
            EXPECT_EQ(testCase.after[i], disks[i].id) << testCase.index << " entry " << i;
    }
    // The count of 2 promises entries that a null table does not have; the match has to return
    // null without reading them.
    SettingListHeader empty{2, 2, nullptr};
    EXPECT_EQ(nullptr, quorsetting::matchEntry(empty, sizeof(DiskEntry), 3));
}

// Unit names are case-sensitive: GB gives 3 and TB gives 4, while gb is unknown and gives 0.
TEST_F(StorageRecordsTest, TheUnitNameIsReadExactly) {
    startRecorder(
        {"--setting", "1100003/1/122:GB", "--setting", "1100003/2/122:gb", "--setting", "1100003/3/122:TB"});
    for (const auto& [uid, unit] : {std::pair{1, 3}, {2, 0}, {3, 4}}) {
        DiskEntry disk{};
        // Starts at a value none of the cases expects, so the 0 for gb is shown to be written and
        // not left over.
        disk.capacityUnit = 9;
        // The index argument selects the disk by its uid, not by a position in a table.
        int32_t index = uid;
        ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1100003, &index, &disk));
        EXPECT_EQ(unit, disk.capacityUnit) << uid;
    }
}

TEST_F(StorageRecordsTest, OptionsGoOutInOrderAndADiskTableWriteSendsNothing) {
    startRecorder();
    // The eight values follow the order of the struct's members, and the items must go out in that
    // same order: the third member, 30, becomes the third item, name 29 with type 70.
    StorageOptions options{1, 1, 30, 0, 7, 1, 0, 5};

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1100002, nullptr, &options));
    const std::string body = onlyBody();
    const std::vector<std::string> order = {"38/type=55:1", "38/type=70:1", "29/type=70:30", "38/type=71:0",
                                            "29/type=71:7", "38/type=57:1", "38/type=154:0", "29/type=154:5"};
    EXPECT_EQ("8", xpath(body, "count(//Item)"));
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string item = "//Item[" + std::to_string(i + 1) + "]";
        EXPECT_EQ(order[i], xpath(body, "concat(string(" + item + "/@name), \"/type=\", string(" + item +
                                            "/@type), \":\", string(" + item + "))"));
        // Checks the other end as well: the emulator took each item into its store under the
        // options id, with uid -1.
        EXPECT_TRUE(listed("1100002/-1/" + order[i])) << order[i];
    }

    std::vector<DiskEntry> disks;
    StorageRecord storage = storageOf(disks, 1);
    // One used entry is enough to have the table write refused with 0. With the entries pointer
    // gone as well, the result changes to 1004, so the two refusals can be told apart.
    storage.disks.count = 1;
    disks[0].id = 4;
    EXPECT_EQ(0, kyvSetSettingInfo(settings(), 1100000, nullptr, &storage));
    storage.disks.entries = nullptr;
    EXPECT_EQ(1004, kyvSetSettingInfo(settings(), 1100000, nullptr, &storage));

    // A normal write after the two refusals. Two bodies in total prove that neither refusal posted
    // anything, and the absence of group 1100003 in the last one shows that no disk request was
    // left behind to go out with it.
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1100002, nullptr, &options));
    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ("8", xpath(bodies.back(), "count(//Item)"));
    EXPECT_EQ("0", xpath(bodies.back(), "count(//Request[@group=1100003])"));
}

// A table with room but a count of 0 is not refused. The same eight option items go out, this time
// under group 1100000, the id that was written, and not under 1100002.
TEST_F(StorageRecordsTest, AnEmptyDiskTableWritesTheOptionsUnderTheStorageId) {
    startRecorder();
    std::vector<DiskEntry> disks;
    StorageRecord storage = storageOf(disks, 2);
    storage.options.overwrite = 1;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1100000, nullptr, &storage));

    const std::string body = onlyBody();
    EXPECT_EQ("8", xpath(body, "count(/Action[@name=12]/Request[@group=1100000]/Item)"));
    EXPECT_EQ("1", xpath(body, "string(//Item[@name=38][@type=57])"));
}

// The request is tied to the disk group 1100003 and its items have fixed places: first the mode
// from k120t33, sent as name 120 with type 33, then the id, then the name.
TEST_F(StorageRecordsTest, FormattingADiskSendsItsModeIdAndName) {
    startRecorder();
    DiskEntry disk{};
    disk.id = 3;
    std::strcpy(disk.name, "sata-3");
    std::strcpy(disk.k120t33, "quick");

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 71, &disk, nullptr));

    const std::string body = onlyBody();
    const std::string request = "/Action[@name=15]/Request[@name=17][@group=1100003]";
    EXPECT_EQ("3", xpath(body, "count(" + request + "/Item)"));
    EXPECT_EQ("quick", xpath(body, "string(" + request + "/Item[1][@name=120][@type=33])"));
    EXPECT_EQ("3", xpath(body, "string(" + request + "/Item[2][@name=121])"));
    EXPECT_EQ("sata-3", xpath(body, "string(" + request + "/Item[3][@name=69])"));
}

TEST_F(StorageRecordsTest, TheThreeDiskRecorderFillsItsTableAndOptions) {
    startRecorder({"--setting-file", std::string(QUOR_SETTING_DATA) + "/storage-three-disks.txt"});
    std::vector<DiskEntry> disks;
    StorageRecord storage = storageOf(disks, 8);

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1100001, nullptr, &storage));
    // Relies on the ids the read before it stored; the loop below then checks the entries by
    // position, in the order of that list.
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1100000, nullptr, &storage));

    EXPECT_EQ(3, storage.disks.count);
    // The recorder's maximum of 64 never raises the room of a table of 8.
    EXPECT_EQ(8, storage.disks.capacity);
    const struct {
        int32_t id;
        const char* name;
        int32_t unit;
        int32_t status;
        int32_t size;
        const char* k120t65;
    } expected[] = {{5, "sata-1", 4, 1, 2, "used"},
                    {9, "sata-2", 3, 7, 4000, "free"},
                    {12, "esata-1", 2, 3, 500000, "broken"}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(expected[i].id, disks[i].id);
        EXPECT_STREQ(expected[i].name, disks[i].name);
        EXPECT_EQ(expected[i].unit, disks[i].capacityUnit);
        EXPECT_EQ(expected[i].status, disks[i].status);
        EXPECT_EQ(expected[i].size, disks[i].k32);
        EXPECT_STREQ(expected[i].k120t65, disks[i].k120t65);
    }
    // Three disks in a table of eight leave the fourth entry free, so the reads did not run past
    // the count.
    EXPECT_EQ(-1, disks[3].id);
    EXPECT_EQ(90, storage.options.deleteEventsAndAlarmsDays);
}

// Ids and names go out as two runs, not as pairs. The index joins them again: 121/0 with the text
// 3 belongs to 69/0 with the text sata-3.
TEST_F(StorageRecordsTest, ADiskListSendsEveryIdThenEveryNameKeyedByPosition) {
    startRecorder();
    int32_t ids[] = {3, 8};
    char first[] = "sata-3";
    char second[] = "sata-8";
    char* names[] = {first, second};
    // The count is the second member, and both tables must hold at least that many elements.
    DiskListRecord list{0, 2, ids, names};

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 65, &list, nullptr));

    const std::string body = onlyBody();
    const std::string request = "/Action[@name=15]/Request[@name=5]";
    EXPECT_EQ("4", xpath(body, "count(" + request + "/Item)"));
    std::string items;
    for (int i = 1; i <= 4; ++i) {
        const std::string item = request + "/Item[" + std::to_string(i) + "]";
        items +=
            xpath(body, "concat(" + item + "/@name, \"/\", " + item + "/@index, \":\", " + item + ", \" \")");
    }
    EXPECT_EQ("121/0:3 121/1:8 69/0:sata-3 69/1:sata-8 ", items);
}

// Zero disks count as success, even with both tables null, and nothing is posted. A negative
// count, a missing name table, a null name inside the table and a missing record each return 0.
TEST_F(StorageRecordsTest, ADiskListWithoutDisksOrWithoutItsTablesSendsNothing) {
    startRecorder();
    int32_t ids[] = {3};
    DiskListRecord empty{0, 0, nullptr, nullptr};
    DiskListRecord negative{0, -1, ids, nullptr};
    DiskListRecord noNames{0, 1, ids, nullptr};
    // The table exists but its one element is null, which shows that the names are checked one by
    // one and not just the table pointer.
    char* missing[] = {nullptr};
    DiskListRecord nullName{0, 1, ids, missing};

    EXPECT_EQ(1, kyvControlSettingAction(settings(), 65, &empty, nullptr));
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 65, &negative, nullptr));
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 65, &noNames, nullptr));
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 65, &nullName, nullptr));
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 65, nullptr, nullptr));

    EXPECT_TRUE(postedBodies().empty());
}

// The two calculator actions mirror each other in the scripted replies: 74 turns 2000 into 45 and
// 75 turns 45 back into 2000. Each has its own request number and item name.
TEST_F(StorageRecordsTest, TheDiskCalculatorSendsItsTextAndReadsTheAnswer) {
    startRecorder({"--setting-reply-file", std::string(QUOR_SETTING_DATA) + "/system-action-replies.txt"});
    const struct {
        int action;
        const char* text;
        int subCode;
        int kind;
        const char* answer;
    } cases[] = {{74, "2000", 67, 45, "45"}, {75, "45", 68, 54, "2000"}};
    for (const auto& testCase : cases) {
        char answer[256];
        // Filled with a visible letter so that the last byte shows whether the action touched the
        // whole buffer. It must write the answer with its terminator and leave the tail alone.
        std::memset(answer, 'x', sizeof answer);
        char text[8];
        std::strcpy(text, testCase.text);

        ASSERT_EQ(1, kyvControlSettingAction(settings(), testCase.action, text, answer));

        // Bodies pile up over the loop, so the latest one belongs to the call just made.
        const std::string body = postedBodies().back();
        EXPECT_EQ(testCase.text,
                  xpath(body, "string(/Action[@name=15]/Request[@name=" + std::to_string(testCase.subCode) +
                                  "]/Item[@name=" + std::to_string(testCase.kind) + "])"));
        EXPECT_STREQ(testCase.answer, answer);
        EXPECT_EQ('x', answer[255]);
    }

    // Action 77 uses its first argument for output: the text in it is not sent, the request
    // carries one empty item, and the answer 61 replaces it.
    char days[256] = "before";
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 77, days, nullptr));
    EXPECT_EQ("1", xpath(postedBodies().back(), "count(/Action[@name=15]/Request[@name=8]/Item[@name=0])"));
    EXPECT_STREQ("61", days);
}

// The reply holds an item of name 70, which is not an answer. The call still returns 1, so a
// caller can notice the missing answer only by the unchanged buffer. A null buffer, in contrast,
// gives 0.
TEST_F(StorageRecordsTest, ACalculatorReplyWithoutAnAnswerLeavesTheBuffer) {
    startRecorder({"--setting-reply", "67=0/-1/70:5"});
    char answer[256] = "unchanged";
    char size[] = "500";

    EXPECT_EQ(1, kyvControlSettingAction(settings(), 74, size, answer));
    EXPECT_STREQ("unchanged", answer);
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 74, size, nullptr));
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 77, nullptr, nullptr));
}
