// The query and write actions of the advanced IP-camera blocks and of the video analytics blocks: what each
// sends, where the camera's replies land and what happens when a pointer is missing or the send fails.
#include <cstddef>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SettingLibraryTest.h"

using namespace settingtest;

namespace {

// Runs kyvControlSettingAction with an action code, a camera number and a record, then compares
// the posted body and the record's memory. For queries, kQueries gives the expected Request name,
// block and record size, while the reply file supplies both the service's answers and, through
// wordsOfReplies, the words they should fill. Table, reply file and struct layouts therefore have
// to change together. Records are mostly handled as arrays of 32-bit words, so that a value found
// in the wrong place is noticed. Replies and failure statuses are passed to startRecorder before
// the first action.
constexpr int32_t kCamera = 3;
const std::string kReplyFile = std::string(QUOR_SETTING_DATA) + "/ip-camera-query-replies.txt";

// A text expected at a byte offset of the record. Texts are checked apart from the numbers because
// the reply file's word numbering covers only numeric values.
struct Text {
    size_t offset;
    std::string text;
};

// The subCode is the Request name the action sends and the block is its group; size is the byte
// size of the record the replies fill.
struct Query {
    int code;
    int subCode;
    int block;
    size_t size;
    std::vector<Text> texts;
};

std::vector<Text> roiNames() {
    std::vector<Text> names;
    // The offset is added up by hand because the region is a runtime index. Region 2, for example,
    // lies two IpCamRoiRegion sizes past the start of regions, and its name must read "region 3".
    for (size_t region = 0; region < 5; ++region)
        names.push_back({offsetof(IpCamRoiBlock, regions) + region * sizeof(IpCamRoiRegion) +
                             offsetof(IpCamRoiRegion, name),
                         "region " + std::to_string(region + 1)});
    return names;
}

// The subCode cannot be worked out from the code: 165 goes with 76, 166 with 96 and 167 with 77,
// and 189 and 190 go with 101 and 99. A new query needs its own row, which also enters it in the
// missing-pointer and failed-send tests.
const std::vector<Query> kQueries = {
    {160, 71, 2120010, sizeof(IpCamThreeWordBlock), {}},
    {161, 72, 2120007, sizeof(IpCamColourBlock), {}},
    {162, 73, 2120009, sizeof(IpCamExposureBlock), {}},
    {163, 74, 2120014, sizeof(IpCamPrivacyMaskBlock), {}},
    {164, 75, 2120008, sizeof(IpCamAdvancedPictureBlock), {}},
    {165, 76, 2120015, sizeof(IpCamMotionDetectionBlock), {}},
    {166,
     96,
     2120011,
     sizeof(IpCamFocusZoomBlock),
     {{offsetof(IpCamFocusZoomBlock, k26t139), "zoom 4x focus near"}}},
    {167, 77, 2120012, sizeof(IpCamRoiBlock), roiNames()},
    {168, 78, 2120013, sizeof(IpCamSmartStreamBlock), {}},
    {169, 79, 2120005, sizeof(IpCamTwoWordBlock), {}},
    {170, 80, 2120001, sizeof(CameraVideoAdjustBlock), {}},
    {171, 81, 2120002, sizeof(CameraStreamBlock), {{offsetof(CameraStreamBlock, codecName[2]), "third stream"}}},
    {172, 82, 2120006, sizeof(IpCamWhiteBalanceBlock), {}},
    {187, 97, 2140001, sizeof(IvaSelectionBlock), {}},
    {188,
     98,
     2140002,
     sizeof(IvaCrossLineBlock),
     {{offsetof(IvaCrossLineBlock, cellList[0]), "line 1"}, {offsetof(IvaCrossLineBlock, cellList[1]), "line 2"}}},
    {189, 101, 2140003, sizeof(IvaTamperingBlock), {}},
    {190, 99, 2140004, sizeof(IvaMissingObjectBlock), {}},
    {191, 100, 2140005, sizeof(IvaSuspiciousObjectBlock), {}},
};

// The write actions that must refuse missing pointers. Codes 187 to 191 are absent because they
// are queries and come from kQueries.
constexpr int kWrites[] = {173, 174, 175, 176, 177, 178, 179, 180, 181, 182,
                           183, 184, 185, 192, 193, 194, 195, 196, 197};

// Words of the reply file's numbers for one Request: each number is the Request name times 100 plus its word.
// Smaller numbers belong to items that must land nowhere.
std::map<size_t, int32_t> wordsOfReplies(int subCode) {
    std::map<size_t, int32_t> words;
    std::ifstream file(kReplyFile);
    // The equals sign is part of the prefix so that a Request name matches only as a whole, not as
    // the start of a longer number.
    const std::string prefix = std::to_string(subCode) + "=";
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        // On a line without a colon, npos + 1 wraps to 0 and the whole line is taken; its equals
        // sign then makes the next check skip it.
        std::string value = line.substr(line.find(':') + 1);
        // Anything but digits and dashes is a text, which Query::texts covers instead.
        if (value.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        for (size_t start = 0; start < value.size();) {
            const size_t dash = value.find('-', start);
            // On the last number dash is npos, and substr cuts the oversized length at the end of
            // the string. A dash is read as a separator, so the numbers here carry no sign.
            const int32_t number = std::stoi(value.substr(start, dash - start));
            // For Request 71 the number 7102 belongs to word 2. Anything below 7100 is left out of
            // the map, so the test expects to find it nowhere in the record.
            if (number >= subCode * 100)
                words[static_cast<size_t>(number - subCode * 100)] = number;
            start = dash == std::string::npos ? value.size() : dash + 1;
        }
    }
    return words;
}

// A record with room for four words past its end, which no reply may touch.
std::vector<int32_t> guardedRecord(size_t size) {
    // A 12-byte record gives 3 + 4 = 7 words, all zero.
    return std::vector<int32_t>(size / sizeof(int32_t) + 4, 0);
}

class IpCameraActionsTest : public SettingLibraryTest {};

} // namespace

