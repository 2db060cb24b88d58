// The network settings: the whole record by group, one interface, the advanced block and its camera cells,
// and the server name on its own, against the emulator's store.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SettingLibraryTest.h"

using namespace settingtest;

namespace {

// Store contents for uids 0 and 1. The addresses, ports and names expected below come from this
// file, so the two have to change together.
const std::string kNetworkSeed = std::string(QUOR_SETTING_DATA) + "/network-two-interfaces.txt";

class NetworkRecordsTest : public SettingLibraryTest {
protected:
    // A cleared record with both interfaces free, as the clients prepare it.
    static std::unique_ptr<NetworkSettingRecord> freshRecord() {
        // Zero is a real interface id, so a record that is merely cleared would claim interface 0
        // twice. -1 marks an entry as free.
        auto record = zeroedRecord<NetworkSettingRecord>();
        record->interfaces[0].id = -1;
        record->interfaces[1].id = -1;
        return record;
    }

    // Looks for a whole line of the store, written as group/uid/item:value with attributes after
    // the item. A part of a line does not match, and a setting without a uid is listed under -1.
    bool listed(const std::string& line) {
        const std::vector<std::string> listing = storeListing();
        return std::find(listing.begin(), listing.end(), line) != listing.end();
    }
};

} // namespace

TEST_F(NetworkRecordsTest, AGroupReadPlacesEachInterfaceByItsUidAndFillsEveryBlock) {
    startRecorder({"--setting-file", kNetworkSeed});
    auto record = freshRecord();

    // The null index asks for no particular interface, so one call brings back both.
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1200000, nullptr, record.get()));

    const std::string body = onlyBody();
    // Seven requests are enough for two interfaces: each of the five interface groups is asked
    // once, and the uid in the replies tells the entries apart.
    EXPECT_EQ(
        "1200001 1200002 1210001 1210002 1210003 1210004 1210005",
        xpath(body,
              "concat(//Request[1]/@group, \" \", //Request[2]/@group, \" \", //Request[3]/@group, \" \", "
              "//Request[4]/@group, \" \", //Request[5]/@group, \" \", //Request[6]/@group, \" \", "
              "//Request[7]/@group)"));
    EXPECT_STREQ("front-office", record->serverName);
    const NetworkInterfaceRecord& first = record->interfaces[0];
    const NetworkInterfaceRecord& second = record->interfaces[1];
    // Both entries were free, so they took the ids as the uids came in, 0 first.
    EXPECT_EQ(0, first.id);
    EXPECT_EQ(1, second.id);
    EXPECT_EQ(1, first.basics.addressMode);
    EXPECT_STREQ("00:1c:42:0a:00:01", first.basics.macAddress);
    EXPECT_STREQ("192.168.1.20", first.staticAddress.ipAddress);
    EXPECT_EQ(3, second.basics.addressMode);
    EXPECT_STREQ("100.64.12.7", second.currentAddress.ipAddress);
    EXPECT_STREQ("9.9.9.9", second.currentAddress.dns);
    EXPECT_STREQ("pppoe-secret", second.pppoe.password);
    EXPECT_EQ(1, second.ddns.enabled);
    EXPECT_STREQ("ddns-secret", second.ddns.password);
    EXPECT_EQ(8080, second.ddns.serverPort);
    EXPECT_EQ(2048, record->advanced.bandwidthLimit);
    EXPECT_EQ(80, record->advanced.networkPort);
    EXPECT_EQ(554, record->advanced.k86t117);
    EXPECT_EQ(4, record->advanced.transmitCameraCount);
    // Four cells were sent; the fifth is compared as well to show that it kept its cleared value.
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1, 1, 0}),
              std::vector<int32_t>(record->advanced.transmitCameras, record->advanced.transmitCameras + 5));
}

TEST_F(NetworkRecordsTest, InterfaceItemsGoToTheInterfaceOfTheirIdOrTheFirstFreeOneBeforeIt) {
    startRecorder({"--setting-file", kNetworkSeed});
    // In the first case uid 0 passes over entry 0, which belongs to 1, and takes the free entry 1;
    // uid 1 then finds its own entry 0. In the last case neither entry is free or matches, so the
    // replies of both uids are dropped.
    const struct {
        int32_t ids[2];
        int32_t after[2];
        const char* firstMac;
        const char* secondMac;
    } cases[] = {
        {{1, -1}, {1, 0}, "00:1c:42:0a:00:02", "00:1c:42:0a:00:01"},
        // A free interface before the one of the id takes the id; the other uid then finds no room.
        {{-1, 0}, {0, 0}, "00:1c:42:0a:00:01", "kept"},
        {{7, 8}, {7, 8}, "kept", "kept"},
    };
    for (const auto& testCase : cases) {
        auto record = freshRecord();
        for (int i = 0; i < 2; ++i) {
            record->interfaces[i].id = testCase.ids[i];
            // A marker that no reply contains: where it survives, nothing was written to that
            // interface.
            std::strcpy(record->interfaces[i].basics.macAddress, "kept");
        }

        // The call returns 1 even when an interface found no room, so a caller has to look at the
        // ids to see what was filled.
        ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1200000, nullptr, record.get()));

        EXPECT_EQ(testCase.after[0], record->interfaces[0].id) << testCase.ids[0] << "," << testCase.ids[1];
        EXPECT_EQ(testCase.after[1], record->interfaces[1].id) << testCase.ids[0] << "," << testCase.ids[1];
        EXPECT_STREQ(testCase.firstMac, record->interfaces[0].basics.macAddress);
        EXPECT_STREQ(testCase.secondMac, record->interfaces[1].basics.macAddress);
    }
}

