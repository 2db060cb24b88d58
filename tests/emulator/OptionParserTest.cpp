// The emulator's command line, read by its option parser; and that the program ends as the parser says.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "OptionParser.h"
#include "RecorderEmulatorProcess.h"

using emulator::OptionParser;

namespace {

// The returned pointers refer to the strings in `arguments`, which the caller keeps alive during
// the call. The program name takes place 0, as in a real argv, so the count handed over is one
// more than the number of arguments.
OptionParser::Outcome parse(OptionParser& parser, const std::vector<std::string>& arguments) {
    std::vector<const char*> argv = {"recorder-emulator"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return parser.parse(static_cast<int>(argv.size()), argv.data());
}

// Gives the trace text of a row. An empty argument still adds its space, so {"--record", ""} is
// shown as "--record " with a blank at its end.
std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

} // namespace

TEST(OptionParser, RefusesWhatItCannotReadAndNamesTheOption) {
    struct Row {
        std::vector<std::string> arguments;
        const char* named; // the error names this
    };
    // Several rows stand one step past a value that the next test accepts: 65 cameras against 64,
    // 65 mask digits against 64, a pause of 10001 against 10000, and an offset of 50401 against
    // -50400 on the other side of zero. A limit that moves has to move in both tests.
    const Row rows[] = {
        // General and device.
        {{"--no-such-option"}, "--no-such-option"},
        {{"--lifetime"}, "--lifetime"},
        {{"--lifetime", "0"}, "--lifetime"},
        {{"--parent", "0"}, "--parent"},
        {{"--port", "65536"}, "--port"},
        {{"--user", "nocolon"}, "--user"},
        {{"--user", ":secret"}, "--user"},
        {{"--server-os", "linux"}, "--server-os"},
        {{"--right", "7"}, "--right"},
        {{"--channels", "65"}, "--channels"},
        {{"--channel-mask", "55=10x1"}, "--channel-mask"},
        {{"--channel-mask", "55=" + std::string(65, '1')}, "--channel-mask"},
        {{"--heartbeat-ms", "0"}, "--heartbeat-ms"},
        {{"--logout-notify", "later"}, "--logout-notify"},
        {{"--record", ""}, "--record"},
        // Faults of a path.
        {{"--status", "/Login=abc"}, "--status"},
        {{"--status", "/Login=99"}, "--status"},
        {{"--status", "=500"}, "--status"},
        {{"--delay", "/Login"}, "--delay"},
        {{"--slow", "/Login=0:5"}, "--slow"},
        {{"--slow", "/Login=5"}, "--slow"},
        {{"--malformed", ""}, "--malformed"},
        {{"--stall-after-head", ""}, "--stall-after-head"},
        {{"--fault-answers", "/Login=-1"}, "--fault-answers"},
        {{"--fault-answers", "/Login"}, "--fault-answers"},
        // Media.
        {{"--cameras", "65"}, "--cameras"},
        {{"--cameras", "x"}, "--cameras"},
        {{"--cameras", "-1"}, "--cameras"},
        {{"--video", "64x48"}, "--video"},
        {{"--video", "63x48@5"}, "--video"},
        {{"--video", "64x48@0"}, "--video"},
        {{"--video", "64x48@31"}, "--video"},
        {{"--video", "4000x48@5"}, "--video"},
        {{"--video", "x48@5"}, "--video"},
        {{"--first-sequence", "-1"}, "--first-sequence"},
        {{"--no-media", "64"}, "--no-media"},
        {{"--codec", "1=vp8"}, "--codec"},
        {{"--codec", "64=h264"}, "--codec"},
        {{"--codec", "65=mpeg4"}, "--codec"},
        {{"--codec", "h264"}, "--codec"},
        {{"--codec", "1="}, "--codec"},
        {{"--codec", "1=H264"}, "--codec"},
        {{"--audio", "64"}, "--audio"},
        {{"--audio", "65"}, "--audio"},
        {{"--audio", "1,,2"}, "--audio"},
        {{"--audio", "1,"}, "--audio"},
        {{"--pos", "none"}, "--pos"},
        {{"--audio-codec", "2"}, "--audio-codec"},
        {{"--motion", "64"}, "--motion"},
        {{"--video-loss", "3"}, "--video-loss"},
        {{"--video-loss", "64=5"}, "--video-loss"},
        {{"--video-loss", "3=-1"}, "--video-loss"},
        {{"--clock-offset", "50401"}, "--clock-offset"},
        {{"--clock-offset", "9h"}, "--clock-offset"},
        // Settings.
        {{"--setting", "1/2:text"}, "--setting"},
        {{"--ptz-setting", "1/2:text"}, "--ptz-setting"},
        // Tool service.
        {{"--upload-progress-pause", "0"}, "--upload-progress-pause"},
        {{"--upload-progress-pause", "10001"}, "--upload-progress-pause"},
        // The "=" form is read like the spaced one.
        {{"--cameras=65"}, "--cameras"},
    };
    // A new parser for each row keeps the options and error text of one refusal out of the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(joined(row.arguments));
        OptionParser parser;
        EXPECT_EQ(OptionParser::Outcome::Error, parse(parser, row.arguments));
        // Only the option's name is looked for, so the wording of the message can change freely.
        EXPECT_NE(std::string::npos, parser.error().find(row.named)) << parser.error();
    }
}