TEST_F(IpCameraActionsTest, QueriesAskUnderTheirBlockAndFillOnlyTheWordsTheirRepliesName) {
    startRecorder({"--setting-reply-file", kReplyFile});
    int32_t camera = kCamera;

    for (const Query& query : kQueries) {
        SCOPED_TRACE(query.code);
        std::vector<int32_t> record = guardedRecord(query.size);
        ASSERT_EQ(1, kyvControlSettingAction(settings(), query.code, &camera, record.data()));

        // The recorder keeps the bodies of earlier rounds, so the latest one belongs to this
        // query.
        const std::string body = postedBodies().back();
        EXPECT_EQ("15 " + std::to_string(query.subCode) + " " + std::to_string(query.block) + "/3",
                  xpath(body,
                        "concat(/Action/@name, \" \", /Action/Request/@name, \" \", /Action/Request/@group, "
                        "\"/\", /Action/Request/@uid)"));
        char* bytes = reinterpret_cast<char*>(record.data());
        for (const Text& text : query.texts) {
            EXPECT_EQ(text.text, std::string(bytes + text.offset)) << text.offset;
            // Clears the text once it has been checked, so that the word loop below can expect
            // zero wherever no number belongs.
            std::memset(bytes + text.offset, 0, text.text.size());
        }
        const std::map<size_t, int32_t> words = wordsOfReplies(query.subCode);
        // A reply file that cannot be opened just yields no lines. Without this check the loop
        // below could then pass with nothing but zeros to compare.
        EXPECT_FALSE(words.empty());
        // Runs over the guard words as well, so a reply written past the record's end fails here.
        for (size_t word = 0; word < record.size(); ++word) {
            const auto expected = words.find(word);
            EXPECT_EQ(expected == words.end() ? 0 : expected->second, record[word]) << "word " << word;
        }
    }
}

