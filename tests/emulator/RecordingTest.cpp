/*
 * Checks how the emulator lists and serves recordings: a media list leads to GOP and key-frame
 * lists, and their lines are the paths of the single GOPs. The helpers take a list or reply apart,
 * and the tests feed the lines they find back as requests, so that lists and replies are held
 * against each other. Most tests pin the recording's start to second 1000, which makes the
 * expected times exact. The last one uses the real clock and allows a few seconds. Holding a GOP
 * answer back goes through the control paths.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "MediaTest.h"
#include "WaitUntil.h"

namespace {

// The GOP lines of a GOP list, from "Quor" to the line end.
std::vector<std::string> gopLines(const std::string& list) {
    std::vector<std::string> lines;
    // The group leaves out the line end. The expression needs a name because the iterators keep
    // pointing to it while the loop runs.
    const std::regex line("(Quor/PB/[GK]/[^\r]*)\r\n");
    for (auto match = std::sregex_iterator(list.begin(), list.end(), line); match != std::sregex_iterator(); ++match)
        lines.push_back((*match)[1]);
    return lines;
}

// A list without the line gives "none", which differs from the "0" of a list that holds no GOPs.
std::string sequenceOf(const std::string& list) {
    std::smatch match;
    return std::regex_search(list, match, std::regex("SEQUENCE:([0-9]+)\r\n")) ? match[1].str() : "none";
}

// The records of a GOP reply.
std::vector<std::string> records(const std::string& body) {
    std::vector<std::string> found;
    // The word at byte 12 of a record is its whole length, header included, so it also leads to
    // the next record. A length of 0 ends the walk, which would otherwise stay on the spot for
    // ever, and so does a rest of fewer than 16 bytes.
    for (size_t at = 0; at + 16 <= body.size() && word(body, at + 12) != 0; at += word(body, at + 12))
        found.push_back(body.substr(at, word(body, at + 12)));
    return found;
}

class RecordingTest : public MediaTest {};

} // namespace

TEST_F(RecordingTest, MediaListNamesTheGopAndKeyFrameListsOfThePeriod) {
    startWithSession({"--cameras", "4", "--recording-start", "1000"});
    auto answer = get("/Quor/PB/list/LINUX-1000-0/LINUX-1600-0/3.0.m3u8");
    ASSERT_TRUE(answer);
    EXPECT_EQ(200, answer->status);
    EXPECT_NE(std::string::npos, answer->body.find("Quor/PB/G/LINUX-1000-0/LINUX-1600-0/3.0.m3u8\r\n"));
    EXPECT_NE(std::string::npos, answer->body.find("Quor/PB/K/LINUX-1000-0/LINUX-1600-0/3.0.m3u8\r\n"));
    // In turn: a camera past the last of the four, times without the server's "LINUX-" form, and a
    // kind of list that does not exist.
    for (const char* target : {"/Quor/PB/list/LINUX-1000-0/LINUX-1600-0/4.0.m3u8", "/Quor/PB/list/1000/1600/3.0.m3u8",
                               "/Quor/PB/X/LINUX-1000-0/LINUX-1600-0/3.0.m3u8"}) {
        auto refused = get(target);
        ASSERT_TRUE(refused);
        EXPECT_EQ(404, refused->status) << target;
    }
    // The path is the one that was answered with 200 above; only the credentials are missing.
    auto anonymous = ask("GET", "/Quor/PB/list/LINUX-1000-0/LINUX-1600-0/3.0.m3u8", "", "");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(401, anonymous->status);
}

// Camera 2 has sound and camera 3 is the moving square, whose pictures change at its move: the sizes a list
// names are those of the replies there too.
TEST_F(RecordingTest, GopListsNameOneGopPerRecordedSecond) {
    // A gap includes its first second and excludes its last: 1002-1004 takes out 1002 and 1003,
    // and 1004 is recorded again.
    startWithSession({"--cameras", "4", "--recording-start", "1000", "--recording-gap", "3=1002-1004",
                      "--recording-gap", "3=1020-1030", "--audio", "2", "--moving-square", "3=16,40,64,32",
                      "--square-move", "3=1005"});
    struct Case {
        const char* path;
        // The list's sequence number, which is the count of the GOPs in it.
        const char* sequence;
        std::vector<std::string> begins;
    };
    // In the first case the period begins at 998, before the recording, and contains the gap,
    // which leaves 1000, 1001, 1004 and 1005. REVERSE gives the same GOPs from the latest back. A
    // period wholly within a gap gives an empty list and not a refusal.
    const Case cases[] = {
        {"/Quor/PB/G/QUALITYMODE/2/LINUX-998-0/LINUX-1006-0/3.0.m3u8", "4", {"1000", "1001", "1004", "1005"}},
        {"/Quor/PB/G/REVERSE/INFALLIBLE/QUALITYMODE/1/LINUX-1000-0/LINUX-1006-0/3.0.m3u8", "4",
         {"1005", "1004", "1001", "1000"}},
        {"/Quor/PB/K/LINUX-1003-0/LINUX-1005-0/3.0.m3u8", "1", {"1004"}},
        {"/Quor/PB/G/LINUX-1020-0/LINUX-1030-0/3.0.m3u8", "0", {}},
        {"/Quor/PB/G/LINUX-1002-0/LINUX-1004-0/2.0.m3u8", "2", {"1002", "1003"}},
        // A period that ends inside a second holds part of its GOP; one that begins inside a second too.
        {"/Quor/PB/G/LINUX-1004-500000/LINUX-1006-500000/3.0.m3u8", "3", {"1004", "1005", "1006"}},
        {"/Quor/PB/K/REVERSE/LINUX-1001-0/LINUX-1005-999999/3.0.m3u8", "3", {"1005", "1004", "1001"}},
    };
    for (const Case& c : cases) {
        auto answer = get(c.path);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(c.sequence, sequenceOf(answer->body)) << c.path;
        std::vector<std::string> begins;
        for (const std::string& line : gopLines(answer->body)) {
            std::smatch match;
            // The whole line must match. Groups 2 and 3 are the GOP's begin and end, and group 5
            // is its size in bytes.
            ASSERT_TRUE(std::regex_match(line, match,
                                         std::regex("Quor/PB/([GK])/LINUX-([0-9]+)-0/LINUX-([0-9]+)-0/"
                                                    "([0-9]+)\\.0\\.0\\.[0-9]+\\.[0-9]+\\.([0-9]+)\\.[a-z]+")))
                << line;
            EXPECT_EQ(std::stoll(match[2]) + 1, std::stoll(match[3])) << line;
            begins.push_back(match[2]);
            // The lines lack the leading slash that a request path needs.
            auto gop = get("/" + line);
            ASSERT_TRUE(gop) << line;
            EXPECT_EQ(200, gop->status) << line;
            EXPECT_EQ(match[5].str(), std::to_string(gop->body.size())) << "the listed size is the reply's";
        }
        EXPECT_EQ(c.begins, begins) << c.path;
    }
}

TEST_F(RecordingTest, ListsAreCutToTheCapAndTimesFollowTheServersForm) {
    // The cap of 3 is smaller than the ten seconds of the period, so the lists have to be cut.
    startWithSession({"--cameras", "1", "--recording-start", "1000", "--gops-per-list", "3", "--server-os", "WINDOWS"});
    // 1000 and 1010 seconds after 1970 as file times.
    const std::string begin = "WINDOWS-692741120-27111905";
    // The number is the low half of the file time, then the high half. A second is 10000000 units
    // of 100 ns, so ten seconds add 100000000 to the low half.
    const std::string end = "WINDOWS-792741120-27111905";
    auto forward = get("/Quor/PB/G/" + begin + "/" + end + "/0.0.m3u8");
    ASSERT_TRUE(forward);
    EXPECT_EQ("3", sequenceOf(forward->body));
    const std::vector<std::string> lines = gopLines(forward->body);
    ASSERT_EQ(3u, lines.size());
    // The first GOP runs from second 1000 to 1001, whose low half is 692741120 plus 10000000.
    EXPECT_EQ(0u, lines[0].find("Quor/PB/G/" + begin + "/WINDOWS-702741120-27111905/")) << lines[0];
    auto backward = get("/Quor/PB/G/REVERSE/" + begin + "/" + end + "/0.0.m3u8");
    ASSERT_TRUE(backward);
    const std::vector<std::string> latest = gopLines(backward->body);
    // The cut comes after the ordering: a reversed list keeps the three latest GOPs, not the three
    // earliest turned round.
    ASSERT_EQ(3u, latest.size());
    EXPECT_NE(std::string::npos, latest[0].find("/" + end + "/")) << "the latest GOP first";
}

TEST_F(RecordingTest, GopRepliesCarryTheClipAsFrameRecords) {
    for (const char* webFile : {"Generation2012", "Generation2012 OS=64"}) {
        startWithSession({"--cameras", "2", "--codec", "1=h264", "--video", "64x48@5", "--recording-start", "1000",
                          "--webfile", webFile});
        // The frame header is 88 bytes long when the web file names OS=64 and 72 otherwise, and
        // some fields below lie further back in the longer one.
        const size_t header = std::string(webFile).find("OS=64") != std::string::npos ? 88 : 72;
        // A period of one second gives one GOP, and at 5 pictures a second that GOP has 5 records.
        auto list = get("/Quor/PB/G/LINUX-1001-0/LINUX-1002-0/1.0.m3u8");
        ASSERT_TRUE(list);
        ASSERT_EQ(1u, gopLines(list->body).size());
        auto gop = get("/" + gopLines(list->body)[0]);
        ASSERT_TRUE(gop);
        const std::vector<std::string> frames = records(gop->body);
        ASSERT_EQ(5u, frames.size()) << webFile;
        size_t total = 0;
        for (size_t index = 0; index < frames.size(); ++index) {
            const std::string& record = frames[index];
            total += record.size();
            EXPECT_EQ("06TR", record.substr(0, 4));
            EXPECT_EQ(1u, word(record, 32) & 0xFFFF) << "channel";
            EXPECT_EQ(index == 0 ? 16u : 32u, word(record, 32 + 12)) << "key frame first";
            // The sequence byte counts from 0 within the GOP, although this GOP is the second one
            // recorded.
            EXPECT_EQ(index, static_cast<uint8_t>(record[32 + 21])) << "sequence byte";
            const uint32_t dataSize = word(record, 32 + 8);
            // A record is 32 bytes, the frame header, the picture data and 4 closing bytes.
            EXPECT_EQ(32 + header + dataSize + 4, record.size());
            EXPECT_EQ(1001u, word(record, 32 + (header == 88 ? 32 : 28))) << "time";
            EXPECT_EQ(0, std::memcmp(record.data() + 32 + (header == 88 ? 48 : 36), "H264", 4));
        }
        // The records fill the reply to its last byte, so the walk through them did not stop
        // early.
        EXPECT_EQ(gop->body.size(), total);
        // The same path under K instead of G asks for the key frame alone.
        auto key = get("/" + std::regex_replace(gopLines(list->body)[0], std::regex("^Quor/PB/G/"), "Quor/PB/K/"));
        ASSERT_TRUE(key);
        EXPECT_EQ(std::vector<std::string>{frames[0]}, records(key->body)) << "a key-frame reply is the GOP's first";
        auto outside = get("/Quor/PB/G/LINUX-999-0/LINUX-1000-0/1.0.0.0.0.1.gop");
        ASSERT_TRUE(outside);
        EXPECT_EQ(404, outside->status) << "nothing recorded before the start";
    }
}

// A held camera's first answers pass; the next waits until the release, and then nothing of it is held.
TEST_F(RecordingTest, AHeldGopAnswerWaitsForItsRelease) {
    startWithSession({"--cameras", "2", "--video", "64x48@5", "--recording-start", "1000"});
    const std::string first = "/Quor/PB/G/LINUX-1001-0/LINUX-1002-0/1.0.0.0.1.0.gop";
    const std::string second = "/Quor/PB/G/LINUX-1002-0/LINUX-1003-0/1.0.0.0.2.0.gop";
    std::string answer;
    // With pass=1, one answer for camera 1 still goes out before the hold takes effect.
    ASSERT_EQ(200, emulator().control("POST", "/emulator/gop-hold?camera=1&pass=1", "", &answer));
    EXPECT_EQ("gop-hold 1 1\n", answer);
    auto passed = get(first);
    ASSERT_TRUE(passed);
    EXPECT_EQ(5u, records(passed->body).size());
    auto otherCamera = get("/Quor/PB/G/LINUX-1002-0/LINUX-1003-0/0.0.0.0.2.0.gop");
    ASSERT_TRUE(otherCamera);
    EXPECT_EQ(200, otherCamera->status) << "only the held camera waits";

    auto held = connect();
    // Sent on a connection of its own without reading, because a call that waits for the answer
    // would never reach the release below.
    ASSERT_TRUE(held->send(held->makeRequest("GET", second, "", sessionCredentials())));
    // The release must not come before the request is being held, or it would find nothing to
    // release.
    ASSERT_TRUE(testsupport::waitUntil([&] { return emulator().stateValue("held-gops") == 1; }));
    ASSERT_EQ(200, emulator().control("POST", "/emulator/gop-release?camera=1", "", &answer));
    EXPECT_EQ("released 1\n", answer);
    auto released = held->readAnswer();
    ASSERT_TRUE(released);
    EXPECT_EQ(200, released->status);
    EXPECT_EQ(5u, records(released->body).size());
    EXPECT_EQ(0, emulator().stateValue("held-gops"));
    // The same GOP again, now answered at once because the release also ended the hold.
    auto later = get(second);
    ASSERT_TRUE(later);
    EXPECT_EQ(200, later->status);

    // In turn: a camera number too high, no pass count, a negative one, and a release that names
    // no camera.
    for (const char* query : {"/emulator/gop-hold?camera=64&pass=1", "/emulator/gop-hold?camera=1",
                              "/emulator/gop-hold?camera=1&pass=-1", "/emulator/gop-release"})
        EXPECT_EQ(400, emulator().control("POST", query, "")) << query;
}

TEST_F(RecordingTest, RecordingOptionsAreChecked) {
    const std::vector<std::string> refused[] = {
        {"--recording-start", "-5"},         {"--recording-gap", "3=20-10"}, {"--recording-gap", "64=1-2"},
        {"--recording-gap", "3:1-2"},        {"--gops-per-list", "x"},
        // A square of side 0 (half of width 1), a move of a camera without square, a malformed region.
        {"--moving-square", "1=0,0,1,5"},    {"--square-move", "1=5"},      {"--moving-square", "1=0,0,x,5"},
    };
    // Each pair goes to a program of its own, which must end with status 2 before it is ready to
    // serve.
    for (const auto& options : refused) {
        testsupport::RecorderEmulatorProcess process(options);
        EXPECT_FALSE(process.started()) << options[0] << " " << options[1];
        EXPECT_EQ(std::optional<int>(2), process.waitForExit(std::chrono::seconds(60))) << options[1];
    }
}

TEST_F(RecordingTest, RecordingsRunUntilThePresentOfTheRecordersOwnClock) {
    // No shift, nine hours ahead and five hours behind, in seconds.
    for (const long long offset : {0LL, 32400LL, -18000LL}) {
        SCOPED_TRACE(offset);
        startWithSession({"--cameras", "3", "--clock-offset", std::to_string(offset)});
        const long long present = static_cast<long long>(std::time(nullptr)) + offset;
        // Reaches an hour past the recording on both sides, so the first and last GOP show the
        // recording's own limits and not those of the period.
        const std::string period =
            "LINUX-" + std::to_string(present - 3600) + "-0/LINUX-" + std::to_string(present + 3600) + "-0";
        auto list = get("/Quor/PB/G/" + period + "/2.0.m3u8");
        ASSERT_TRUE(list);
        const std::vector<std::string> lines = gopLines(list->body);
        ASSERT_FALSE(lines.empty());
        std::smatch first, last;
        const std::regex begin("Quor/PB/G/LINUX-([0-9]+)-0/.*");
        ASSERT_TRUE(std::regex_match(lines.front(), first, begin));
        ASSERT_TRUE(std::regex_match(lines.back(), last, begin));
        // Without --recording-start, the recording begins 600 seconds before the emulator's start.
        // The 5 seconds allow for the time between that start and this test's reading of the
        // clock.
        EXPECT_NEAR(std::stoll(first[1]), present - 600, 5) << "ten minutes before the start by the same clock";
        EXPECT_NEAR(std::stoll(last[1]), present, 5);
    }
}
