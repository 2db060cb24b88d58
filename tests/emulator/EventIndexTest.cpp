/*
 * Checks how recordings and events appear in the playback lists, the binary day index and the
 * recorded-media answers, and how event options are parsed. The emulator tests place recordings
 * and events at fixed offsets from one UTC midnight, so expected hours and seconds can be worked
 * out by hand. They follow the path of a player, from the media list to the index list to the
 * index of a day. The option tests run the parser directly, without an emulator process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "MediaTest.h"
#include "OptionParser.h"

namespace {

// 2025-01-10 00:00:00 UTC.
constexpr long long kDay = 1736467200;

class EventIndexTest : public MediaTest {
protected:
    // Recording runs under key 1: the day index entries the tests expect give its runs that key.
    void startRecording(const std::string& webFile) {
        // Recording starts at 10:30, and camera 3 pauses from 11:00 to 13:00. Its event, key 7,
        // runs from 10:59:50 to 11:00:20 and so crosses both an hour and the start of the gap. The
        // event on camera 2 is there to show that another camera's events stay out of camera 3's
        // index.
        startWithSession(
            {"--cameras", "4", "--recording-key", "1", "--webfile", webFile, "--recording-start",
             std::to_string(kDay + 10 * 3600 + 1800), "--recording-gap",
             "3=" + std::to_string(kDay + 11 * 3600) + "-" + std::to_string(kDay + 13 * 3600), "--event",
             "7,3," + std::to_string(kDay + 10 * 3600 + 3590) + "," + std::to_string(kDay + 11 * 3600 + 20),
             "--event", "8,2," + std::to_string(kDay + 5) + "," + std::to_string(kDay + 6)});
    }
};

TEST_F(EventIndexTest, ListsLeadFromTheMediaListToOneIndexPerDay) {
    startRecording("Generation2012 OS=64");
    // The period runs from 100 seconds after one midnight to 100 seconds after the next, so it
    // touches two days and must list two index files.
    const std::string period = timeText(kDay + 100) + "/" + timeText(kDay + 86400 + 100);
    auto media = get("/Quor/PB/list/" + period + "/3.0.m3u8");
    ASSERT_TRUE(media);
    EXPECT_NE(std::string::npos, media->body.find("\r\n/Quor/PB/S/" + period + "/3.0.m3u8\r\n")) << media->body;
    auto indexList = get("/Quor/PB/S/" + period + "/3.0.m3u8");
    ASSERT_TRUE(indexList);
    ASSERT_EQ(200, indexList->status);
    EXPECT_EQ("#EXTM3U\r\n/Quor/PB/S/DAY/" + std::to_string(kDay) + "/3.0.idx\r\n/Quor/PB/S/DAY/" +
                  std::to_string(kDay + 86400) + "/3.0.idx\r\n",
              indexList->body);
    // Refused are a time that is not a midnight, camera 4 when four cameras are numbered 0 to 3,
    // and a path without the expected parts.
    for (const std::string& refused : {"/Quor/PB/S/DAY/" + std::to_string(kDay + 1) + "/3.0.idx",
                                       "/Quor/PB/S/DAY/" + std::to_string(kDay) + "/4.0.idx", std::string("/Quor/PB/S/x")}) {
        auto answer = get(refused);
        ASSERT_TRUE(answer);
        EXPECT_EQ(404, answer->status) << refused;
    }
}

TEST_F(EventIndexTest, DayIndexHoldsTheRecordingRunsAndEventsInBothHeaderSizes) {
    // The "OS=64" in the probe text selects the 24-byte header; without it the header has 16
    // bytes. Each round starts a new emulator in place of the last.
    for (const auto& [webFile, headerSize] : {std::pair{"Generation2012 OS=64", 24u}, std::pair{"Generation2012", 16u}}) {
        SCOPED_TRACE(webFile);
        startRecording(webFile);
        auto answer = get("/Quor/PB/S/DAY/" + std::to_string(kDay) + "/3.0.idx");
        ASSERT_TRUE(answer);
        ASSERT_EQ(200, answer->status);
        const std::string& index = answer->body;
        // The header is followed by a fixed table of 24 * 16 bytes. The size is checked before
        // anything is read from the index.
        ASSERT_GE(index.size(), headerSize + 24 * 16);
        EXPECT_EQ(static_cast<uint32_t>(kDay), word(index, 0));
        const std::vector<IndexEntry> entries = entriesOf(index, headerSize);
        ASSERT_GE(entries.size(), 3u);
        // Hour 10 from 10:30 with the event that crosses into hour 11; no recording in the gap (hours 11, 12).
        EXPECT_EQ((IndexEntry{10, 1, 1800, 3600}), entries[0]);
        // Begin and end are seconds from the start of the entry's hour. The event is not split at
        // 11:00: it stays in hour 10 and ends at 3620, past the hour's 3600 seconds.
        EXPECT_EQ((IndexEntry{10, 7, 3590, 3620}), entries[1]);
        EXPECT_EQ((IndexEntry{13, 1, 0, 3600}), entries[2]);
        // Each entry takes 8 bytes after the table, so three entries under the 24-byte header
        // would make 24 + 384 + 24 = 432.
        EXPECT_EQ(index.size(), headerSize + 24 * 16 + entries.size() * 8);
    }
}

TEST_F(EventIndexTest, RecordedMediaAnswersADigitPerDayOrPerHour) {
    startRecording("Generation2012 OS=64");
    // Nine days before the 10th is January 1, so the nine leading zeros in the answer are the days
    // before recording began and the first 1 is the 10th.
    const std::string request = "<?xml version=\"1.0\"?><Action name=\"17\" uid=\"9\"><Request name=\"53\" uid=\"3\">"
                                "<Item name=\"120\">1</Item><Item name=\"28\" type=\"80\">LINUX-" +
                                std::to_string(kDay - 9 * 86400) + "-0</Item></Request></Action>";
    auto month = ask("POST", "RecordedMedia", request, sessionCredentials());
    ASSERT_TRUE(month);
    ASSERT_EQ(200, month->status);
    EXPECT_NE(std::string::npos, month->body.find("<Action name=\"17\" uid=\"9\">")) << month->body;
    EXPECT_NE(std::string::npos, month->body.find("<Response name=\"53\" uid=\"3\">")) << month->body;
    EXPECT_NE(std::string::npos,
              month->body.find("<Item name=\"26\" unit=\"1\" number=\"32\">0000000001111111111111111111111</Item>"))
        << month->body;

    // From here on a slot is an hour. Ten zeros cover hours 0 to 9, then hour 10 is set, 11 and 12
    // are the gap, and 13 to 23 are set.
    ASSERT_EQ(200, emulator().control("POST", "/emulator/recorded-media?slots=day", ""));
    // The first request is reused up to its start time, which is replaced by the midnight of the
    // recorded day.
    auto hours = ask("POST", "RecordedMedia", request.substr(0, request.find("LINUX-")) + "LINUX-" + std::to_string(kDay) +
                                                   "-0</Item></Request></Action>",
                     sessionCredentials());
    ASSERT_TRUE(hours);
    EXPECT_NE(std::string::npos, hours->body.find("number=\"24\">000000000010011111111111</Item>")) << hours->body;
}

TEST_F(EventIndexTest, EventsFromAFileAndEmptyDaysMissingOnRequest) {
    // The process ID keeps test processes that run side by side from sharing the file.
    const std::string file = testing::TempDir() + "events-" + std::to_string(::getpid()) + ".txt";
    // The file mixes a comment, a blank line, both kinds of line ending, and times as text and as
    // plain seconds. The stream is a temporary, so the file is flushed and closed at the end of
    // this statement, before the emulator starts.
    std::ofstream(file) << "# kind,camera,begin,end\r\n\nvideo-loss,1,2025-01-10T09:00:00,2025-01-10T09:00:30\r\n"
                        << "motion,1," << kDay + 9 * 3600 + 60 << "," << kDay + 9 * 3600 + 90 << "\niva,1,"
                        << "2025-01-10T09:02:00,2025-01-10T09:02:05\n";
    // Recording begins two days later, so the index of the first day can hold nothing but events.
    startWithSession({"--cameras", "2", "--recording-start", std::to_string(kDay + 2 * 86400), "--event-file", file,
                      "--missing-empty-days"});
    // The file can go once the login is done, as the test expects its events to have been read at
    // the start.
    std::remove(file.c_str());
    auto answer = get("/Quor/PB/S/DAY/" + std::to_string(kDay) + "/1.0.idx");
    ASSERT_TRUE(answer);
    ASSERT_EQ(200, answer->status);
    // All three events fall in hour 9: 09:02:00 to 09:02:05 becomes 120 to 125. The names
    // video-loss, motion and iva become keys 1, 2 and 8.
    EXPECT_EQ((std::vector<IndexEntry>{{9, 1, 0, 30}, {9, 2, 60, 90}, {9, 8, 120, 125}}), entriesOf(answer->body, 24));
    // Camera 0 has no event on the first day and camera 1 none on the second, so both indexes
    // count as empty.
    for (const std::string& empty : {"/Quor/PB/S/DAY/" + std::to_string(kDay) + "/0.0.idx",
                                     "/Quor/PB/S/DAY/" + std::to_string(kDay + 86400) + "/1.0.idx"}) {
        auto missing = get(empty);
        ASSERT_TRUE(missing);
        EXPECT_EQ(404, missing->status) << empty;
    }
}

TEST(EventOption, ReadsKeyCameraAndTimesAndRefusesTheRest) {
    // An event may end when it begins, but not earlier. Also refused are camera 64, a missing or
    // extra field, an unknown kind, February 30, hour 24, and a space in place of the "T".
    const struct {
        const char* value;
        bool accepted;
    } cases[] = {{"7,3,100,120", true},
                 {"7,3,100,100", true},
                 {"7,3,120,100", false},
                 {"7,64,1,2", false},
                 {"7,3,100", false},
                 {"x,3,1,2", false},
                 {"7,3,100,120,5", false},
                 {"motion,3,2025-01-10T00:00:00,2025-01-10T00:00:01", true},
                 {"iva,3,2025-01-10T00:00:01,2025-01-10T00:00:00", false},
                 {"motion,3,2025-02-30T00:00:00,2025-03-01T00:00:00", false},
                 {"motion,3,2025-01-10T24:00:00,2025-01-11T00:00:00", false},
                 {"motion,3,2025-01-10 00:00:00,2025-01-11T00:00:00", false}};
    for (const auto& c : cases) {
        emulator::OptionParser parser;
        const char* argv[] = {"recorder-emulator", "--event", c.value};
        EXPECT_EQ(c.accepted ? emulator::OptionParser::Outcome::Run : emulator::OptionParser::Outcome::Error,
                  parser.parse(3, argv))
            << c.value;
    }
    emulator::OptionParser parser;
    const char* argv[] = {"recorder-emulator", "--event", "7,3,100,120"};
    ASSERT_EQ(emulator::OptionParser::Outcome::Run, parser.parse(3, argv));
    ASSERT_EQ(1u, parser.options().events.size());
    const emulator::RecordedEvent& event = parser.options().events[0];
    EXPECT_EQ(7u, event.key);
    EXPECT_EQ(3, event.camera);
    EXPECT_EQ(100, event.begin);
    EXPECT_EQ(120, event.end);
}

TEST(EventOption, NamesAndWallClockTimesAndAFileThatCannotBeRead) {
    emulator::OptionParser parser;
    // Wall-clock times are read as UTC, so 00:00:05 must give exactly kDay + 5. The second event
    // shows that a named kind also goes with plain seconds.
    const char* argv[] = {"recorder-emulator", "--event", "video-loss,2,2025-01-10T00:00:05,2025-01-10T00:00:06",
                          "--event", "iva,2,1,2"};
    ASSERT_EQ(emulator::OptionParser::Outcome::Run, parser.parse(5, argv));
    ASSERT_EQ(2u, parser.options().events.size());
    EXPECT_EQ(1u, parser.options().events[0].key);
    EXPECT_EQ(kDay + 5, parser.options().events[0].begin);
    EXPECT_EQ(kDay + 6, parser.options().events[0].end);
    EXPECT_EQ(8u, parser.options().events[1].key);

    emulator::OptionParser missing;
    const char* missingArgv[] = {"recorder-emulator", "--event-file", "/nonexistent/events.txt"};
    // An unreadable event file fails the parse itself, and the error has to name the path.
    EXPECT_EQ(emulator::OptionParser::Outcome::Error, missing.parse(3, missingArgv));
    EXPECT_NE(std::string::npos, missing.error().find("/nonexistent/events.txt")) << missing.error();
}

} // namespace