TEST_F(IpCameraActionsTest, QueriesSendTheirSelectorAndTheWordTheirPairNames) {
    startRecorder();
    int32_t camera = kCamera;
    const std::map<int, std::string> sent = {
        {160, "120:::11 "},           {161, "120:::11 "},           {162, "120:::11 "},
        {163, "120:::11 70:50::12 "}, {164, "120:::11 "},           {165, "120:::11 70:53::12 "},
        {166, "120:::11 "},           {167, "120:::11 65:113::2 "}, {168, "120:::11 70:82::12 "},
        {169, "120:::11 "},           {170, "120:::11 "},           {171, "120:::13 "},
        {172, "120:::11 "},           {187, "120:::11 "},           {188, "120:::11 70:147::2 "},
        {189, "120:::11 "},           {190, "120:::11 "},           {191, "120:::11 "},
    };

    for (const auto& [code, items] : sent) {
        std::vector<int32_t> record = guardedRecord(sizeof(IvaCrossLineBlock));
        // The four values differ so that each sent item tells which word it came from. Query 171
        // sends 13 and so takes its selector from word 2, where the others take word 0; queries
        // 167 and 188 send word 3 as their second item.
        record[0] = 11;
        record[1] = 12;
        record[2] = 13;
        record[3] = 2;
        ASSERT_EQ(1, kyvControlSettingAction(settings(), code, &camera, record.data())) << code;
        EXPECT_EQ(items, itemsOf(postedBodies().back())) << code;
    }
}

TEST_F(IpCameraActionsTest, BlockWritesSendTheirWordsInOrderUnderTheirBlock) {
    startRecorder();
    int32_t camera = kCamera;
    struct Write {
        int code;
        int subCode;
        int block;
        size_t numberWords;
        std::string items;
    };
    // The items read name:type:index:value. As each word holds its position plus one, "38:138::3"
    // comes from word 2. The lists are the low halves of 64-bit slots: in 175, "9-11-13-15-17"
    // takes words 8, 10, 12, 14 and 16 and skips the high halves between them.
    const std::vector<Write> writes = {
        {173, 83, 2120010, 3, "120:::1 38:137::2 38:138::3 "},
        {174, 84, 2120007, 3, "120:::1 65:15::2 38:122::3 "},
        {175, 85, 2120009, 18,
         "120:::1 65:126::2 65:127::3 155:127::4 62:128::5 151:::6 156:125::7 97:127::9-11-13-15-17 "},
        {177, 87, 2120008, 12,
         "120:::1 65:125::2 154:113::3 161:113::4 152:113::5 102:::6 153:113::7 160:80::8 160:25::9 "
         "38:133::10 38:134::11 89:113::12 "},
        {179, 89, 2120011, 4, "120:::1 121:136::2 162:140::3 162:141::4 26:139:: "},
        {182, 92, 2120005, 2, "120:::1 38:119::2 "},
        {183, 93, 2120001, 6, "120:::1 12:::2 24:::3 51:::4 99:::5 107:::6 "},
        {185, 95, 2120006, 4, "120:::1 65:123::2 151:121::3 151:120::4 "},
        {193, 103, 2140001, 2, "120:::1 65:113::2 "},
        {195, 107, 2140003, 2, "120:::1 38:152::2 "},
        {196, 105, 2140004, 16,
         "120:::1 38:151::2 38:149::3 102:::4 54:87::5 54:72::6 97:148::7-9-11-13-15 "},
        {197, 106, 2140005, 26,
         "120:::1 38:151::2 38:150::3 102:::4 54:87::5 54:72::6 97:148::7-9-11-13-15 "
         "97:146::17-19-21-23-25 "},
    };

    for (const Write& write : writes) {
        std::vector<int32_t> record = guardedRecord(sizeof(IpCamFocusZoomBlock));
        // Only the numeric words are filled. The text of write 179 stays empty, yet its item is
        // still sent, as "26:139:: ".
        for (size_t word = 0; word < write.numberWords; ++word)
            record[word] = static_cast<int32_t>(word + 1);
        ASSERT_EQ(1, kyvControlSettingAction(settings(), write.code, &camera, record.data())) << write.code;

        const std::string body = postedBodies().back();
        EXPECT_EQ("15 " + std::to_string(write.subCode) + " ",
                  xpath(body, "concat(/Action/@name, \" \", /Action/Request/@name)") + " ")
            << write.code;
        EXPECT_EQ(std::to_string(write.block) + "/3 ", requestsOf(body)) << write.code;
        EXPECT_EQ(write.items, itemsOf(body)) << write.code;
    }
}

