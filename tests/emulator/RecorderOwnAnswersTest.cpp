// What the emulator answers without a test telling it: as a recorder with recordings does. Its day indexes
// file recording under the recording key; its backup service sizes, lists and serves its recordings and its
// player package; it keeps the camera setting actions, knows its channel count, reckons the disk calculator,
// offers its IP-camera capability files and region pictures, and refuses a setting action it does not know.
// Each option puts a plainer answer in place of one of these, for a test that sets that part up itself.
#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "CapturedProgram.h"
#include "MediaTest.h"
#include "OptionParser.h"

namespace {

constexpr const char* kOwnSettingPath = "/Quor/SettingService";
constexpr const char* kOwnBackupPath = "/Quor/BackupService";
// The size of one recorded second that the expected sums rest on; the disk calculator's figures
// below are reckoned with the same rate.
constexpr long long kOwnBytesPerSecond = 65536;
constexpr long long kOwnKibibyte = 1024;

// The text of the first Item of that name (and attributes written after it) in a reply; empty when absent.
std::string ownItemText(const std::string& reply, const std::string& opening) {
    // The opening is matched as plain text, so its attributes must stand in the order and spacing
    // of the reply. For "<Item name=\"138\">" and a reply holding 64000 in that item, the result
    // is "64000". An item that is there but empty gives the same result as an absent one.
    const size_t at = reply.find(opening);
    if (at == std::string::npos)
        return {};
    const size_t text = at + opening.size();
    // The text ends at the next '<'. Without one, the length is so large that substr stops at the
    // end of the reply.
    return reply.substr(text, reply.find('<', text) - text);
}

// The lines of a list that name something, without "#" lines.
std::vector<std::string> ownListLines(const std::string& list) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        // A last line without a line feed counts as well.
        if (end == std::string::npos)
            end = list.size();
        std::string line = list.substr(start, end - start);
        // The carriage return goes before the test for emptiness, so a line holding nothing else
        // is dropped as blank.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Adds requests made with the session's credentials to the media fixture. A test starts the
// emulator first, with the options it needs, and then calls these.
class RecorderOwnAnswers : public MediaTest {
protected:
    std::optional<Answer> post(const std::string& path, const std::string& body) const {
        return ask("POST", path, body, sessionCredentials());
    }
    // Uses EXPECT since ASSERT cannot stand in a function that returns a value. When no answer
    // came it returns an empty text, so the caller's own checks on the content fail too instead of
    // reading a missing answer.
    std::string okBody(const std::string& path, const std::string& body) const {
        const auto answer = post(path, body);
        EXPECT_TRUE(answer && answer->status == 200) << body;
        return answer ? answer->body : std::string();
    }
    // Reads the stored settings through the control path, independent of the setting service under
    // test. The lines have the form group/uid/item:value, as in "2100001/0/69:Lobby".
    std::string settings() {
        std::string listed;
        EXPECT_EQ(200, emulator().control("GET", "/emulator/settings", "", &listed));
        return listed;
    }
    // Every path answers 404.
    void expectNotFound(const std::vector<std::string>& paths) const {
        for (const std::string& path : paths) {
            const auto answer = get(path);
            // ASSERT leaves only this method: the remaining paths are skipped, but the calling
            // test goes on.
            ASSERT_TRUE(answer) << path;
            EXPECT_EQ(answer->status, 404) << path;
        }
    }
};

// ---- the day index

struct OwnIndexKeyCase {
    // Serves both as the suffix of the test's name and as the text printed for a failing case.
    const char* name;
    // Put behind the options common to all cases.
    std::vector<std::string> options;
    uint32_t recordingKey;
};

// GoogleTest finds this overload by its name and argument type, and prints the case's name instead
// of its raw bytes.
void PrintTo(const OwnIndexKeyCase& keyCase, std::ostream* out) {
    *out << keyCase.name;
}

class DayIndexKeys : public RecorderOwnAnswers, public ::testing::WithParamInterface<OwnIndexKeyCase> {};

// Recording starts two hours back and the motion event lies five minutes back, so the index must
// hold a recording run around the motion and a separate entry for the event.
TEST_P(DayIndexKeys, RecordingRunsAndTheMotionEventStandUnderTheirKeys) {
    std::vector<std::string> options{"--cameras", "1",       "--recording-start",
                                     "now-7200",  "--event", "motion,0,now-300,now-290"};
    options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
    // Taken before the emulator starts, which reckons its own "now" a little later. The check of
    // the event's begin therefore allows two seconds either way.
    const long long motion = std::time(nullptr) - 300;
    startWithSession(options);
    // Cuts the time to midnight UTC: 1000000 would become 950400, which is 11 times 86400. The day
    // is that of the motion and not of the present, so shortly after midnight the test still asks
    // for the index that holds the event.
    const long long dayStart = motion - motion % 86400;

    const auto index = get("/Quor/PB/S/DAY/" + std::to_string(dayStart) + "/0.0.idx");
    ASSERT_TRUE(index && index->status == 200);
    bool recorded = false;
    bool moved = false;
    // 24 is the size of the header before the hour table. An index too short for that table yields
    // no entries, and then both flags stay false and the test fails.
    for (const IndexEntry& entry : entriesOf(index->body, 24)) {
        // The entry's times as seconds since 1970.
        const long long hourStart = dayStart + static_cast<long long>(entry.hour) * 3600;
        const long long begin = hourStart + entry.begin;
        const long long end = hourStart + entry.end;
        // No third kind of entry may appear. Key 2 is the motion event's in both cases, whatever
        // key the recording has.
        EXPECT_TRUE(entry.key == GetParam().recordingKey || entry.key == 2) << entry.key;
        // The end is exclusive: a run that stops exactly when the motion begins does not cover it.
        recorded = recorded || (entry.key == GetParam().recordingKey && begin <= motion && end > motion);
        // The event was given from now-300 to now-290, hence a length of exactly 10 seconds, with
        // no tolerance.
        moved = moved || (entry.key == 2 && begin >= motion - 2 && begin <= motion + 2 && end - begin == 10);
    }
    EXPECT_TRUE(recorded) << "no run of recording over the motion";
    EXPECT_TRUE(moved) << "no motion event five minutes ago";
}

// Without an option, recording stands under key 4; the second case moves it to key 1. The names
// become part of the test names, so they must differ and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Keys, DayIndexKeys,
                         ::testing::Values(OwnIndexKeyCase{"RecordingKind", {}, 4},
                                           OwnIndexKeyCase{
                                               "RecordingUnderKey1", {"--recording-key", "1"}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads the "now-<seconds>" form with the parser alone, without starting the program.
TEST(RecordedTimesBeforeTheStart, ReadAsSecondsBeforeNow) {
    emulator::OptionParser parser;
    const char* argv[] = {"recorder-emulator", "--recording-start", "now-93600", "--event",
                          "motion,1,now-300,now-290"};
    // The parser reads the clock somewhere between these two times, so the start must lie between
    // before-93600 and after-93600. Comparing with a single reading would fail whenever the second
    // changes in between.
    const long long before = std::time(nullptr);
    ASSERT_EQ(emulator::OptionParser::Outcome::Run, parser.parse(5, argv)) << parser.error();
    const long long after = std::time(nullptr);
    EXPECT_GE(parser.options().recordingStart, before - 93600);
    EXPECT_LE(parser.options().recordingStart, after - 93600);
    ASSERT_EQ(1u, parser.options().events.size());
    // Only the length is compared, as the exact "now" is unknown. It is 10 only if both ends are
    // reckoned from the same "now".
    EXPECT_EQ(parser.options().events[0].end - parser.options().events[0].begin, 10);
    // In turn: no number, a second sign, no digits, text behind the digits, and a time after now.
    for (const char* refused : {"now-", "now--5", "now-x", "now-300x", "now+5"}) {
        emulator::OptionParser bad;
        const char* badArgv[] = {"recorder-emulator", "--recording-start", refused};
        EXPECT_EQ(emulator::OptionParser::Outcome::Error, bad.parse(3, badArgv)) << refused;
    }
    // The event from above with its ends swapped: now-290 is later than now-300, so it would end
    // before it begins.
    emulator::OptionParser backwards;
    const char* backwardsArgv[] = {"recorder-emulator", "--event", "motion,1,now-290,now-300"};
    EXPECT_EQ(emulator::OptionParser::Outcome::Error, backwards.parse(3, backwardsArgv));
}

// ---- the backup of the recordings

// Cameras 0 and 1 recorded from second 1000 on, camera 0 not from 2000 to 2100.
class RecordedBackupAnswers : public RecorderOwnAnswers {
protected:
    // Starts with the recordings described above; `more` is put behind them, for a test that
    // changes how the backup answers.
    void startRecorded(std::vector<std::string> more = {}) {
        std::vector<std::string> options{"--cameras",       "2",          "--recording-start", "1000",
                                         "--recording-gap", "0=2000-2100"};
        options.insert(options.end(), more.begin(), more.end());
        startWithSession(options);
    }
};

// The period from 1500 to 2600 has 1100 seconds, of which the gap takes 100. The size reply, the
// lists and the files must all agree on the remaining 1000.
TEST_F(RecordedBackupAnswers, SizeListsAndFilesAreTheRecordedSecondsOfThePeriod) {
    startRecorded();
    const std::string size = okBody(kOwnBackupPath, periodQuery("0", 1500, 2600));
    // 1000 seconds of 65536 bytes are 65536000 bytes, given here as 64000 units of 1024.
    EXPECT_EQ(ownItemText(size, "<Item name=\"138\">"),
              std::to_string(1000 * kOwnBytesPerSecond / kOwnKibibyte))
        << size;
    // Item 122 carries the unit in which item 138 counts.
    EXPECT_EQ(ownItemText(size, "<Item name=\"122\">"), std::to_string(kOwnKibibyte)) << size;

    const auto cameraList = get("/Quor/BU/list/" + timeText(1500) + "/" + timeText(2600) + "/0.m3u8");
    ASSERT_TRUE(cameraList && cameraList->status == 200);
    const std::vector<std::string> blockLists = ownListLines(cameraList->body);
    // The gap splits the period into two block lists, 1500 to 2000 and 2100 to 2600, each cut to
    // the asked period at its outer end.
    EXPECT_EQ(blockLists,
              (std::vector<std::string>{"/Quor/BU/B/" + timeText(1500) + "/" + timeText(2000) + "/0.m3u8",
                                        "/Quor/BU/B/" + timeText(2100) + "/" + timeText(2600) + "/0.m3u8"}));
    // Follows the lists down as a client would and adds up what is really served, to hold it
    // against the announced size.
    long long bytes = 0;
    std::vector<std::string> files;
    for (const std::string& blockList : blockLists) {
        const auto listed = get(blockList);
        ASSERT_TRUE(listed && listed->status == 200) << blockList;
        for (const std::string& file : ownListLines(listed->body)) {
            const auto served = get(file);
            ASSERT_TRUE(served && served->status == 200) << file;
            bytes += static_cast<long long>(served->body.size());
            files.push_back(file);
        }
    }
    EXPECT_EQ(bytes, 1000 * kOwnBytesPerSecond);
    // The first file spans 256 seconds, 1500 to 1756. At that length a block of 500 seconds takes
    // two files, and the two blocks take four.
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0], "/Quor/BU/0/1500-1756/DayBlockFile_1500.dat");

    // A file of the gap, or of a span cut other than listed, or of a camera the recorder lacks, is not there.
    expectNotFound(
        {"/Quor/BU/0/1990-2010/DayBlockFile_1990.dat", "/Quor/BU/0/1500-1757/DayBlockFile_1500.dat",
         "/Quor/BU/0/1500-1756/DayBlockFile_1501.dat", "/Quor/BU/2/1500-1756/DayBlockFile_1500.dat",
         "/Quor/BU/list/" + timeText(1500) + "/" + timeText(2600) + "/2.m3u8"});
}

// Uses camera 1, which has no gap, and its first file from the start of the recording.
TEST_F(RecordedBackupAnswers, AFileIsContinuedFromTheAskedByte) {
    startRecorded();
    const std::string file = "/Quor/BU/1/1000-1256/DayBlockFile_1000.dat";
    const auto whole = get(file);
    ASSERT_TRUE(whole && whole->status == 200);
    auto client = connect();
    std::string request = client->makeRequest("GET", file, "", sessionCredentials());
    // The request has no body, so its last two characters are the empty line that closes the head.
    // The field must go in before them; added at the end, it would no longer belong to the head.
    request.insert(request.size() - 2, "Range: 1000-\r\n");
    ASSERT_TRUE(client->send(request));
    const auto rest = client->readAnswer();
    // The expected status is 200 and not HTTP's usual 206 for a part, and the range is "1000-"
    // without a "bytes=" unit. The answer repeats it.
    ASSERT_TRUE(rest && rest->status == 200);
    EXPECT_EQ(rest->field("Range"), "1000-");
    // Byte positions count from 0, so the rest leaves out exactly the first 1000 bytes.
    EXPECT_EQ(rest->body, whole->body.substr(1000));
}

TEST_F(RecordedBackupAnswers, ThePlayerPackageIsATarOfTheReadMe) {
    startRecorded();
    const auto package = get("/Download/Quor/tivreel");
    ASSERT_TRUE(package && package->status == 200);
    const std::string sizeReply =
        okBody(kOwnBackupPath,
               document("name=\"2\" uid=\"7\"", "<Request name=\"66\"><Item name=\"0\"/></Request>"));
    // For the package, item 138 is the plain count of bytes, not divided by 1024 as for a period.
    EXPECT_EQ(ownItemText(sizeReply, "<Item name=\"138\">"), std::to_string(package->body.size()));

    // The process id keeps test runs at the same time from writing to one file.
    const std::string path = testing::TempDir() + "tivreel-" + std::to_string(::getpid()) + ".tar.gz";
    // The stream is a temporary that closes the file at the end of this statement, so tar finds it
    // complete.
    std::ofstream(path, std::ios::binary) << package->body;
    // Lists without unpacking; the z makes tar fail if the package is not gzip data.
    const auto listing = testsupport::CapturedProgram::run({"tar", "-tzf", path});
    // Removed before the assertions, so that a failing one does not leave the file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(listing);
    // The whole listing is compared, so a second entry in the package would fail the test.
    EXPECT_EQ(std::string(listing->begin(), listing->end()), "Tivreel/readme.txt\n");
}

TEST_F(RecordedBackupAnswers, StoreOnlyAnswersWhatTheControlPathsStored) {
    startRecorded({"--backup-store-only"});
    // The same period gives 64000 without the option. Nothing was stored through the control paths
    // here, so the size is 0 and the lists, files and package are not found.
    EXPECT_EQ(ownItemText(okBody(kOwnBackupPath, periodQuery("0", 1500, 2600)), "<Item name=\"138\">"), "0");
    expectNotFound({"/Quor/BU/list/" + timeText(1500) + "/" + timeText(2600) + "/0.m3u8",
                    "/Quor/BU/0/1500-1756/DayBlockFile_1500.dat", "/Download/Quor/tivreel"});
}

// ---- the settings store and the setting actions

TEST_F(RecorderOwnAnswers, AnAppliedCameraBlockComesBackWithItsQuery) {
    startWithSession({"--cameras", "4"});
    // Applies a block with Request 86 for uid 3. The reply's text is not needed; the call counts
    // for its check of the status.
    okBody(kOwnSettingPath,
           document("name=\"15\" uid=\"30\"",
                    "<Request name=\"86\" group=\"2120014\" uid=\"3\"><Item name=\"120\">0</Item>"
                    "<Item name=\"70\" type=\"50\">1</Item><Item name=\"38\" index=\"0\" type=\"50\">1"
                    "</Item><Item name=\"97\" index=\"0\" type=\"50\" unit=\"4\">1-10-20-30-40</Item>"
                    "</Request>"));
    // Asks with Request 74 for the same group and uid. The query names only items 120 and 70, yet
    // the reply must also bring items 38 and 97 as they were applied.
    const std::string read = okBody(
        kOwnSettingPath, document("name=\"15\" uid=\"31\"",
                                  "<Request name=\"74\" group=\"2120014\" uid=\"3\"><Item "
                                  "name=\"120\">0</Item><Item name=\"70\" type=\"50\">1</Item></Request>"));
    EXPECT_NE(read.find("<Response name=\"74\" group=\"2120014\" uid=\"3\">"), std::string::npos) << read;
    // The attributes index, type and unit belong to the text looked for, so they must come back in
    // the order they were sent.
    EXPECT_EQ(ownItemText(read, "<Item name=\"97\" index=\"0\" type=\"50\" unit=\"4\">"), "1-10-20-30-40")
        << read;
    EXPECT_EQ(ownItemText(read, "<Item name=\"38\" index=\"0\" type=\"50\">"), "1") << read;

    // Another camera's block was never applied.
    const std::string other =
        okBody(kOwnSettingPath,
               document("name=\"15\" uid=\"32\"", "<Request name=\"74\" group=\"2120014\" uid=\"2\"><Item "
                                                  "name=\"120\">0</Item></Request>"));
    // The closed form of the element shows that the reply for uid 2 has no items: blocks are kept
    // apart by uid.
    EXPECT_NE(other.find("<Response name=\"74\" group=\"2120014\" uid=\"2\"/>"), std::string::npos) << other;
}

TEST_F(RecorderOwnAnswers, ConnectionSettingsAreKeptAndTheCameraIsAnnouncedConnected) {
    // A heartbeat of 600000 ms, ten minutes, keeps heartbeats out of the stream, so the next part
    // read after the change is its announcement.
    start({"--cameras", "4", "--heartbeat-ms", "600000", "--setting", "2100001/0/120:0", "--setting",
           "2100001/0/69:Camera 1", "--setting-reply", "52=0/-1/66/type=106:ANALOG"});
    ASSERT_TRUE(started());
    std::string boundary;
    auto stream = login(boundary);
    ASSERT_FALSE(boundary.empty());
    // Takes the first part after the login off the stream. Otherwise the read below would get this
    // one instead of the announcement.
    ASSERT_EQ(Part::Kind::Content, stream->readPart(boundary).kind);

    // An analog input renamed: the recorder keeps it analog, under its new name.
    okBody(kOwnSettingPath,
           document("name=\"15\" uid=\"19\"",
                    "<Request name=\"45\" group=\"2100001\" uid=\"0\"><Item name=\"120\">1</Item><Item "
                    "name=\"69\">Lobby</Item><Item name=\"55\">168.254.0.2</Item><Item name=\"124\" "
                    "type=\"114\">Quor</Item><Item name=\"66\" type=\"114\">ANALOG</Item><Item "
                    "name=\"126\">0</Item></Request>"));
    // Read only after the post has been answered, from the stream that was opened by the login.
    const Part announced = stream->readPart(boundary);
    ASSERT_EQ(Part::Kind::Content, announced.kind);
    // The announcement carries the uid 19 of the request that caused it.
    EXPECT_NE(announced.content.find("<Action name=\"15\" uid=\"19\">"), std::string::npos)
        << announced.content;
    // The line break and the two tabs are part of the text searched for, so a change to the layout
    // of the notice breaks this check.
    EXPECT_EQ(ownItemText(announced.content, "<Notify name=\"45\">\n\t\t<Item name=\"26\">"), "1000001")
        << announced.content;
    std::string listed = settings();
    // Item 120 stays 0 although the request said 1, the name changes to the new one, and item 126
    // is added.
    EXPECT_NE(listed.find("2100001/0/120:0\n2100001/0/69:Lobby\n2100001/0/126:0\n"), std::string::npos)
        << listed;
    // The address sent along with the rename is not stored for an analog input.
    EXPECT_EQ(listed.find("2100001/0/55:"), std::string::npos) << listed;

    // An IP camera on input 2 keeps what it was given.
    okBody(
        kOwnSettingPath,
        document("name=\"15\" uid=\"19\"",
                 "<Request name=\"45\" group=\"2100001\" uid=\"1\"><Item name=\"120\">1</Item><Item "
                 "name=\"55\">192.168.1.201</Item><Item name=\"66\" type=\"114\">QC-200</Item></Request>"));
    listed = settings();
    // Here 120 becomes 1 and the address stays. An item sent with a type is stored with it in its
    // key, as in "66/type=114".
    EXPECT_NE(listed.find("2100001/1/120:1\n2100001/1/55:192.168.1.201\n2100001/1/66/type=114:QC-200\n"),
              std::string::npos)
        << listed;
}

// One request with the emulator's options and the HTTP status it must get.
struct OwnActionCase {
    const char* name;
    // The Request elements alone; the test wraps them into a document.
    std::string request;
    std::vector<std::string> options;
    int status;
};

void PrintTo(const OwnActionCase& actionCase, std::ostream* out) {
    *out << actionCase.name;
}

class SettingActions : public RecorderOwnAnswers, public ::testing::WithParamInterface<OwnActionCase> {};

// Covers both sides: the row's status says whether the action is refused with 400 or taken with
// 200.
TEST_P(SettingActions, AnActionTheRecorderDoesNotKnowIsRefused) {
    startWithSession(GetParam().options);
    const auto answer = post(kOwnSettingPath, document("name=\"15\" uid=\"40\"", GetParam().request));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, GetParam().status) << answer->body;
}

