// The setting actions: the requests they send, the replies they read and the codes that send nothing.
#include <cstring>
#include <string>
#include <vector>

#include "SettingLibraryTest.h"
#include "WellFormedXml.h"

using namespace settingtest;

namespace {

class SettingActionTest : public SettingLibraryTest {};

// An id word followed by a text, as the id-and-text actions take `in`.
struct IdWithText {
    // The id has to stay the first member. The struct reaches the action as a bare pointer, so the
    // text is found by its place right after this word, four bytes in.
    int32_t id;
    char text[512];
};

} // namespace

// Three states make four items: the count first, then one item a state. The count is marked by
// type 69 and carries no position, while each entry carries its own index, so the recorder can
// place the values without relying on item order.
TEST_F(SettingActionTest, RelayStatesGoAsAKeyedCountAndIndexedEntries) {
    startRecorder();
    IntListRecord states{3, {1, 0, 1}};

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 96, &states, nullptr));

    const std::string body = onlyBody();
    EXPECT_TRUE(testsupport::isWellFormedXml(body)) << body;
    // The two not() predicates are part of the path, so a request that did carry a group or uid
    // would turn the counts below into 0 and the strings into empty text.
    const std::string request = "/Action[@name=15]/Request[@name=63][not(@group)][not(@uid)]";
    EXPECT_EQ("4", xpath(body, "count(" + request + "/Item)"));
    EXPECT_EQ("3", xpath(body, "string(" + request + "/Item[1][@name=70][@type=69])"));
    EXPECT_EQ("3", xpath(body, "count(" + request + "/Item[position() > 1][@name=136])"));
    // XPath counts from 1 and the count takes the first place, so entry n sits at Item n+2. Entry
    // 1 is Item[3] with index 1 and the text 0, the one state that is off.
    for (int entry = 0; entry < 3; ++entry)
        EXPECT_EQ(entry == 1 ? "0" : "1",
                  xpath(body, "string(" + request + "/Item[" + std::to_string(entry + 2) +
                                  "][@index=" + std::to_string(entry) + "])"));
}

// Unlike action 96, this one takes the camera as the request's uid and the list as the second
// record. The states themselves do not go out: three entries give three items of name 0 without
// content.
TEST_F(SettingActionTest, CameraRelayTriggerSendsTheCountAndEmptyItems) {
    startRecorder();
    int32_t camera = 4;
    IntListRecord states{3, {1, 0, 1}};

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 95, &camera, &states));

    const std::string body = onlyBody();
    const std::string request = "/Action[@name=15]/Request[@name=62][@uid=4]";
    // count(@*)=1 leaves room for the name alone, so a type on the count item, as action 96 sends
    // it, would fail here.
    EXPECT_EQ("3", xpath(body, "string(" + request + "/Item[1][@name=70][count(@*)=1])"));
    EXPECT_EQ("3", xpath(body, "count(" + request + "/Item[@name=0][count(@*)=1][not(node())])"));
    // One count and three empty items make four; the total rules out any further item elsewhere in
    // the body.
    EXPECT_EQ("4", xpath(body, "count(//Item)"));
}

TEST_F(SettingActionTest, RebootNeedsNoRecord) {
    startRecorder();
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 199, nullptr, nullptr));

    const std::string body = onlyBody();
    // An action without values still posts a request with one empty item of name 0, so both the
    // absence of a target and the presence of that item are checked.
    EXPECT_EQ("1", xpath(body, "count(/Action[@name=15]/Request[@name=110][not(@group)][not(@uid)])"));
    EXPECT_EQ("1", xpath(body, "count(//Item)"));
    EXPECT_EQ("1", xpath(body, "count(//Item[@name=0][count(@*)=1][not(node())])"));
}

TEST_F(SettingActionTest, ALongDiskNameGoesWholeAfterItsId) {
    // Action 60 returns the number in the first reply item, so the answer has to be scripted.
    // Without it the call would give 0, as the noItem case of DiskRemovalTest shows.
    startRecorder({"--setting-reply", "56=0/-1/26:1"});
    // The empty braces zero all 512 bytes. The 300 letters written next therefore end in a
    // terminator at offset 300, and the action sees a text of exactly that length.
    IdWithText disk{7, {}};
    std::memset(disk.text, 'd', 300);

    EXPECT_EQ(1, kyvControlSettingAction(settings(), 60, &disk, nullptr));

    const std::string body = onlyBody();
    const std::string request = "/Action[@name=15]/Request[@name=56]";
    EXPECT_EQ("7", xpath(body, "string(" + request + "/Item[1][@name=121])"));
    EXPECT_EQ(std::string(300, 'd'), xpath(body, "string(" + request + "/Item[2][@name=69])"));
}