TEST_F(IpCameraActionsTest, RegionWritesSendEachRowForEveryRegionWithinTheRecordsRoom) {
    startRecorder();
    int32_t camera = kCamera;
    IpCamRoiBlock roi{};
    roi.regionCount = 2;
    roi.regions[0] = {5, 7, "left", {}};
    // The high half of -1 must not show: the area goes out as "2-10-20-30-40", low halves only.
    roi.regions[1] = {6, 8, "right", {{2, -1}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}};
    IpCamSmartStreamBlock smartStream{};
    smartStream.regionCount = 1;
    IpCamPrivacyMaskBlock masks{};
    masks.maskCount = 1;
    masks.masks[0].maskOn = 1;
    IpCamMotionDetectionBlock motion{};
    motion.regionCount = 2;
    motion.regions[1].percentage = 40;

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 180, &camera, &roi));
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 181, &camera, &smartStream));
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 176, &camera, &masks));
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 178, &camera, &motion));

    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(4u, bodies.size());
    // The items go field by field, not region by region: 121 for regions 0 and 1, then 98 for
    // both, and so on. The count comes before the indexed items.
    EXPECT_EQ("120:::0 127:::0 137:113::0 65:113::2 121::0:5 121::1:6 98::0:7 98::1:8 20::0:left 20::1:right "
              "97:129:0:0-0-0-0-0 97:129:1:2-10-20-30-40 ",
              itemsOf(bodies[0]));
    // The item text above leaves out the unit, so it is checked on its own.
    EXPECT_EQ("1", xpath(bodies[0], "count(//Item[@name=97][@index=1][@type=129][@unit=4])"));
    EXPECT_EQ("120:::0 70:82::1 121::0:0 38:82:0:0 93::0:0 97:82:0:0-0-0-0-0 ", itemsOf(bodies[1]));
    EXPECT_EQ("120:::0 70:50::1 38:50:0:1 97:50:0:0-0-0-0-0 ", itemsOf(bodies[2]));
    EXPECT_EQ("120:::0 70:53::2 38:53:0:0 38:53:1:0 102::0:0 102::1:0 157::0:0 157::1:40 74:53:0:0 74:53:1:0 "
              "97:53:0:0-0-0-0-0 97:53:1:0-0-0-0-0 ",
              itemsOf(bodies[3]));
}

TEST_F(IpCameraActionsTest, RegionCountsBeyondTheRoomAreCutAndNegativeOnesSendNothing) {
    startRecorder();
    int32_t camera = kCamera;
    IpCamRoiBlock roi{};
    // Each count is above its record's room, which is five regions for the first and last block
    // and fifteen for the smart stream.
    roi.regionCount = 9;
    IpCamSmartStreamBlock smartStream{};
    smartStream.regionCount = 16;
    IpCamMotionDetectionBlock motion{};
    motion.regionCount = 6;

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 180, &camera, &roi));
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 181, &camera, &smartStream));
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 178, &camera, &motion));
    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(3u, bodies.size());
    // Only the rows are cut. The count item still carries the caller's number, 9 here and 16
    // below.
    EXPECT_EQ("5 5 5 5 9",
              xpath(bodies[0], "concat(count(//Item[@name=121]), \" \", count(//Item[@name=98]), "
                               "\" \", count(//Item[@name=20]), \" \", count(//Item[@name=97]), "
                               "\" \", //Item[@name=65])"));
    EXPECT_EQ("15 14 16", xpath(bodies[1], "concat(count(//Item[@name=93]), \" \", "
                                           "//Item[@name=93][last()]/@index, \" \", //Item[@name=70])"));
    // Five fields for five regions make 25 indexed items, and none has index 5.
    EXPECT_EQ("25 0", xpath(bodies[2], "concat(count(//Item[@index]), \" \", count(//Item[@index=5]))"));

    // A negative count is refused before sending: both calls answer 0 and the number of bodies
    // stays at three.
    roi.regionCount = -1;
    motion.regionCount = -1;
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 180, &camera, &roi));
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 178, &camera, &motion));
    EXPECT_EQ(3u, postedBodies().size());
}

