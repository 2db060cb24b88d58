// The audio player against a sound server of the test's own: what it plays reaches the sink, a format
// change replaces the output, and the player ends at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <regex>
#include <thread>
#include <vector>

#include "ChildProgram.h"
#include "PulseNullSink.h"
#include "QtMessageCapture.h"
#include "ThreadCensus.h"
#include "WaitUntil.h"
#include "interface/preview_playback/common/IfAudioPlay.h"

namespace {

using namespace std::chrono_literals;
using testsupport::PulseNullSink;

constexpr int kRate = 8000;
constexpr int kBlockBytes = 320;
constexpr const char* kUnsupported = "raw audio format not supported by backend, cannot play audio.";

// `bytes` of a 16-bit mono sine of `frequency` Hz at kRate, little-endian.
std::vector<char> sine(int bytes, double frequency) {
    std::vector<char> samples(static_cast<size_t>(bytes));
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(i / 2) / kRate;
        const auto value = static_cast<int16_t>(std::lround(12000 * std::sin(phase)));
        samples[i] = static_cast<char>(value & 0xff);
        samples[i + 1] = static_cast<char>((value >> 8) & 0xff);
    }
    return samples;
}

// Feeds the player as the SDK's audio callback would: from a thread of its own, the format before every
// block, one 20 ms block at a time. How many blocks were queued.
int feedLikeTheAudioCallback(IfAudioPlay& player, const std::vector<char>& samples) {
    int queued = 0;
    std::thread callback([&] {
        for (size_t at = 0; at + kBlockBytes <= samples.size(); at += kBlockBytes) {
            player.setAudioFormat(1, 16, kRate);
            queued += player.writeData(samples.data() + at, kBlockBytes) ? 1 : 0;
            std::this_thread::sleep_for(20ms);
        }
    });
    callback.join();
    return queued;
}

// What sox's stat effect reports on raw 16-bit mono samples at kRate.
std::string soxStat(const PulseNullSink& server, const std::string& recording) {
    const std::string report = server.file("stat.txt");
    testsupport::runProgram({"sox", "-t", "raw", "-r", std::to_string(kRate), "-e", "signed-integer", "-b", "16", "-c",
                             "1", recording, "-n", "stat"},
                            server.file("stat.out"), report);
    return testsupport::readWholeFile(report);
}

// The "Rough frequency" of such a report; -1 when it has none.
double roughFrequency(const std::string& report) {
    std::smatch found;
    if (!std::regex_search(report, found, std::regex(R"(Rough\s+frequency:\s+(-?\d+))"))) {
        return -1;
    }
    return std::stod(found[1].str());
}

// How many samples of a raw 16-bit mono recording are louder than silence and the resampler's ripple.
int loudSamples(const std::string& recording) {
    const std::string bytes = testsupport::readWholeFile(recording);
    int loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<uint8_t>(bytes[i]);
        const auto high = static_cast<uint8_t>(bytes[i + 1]);
        const auto value = static_cast<int16_t>(low | (high << 8));
        loud += std::abs(value) > 1000 ? 1 : 0;
    }
    return loud;
}

bool onlyFormatPlaying(const PulseNullSink& server, const std::string& format) {
    return server.playingFormats() == std::vector<std::string>{format};
}

class AudioPlay : public ::testing::Test {
protected:
    // One server for every test of the program: the sound system connects once per process.
    static void SetUpTestSuite() { server = new PulseNullSink; }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(server->started()) << server->log(); }

    static PulseNullSink* server;
};

PulseNullSink* AudioPlay::server = nullptr;

TEST_F(AudioPlay, TheSinkPlaysWhatTheCallbackQueued) {
    const std::string recording = server->file("sine.raw");
    const auto recorder = server->recordMonitor(recording, kRate, 1);
    ASSERT_TRUE(recorder->started());
    IfAudioPlay player;
    player.start();

    constexpr int kSineBytes = 16000;
    EXPECT_EQ(feedLikeTheAudioCallback(player, sine(kSineBytes, 1000)), kSineBytes / kBlockBytes);
    EXPECT_TRUE(testsupport::waitUntil([&] { return player.queuedBytes() == 0; }));
    // Until the recording holds nearly all of the sine: at 8 samples a period up to a quarter of its samples sit
    // near zero, so 65 % of them loud means more than 85 % of the sine was played.
    constexpr int kMostSamples = kSineBytes / 2 * 65 / 100;
    EXPECT_TRUE(testsupport::waitUntil([&] { return loudSamples(recording) >= kMostSamples; }, 30s, 50ms))
        << loudSamples(recording) << " loud samples recorded";
    recorder->end();

    const std::string report = soxStat(*server, recording);
    const double frequency = roughFrequency(report);
    EXPECT_GE(frequency, 900) << report;
    EXPECT_LE(frequency, 1100) << report;
}

