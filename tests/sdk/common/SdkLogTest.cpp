/*
 * Drives the SDK's log through the exported kyv calls and through SdkLog directly, then reads back
 * what arrived on standard output, on standard error, in a file or in a message handler. A line
 * must meet the threshold that kyvStartLog set for its module and then goes to the one target
 * chosen by kyvSetLogTarget. Both settings belong to the process, not to an object, so the fixture
 * resets them around each of its tests. Capturing tests start the capture just before the logging
 * calls and fetch the text right after.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "QuorSDK.h"
#include "ScratchFolder.h"
#include "SdkLog.h"
#include "Service.h"

using namespace Quor;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { SdkLog::reset(); }
    void TearDown() override { SdkLog::reset(); }
};

struct HandlerCall {
    int32_t event;
    std::string text;
    int32_t code;
};
// A plain function pointer carries no context, so the handler records into this shared vector. It
// survives from one test to the next, and the tests that use it clear it first.
std::vector<HandlerCall> handlerCalls;

int32_t recordingHandler(KyvHandle, KyvHandle, int32_t event, void* data, int32_t code) {
    // data is read as zero-terminated text and copied into the string here, so later checks do not
    // depend on the logger's buffer.
    handlerCalls.push_back({event, static_cast<const char*>(data), code});
    return 0;
}

class FakeService : public Service {
public:
    explicit FakeService(int32_t classId, KyvMessageHandler handler = nullptr) : Service(handler, nullptr, classId) {}
};

// A file that cannot be opened gives an empty string instead of an error, so SilencesEveryWriter
// can call this whichever target was set before.
std::string logFileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// How many of the process's descriptors are open on the file.
int descriptorsOn(const std::string& path) {
    // The links in /proc/self/fd hold resolved absolute paths, so the argument is resolved before
    // comparing. canonical throws when the file does not exist, so the log must have created it by
    // now.
    const std::filesystem::path file = std::filesystem::canonical(path);
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        // A descriptor can be gone by the time its link is read. This overload then returns an
        // empty path, which differs from the file and counts as 0.
        count += std::filesystem::read_symlink(entry.path(), unreadable) == file ? 1 : 0;
    }
    return count;
}

} // namespace

TEST_F(LogTest, SettingsAreChecked) {
    // Module 12 and level 5 are the highest values accepted; 13 and 6, each one above, answer
    // 1004.
    EXPECT_EQ(kyvStartLog(13, 0), 1004);
    EXPECT_EQ(kyvStartLog(0, 6), 1004);
    EXPECT_EQ(kyvStartLog(12, 5), 1);
    EXPECT_EQ(kyvStopLog(13), 1004);
    EXPECT_EQ(kyvSetLogTarget(6, nullptr), 1004);
    EXPECT_EQ(kyvSetLogTarget(2, nullptr), 1);
}

TEST_F(LogTest, FileInMissingFolderSwitchesLoggingOff) {
    kyvStartLog(0, 0);
    EXPECT_EQ(kyvSetLogTarget(1, nullptr), 1);
    // A failed switch does not fall back to the earlier target: standard output was set just
    // before, yet a level 5 line against threshold 0 prints nothing afterwards.
    EXPECT_EQ(kyvSetLogTarget(3, "/nonexistent-folder-of-quor-tests/x.log"), 1007);
    testing::internal::CaptureStdout();
    SDK_LOG(5, nullptr, "must not appear");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(LogTest, ExportTracesFollowTheGlobalThreshold) {
    kyvSetLogTarget(1, nullptr);
    // The enter and leave lines show at threshold 1 and are gone at 3, so an export traces at
    // level 1 or 2.
    kyvStartLog(0, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(kyvRelease(), 1);
    std::string traced = testing::internal::GetCapturedStdout();
    EXPECT_NE(traced.find("\n==> enter kyvRelease\n"), std::string::npos) << traced;
    EXPECT_NE(traced.find("\n==> leave kyvRelease, elapsed time (milliseconds): "), std::string::npos) << traced;

    kyvStartLog(0, 3);
    testing::internal::CaptureStdout();
    EXPECT_EQ(kyvRelease(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(LogTest, EntryLayout) {
    kyvSetLogTarget(1, nullptr);
    kyvStartLog(0, 0);
    testing::internal::CaptureStdout();
    SdkLog::write(3, nullptr, "Unit.cpp", 42, "Unit::call", "value %d", 7);
    SdkLog::write(3, nullptr, nullptr, 43, nullptr, "bare");
    std::string text = testing::internal::GetCapturedStdout();
    // "\n%Y/%m/%d %H:%M:%S|SDK|Unit::call\n==> value 7\n==> L_42|Unit.cpp\n\n"
    ASSERT_EQ(text[0], '\n');
    // The line feed is at 0 and the time stamp fills 1 to 19, so the first bar stands at 20. The
    // 22 characters compared end two letters into "value".
    EXPECT_EQ(text.substr(20, 22), "|SDK|Unit::call\n==> va");
    EXPECT_NE(text.find("==> value 7\n==> L_42|Unit.cpp\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("|SDK|UNKNOW\n==> bare\n==> L_43|UNKNOW\n"), std::string::npos) << text;
}

TEST_F(LogTest, ModuleThresholdsAndNames) {
    FakeService playback(2);
    FakeService ptz(8);
    FakeService device(0);
    kyvSetLogTarget(1, nullptr);
    // The module number is one above the class id: 3 opens class id 2 at threshold 0, and 9 opens
    // class id 8 at threshold 4. Class id 0 gets no threshold, so even its level 5 line stays out.
    kyvStartLog(3, 0);
    kyvStartLog(9, 4);
    testing::internal::CaptureStdout();
    SDK_LOG(0, &playback, "playback detail");
    SDK_LOG(5, &device, "device line");
    SDK_LOG(3, &ptz, "ptz quiet");
    SDK_LOG(4, &ptz, "ptz loud");
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("|PLAYBACK_SERVICE("), std::string::npos) << text;
    EXPECT_NE(text.find("playback detail"), std::string::npos);
    EXPECT_EQ(text.find("device line"), std::string::npos);
    EXPECT_EQ(text.find("ptz quiet"), std::string::npos);
    EXPECT_NE(text.find("|USER_CONFIG_SERVICE("), std::string::npos);
    EXPECT_NE(text.find("ptz loud"), std::string::npos);
}

TEST_F(LogTest, LongLinesAreCut) {
    kyvSetLogTarget(1, nullptr);
    kyvStartLog(0, 0);
    testing::internal::CaptureStdout();
    SDK_LOG(2, nullptr, "%s", std::string(5000, 'x').c_str());
    // The limit covers the whole entry, header included, not just the 5000 characters of the
    // message.
    EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 1023u);
}

TEST_F(LogTest, FileTargetWritesEntries) {
    const testsupport::ScratchFolder scratch;
    const std::string path = scratch.file("sdk.log");
    ASSERT_EQ(kyvSetLogTarget(3, path.c_str()), 1);
    kyvStartLog(0, 0);
    SDK_LOG(3, nullptr, "into the file");
    // Logging is stopped before the file is read, so the test makes no claim about when a line
    // reaches the file while logging runs.
    kyvStopLog(0);
    EXPECT_NE(logFileText(path).find("==> into the file"), std::string::npos);
}

TEST_F(LogTest, MessageHandlerTargetPostsEvent1010) {
    handlerCalls.clear();
    FakeService settings(6, recordingHandler);
    kyvSetLogTarget(4, nullptr);
    // Class id 6 is module 7. A level 3 line passes threshold 3, so the threshold itself is
    // included, and the level arrives as the handler's code.
    kyvStartLog(7, 3);
    SDK_LOG(3, &settings, "settings failed");
    SDK_LOG(3, nullptr, "no object, no event");
    ASSERT_EQ(handlerCalls.size(), 1u);
    EXPECT_EQ(handlerCalls[0].event, 1010);
    EXPECT_EQ(handlerCalls[0].code, 3);
    EXPECT_NE(handlerCalls[0].text.find("|CAMERA_CONFIG_SERVICE("), std::string::npos);
    EXPECT_NE(handlerCalls[0].text.find("settings failed"), std::string::npos);
}

TEST_F(LogTest, DebuggerTargetGoesToStandardErrorWithPrefix) {
    kyvSetLogTarget(5, nullptr);
    kyvStartLog(0, 0);
    testing::internal::CaptureStderr();
    SDK_LOG(1, nullptr, "for the debugger");
    std::string text = testing::internal::GetCapturedStderr();
    // rfind with position 0 tests for a prefix: the debug mark comes before the line feed that
    // opens every entry.
    EXPECT_EQ(text.rfind("[debug] \n", 0), 0u) << text;
    EXPECT_NE(text.find("for the debugger"), std::string::npos);
}

// Target NONE after any other: every writer of every level and module goes quiet, a log file is closed.
class LogTargetNone : public LogTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(LogTargetNone, SilencesEveryWriter) {
    handlerCalls.clear();
    const testsupport::ScratchFolder scratch;
    const std::string path = scratch.file("sdk.log");
    FakeService settings(6, recordingHandler);
    // All five targets get the path, so one test body serves them all.
    ASSERT_EQ(kyvSetLogTarget(GetParam(), path.c_str()), 1);
    // Module 0 and the service's module 7 are both opened at the lowest threshold, so the silence
    // below can only come from the target.
    kyvStartLog(0, 0);
    kyvStartLog(7, 0);

    EXPECT_EQ(kyvSetLogTarget(KYV_LOG_TARGET_NONE, nullptr), 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SDK_LOG(5, &settings, "service line");
    SDK_LOG(5, nullptr, "library line");
    EXPECT_EQ(kyvRelease(), 1) << "an export writes its enter and leave lines";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(handlerCalls.empty());
    EXPECT_EQ(logFileText(path).find("line"), std::string::npos) << "the file was closed before these lines";
}

INSTANTIATE_TEST_SUITE_P(AfterEachTarget, LogTargetNone,
                         ::testing::Values(KYV_LOG_TARGET_STDOUT, KYV_LOG_TARGET_STDERR, KYV_LOG_TARGET_FILE,
                                           KYV_LOG_TARGET_MESSAGE_HANDLER, KYV_LOG_TARGET_DEBUGGER));

// Target NONE lets go of the log file itself, not only of its lines: a caller may move or delete it.
TEST_F(LogTest, TargetNoneLeavesNoDescriptorOnTheLogFile) {
    const testsupport::ScratchFolder scratch;
    const std::string path = scratch.file("sdk.log");
    ASSERT_EQ(kyvSetLogTarget(KYV_LOG_TARGET_FILE, path.c_str()), 1);
    // Without this check a descriptor count of 0 below would also pass if the log had never held
    // the file open.
    ASSERT_EQ(descriptorsOn(path), 1);

    EXPECT_EQ(kyvSetLogTarget(KYV_LOG_TARGET_NONE, nullptr), 1);
    EXPECT_EQ(descriptorsOn(path), 0);
}

// The return type, the outer namespace and the parameter list are dropped, so "void*
// Quor::Pool::take()" becomes "Pool::take". A free function keeps its bare name. The caller
// supplies the buffer and its size.
TEST(LogFunctionName, KeepsClassAndMethod) {
    char buffer[64];
    EXPECT_STREQ(SdkLog::functionName("int Quor::SimpleSocket::connect(const Info&)", buffer, sizeof buffer),
                 "SimpleSocket::connect");
    EXPECT_STREQ(SdkLog::functionName("void* Quor::Pool::take()", buffer, sizeof buffer), "Pool::take");
    EXPECT_STREQ(SdkLog::functionName("int kyvRelease()", buffer, sizeof buffer), "kyvRelease");
}