TEST_F(SettingActionTest, IdActionsSendTheIdAndAnEmptyText) {
    startRecorder();
    // A plain id word is enough here: the caller supplies no text, yet the request keeps the
    // id-and-text shape with an empty second item.
    int32_t user = 12;
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 68, &user, nullptr));

    const std::string body = onlyBody();
    const std::string request = "/Action[@name=15]/Request[@name=16]";
    EXPECT_EQ("12", xpath(body, "string(" + request + "/Item[1][@name=121])"));
    EXPECT_EQ("1", xpath(body, "count(" + request + "/Item[2][@name=69][not(node())])"));
}

TEST_F(SettingActionTest, CodesWithoutAnActionSendNothing) {
    startRecorder();
    // Both records are supplied for the codes in the list, so a 0 comes from the code itself and
    // not from a missing argument.
    IntListRecord record{};
    for (int code : {1, 3, 54, 81, 90, 114, 186, 200, -5})
        EXPECT_EQ(0, kyvControlSettingAction(settings(), code, &record, &record)) << code;
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 2, &record, nullptr));
    // Missing records.
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 78, nullptr, nullptr));
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 96, nullptr, nullptr));
    // Action 95 needs the camera and the states; the first record alone is not enough.
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 95, &record, nullptr));
    // The record is present this time and its count is what gets refused: 97 is one more than the
    // 96 relay words a status reply can fill.
    record.count = 97;
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 96, &record, nullptr));
    EXPECT_TRUE(postedBodies().empty());
}

// Indexes 0 and 95 are the two ends of the 96 entries and must land. Index 96 and the item of name
// 135 with index -1 must leave the record and the memory behind it alone.
TEST_F(SettingActionTest, RelayStatesReadOnlyIntoTheirWords) {
    startRecorder({"--setting-reply", "60=0/-1/136/index=0:1", "--setting-reply", "60=0/-1/136/index=95:1",
                   "--setting-reply", "60=0/-1/136/index=96:1", "--setting-reply", "60=0/-1/135/index=-1:1"});
    // The spare words follow the record directly, so a write for index 96 would show up as a 1 in
    // them instead of going unnoticed.
    struct {
        StatusWordRecord record;
        int32_t after[4];
    } guarded;
    std::memset(&guarded, 0, sizeof guarded);
    // A value no reply contains, so any write to the summary becomes visible.
    guarded.record.summary = 5;

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 94, &guarded.record, nullptr));

    EXPECT_EQ(5, guarded.record.summary);
    EXPECT_EQ(1, guarded.record.entries[0]);
    EXPECT_EQ(1, guarded.record.entries[95]);
    for (int entry = 1; entry < 95; ++entry)
        EXPECT_EQ(0, guarded.record.entries[entry]) << entry;
    for (int32_t word : guarded.after)
        EXPECT_EQ(0, word);
    EXPECT_EQ("1", xpath(onlyBody(), "count(/Action[@name=15]/Request[@name=60]/Item[@name=0])"));
}

// Two reply items share the name 70 and differ in type. Type 69 sets the summary to 4; the 9 under
// type 12 must not, and the starting 5 must not survive.
TEST_F(SettingActionTest, TheSummaryComesFromItsTypedCountItem) {
    startRecorder({"--setting-reply", "61=0/-1/70/type=12:9", "--setting-reply", "61=0/-1/70/type=69:4"});
    StatusWordRecord record{};
    record.summary = 5;
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 93, &record, nullptr));
    EXPECT_EQ(4, record.summary);
}

// The camera number becomes the uid of the request, and the reply for uid 2 fills the entry its
// item index names: index 3 with the text 8 gives entries[3] = 8.
TEST_F(SettingActionTest, CameraStatusQueriesTakeTheCameraAsIndex) {
    startRecorder({"--setting-reply", "59=0/2/134/index=3:8"});
    int32_t camera = 2;
    StatusWordRecord record{};
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 88, &camera, &record));
    EXPECT_EQ(8, record.entries[3]);
    EXPECT_EQ("1", xpath(onlyBody(), "count(/Action/Request[@name=59][@uid=2])"));
}

// The same HTTP failure comes back in two ways. The status query reduces it to 0, while the action
// that sends states passes on the SDK's code, the HTTP error base plus 503.
TEST_F(SettingActionTest, AStatusQueryWhoseSendFailedIsZero) {
    startRecorder({"--status", "/Quor/SettingService=503"});
    StatusWordRecord record{};
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 94, &record, nullptr));
    IntListRecord states{1, {1}};
    EXPECT_EQ(KYVCODE_E_NETWORK_HTTP_ERROR + 503, kyvControlSettingAction(settings(), 96, &states, nullptr));
}

