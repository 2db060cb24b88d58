// The command texts of the local channel that the main window acts on: exact forms only.
#include <gtest/gtest.h>

#include "core/IpcCommandText.h"

namespace {

const char* const kIpcRecorder = "{6f1c3a52-0d1e-4c55-9d1a-2b7f3c4d5e6f}";

// The camera is compared only for accepted texts, so the 0 in refused cases has no meaning.
struct CameraRefreshCase {
    std::string text;
    bool accepted;
    int camera;
};

class CameraRefreshText : public ::testing::TestWithParam<CameraRefreshCase> {};

TEST_P(CameraRefreshText, TakesExactlyARecorderAndADecimalNumber) {
    const CameraRefreshCase& entry = GetParam();
    const auto refresh = IpcCommandText::cameraRefresh(QString::fromStdString(entry.text));
    // This check has to stop the test on a mismatch, because the lines below read the optional's
    // value.
    ASSERT_EQ(refresh.has_value(), entry.accepted) << entry.text;
    if (entry.accepted) {
        EXPECT_EQ(refresh->recorder, QUuid(QString::fromLatin1(kIpcRecorder)));
        EXPECT_EQ(refresh->camera, entry.camera);
    }
}

const std::string kUid = std::string("DvrUid=") + kIpcRecorder;

// Camera 0 is valid, but the all-zero recorder id is not. "-3" and " 3" are refused although
// QString::toInt would read both, so only plain digits count. 99999999999 does not fit an int. A
// further "%" part or a second "=" refuses the whole text and is not just ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraRefreshText,
    ::testing::Values(
        CameraRefreshCase{kUid + "%CameraId=3", true, 3}, CameraRefreshCase{kUid + "%CameraId=0", true, 0},
        CameraRefreshCase{kUid + "%CameraId=35", true, 35}, CameraRefreshCase{kUid, false, 0},
        CameraRefreshCase{"DvrUid=x%CameraId=3", false, 0},
        CameraRefreshCase{"DvrUid={00000000-0000-0000-0000-000000000000}%CameraId=3", false, 0},
        CameraRefreshCase{kUid + "%CameraId=", false, 0}, CameraRefreshCase{kUid + "%CameraId=3x", false, 0},
        CameraRefreshCase{kUid + "%CameraId=-3", false, 0},
        CameraRefreshCase{kUid + "%CameraId= 3", false, 0},
        CameraRefreshCase{kUid + "%CameraId=99999999999", false, 0},
        CameraRefreshCase{kUid + "%CameraId=3%More=1", false, 0},
        CameraRefreshCase{kUid + "%CameraId=3=4", false, 0}, CameraRefreshCase{kUid + "%=3", false, 0},
        CameraRefreshCase{"%", false, 0}, CameraRefreshCase{"", false, 0}));

// A null user marks a text that must be refused.
struct LoginCase {
    const char* text;
    const char* user;
};

class LoginUserText : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginUserText, TakesExactlyANonEmptyUserAfterLoginUser) {
    const auto user = IpcCommandText::loginUser(QString::fromLatin1(GetParam().text));
    if (GetParam().user == nullptr) {
        EXPECT_FALSE(user.has_value()) << GetParam().text;
    } else {
        ASSERT_TRUE(user.has_value()) << GetParam().text;
        EXPECT_EQ(*user, QString::fromLatin1(GetParam().user));
    }
}

// The key is case-sensitive and the user may contain a space. An empty user is refused, and so is
// a second "=", which means that a user name with "=" in it cannot be sent this way.
INSTANTIATE_TEST_SUITE_P(Cases, LoginUserText,
                         ::testing::Values(LoginCase{"LoginUser=admin", "admin"},
                                           LoginCase{"LoginUser=op 2", "op 2"},
                                           LoginCase{"LoginUser=", nullptr}, LoginCase{"LoginUser", nullptr},
                                           LoginCase{"loginuser=admin", nullptr},
                                           LoginCase{"User=admin", nullptr},
                                           LoginCase{"LoginUser=a=b", nullptr}, LoginCase{"", nullptr}));

struct MinimizedCase {
    const char* text;
    int expected; // -1 refused, 0 restore, 1 minimise
};

class MinimizedText : public ::testing::TestWithParam<MinimizedCase> {};

// Three outcomes are told apart: no value for a refused text, false for restore and true for
// minimise. The optional must therefore be checked before its value is used, or a refusal would be
// taken for a restore.
TEST_P(MinimizedText, TrueMinimisesAnyOtherValueRestores) {
    const auto minimized = IpcCommandText::minimized(QString::fromLatin1(GetParam().text));
    if (GetParam().expected < 0) {
        EXPECT_FALSE(minimized.has_value()) << GetParam().text;
    } else {
        ASSERT_TRUE(minimized.has_value()) << GetParam().text;
        EXPECT_EQ(*minimized, GetParam().expected == 1) << GetParam().text;
    }
}

// Only the exact upper-case "TRUE" minimises. "true" and even an empty value restore, but without
// the "=" or with a second one the text is refused.
INSTANTIATE_TEST_SUITE_P(Cases, MinimizedText,
                         ::testing::Values(MinimizedCase{"Minimized=TRUE", 1},
                                           MinimizedCase{"Minimized=FALSE", 0},
                                           MinimizedCase{"Minimized=true", 0}, MinimizedCase{"Minimized=", 0},
                                           MinimizedCase{"Minimized", -1},
                                           MinimizedCase{"Minimized=TRUE=1", -1},
                                           MinimizedCase{"Other=TRUE", -1}, MinimizedCase{"", -1}));

struct MonitorAnswerCase {
    const char* text;
    int monitor; // -1 refused
};

class MonitorAnswerText : public ::testing::TestWithParam<MonitorAnswerCase> {};

TEST_P(MonitorAnswerText, TakesExactlyADecimalMonitorAfterMonitor) {
    const auto monitor = IpcCommandText::monitorAnswer(QString::fromLatin1(GetParam().text));
    // -1 can stand for a refusal because negative monitors are never accepted, so it cannot be
    // mistaken for a real answer.
    EXPECT_EQ(monitor.value_or(-1), GetParam().monitor) << GetParam().text;
}

// Here the key is lower-case and "Monitor=1" is refused, unlike the capitalised keys of the other
// commands. The number follows the same rule as the camera's: digits only, 0 allowed, and no value
// beyond an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorAnswerText,
    ::testing::Values(MonitorAnswerCase{"monitor=2", 2}, MonitorAnswerCase{"monitor=0", 0},
                      MonitorAnswerCase{"monitor=", -1}, MonitorAnswerCase{"monitor=-1", -1},
                      MonitorAnswerCase{"monitor=1x", -1}, MonitorAnswerCase{"monitor=99999999999", -1},
                      MonitorAnswerCase{"Monitor=1", -1}, MonitorAnswerCase{"monitor", -1},
                      MonitorAnswerCase{"monitor=1=2", -1}, MonitorAnswerCase{"", -1}));

} // namespace