TEST_F(AudioPlay, AFormatChangeDropsTheQueuedBytes) {
    IfAudioPlay player;
    const std::vector<char> block = sine(kBlockBytes, 1000);
    player.setAudioFormat(1, 16, kRate);
    ASSERT_TRUE(player.writeData(block.data(), kBlockBytes));
    ASSERT_TRUE(player.writeData(block.data(), kBlockBytes));

    player.setAudioFormat(1, 16, kRate);
    EXPECT_EQ(player.queuedBytes(), 2 * kBlockBytes);
    player.setAudioFormat(2, 16, 16000);
    EXPECT_EQ(player.queuedBytes(), 2 * kBlockBytes);
    ASSERT_TRUE(player.writeData(block.data(), kBlockBytes));
    EXPECT_EQ(player.queuedBytes(), kBlockBytes);
}

TEST_F(AudioPlay, AFormatChangeWhilePlayingOpensANewOutput) {
    IfAudioPlay player;
    player.start();
    const std::vector<char> block = sine(kBlockBytes, 1000);
    player.setAudioFormat(1, 16, kRate);
    ASSERT_TRUE(player.writeData(block.data(), kBlockBytes));
    ASSERT_TRUE(testsupport::waitUntil([&] { return onlyFormatPlaying(*server, "s16le 1ch 8000Hz"); }, 20s,
                                       50ms));

    player.setAudioFormat(2, 16, 16000);
    ASSERT_TRUE(player.writeData(block.data(), kBlockBytes));
    EXPECT_TRUE(testsupport::waitUntil([&] { return onlyFormatPlaying(*server, "s16le 2ch 16000Hz"); }, 20s,
                                       50ms));
}

// Each block of a stream the output cannot play is refused, and the operator is told once, not per block:
// again only for another format.
TEST_F(AudioPlay, AnUnsupportedFormatQueuesNothingAndIsReportedOncePerFormat) {
    IfAudioPlay player;
    const std::vector<char> block = sine(kBlockBytes, 1000);
    {
        const testsupport::QtMessageCapture debug;
        for (int bits : {24, 24, 24, 12, 24}) {
            player.setAudioFormat(1, bits, kRate);
            for (int repeat = 0; repeat < 25; ++repeat) {
                EXPECT_FALSE(player.writeData(block.data(), kBlockBytes)) << bits;
            }
        }
        EXPECT_EQ(debug.messages().count(QString::fromLatin1(kUnsupported)), 3);
    }
    EXPECT_EQ(player.queuedBytes(), 0);

    player.setAudioFormat(1, 16, kRate);
    EXPECT_TRUE(player.writeData(block.data(), kBlockBytes));
}

// Plays a 440 Hz sine fed as the audio callback would until the sink plays it, then destroys the player
// while it still has sound to play; how long the destruction took.
std::chrono::steady_clock::duration playThenDestroy(const PulseNullSink& server) {
    auto player = std::make_unique<IfAudioPlay>();
    player->start();
    std::atomic<bool> feeding{true};
    std::thread callback([&] {
        const std::vector<char> samples = sine(16000, 440);
        for (size_t at = 0; feeding; at = (at + kBlockBytes) % samples.size()) {
            player->setAudioFormat(1, 16, kRate);
            player->writeData(samples.data() + at, kBlockBytes);
            std::this_thread::sleep_for(20ms);
        }
    });
    EXPECT_TRUE(testsupport::waitUntil([&] { return onlyFormatPlaying(server, "s16le 1ch 8000Hz"); }, 20s, 50ms));
    feeding = false;
    callback.join();
    const auto destroying = std::chrono::steady_clock::now();
    player.reset();
    return std::chrono::steady_clock::now() - destroying;
}

TEST_F(AudioPlay, DestroyingWhilePlayingEndsItsThreadAtOnce) {
    // The sound system's connection thread, started with the first output, serves the process to its end.
    playThenDestroy(*server);
    const testsupport::ThreadIds before = testsupport::baselineThreadIds();

    EXPECT_LT(playThenDestroy(*server), 1s);
    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEnd(before, 10s));
    EXPECT_TRUE(testsupport::waitUntil([&] { return server->playingFormats().empty(); }, 20s, 50ms));
}

} // namespace
