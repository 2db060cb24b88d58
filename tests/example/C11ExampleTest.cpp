// The SDK's usage example, a C11 program built from the public headers alone, against the recorder emulator:
// it logs in, previews two cameras, plays back with a pause, a seek and a speed change, searches motion
// around a midnight, reads the recorder's and a camera's names and releases everything, and says what it
// counted. Its own checks end it with status 0; this test reads the counts back. Under the sanitizers, a
// fault on the caller's side ends it otherwise.
#include <gtest/gtest.h>

#include <ctime>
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

TEST(C11Example, LogsInPreviewsPlaysBackSearchesReadsSettingsAndReleases) {
    // Around a midnight of a week ago, on camera 0: motion from two minutes before it to two minutes after,
    // filed under the first day, and motion from one to three minutes after, filed under the second; motion
    // on camera 1 that no search of camera 0 lists.
    const long long midnight = (static_cast<long long>(std::time(nullptr)) / 86400 - 7) * 86400;
    const auto event = [midnight](const char* camera, int from, int to) {
        return std::string("2,") + camera + "," + std::to_string(midnight + from) + "," +
               std::to_string(midnight + to);
    };
    testsupport::RecorderEmulatorProcess emulator(
        {"--cameras", "2", "--video", "352x240@25", "--setting", "1200001/-1/69:Example Recorder",
         "--setting", "2100001/0/69:Lobby", "--setting", "2100001/1/69:Yard", "--event",
         event("0", -120, 120), "--event", event("0", 60, 180), "--event", event("1", -60, 60)});
    ASSERT_TRUE(emulator.started());
    // Standard error stays the test's, so that the example's own complaints and a sanitizer's report show
    // with the test's output.
    const testsupport::ProgramRun example = testsupport::CapturedProgram::runToEnd(
        {testsupport::programFolder() + "/sdk-c-example", "127.0.0.1", std::to_string(emulator.port()),
         "admin", "admin", std::to_string(midnight)},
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
    // Each search lists the motion that began on its day, whole.
    const auto hit = [midnight](int from, int to) {
        return "  key 2 from " + std::to_string(midnight + from) + " to " + std::to_string(midnight + to);
    };
    EXPECT_FALSE(lineMatching(output, "motion begun before midnight: 1 hits\n" + hit(-120, 120)).empty())
        << output;
    EXPECT_FALSE(lineMatching(output, "motion begun after midnight: 1 hits\n" + hit(60, 180)).empty())
        << output;
    EXPECT_FALSE(lineMatching(output, "setting 1200001: Example Recorder").empty());
    EXPECT_FALSE(lineMatching(output, "camera 0 name: Lobby").empty()) << output;
    EXPECT_FALSE(lineMatching(output, "release 1").empty());
}
