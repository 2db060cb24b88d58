// The SDK's usage example, a C11 program built from the public headers alone, against the recorder emulator:
// it logs in, previews two cameras, plays back with a pause, a seek and a speed change, reads a setting and
// releases everything, and says what it counted. Its own checks end it with status 0; this test reads the
// counts back. Under the sanitizers, a fault on the caller's side ends it otherwise.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "CapturedProgram.h"
#include "RecorderEmulatorProcess.h"

namespace {

// The first line of the output that matches, with its groups.
std::smatch lineMatching(const std::string& output, const std::string& pattern) {
    std::smatch match;
    std::regex_search(output, match, std::regex("(^|\n)" + pattern + "\n"));
    return match;
}

} // namespace

TEST(C11Example, LogsInPreviewsPlaysBackReadsASettingAndReleases) {
    testsupport::RecorderEmulatorProcess emulator(
        {"--cameras", "2", "--video", "352x240@25", "--setting", "1200001/-1/69:Example Recorder"});
    ASSERT_TRUE(emulator.started());
    // Standard error stays the test's, so that the example's own complaints and a sanitizer's report show
    // with the test's output.
    const testsupport::ProgramRun example =
        testsupport::CapturedProgram::runToEnd({testsupport::programFolder() + "/sdk-c-example", "127.0.0.1",
                                                std::to_string(emulator.port()), "admin", "admin"},
                                               testsupport::ErrorOutput::Inherited);
    const std::string output(example.output.begin(), example.output.end());
    ASSERT_EQ(0, example.status) << output;

    EXPECT_FALSE(lineMatching(output, "login 1").empty());
    for (const char* camera : {"0", "1"}) {
        const std::smatch frames =
            lineMatching(output, std::string("camera ") + camera + ": ([0-9]+) frames");
        ASSERT_FALSE(frames.empty()) << camera;
        EXPECT_GT(std::stoi(frames[2].str()), 0) << "camera " << camera;
    }
    const std::smatch seek = lineMatching(
        output, "playback: ([0-9]+) frames, seek to ([0-9]+) answered 1, first frame after it at ([0-9]+)");
    ASSERT_FALSE(seek.empty()) << output;
    EXPECT_GE(std::stoi(seek[2].str()), 10);
    EXPECT_EQ(seek[3].str(), seek[4].str()) << "the seek lands on the second asked for";
    EXPECT_FALSE(
        lineMatching(output, "speed 1 answered 1, [0-9]+ frames after it, play time [0-9]+").empty());
    EXPECT_FALSE(lineMatching(output, "setting 1200001: Example Recorder").empty());
    EXPECT_FALSE(lineMatching(output, "release 1").empty());
}