TEST_F(NetworkRecordsTest, OneInterfaceReadFillsAllFiveBlocks) {
    startRecorder({"--setting-file", kNetworkSeed});
    NetworkInterfaceRecord record{};
    record.id = 1;
    int32_t index = 1;

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1210000, &index, &record));

    // A read of one interface goes to the group 1210000 itself with the uid on the request, and a
    // single item brings back all five blocks.
    EXPECT_EQ("1", xpath(onlyBody(), "count(/Action[@name=12]/Request[@group=1210000][@uid=1]/Item)"));
    EXPECT_EQ(3, record.basics.addressMode);
    EXPECT_STREQ("10.0.0.2", record.staticAddress.ipAddress);
    EXPECT_STREQ("255.255.255.255", record.currentAddress.subnetMask);
    EXPECT_STREQ("shop-line", record.pppoe.userId);
    EXPECT_EQ(2, record.ddns.providerIndex);
    EXPECT_STREQ("shop.example.net", record.ddns.domainName);
    EXPECT_STREQ("ddns-user", record.ddns.userId);
    EXPECT_EQ(8080, record.ddns.serverPort);
}

TEST_F(NetworkRecordsTest, AWholeWriteSendsTheNameTheOptionsAndBothInterfacesByPosition) {
    startRecorder();
    auto record = freshRecord();
    std::strcpy(record->serverName, "back-office");
    // The ids 4 and 9 must not show up in the request: a write numbers the interfaces 0 and 1 by
    // their place in the record, whatever ids they hold.
    record->interfaces[0].id = 4;
    record->interfaces[1].id = 9;
    std::strcpy(record->interfaces[1].pppoe.password, "line-pass");
    std::strcpy(record->interfaces[1].ddns.password, "dyn-pass");
    record->advanced.networkPort = 8081;
    // Three cells holding 1, 0, 1 travel as one item with the text 101, its number attribute
    // giving the length.
    record->advanced.transmitCameraCount = 3;
    record->advanced.transmitCameras[0] = 1;
    record->advanced.transmitCameras[2] = 1;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1200000, nullptr, record.get()));

    const std::string body = onlyBody();
    std::string requests;
    // Twelve requests are expected, and the loop asks for a thirteenth on purpose. XPath turns a
    // missing node into an empty string, so the closing "/ " proves that nothing follows the last
    // interface.
    for (int i = 1; i <= 13; ++i) {
        const std::string request = "/Action[@name=12]/Request[" + std::to_string(i) + "]";
        requests += xpath(body, "concat(" + request + "/@group, \"/\", " + request + "/@uid, \" \")");
    }
    EXPECT_EQ("1200001/ 1200002/ 1210001/0 1210002/0 1210003/0 1210004/0 1210005/0 1210001/1 1210002/1 "
              "1210003/1 1210004/1 1210005/1 / ",
              requests);
    EXPECT_EQ("back-office", xpath(body, "string(//Request[@group=1200001]/Item[@name=69])"));
    EXPECT_EQ("1/3:101", xpath(body, "concat(//Request[@group=1200002]/Item[@name=17]/@unit, \"/\", "
                                     "//Request[@group=1200002]/Item[@name=17]/@number, \":\", "
                                     "//Request[@group=1200002]/Item[@name=17])"));
    EXPECT_EQ("8081", xpath(body, "string(//Request[@group=1200002]/Item[@name=86][@type=118])"));
    // The passwords travel as kind-75 values.
    EXPECT_EQ("line-pass", xpath(body, "string(//Request[@group=1210004][@uid=1]/Item[@name=75])"));
    EXPECT_EQ("dyn-pass", xpath(body, "string(//Request[@group=1210005][@uid=1]/Item[@name=75])"));
    // The request text alone does not show that the values were taken in, so the emulator's store
    // is checked too.
    EXPECT_TRUE(listed("1200001/-1/69:back-office"));
    EXPECT_TRUE(listed("1210004/1/75:line-pass"));
}

