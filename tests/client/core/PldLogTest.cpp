// writePldLog: the line it appends to "<data folder>/PldLog/PldLog_1.txt", its bounds, and whole lines from
// several threads.
#include <gtest/gtest.h>

#include <QString>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "LogFiles.h"
#include "ScopedDataFolder.h"
#include "core/LogBurstLimit.h"
#include "core/PldLog.h"

namespace {

using logfiles::readLines;
using testsupport::ScopedDataFolder;

// Matches the complete line of one known call, so a change in the order, the separators or the
// date format fails here.
const std::regex kTraceLine(R"(^[0-9]{4}\.[0-9]{2}\.[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} \| Trace \| MSG: x=5 \| )"
                            R"(FILE: a\.cpp \| FUNC: f \| LINE: 7$)");
// The same layout with the level, texts and line number left open. Two lines run together or a
// line cut short would normally not fit it or would change the number of lines.
const std::regex kAnyLine(R"(^[0-9]{4}\.[0-9]{2}\.[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} \| [A-Za-z]+ \| MSG: .* \| )"
                          R"(FILE: .* \| FUNC: .* \| LINE: -?[0-9]+$)");

// The message field of a line: between "MSG: " and " | FILE: ".
std::string messageOf(const std::string& line) {
    // 5 is the length of "MSG: ", so begin is the first byte of the message. The line must hold
    // both markers.
    const size_t begin = line.find("MSG: ") + 5;
    // The last " | FILE: " is taken, so a message that holds the same text is not cut at it.
    return line.substr(begin, line.rfind(" | FILE: ") - begin);
}

class PldLog : public ::testing::Test {
protected:
    std::vector<std::string> lines() const { return readLines(data.dataFile("PldLog/PldLog_1.txt")); }

    ScopedDataFolder data;
};

TEST_F(PldLog, AppendsOneLineOfSixFields) {
    writePldLog(0, "a.cpp", 7, "f", "x=%d", 5);

    const std::vector<std::string> written = lines();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(std::regex_match(written[0], kTraceLine)) << written[0];
}

TEST_F(PldLog, CutsALongMessageAt1023Bytes) {
    const std::string message(5000, 'm');

    writePldLog(3, "a.cpp", 1, "f", "%s", message.c_str());

    // Of the 5000 bytes the first 1023 remain, and the fields after the message are still written,
    // since messageOf finds its end by them.
    EXPECT_EQ(messageOf(lines().at(0)), std::string(1023, 'm'));
}

// "é" takes two bytes in UTF-8, so the 600 characters are 1200 bytes. A cut at 1023 would split
// the 512th one, so the message has to end after 511 characters, which are 1022 bytes.
TEST_F(PldLog, NeverCutsACharacterInTwo) {
    std::string message;
    for (int i = 0; i < 600; ++i) {
        message += "é";
    }

    writePldLog(3, "a.cpp", 1, "f", "%s", message.c_str());

    const std::string written = messageOf(lines().at(0));
    EXPECT_EQ(written.size(), 1022u);
    // Decoding the bytes shows that they are 511 whole characters. Half a character at the end
    // would not decode to "é".
    EXPECT_EQ(QString::fromUtf8(written.data(), static_cast<qsizetype>(written.size())),
              QString(511, QChar(0xE9)));
}

struct LevelCase {
    int level;
    const char* name;
};

class PldLogLevels : public PldLog, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PldLogLevels, NameTheLevelAndClampTheOthers) {
    writePldLog(GetParam().level, "a.cpp", 1, "f", "m");

    // The bars around the name make sure that the whole level field is compared and not just a
    // part of it.
    EXPECT_NE(lines().at(0).find(std::string(" | ") + GetParam().name + " | MSG: m | "), std::string::npos);
}

// Levels 0 to 4 have names of their own. Anything below becomes Trace and anything above Fatal, so
// -1 gives Trace and 1000 gives Fatal.
INSTANTIATE_TEST_SUITE_P(Levels, PldLogLevels,
                         ::testing::Values(LevelCase{-1, "Trace"}, LevelCase{0, "Trace"}, LevelCase{1, "Debug"},
                                           LevelCase{2, "Warning"}, LevelCase{3, "Error"}, LevelCase{4, "Fatal"},
                                           LevelCase{5, "Fatal"}, LevelCase{1000, "Fatal"}));

TEST_F(PldLog, LinesOfTwoThreadsStayWhole) {
    constexpr int kLinesPerThread = 1000;
    auto writeLines = [](const char* function) {
        for (int i = 0; i < kLinesPerThread; ++i) {
            // The counter is also passed as the line number, so the calls come from a thousand
            // different places. From a single place the burst limit would leave most of them out
            // and the count below would fail.
            writePldLog(1, "thread.cpp", i, function, "line %d of a thread that writes its own", i);
        }
    };

    std::thread first(writeLines, "first");
    std::thread second(writeLines, "second");
    first.join();
    second.join();

    const std::vector<std::string> written = lines();
    // The count finds lost or joined lines, and the pattern below finds mixed ones.
    ASSERT_EQ(written.size(), 2u * kLinesPerThread);
    int fromFirst = 0;
    for (const std::string& line : written) {
        ASSERT_TRUE(std::regex_match(line, kAnyLine)) << line;
        fromFirst += line.find("| FUNC: first |") != std::string::npos ? 1 : 0;
    }
    // With 2000 lines in all, 1000 from the first thread leave 1000 for the second.
    EXPECT_EQ(fromFirst, kLinesPerThread);
}

// A thousand commands from another program must not push the older lines out of the log.
TEST_F(PldLog, ABurstFromOnePlaceWritesOnlyTheBurstLimitsShare) {
    for (int i = 0; i < 1000; ++i) {
        // File and line stay the same while the message changes, so the limit must go by the place
        // and not by the text. No other test here logs from burst.cpp and uses up its share.
        writePldLog(0, "burst.cpp", 3, "f", "command %d", i);
    }

    EXPECT_EQ(lines().size(), static_cast<size_t>(LogBurstLimit::kLinesPerWindow));
}

} // namespace