// One command line carries all the edge values, so the options must also be readable together. It
// mixes the "--port=0" form with the spaced one.
TEST(OptionParser, ReadsTheValuesAtTheEdgesOfWhatItAccepts) {
    OptionParser parser;
    // The parse is asserted because the options read below mean something only after a parse that
    // succeeded.
    ASSERT_EQ(OptionParser::Outcome::Run,
              parse(parser, {"--port=0", "--cameras", "64", "--video", "16x16@1", "--codec", "3=mpeg4",
                             "--audio", "all", "--pos", "2,3", "--channels", "0", "--channel-mask",
                             "14=" + std::string(64, '1'), "--slow", "ALIVE=1:0", "--user", "a:b:c",
                             "--clock-offset", "-50400", "--motion", "1,3", "--video-loss", "2=0",
                             "--video-loss", "3=86400", "--upload-progress-pause", "10000"}))
        << parser.error();
    const emulator::EmulatorOptions& options = parser.options();
    EXPECT_EQ(0, options.port);
    EXPECT_EQ(64, options.cameras);
    EXPECT_EQ(16, options.video.width);
    EXPECT_EQ(1, options.video.framesPerSecond);
    EXPECT_EQ(emulator::VideoCodec::Mpeg4, options.cameraCodecs.at(3));
    // "all" becomes a set with an entry for each of the 64 cameras asked for above.
    EXPECT_EQ(64u, options.audioCameras.size());
    EXPECT_EQ((std::set<int>{2, 3}), options.posCameras);
    EXPECT_EQ(0, options.channels);
    // -50400 seconds is 14 hours back, so a leading minus must be read as part of the value and
    // not as the start of an option.
    EXPECT_EQ(-50400, options.clockOffset);
    EXPECT_EQ((std::set<int>{1, 3}), options.motionCameras);
    // The option is given twice, and the second adds camera 3 without replacing camera 2.
    EXPECT_EQ((std::map<int, int>{{2, 0}, {3, 86400}}), options.videoLossFrom);
    EXPECT_EQ(10000, options.tool.uploadProgressPauseMs);
    // This is asserted because the lines below index the first user.
    ASSERT_EQ(1u, options.users.size()) << "the default account only when none is given";
    EXPECT_EQ("a", options.users[0].name);
    // The text is split at its first colon: "a:b:c" is the name "a" and the password "b:c", so a
    // password may hold colons.
    EXPECT_EQ("b:c", options.users[0].password);

    // Help ends the reading at once. The unknown option behind it would otherwise turn the outcome
    // into an error.
    OptionParser helpFirst;
    EXPECT_EQ(OptionParser::Outcome::Help, parse(helpFirst, {"--help", "--no-such-option"}));
}

// Runs the real program, where the rows map the outcome Help to exit status 0 and Error to 2.
TEST(OptionParser, TheProgramEndsWithTheParsersOutcomeBeforeListening) {
    struct Row {
        std::vector<std::string> arguments;
        int exitStatus;
    };
    for (const Row& row : {Row{{"--help"}, 0}, Row{{"--cameras", "x"}, 2}}) {
        SCOPED_TRACE(joined(row.arguments));
        testsupport::RecorderEmulatorProcess process(row.arguments);
        EXPECT_FALSE(process.started());
        // The expected status is wrapped in an optional, so a result without a status cannot pass
        // for 0. The wait is bounded at 60 seconds, so a program that keeps running fails the
        // test.
        EXPECT_EQ(std::optional<int>(row.exitStatus), process.waitForExit(std::chrono::seconds(60)));
    }
}