namespace {

struct NumberReplyCase {
    const char* name;
    std::vector<std::string> replies;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name.
void PrintTo(const NumberReplyCase& value, std::ostream* out) {
    *out << value.name;
}

class DiskRemovalTest : public SettingLibraryTest, public ::testing::WithParamInterface<NumberReplyCase> {};

} // namespace

// The return value is the number itself and not a mere success flag, so 42 comes back as 42.
TEST_P(DiskRemovalTest, AnswersTheNumberOfTheFirstReplyItem) {
    std::vector<std::string> options;
    for (const std::string& reply : GetParam().replies)
        options.insert(options.end(), {"--setting-reply", reply});
    startRecorder(options);
    IdWithText disk{7, "disk"};
    EXPECT_EQ(GetParam().expected, kyvControlSettingAction(settings(), 60, &disk, nullptr));
}

// Only the first reply item counts: a leading item of name 70 gives 0 even though a valid item of
// name 26 follows it. The case names become part of the test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, DiskRemovalTest,
    ::testing::Values(NumberReplyCase{"number", {"56=0/-1/26:1"}, 1},
                      NumberReplyCase{"largerNumber", {"56=0/-1/26:42"}, 42},
                      NumberReplyCase{"firstItemOfAnotherKind", {"56=0/-1/70:1", "56=0/-1/26:1"}, 0},
                      NumberReplyCase{"noItem", {}, 0}),
    [](const ::testing::TestParamInfo<NumberReplyCase>& info) { return std::string(info.param.name); });

// A PTZ handle sends the code to the other service: the body arrives at the PTZ path and under
// action 6, where the setting actions use 15.
TEST_F(SettingActionTest, PtzCommandsAreForwardedToThePtzService) {
    startRecorder();
    uint32_t channel = 3;

    EXPECT_EQ(1, kyvControlSettingAction(ptz(), 109, &channel, nullptr));

    const std::string body = onlyBody(kPtzPath);
    EXPECT_EQ("1", xpath(body, "count(/Action[@name=6]/Request[@name=44]/Item[@name=14])"));
    EXPECT_EQ("3", xpath(body, "string(/Action/Request/Item[@name=14])"));
}

TEST_F(SettingActionTest, AForwardedResultComesBackUnchanged) {
    startRecorder({"--status", "/Quor/PTZService=503"});
    uint32_t channel = 3;
    uint32_t preset = 0;
    // The direct SDK call supplies the expected value. Checking that it is not 1 makes sure the
    // scripted 503 really took effect, so the comparison is between two failures.
    const int direct = kyvControl(ptz(), 109, reinterpret_cast<intptr_t>(&channel), 0);
    EXPECT_NE(1, direct);
    EXPECT_EQ(direct, kyvControlSettingAction(ptz(), 109, &channel, nullptr));
    EXPECT_EQ(
        kyvControl(ptz(), 110, reinterpret_cast<intptr_t>(&channel), reinterpret_cast<intptr_t>(&preset)),
        kyvControlSettingAction(ptz(), 110, &channel, &preset));
    EXPECT_EQ(kyvControl(ptz(), 113, 0, 0), kyvControlSettingAction(ptz(), 113, nullptr, nullptr));
}

TEST_F(SettingActionTest, SystemAddActionsTakeTheRecordersAnswerAsSent) {
    startRecorder({"--setting-reply-file", std::string(QUOR_SETTING_DATA) + "/system-add-replies.txt"});
    HolidayEntry holiday{};
    std::strcpy(holiday.name, "founding");
    PosDeviceRecord device{};
    std::strcpy(device.name, "till");
    UserEntry user{};
    std::strcpy(user.account.userName, "guard");
    TimeServerBlock server{1, 2, "time.example", 33};

    // The recorder answers with the new entry's id or a result; the writes read no reply.
    EXPECT_EQ(1, kyvControlSettingAction(settings(), 61, &holiday, nullptr));
    EXPECT_EQ(1, kyvControlSettingAction(settings(), 63, &device, nullptr));
    EXPECT_EQ(1, kyvControlSettingAction(settings(), 67, &user, nullptr));
    EXPECT_EQ(1, kyvControlSettingAction(settings(), 80, &server, nullptr));

    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(4u, bodies.size());
    // Only the first request of each body is compared, in posting order: 61 sends request 3, 63
    // sends 4, 67 sends 6 and 80 sends 65. Each number is followed by a blank, hence the one at
    // the end.
    std::string firstRequests;
    for (const std::string& body : bodies)
        firstRequests += xpath(body, "string(/Action[@name=15]/Request[1]/@name)") + " ";
    EXPECT_EQ("3 4 6 65 ", firstRequests);
    // Scripted answers keep the store as it was.
    EXPECT_TRUE(storeListing().empty());
}