TEST_F(IpCameraActionsTest, RegionRepliesLandInTheirSlotsAndOutsideIndexesNowhere) {
    // The first reply names index 5, outside the two masks the record declares. The second fills
    // all five slots of region 1 in the motion block.
    startRecorder({"--setting-reply", "74=2120014/3/38/index=5/type=50:1", "--setting-reply",
                   "76=2120015/3/97/index=1/type=53/unit=4:1-2-3-4-5"});
    int32_t camera = kCamera;
    struct {
        IpCamPrivacyMaskBlock masks;
        // Lies directly behind the masks, so a write that runs past the block changes these words
        // and the comparison below sees it.
        int32_t after[14];
    } guarded;
    // memset also clears any padding, which memcmp compares; the untouched copy is prepared in the
    // same way.
    std::memset(&guarded, 0, sizeof guarded);
    guarded.masks.maskCount = 2;
    IpCamMotionDetectionBlock motion{};
    // The low halves must be replaced by 1 to 5 while the high halves keep their 9.
    for (NumberSlot64& slot : motion.regions[1].area)
        slot = {-7, 9};

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 163, &camera, &guarded.masks));
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 165, &camera, &motion));

    decltype(guarded) untouched;
    std::memset(&untouched, 0, sizeof untouched);
    untouched.masks.maskCount = 2;
    EXPECT_EQ(0, std::memcmp(&untouched, &guarded, sizeof guarded));
    for (int32_t slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(slot + 1, motion.regions[1].area[slot].low) << slot;
        EXPECT_EQ(9, motion.regions[1].area[slot].high) << slot;
    }
}

TEST_F(IpCameraActionsTest, MissingPointersSendNothing) {
    startRecorder();
    int32_t camera = kCamera;
    std::vector<int32_t> record = guardedRecord(sizeof(IvaSettingRecord));
    std::vector<int> codes(kWrites, kWrites + std::size(kWrites));
    for (const Query& query : kQueries)
        codes.push_back(query.code);

    // Each code is tried without the camera, without the record and without both, since either
    // pointer alone being null must already stop the action.
    for (int code : codes) {
        EXPECT_EQ(0, kyvControlSettingAction(settings(), code, nullptr, record.data())) << code;
        EXPECT_EQ(0, kyvControlSettingAction(settings(), code, &camera, nullptr)) << code;
        EXPECT_EQ(0, kyvControlSettingAction(settings(), code, nullptr, nullptr)) << code;
    }
    EXPECT_TRUE(postedBodies().empty());
}

TEST_F(IpCameraActionsTest, AQueryWhoseSendFailsLeavesItsRecordAsItWas) {
    std::vector<std::string> options;
    // One status per query, tied to its block and camera, for example "2120010/3=503".
    for (const Query& query : kQueries)
        options.insert(options.end(), {"--setting-status", std::to_string(query.block) + "/3=503"});
    // The replies are loaded as well, so a query that took them in spite of the failed status
    // would change its record.
    options.insert(options.end(), {"--setting-reply-file", kReplyFile});
    startRecorder(options);
    int32_t camera = kCamera;

    for (const Query& query : kQueries) {
        std::vector<int32_t> record = guardedRecord(query.size);
        // A nonzero pattern reveals a record that was cleared as well as one that was filled.
        std::memset(record.data(), 0x5a, record.size() * sizeof(int32_t));
        const std::vector<int32_t> before = record;
        EXPECT_EQ(0, kyvControlSettingAction(settings(), query.code, &camera, record.data())) << query.code;
        EXPECT_EQ(before, record) << query.code;
    }
    // The requests did go out: each failed query has posted one body.
    EXPECT_EQ(kQueries.size(), postedBodies().size());
    // A write's failed send is the send's code.
    IpCamTwoWordBlock twoWords{};
    // Write 182 shares block 2120005 with query 169, so the status set for that query makes this
    // send fail too. Unlike the query's 0, the result keeps the HTTP status, added to the base
    // code.
    EXPECT_EQ(KYVCODE_E_NETWORK_HTTP_ERROR + 503,
              kyvControlSettingAction(settings(), 182, &camera, &twoWords));
}
