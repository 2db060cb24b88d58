// The video analytics record of an IP camera: the cross-line block's lines, and the whole record in one
// write.
#include <cstring>
#include <string>
#include <vector>

#include "ReplyItem.h"
#include "SettingLibraryTest.h"

using namespace settingtest;

namespace {

// The group number of the cross-line block. The replies below are read into the block under it,
// and the whole-record test finds it again as the second of the five requests.
constexpr int kCrossLine = 2140002;

// Reads the block as a plain row of 32-bit words, so word 11 starts at byte 44. The bytes are
// copied with memcpy rather than read through a cast pointer, which would break the aliasing
// rules. There is no bounds check: the word has to lie inside the block.
int32_t wordOf(const IvaCrossLineBlock& block, size_t word) {
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&block) + word * sizeof value, sizeof value);
    return value;
}

class IvaActionsTest : public SettingLibraryTest {};

} // namespace

// Feeds single replies straight into the block without a recorder, then looks at raw words, so a
// moved field shows up even if its name still compiles.
TEST_F(IvaActionsTest, LineRepliesLandInTheWordsOfTheirLine) {
    auto record = zeroedRecord<IvaSettingRecord>();
    IvaCrossLineBlock& lines = record->crossLine;

    // The lines arrive as 1, 0, 2 to show that the index picks the word and not the order of
    // arrival: index 1 lands in word 11, index 0 in word 10. Index 2 is past the last line and
    // must leave word 12 at 0.
    readInto(&lines, kCrossLine, 163, "index=1 ", "7");
    readInto(&lines, kCrossLine, 163, "index=0 ", "6");
    readInto(&lines, kCrossLine, 163, "index=2 ", "5");
    // The text is split at the dash, and the halves land two words apart because each goes to the
    // first number of its own pair: 3 to word 290, 4 to word 292.
    readInto(&lines, kCrossLine, 165, "index=1 type=25 unit=9 ", "3-4");
    readInto(&lines, kCrossLine, 165, "index=0 type=80 unit=9 ", "8-9");
    // Unit 4 instead of 9: the reply is dropped, so word 284 stays 0.
    readInto(&lines, kCrossLine, 165, "index=0 type=25 unit=4 ", "1-1");
    readInto(&lines, kCrossLine, 164, "index=1 ", std::string(255, 'l'));
    // The display time is taken from type 9 here, while the write in the next test sends it with
    // type 151.
    readInto(&lines, kCrossLine, 54, "type=9 ", "12");

    EXPECT_EQ(7, wordOf(lines, 11));
    EXPECT_EQ(6, wordOf(lines, 10));
    EXPECT_EQ(0, wordOf(lines, 12));
    EXPECT_EQ(3, wordOf(lines, 290));
    EXPECT_EQ(4, wordOf(lines, 292));
    EXPECT_EQ(8, wordOf(lines, 272));
    EXPECT_EQ(9, wordOf(lines, 274));
    EXPECT_EQ(0, wordOf(lines, 284));
    EXPECT_EQ(std::string(255, 'l'), lines.cellList[1]);
    EXPECT_EQ(12, lines.displayTime);
    EXPECT_EQ(0, record->tampering.selector);
}

TEST_F(IvaActionsTest, CrossLineWritesSendTheLinesTheCountNames) {
    startRecorder();
    int32_t camera = 3;
    auto record = zeroedRecord<IvaSettingRecord>();
    IvaCrossLineBlock& lines = record->crossLine;
    lines.selector = 1;
    lines.displayTime = 4;
    lines.lineOn[1] = 1;
    std::strcpy(lines.cellList[0], "north");
    lines.lineNumbers[0] = {10, 0};
    lines.lineNumbers[1] = {20, 0};
    // Each line owns three number pairs of a type but sends the first number of two. Pair 2 is
    // therefore filled with 99, which must not turn up in the request; pairs 0 and 1 give 10-20.
    lines.lineNumbers[2] = {99, 99};
    lines.lineNumbers[9] = {30, 0};
    lines.lineNumbers[10] = {40, 0};

    // Nothing, the full block and more than the block holds: 5 sends the items of two lines, yet
    // the count item itself still says 5.
    for (int32_t count : {0, 2, 5}) {
        lines.lineCount = count;
        ASSERT_EQ(1, kyvControlSettingAction(settings(), 194, &camera, &lines)) << count;
    }
    // A negative count is refused with 0 before anything is posted, which is why three bodies are
    // expected below and not four.
    lines.lineCount = -1;
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 194, &camera, &lines));

    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(3u, bodies.size());
    EXPECT_EQ("120:::1 38:151::0 54:151::4 70:147::0 ", itemsOf(bodies[0]));
    EXPECT_EQ("120:::1 38:151::0 54:151::4 70:147::2 38:147:0:0 38:147:1:1 38:143:0:0 38:143:1:0 38:144:0:0 "
              "38:144:1:0 163::0:0 163::1:0 70:145:0:0 70:145:1:0 164::0:north 164::1: 165:80:0:10-20 "
              "165:80:1:0-0 165:25:0:0-0 165:25:1:30-40 ",
              itemsOf(bodies[1]));
    // The item listing above shows name, type, index and text but no unit, so the unit is checked
    // separately.
    EXPECT_EQ("2", xpath(bodies[1], "count(//Item[@name=165][@type=25][@unit=9])"));
    EXPECT_EQ("2 5",
              xpath(bodies[2], "concat(count(//Item[@name=164]), \" \", //Item[@name=70][@type=147])"));
}

TEST_F(IvaActionsTest, TheWholeRecordGoesInOneRequestBlockByBlock) {
    startRecorder();
    int32_t camera = 3;
    auto record = zeroedRecord<IvaSettingRecord>();
    record->selection.mode = 2;
    record->crossLine.lineCount = 1;
    record->tampering.tamperingOn = 1;
    record->missingObject.detectionDuration = 30;
    record->suspiciousObject.detectionZone[4] = {8, 0};

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 192, &camera, record.get()));

    const std::string body = onlyBody();
    EXPECT_EQ("2140001/3 2140002/3 2140003/3 2140004/3 2140005/3 ", requestsOf(body));
    EXPECT_EQ("5", xpath(body, "count(/Action[@name=15]/Request[@name=102])"));
    // One value from each block, set to differ from its zeroed neighbours. The last is the first
    // number of all five zone pairs joined by dashes, so the 8 in pair 4 comes fifth.
    EXPECT_EQ("2 1 1 30 0-0-0-0-8", xpath(body, "concat(//Request[@group=2140001]/Item[@name=65], \" \", "
                                                "//Request[@group=2140002]/Item[@name=70][@type=147], \" \", "
                                                "//Request[@group=2140003]/Item[@name=38], \" \", "
                                                "//Request[@group=2140004]/Item[@name=54][@type=87], \" \", "
                                                "//Request[@group=2140005]/Item[@name=97][@type=146])"));
    // The cross-line block sends four items of its own and eight for each line, so a count of 1
    // gives 4 + 8 = 12.
    EXPECT_EQ("2 12 2 7 8", xpath(body, "concat(count(//Request[@group=2140001]/Item), \" \", "
                                        "count(//Request[@group=2140002]/Item), \" \", "
                                        "count(//Request[@group=2140003]/Item), \" \", "
                                        "count(//Request[@group=2140004]/Item), \" \", "
                                        "count(//Request[@group=2140005]/Item))"));

    // One bad count stops the whole record, the four good blocks included: the body posted earlier
    // stays the only one.
    record->crossLine.lineCount = -1;
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 192, &camera, record.get()));
    EXPECT_EQ(1u, postedBodies().size());
}
