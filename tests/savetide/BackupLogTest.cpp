// writeBackupLog's line and its two rotating families in the program's folder, and that every run of the
// program starts again at file 1.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "BackupLog.h"
#include "CapturedProgram.h"
#include "LogFiles.h"
#include "SavetideFiles.h"
#include "ScopedDataFolder.h"

namespace {

using logfiles::fileSize;
using logfiles::makeFileOfSize;
using logfiles::readLines;
using savetidefiles::grepLines;
using savetidefiles::savetideFile;
using testsupport::ScopedDataFolder;

// What fileSize gives for a file that does not exist; the tests use it to show that a family was
// never written.
constexpr int64_t kMissing = -1;
// 3 MiB, enough that the next line of the same family goes to the next file.
constexpr int64_t kOverfull = 3 * 1024 * 1024;
// Anchored at the line's start only, so each test appends the rest. It checks the shape of the
// time, not its value.
const std::string kTime = "^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";

class BackupLogFiles : public ::testing::Test {
protected:
    std::string logFile(int number) const {
        return savetideFile(data, "Log_" + std::to_string(number) + ".txt");
    }
    std::string sqlFile(int number) const {
        return savetideFile(data, "SQL_" + std::to_string(number) + ".txt");
    }
    // The message of the one line of Log_1.txt.
    std::string onlyMessage() const {
        // Any count but one is returned as text, so a failed comparison shows how many lines there
        // were.
        const std::vector<std::string> lines = readLines(logFile(1));
        if (lines.size() != 1) {
            return "lines: " + std::to_string(lines.size());
        }
        // 5 is the length of "MSG: ". From "MSG: x=5 | FUNC: f" this returns "x=5".
        const size_t start = lines[0].find("MSG: ") + 5;
        return lines[0].substr(start, lines[0].find(" | FUNC: ") - start);
    }

    ScopedDataFolder data;
};

TEST_F(BackupLogFiles, WritesTheEngineLineInTheProgramsFolder) {
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, 42, "IfBackupProcess::startBackup", "x=%d", 5);

    EXPECT_EQ(grepLines(kTime + R"( \| Trace \| MSG: x=5 \| FUNC: IfBackupProcess::startBackup \| LINE: 42$)",
                        {logFile(1)})
                  .size(),
              1u);
    // The pattern above counts matching lines; this counts all lines, so an extra line of another
    // shape fails too.
    EXPECT_EQ(readLines(logFile(1)).size(), 1u);
    EXPECT_EQ(fileSize(sqlFile(1)), kMissing);
}

TEST_F(BackupLogFiles, FamilyZeroIsTheSqlLogAndAnotherWritesNothing) {
    writeBackupLog(kBackupLogSql, kBackupLogError, 7, "IfSQLProcess::addBackupInfo", "Failed.");
    // Neither 2 nor -1 names a family. The single SQL line and the missing engine file below show
    // that both calls wrote nothing.
    writeBackupLog(2, kBackupLogError, 7, "f", "m");
    writeBackupLog(-1, kBackupLogError, 7, "f", "m");

    EXPECT_EQ(
        grepLines(kTime + R"( \| Error \| MSG: Failed\. \| FUNC: IfSQLProcess::addBackupInfo \| LINE: 7$)",
                  {sqlFile(1)})
            .size(),
        1u);
    EXPECT_EQ(readLines(sqlFile(1)).size(), 1u);
    EXPECT_EQ(fileSize(logFile(1)), kMissing);
}

TEST_F(BackupLogFiles, CutsALongMessageAtTheBuffer) {
    const std::string message(5000, 'm');
    // Of the 5000 characters 1023 remain, which is what a 1024-byte buffer holds beside its
    // terminating null.
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, 1, "f", "%s", message.c_str());

    EXPECT_EQ(onlyMessage(), std::string(1023, 'm'));
}

TEST_F(BackupLogFiles, ClampsALevelOutsideTheTable) {
    // 9 lies above the table and is written as its last level, Fatal; -3 lies below and becomes
    // Trace.
    writeBackupLog(kBackupLogEngine, 9, 1, "f", "high");
    writeBackupLog(kBackupLogEngine, -3, 1, "f", "low");

    EXPECT_EQ(grepLines(kTime + R"( \| Fatal \| MSG: high \|)", {logFile(1)}).size(), 1u);
    EXPECT_EQ(grepLines(kTime + R"( \| Trace \| MSG: low \|)", {logFile(1)}).size(), 1u);
}

// The families rotate on their own; after the fifth file the first is emptied and written again. A new
// process starts at file 1, whichever file this one is at.
TEST_F(BackupLogFiles, RotatesEachFamilyAndANewRunStartsAtTheFirstFile) {
    // This line and the four in the loop make the five that SQL_1.txt must hold at the end,
    // however far the engine family has moved.
    writeBackupLog(kBackupLogSql, kBackupLogTrace, 1, "f", "sql line");
    ASSERT_TRUE(makeFileOfSize(logFile(1), kOverfull));

    // Each pass finds the previous engine file overfull, so its line opens the next one, which is
    // then overfilled in turn. After the pass for 5 the following write has to wrap round to file
    // 1.
    for (int number = 2; number <= 5; ++number) {
        writeBackupLog(kBackupLogEngine, kBackupLogTrace, 1, "f", "engine %d", number);
        writeBackupLog(kBackupLogSql, kBackupLogTrace, 1, "f", "sql line");
        ASSERT_EQ(grepLines("MSG: engine " + std::to_string(number) + " ", {logFile(number)}).size(), 1u);
        ASSERT_EQ(readLines(logFile(number)).size(), 1u);
        ASSERT_TRUE(makeFileOfSize(logFile(number), kOverfull));
    }
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, 1, "f", "engine again");

    EXPECT_EQ(grepLines("MSG: engine again ", {logFile(1)}).size(), 1u);
    // A single line means the 3 MiB from before were dropped and not appended to.
    EXPECT_EQ(readLines(logFile(1)).size(), 1u);
    EXPECT_EQ(readLines(sqlFile(1)).size(), 5u);
    EXPECT_EQ(fileSize(sqlFile(2)), kMissing);

    // This process moves on to Log_2.txt; a new one starts at Log_1.txt again and appends to it.
    ASSERT_TRUE(makeFileOfSize(logFile(1), kOverfull));
    // Log_2.txt is still overfull from the loop, so its count of one shows that a file is emptied
    // whenever the rotation comes back to it.
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, 1, "f", "engine last");
    ASSERT_EQ(readLines(logFile(2)).size(), 1u);
    // Shrinking the file leaves room for the new process to append instead of moving on, and the
    // kept line tells appending from emptying.
    std::ofstream(logFile(1), std::ios::trunc) << "kept line\n";
    // The program takes exactly one argument and exits with 2 otherwise, so the message is passed
    // as a single string.
    ASSERT_TRUE(
        testsupport::CapturedProgram::run({testsupport::programFolder() + "/savetide-log-line", "new run"}));

    EXPECT_EQ(grepLines("MSG: new run \\| FUNC: BackupLogLine::main ", {logFile(1)}).size(), 1u);
    const std::vector<std::string> lines = readLines(logFile(1));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "kept line");
    // Still only "engine last": the new process did not continue at this one's position.
    EXPECT_EQ(readLines(logFile(2)).size(), 1u);
}

} // namespace