TEST_F(NetworkRecordsTest, CameraCellsFollowTheReplysNumberCutToTheCellsThereAre) {
    const std::string forty(40, '1');
    // Uid 1 has more digits than there are cells, uid 2 no number, uid 3 another unit, and uid 4 a
    // number of 6 with a text of only three characters.
    startRecorder({"--setting", "1200002/1/17/unit=1/number=40:" + forty, "--setting",
                   "1200002/2/17/unit=1:0", "--setting", "1200002/3/17/unit=2/number=5:11111", "--setting",
                   "1200002/4/17/unit=1/number=6:1x1"});
    const struct {
        int32_t uid;
        int32_t count;
        std::vector<int32_t> cells;
    } cases[] = {
        // 36 cells read; the words behind them stay.
        {1, 36, std::vector<int32_t>(36, 1)},
        // No number: one cell, the count kept.
        {2, 9, {0, 9, 9}},
        // Another unit: the count only.
        {3, 5, {9, 9, 9}},
        // A character that is no digit, and cells past the text, read as 0.
        {4, 6, {1, 0, 1, 0, 0, 0, 9}},
    };
    for (const auto& testCase : cases) {
        NetworkAdvancedBlock block{};
        block.transmitCameraCount = 9;
        // The cells start at 9, which none of the seeded texts contains, so a cell that was not
        // written can be told from one read as 0.
        std::fill(std::begin(block.transmitCameras), std::end(block.transmitCameras), 9);
        // The port is the word right behind the 36 cells, so a 37th cell would overwrite the 77.
        block.networkPort = 77;
        int32_t index = testCase.uid;

        ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1200002, &index, &block));

        EXPECT_EQ(testCase.count, block.transmitCameraCount) << testCase.uid;
        // Compares as many cells as the case lists. A trailing 9 in the list, as in uid 4 after
        // its six cells, checks that reading stopped there.
        EXPECT_EQ(testCase.cells,
                  std::vector<int32_t>(block.transmitCameras, block.transmitCameras + testCase.cells.size()))
            << testCase.uid;
        EXPECT_EQ(77, block.networkPort) << testCase.uid;
    }
}

TEST_F(NetworkRecordsTest, CellsThatCannotBeSentAsDigitsStopTheWrite) {
    startRecorder();
    // One more than the 36 cells, all of them 0, so the count alone is what gets refused. A read
    // cuts such a count down; a write does not.
    NetworkAdvancedBlock tooMany{};
    tooMany.transmitCameraCount = 37;
    NetworkAdvancedBlock wideCell{};
    wideCell.transmitCameraCount = 2;
    // Each cell is sent as one digit. A 12 would take two places and shift the cells behind it, so
    // it is refused.
    wideCell.transmitCameras[1] = 12;
    NetworkAdvancedBlock negative{};
    negative.transmitCameraCount = -1;

    EXPECT_EQ(1004, kyvSetSettingInfo(settings(), 1200002, nullptr, &tooMany));
    EXPECT_EQ(1004, kyvSetSettingInfo(settings(), 1200002, nullptr, &wideCell));
    EXPECT_EQ(1004, kyvSetSettingInfo(settings(), 1200002, nullptr, &negative));
    auto record = freshRecord();
    // The same block inside the whole record stops everything: not even the server name goes out.
    record->advanced = wideCell;
    EXPECT_EQ(1004, kyvSetSettingInfo(settings(), 1200000, nullptr, record.get()));
    EXPECT_TRUE(postedBodies().empty());
}

TEST_F(NetworkRecordsTest,
       AServerNameWrittenWithTheWholeRecordIsReadAloneAndTheLayoutHoldsForOutsideReaders) {
    startRecorder({"--setting-file", kNetworkSeed});
    auto record = freshRecord();
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1200000, nullptr, record.get()));
    // Reads the raw bytes with Python's struct to pin the layout. The name takes 32 bytes and each
    // interface 568, so the second interface starts at 32 + 568 = 600 and the advanced block at
    // 600 + 568 = 1168. The camera count sits 24 bytes into it, and the port at 1192 + 4 + 36 * 4
    // = 1340. The slice of 13 bytes takes in the terminator.
    EXPECT_EQ(
        "(b'front-office\\x00', 1, 80, 4)",
        decodeRecord(record.get(), sizeof *record,
                     "(d[0:13], struct.unpack_from('<i', d, 600)[0], struct.unpack_from('<i', d, 1340)[0], "
                     "struct.unpack_from('<i', d, 1168 + 24)[0])"));

    std::strcpy(record->serverName, "renamed-nvr");
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1200000, nullptr, record.get()));
    EXPECT_TRUE(listed("1200001/-1/69:renamed-nvr"));

    char text[32];
    // Filled with x to show how far the read writes: the name and its terminator take 12 bytes,
    // and the last byte of the 32 is left as it was.
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1200001, nullptr, text));
    EXPECT_STREQ("renamed-nvr", text);
    EXPECT_EQ('x', text[31]);
}

TEST_F(NetworkRecordsTest, ALongServerNameIsCutInsideTheThirtyTwoBytes) {
    startRecorder({"--setting", "1200001/-1/69:" + std::string(60, 'n')});
    // Eight bytes more than a name may use. Of the 60 letters 31 remain, the terminator is byte
    // 32, and the eight x behind it must survive.
    char text[40];
    std::memset(text, 'x', sizeof text);

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1200001, nullptr, text));

    EXPECT_EQ(std::string(31, 'n'), std::string(text));
    EXPECT_EQ(std::string(8, 'x'), std::string(text + 32, 8));
}