// One unknown action refuses the whole document, even beside a known one. The option
// --take-unknown-actions, or a scripted reply for that number, makes Request 150 acceptable.
// Requests 110 and 54 are known without any option.
INSTANTIATE_TEST_SUITE_P(
    Requests, SettingActions,
    ::testing::Values(
        OwnActionCase{"Unknown", "<Request name=\"150\"><Item name=\"7\">1</Item></Request>", {}, 400},
        OwnActionCase{"UnknownBesideAKnownOne",
                      "<Request name=\"47\"><Item name=\"0\"/></Request><Request name=\"150\" "
                      "group=\"9\"><Item name=\"0\"/>"
                      "</Request>",
                      {},
                      400},
        OwnActionCase{"UnknownTakenWithOption",
                      "<Request name=\"150\"><Item name=\"7\">1</Item></Request>",
                      {"--take-unknown-actions"},
                      200},
        OwnActionCase{"UnknownButScripted",
                      "<Request name=\"150\"><Item name=\"7\">1</Item></Request>",
                      {"--setting-reply", "150=0/-1/26:1"},
                      200},
        OwnActionCase{"Reboot", "<Request name=\"110\"><Item name=\"0\"/></Request>", {}, 200},
        OwnActionCase{"CancelledCameraConnection",
                      "<Request name=\"54\" uid=\"2\"><Item name=\"0\"/></Request>",
                      {},
                      200}),
    [](const auto& info) { return std::string(info.param.name); });

