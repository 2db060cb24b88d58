// writePlaybackLog's line, and the two families of its rotating log: one first-use search for both, and
// each family rotating through its own five files.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "LogFiles.h"
#include "ScopedDataFolder.h"
#include "core/PlaybackLog.h"
#include "core/RotatingLog.h"

namespace {

using logfiles::fileSize;
using logfiles::makeFileOfSize;
using logfiles::readLines;
using testsupport::ScopedDataFolder;

// The size fileSize is expected to report for a file that was never made.
constexpr int64_t kMissing = -1;
// Large enough that the next line must go to the following file, while kRoomy leaves room for more
// lines in the same one.
constexpr int64_t kOverfull = 3000000;
constexpr int64_t kRoomy = 1000000;
// The level is fixed to Error and the date is written with slashes. The MSG part matches any text
// up to FUNC, so this pattern alone would not notice an extra field between the two.
const std::regex kErrorLine(R"(^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} \| Error \| MSG: .* \| )"
                            R"(FUNC: .* \| LINE: [0-9]+$)");

class PlaybackLogFiles : public ::testing::Test {
protected:
    std::string path(const std::string& stem, int number) const {
        return data.dataFile("PldLog/" + stem + "_" + std::to_string(number) + ".txt");
    }

    // Built before SetUp runs and destroyed after the test, so path() can already be used while a
    // derived fixture prepares its files.
    ScopedDataFolder data;
};

TEST_F(PlaybackLogFiles, WritesEachFamilysLineWithoutAFileField) {
    writePlaybackLog(kPlaybackLogStream, 3, 12, "IfPlaybackStreamingControl::stopAllStreaming", "ret %d", 4);
    writePlaybackLog(kPlaybackLogBar, 3, 34, "bar", "snapshot");

    const std::vector<std::string> stream = readLines(path("stream", 1));
    const std::vector<std::string> bar = readLines(path("bar", 1));
    ASSERT_EQ(stream.size(), 1u);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_TRUE(std::regex_match(stream[0], kErrorLine)) << stream[0];
    EXPECT_TRUE(std::regex_match(bar[0], kErrorLine)) << bar[0];
    EXPECT_NE(stream[0].find(" | MSG: ret 4 | FUNC: IfPlaybackStreamingControl::stopAllStreaming | LINE: 12"),
              std::string::npos);
    // Needed beside the pattern, whose MSG part would swallow a FILE field without failing.
    EXPECT_EQ(stream[0].find("FILE:"), std::string::npos);
}

TEST_F(PlaybackLogFiles, AnotherFamilyWritesNothing) {
    // 2 and -1 are the values just outside the two family indexes 0 and 1.
    writePlaybackLog(2, 3, 1, "f", "m");
    writePlaybackLog(-1, 3, 1, "f", "m");

    for (const char* stem : {"stream", "bar"}) {
        EXPECT_EQ(fileSize(path(stem, 1)), kMissing) << stem;
    }
}

// A fresh two-family log, as a new process has it, with stream_1.txt overfull and bar_1.txt roomy.
class PlaybackLogFirstUse : public PlaybackLogFiles, public ::testing::WithParamInterface<int> {
protected:
    // Runs after the log member is built. The sizes set here therefore count only because the log
    // looks at its files on the first append and not in its constructor.
    void SetUp() override {
        ASSERT_TRUE(makeFileOfSize(path("stream", 1), kOverfull));
        ASSERT_TRUE(makeFileOfSize(path("bar", 1), kRoomy));
    }

    void expectStreamMovedOnAndBarStayed() const {
        // An unchanged size shows that nothing was appended to the overfull file before the log
        // moved on.
        EXPECT_EQ(fileSize(path("stream", 1)), kOverfull);
        EXPECT_EQ(readLines(path("stream", 2)), std::vector<std::string>{"stream line"});
        // "bar line" is 8 bytes and its line end 1, so the file grows by 9.
        EXPECT_EQ(fileSize(path("bar", 1)), kRoomy + 9);
        EXPECT_EQ(fileSize(path("bar", 2)), kMissing);
    }

    // The position of a name is the index that append takes: 0 for stream, 1 for bar.
    RotatingLog log{{"stream", "bar"}};
};

TEST_P(PlaybackLogFirstUse, SearchesForBothFamiliesWhicheverWritesFirst) {
    const int first = GetParam();
    // Turns 0 into 1 and 1 into 0, so each run writes both families in one of the two orders.
    const int second = 1 - first;
    const QByteArray lines[] = {"stream line", "bar line"};

    log.append(first, lines[first]);
    log.append(second, lines[second]);

    expectStreamMovedOnAndBarStayed();
}

// Either thread may get to the first-use search first, and the files must come out the same. Both
// threads are joined before the files are read.
TEST_P(PlaybackLogFirstUse, SearchesOnceWhenBothFamiliesStartAtOnce) {
    std::thread stream([&] { log.append(kPlaybackLogStream, "stream line"); });
    std::thread bar([&] { log.append(kPlaybackLogBar, "bar line"); });
    stream.join();
    bar.join();

    expectStreamMovedOnAndBarStayed();
}

// The values are the index of the family that writes first. The test with two threads does not
// read the parameter and just runs twice.
INSTANTIATE_TEST_SUITE_P(FirstFamily, PlaybackLogFirstUse, ::testing::Values(0, 1));

TEST_F(PlaybackLogFiles, RotatingOneFamilyThroughAllFilesLeavesTheOtherAlone) {
    RotatingLog log{{"stream", "bar"}};
    ASSERT_TRUE(makeFileOfSize(path("bar", 1), kRoomy));
    // This first append makes the search for both families while stream_1.txt does not exist yet.
    // The stream family therefore starts at file 1, and the moves below come from rotation, not
    // from the search.
    log.append(kPlaybackLogBar, "bar line");
    ASSERT_TRUE(makeFileOfSize(path("stream", 1), kOverfull));

    // Each file is made overfull after its line, so the next line moves on: 2, 3, 4, 5, then 1 again.
    for (int number = 2; number <= 5; ++number) {
        log.append(kPlaybackLogStream, "stream line");
        ASSERT_EQ(readLines(path("stream", number)), std::vector<std::string>{"stream line"});
        ASSERT_TRUE(makeFileOfSize(path("stream", number), kOverfull));
    }
    // stream_5.txt is overfull now, so this line wraps round to stream_1.txt. That file still has
    // its overfull size and must be emptied first, or the check below would find more than one
    // line.
    log.append(kPlaybackLogStream, "stream line");
    log.append(kPlaybackLogBar, "bar line");

    EXPECT_EQ(readLines(path("stream", 1)), std::vector<std::string>{"stream line"});
    // Two bar lines of 9 bytes each, one from before the stream family rotated and one from after:
    // 1000018 bytes in all.
    EXPECT_EQ(fileSize(path("bar", 1)), kRoomy + 2 * 9);
    EXPECT_EQ(fileSize(path("bar", 2)), kMissing);
}

} // namespace
