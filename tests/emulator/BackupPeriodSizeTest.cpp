// The backup service's period size from the recordings of the asked cameras, and a chosen answer in its place.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "EmulatorTest.h"
#include "RecorderRecords.h"

namespace {

constexpr const char* kBackupPath = "/Quor/BackupService";

// One row of the size table. The cameras are numbers joined by "|", start and end are in seconds,
// and size and answeredUnit are the exact texts expected in the reply for the unit set beforehand.
struct SizeCase {
    const char* name;
    const char* cameras;
    long long start;
    long long end;
    const char* unit;
    const char* size;
    const char* answeredUnit;
};

void PrintTo(const SizeCase& size, std::ostream* out) {
    *out << size.name;
}

// Every camera recorded from second 1000 on, camera 1 not from 2000 to 3000.
class BackupPeriodSize : public EmulatorTest, public ::testing::WithParamInterface<SizeCase> {
protected:
    void SetUp() override {
        startWithSession({"--cameras", "4", "--recording-start", "1000", "--recording-gap", "1=2000-3000"});
    }

    // A missing answer fails the check and gives an empty string, so the caller's searches fail in
    // turn instead of reading an absent answer.
    std::string ask43(const std::string& cameras, long long start, long long end, int status = 200) {
        auto answer = ask("POST", kBackupPath, periodQuery(cameras, start, end), sessionCredentials());
        EXPECT_TRUE(answer && answer->status == status);
        return answer ? answer->body : std::string();
    }
};

TEST_P(BackupPeriodSize, IsTheRecordedSecondsOfTheAskedCamerasInTheUnit) {
    const SizeCase& size = GetParam();
    ASSERT_EQ(200, emulator().control("POST", std::string("/emulator/backup?size=recorded&unit=") + size.unit, ""));
    const std::string reply = ask43(size.cameras, size.start, size.end);
    // The "<" after the value pins its end; without it an expected 1000 would also match 10005.
    EXPECT_NE(reply.find(std::string("<Item name=\"138\">") + size.size + "<"), std::string::npos) << reply;
    EXPECT_NE(reply.find(std::string("<Item name=\"122\">") + size.answeredUnit + "<"), std::string::npos) << reply;
}

// One recorded second counts as 65536 bytes. From 1500 to 2500 camera 0 gives 1000 units and
// camera 1 only 500, as its gap starts at 2000, hence 1500 together. One second is half of 131072
// and drops to 0. Unit 0 is answered as 1024, so five seconds give 5 * 65536 / 1024 = 320.
INSTANTIATE_TEST_SUITE_P(
    Periods, BackupPeriodSize,
    ::testing::Values(SizeCase{"OneCamera", "0", 1500, 2500, "65536", "1000", "65536"},
                      SizeCase{"TwoCamerasOneWithAGap", "0|1", 1500, 2500, "65536", "1500", "65536"},
                      SizeCase{"OnlyTheGap", "1", 2000, 3000, "65536", "0", "65536"},
                      SizeCase{"BeforeTheRecordingStart", "0|2", 0, 1000, "65536", "0", "65536"},
                      SizeCase{"PartUnitsAreDropped", "0", 1000, 1001, "131072", "0", "131072"},
                      SizeCase{"WithoutAUnitInKiB", "3", 1000, 1005, "0", "320", "1024"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupPeriodSize, AChosenAnswerReplacesTheSizeUntilItIsTakenBack) {
    ASSERT_EQ(200, emulator().control("POST", "/emulator/backup?size=5&unit=1", ""));
    ASSERT_EQ(200, emulator().control(
                       "POST", std::string("/emulator/request-answer?path=") + kBackupPath + "&request=43&status=500",
                       ""));
    // The status is the only thing checked here; the body of the 500 answer is ignored.
    ask43("0", 1500, 2500, 500);
    // The same path and request without a status takes the chosen answer back. The size of 5 set
    // at the start is still in force afterwards.
    ASSERT_EQ(200, emulator().control("POST", std::string("/emulator/request-answer?path=") + kBackupPath + "&request=43",
                                      ""));
    EXPECT_NE(ask43("0", 1500, 2500).find("<Item name=\"138\">5<"), std::string::npos);
}

} // namespace