// The document is named 12 here, while the refused ones above are named 15. Its Request 35 is
// taken even for a group that was never set, and without --take-unknown-actions.
TEST_F(RecorderOwnAnswers, AWriteOfTheStoreIsNoSettingAction) {
    startWithSession();
    const auto answer =
        post(kOwnSettingPath,
             document("name=\"12\" uid=\"40\"",
                      "<Request name=\"35\" group=\"9999999\"><Item name=\"7\">1</Item></Request>"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

TEST_F(RecorderOwnAnswers, TheDeviceInformationNamesTheCameraCountBesideScriptedItems) {
    const std::string ask52 =
        document("name=\"15\" uid=\"41\"", "<Request name=\"52\"><Item name=\"0\"/></Request>");
    // The type belongs to the search text, since item 70 also occurs with other types, such as 50
    // in the camera blocks above.
    const std::string count = "<Item name=\"70\" type=\"14\">";
    startWithSession({"--cameras", "6"});
    EXPECT_EQ(ownItemText(okBody(kOwnSettingPath, ask52), count), "6");

    startWithSession({"--cameras", "6", "--setting-reply", "52=0/-1/146:NVR-16"});
    // A scripted item of another name is added to the reply; it does not push out the recorder's
    // own camera count.
    const std::string beside = okBody(kOwnSettingPath, ask52);
    EXPECT_EQ(ownItemText(beside, "<Item name=\"146\">"), "NVR-16") << beside;
    EXPECT_EQ(ownItemText(beside, count), "6") << beside;

    startWithSession({"--cameras", "6", "--setting-reply", "52=0/-1/70/type=14:9"});
    // A scripted item with the same name and type takes the place of the recorder's own: 9 instead
    // of 6.
    const std::string scripted = okBody(kOwnSettingPath, ask52);
    EXPECT_EQ(ownItemText(scripted, count), "9") << scripted;
    // Searches on from just behind the first match, so the count must not appear a second time. If
    // there were no match at all, the line above would already have failed.
    EXPECT_EQ(scripted.find(count, scripted.find(count) + 1), std::string::npos) << scripted;
}

TEST_F(RecorderOwnAnswers, TheDiskCalculatorReckonsWithTheCamerasAndTheDisks) {
    // Four cameras at 65536 bytes a second fill 21.09 GiB a day; the disks hold 2000 GB and 1 TB.
    startWithSession({"--cameras", "4", "--setting", "1100003/1/32:2000", "--setting", "1100003/1/122:GB",
                      "--setting", "1100003/2/32:1", "--setting", "1100003/2/122:TB"});
    // Each calculation is a Request of its own: 8 and 67 give days in item 54, and 68 gives space
    // in item 45.
    const auto calculated = [this](const std::string& request) {
        return okBody(kOwnSettingPath, document("name=\"15\" uid=\"42\"", request));
    };
    // The terabyte counts as 1024, so the disks hold 3024. Divided by 21.09 that is 143.4 days,
    // cut to 143; with 1000 for the terabyte it would be 142.
    EXPECT_EQ(
        ownItemText(calculated("<Request name=\"8\"><Item name=\"0\"/></Request>"), "<Item name=\"54\">"),
        "143");
    // 100 divided by 21.09 is 4.74, which is cut to 4 whole days and not rounded to 5.
    EXPECT_EQ(ownItemText(calculated("<Request name=\"67\"><Item name=\"45\">100</Item></Request>"),
                          "<Item name=\"54\">"),
              "4");
    // The other way round: 10 days need 210.94, which is given as 211.
    EXPECT_EQ(ownItemText(calculated("<Request name=\"68\"><Item name=\"54\">10</Item></Request>"),
                          "<Item name=\"45\">"),
              "211");
}

// ---- the recorder's own files

TEST_F(RecorderOwnAnswers, CapabilityFilesAndRegionPicturesAreTheRecordersOwn) {
    // The video size is set because the name and the dimensions of the region picture follow from
    // it.
    startWithSession({"--cameras", "2", "--video", "320x240@10"});
    const auto protocols = get("/Download/Quor/capability/ipcam/IPCamera_List.xml");
    ASSERT_TRUE(protocols && protocols->status == 200);
    EXPECT_NE(protocols->body.find(">Quor</Item>"), std::string::npos) << protocols->body;
    const auto models = get("/Download/Quor/capability/ipcam/Quor/Quor_List.xml");
    ASSERT_TRUE(models && models->status == 200);
    const auto model = get("/Download/Quor/capability/ipcam/Quor/QC-200_ADV.xml");
    ASSERT_TRUE(model && model->status == 200);

    // The first answer is not the picture but its path as plain text, which a second request then
    // fetches.
    const auto name = get("/Download/Quor/image/ipcam/roi/1");
    ASSERT_TRUE(name && name->status == 200);
    EXPECT_EQ(name->body, "/Download/Quor/image/ipcam/cam1-320-240.jpg");
    const auto picture = get(name->body);
    ASSERT_TRUE(picture && picture->status == 200);
    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colours = 0;
    // Reads only the JPEG header, which is enough for the dimensions. It returns 0 on success;
    // after a failure the sizes would still be 0 and miss the values expected below.
    const int header = tjDecompressHeader3(
        decoder, reinterpret_cast<const unsigned char*>(picture->body.data()),
        static_cast<unsigned long>(picture->body.size()), &width, &height, &subsampling, &colours);
    tjDestroy(decoder);
    EXPECT_EQ(header, 0);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);

    // Two cameras are numbered 0 and 1, so 2 has no picture. A size other than the video's is not
    // found either, nor is a path that climbs out of the capability folder with "..".
    expectNotFound({"/Download/Quor/image/ipcam/roi/2", "/Download/Quor/image/ipcam/cam1-640-480.jpg",
                    "/Download/Quor/capability/ipcam/Quor/../../server/System.xml"});
}

TEST_F(RecorderOwnAnswers, DownloadFolderOnlyOffersNoFilesOfItsOwn) {
    // The same kinds of paths are served without the option, as the test above shows, so the 404
    // comes from the option.
    startWithSession({"--download-folder-only"});
    expectNotFound({"/Download/Quor/capability/ipcam/IPCamera_List.xml", "/Download/Quor/image/ipcam/roi/0"});
}

} // namespace
