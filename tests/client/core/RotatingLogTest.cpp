// RotatingLog over real files of the sizes that matter: where the first line of a process goes, when a
// family moves on to its next file, and that it empties that file first. Each test builds its own log, as
// a fresh process would have it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "LogFiles.h"
#include "ScopedDataFolder.h"
#include "core/RotatingLog.h"

namespace {

using logfiles::fileSize;
using logfiles::makeFileOfSize;
using logfiles::readLines;
using testsupport::ScopedDataFolder;

constexpr int64_t kLimit = RotatingLog::kFileSizeLimit;
constexpr int64_t kRotatingMissing = -1;
const QByteArray kLine = "a line";
const int64_t kLineSize = kLine.size() + 1;

class RotatingLogFiles : public ::testing::Test {
protected:
    std::string path(int number) const {
        return data.dataFile("PldLog/PldLog_" + std::to_string(number) + ".txt");
    }
    // Files 1 to 5 of the given sizes; kRotatingMissing leaves a file out.
    void makeFiles(const std::array<int64_t, 5>& sizes) const {
        for (int number = 1; number <= 5; ++number) {
            if (sizes[number - 1] != kRotatingMissing) {
                ASSERT_TRUE(makeFileOfSize(path(number), sizes[number - 1]));
            }
        }
    }

    ScopedDataFolder data;
    RotatingLog log{{"PldLog"}};
};

struct FirstUse {
    const char* name;
    std::array<int64_t, 5> sizes;
    // The file that takes the first line, and holds it alone afterwards.
    int written;
};

void PrintTo(const FirstUse& value, std::ostream* out) {
    *out << value.name;
}

class RotatingLogFirstUse : public RotatingLogFiles, public ::testing::WithParamInterface<FirstUse> {};

TEST_P(RotatingLogFirstUse, WritesTheFirstFileWithRoom) {
    const FirstUse& firstUse = GetParam();
    makeFiles(firstUse.sizes);

    log.append(0, kLine);

    EXPECT_EQ(readLines(path(firstUse.written)), std::vector<std::string>{kLine.toStdString()});
    for (int number = 1; number <= 5; ++number) {
        if (number != firstUse.written) {
            EXPECT_EQ(fileSize(path(number)), firstUse.sizes[number - 1]) << "PldLog_" << number;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RotatingLogFirstUse,
    ::testing::Values(
        FirstUse{"NoFiles", {kRotatingMissing, kRotatingMissing, kRotatingMissing, kRotatingMissing, kRotatingMissing}, 1},
        FirstUse{"FirstOverfullSecondMissing", {3000000, kRotatingMissing, kRotatingMissing, kRotatingMissing, kRotatingMissing}, 2},
        FirstUse{"FirstExactlyFull", {kLimit, kRotatingMissing, kRotatingMissing, kRotatingMissing, kRotatingMissing}, 2},
        FirstUse{"ThreeFullFourthEmpty", {kLimit, 3000000, kLimit, 0, kRotatingMissing}, 4},
        // The search stops at the fifth file; that one is over the limit, so the first is emptied and used.
        FirstUse{"AllOverfull", {kLimit + 1, kLimit + 1, kLimit + 1, kLimit + 1, kLimit + 1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotatingLogFiles, AppendsUntilTheFilePassesTheLimitThenEmptiesTheNext) {
    makeFiles({kLimit - 52, 100, kRotatingMissing, kRotatingMissing, kRotatingMissing});
    const int64_t linesToPass = 52 / kLineSize + 1;

    for (int64_t i = 0; i < linesToPass; ++i) {
        log.append(0, kLine);
    }
    EXPECT_EQ(fileSize(path(1)), kLimit - 52 + linesToPass * kLineSize);
    EXPECT_EQ(fileSize(path(2)), 100);

    log.append(0, kLine);

    EXPECT_EQ(fileSize(path(1)), kLimit - 52 + linesToPass * kLineSize);
    EXPECT_EQ(readLines(path(2)), std::vector<std::string>{kLine.toStdString()});
}

TEST_F(RotatingLogFiles, AFileFilledExactlyToTheLimitIsStillAppendedTo) {
    makeFiles({kLimit - kLineSize, kRotatingMissing, kRotatingMissing, kRotatingMissing, kRotatingMissing});

    log.append(0, kLine);
    ASSERT_EQ(fileSize(path(1)), kLimit);
    log.append(0, kLine);

    EXPECT_EQ(fileSize(path(1)), kLimit + kLineSize);
    EXPECT_EQ(fileSize(path(2)), kRotatingMissing);
}

TEST_F(RotatingLogFiles, AFamilyItDoesNotHaveWritesNothing) {
    log.append(1, kLine);
    log.append(-1, kLine);

    EXPECT_EQ(fileSize(path(1)), kRotatingMissing);
    log.append(0, kLine);
    EXPECT_EQ(readLines(path(1)), std::vector<std::string>{kLine.toStdString()});
}

// A log that starts at its first file in every process, in its owner's folder: an overfull first file sends
// the first line on to the second, which is emptied even when it is full but not over.
TEST_F(RotatingLogFiles, AFirstFileLogStartsAtFileOneInItsOwnFolder) {
    RotatingLog fresh{{"Log"}, "Elsewhere/", RotatingLog::Start::FirstFile};
    const auto own = [&](int number) {
        return data.dataFile("Elsewhere/Log_" + std::to_string(number) + ".txt");
    };
    ASSERT_TRUE(makeFileOfSize(own(1), kLimit + 1));
    ASSERT_TRUE(makeFileOfSize(own(2), kLimit));

    fresh.append(0, kLine);

    EXPECT_EQ(fileSize(own(1)), kLimit + 1);
    EXPECT_EQ(readLines(own(2)), std::vector<std::string>{kLine.toStdString()});
    EXPECT_EQ(fileSize(path(1)), kRotatingMissing);
}

} // namespace
