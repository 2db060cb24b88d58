// Two-way audio of the tool service against the recorder emulator.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "KyvCode.h"
#include "ToolServiceAgainstEmulator.h"
#include "WaitUntil.h"
#include "features/tool/ToolTwoWayAudioPacket.h"

namespace tooltest {
namespace {

using namespace std::chrono_literals;

// Drives the tool service's two-way audio through kyvControl while the emulator plays the
// recorder. Outgoing audio is checked by fetching the raw bytes the emulator got on the write
// stream and comparing them with a head and parts rebuilt here. Incoming audio is pushed through
// the emulator and gathered by a static callback in Received, which the tests share and SetUp
// clears. Each test starts the recorder with its own arguments first, then opens the streams with
// start().
const std::string kWrittenPath = "/emulator/two-way/written?stream=2";

// What the callback received, in order.
struct Received {
    // Guards chunks, which the callback fills while the test thread polls count(). sleepMs is
    // atomic because the callback reads it before it takes the lock.
    static inline std::mutex mutex;
    static inline std::vector<std::string> chunks;
    static inline std::atomic<int> sleepMs{0};
    static inline std::atomic<intptr_t> userData{0};

    // Sleeps before locking, so a slow callback does not hold up count(). The bytes are copied
    // with their explicit length, so zero bytes inside the audio survive.
    static int32_t callback(KyvUserDefinedData data, KyvTwoWayAudio* audio) {
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs.load()));
        std::lock_guard lock(mutex);
        userData = reinterpret_cast<intptr_t>(data);
        chunks.emplace_back(reinterpret_cast<const char*>(audio->data), static_cast<size_t>(audio->length));
        return 0;
    }
    static size_t count() {
        std::lock_guard lock(mutex);
        return chunks.size();
    }
    // Resets the delay too, or the slow callback of one test would carry over to the next.
    // userData keeps its old value, so check it only after a part has arrived.
    static void clear() {
        std::lock_guard lock(mutex);
        chunks.clear();
        sleepMs = 0;
    }
};

// Adds user and system time of the whole process, so background threads of the streams count too.
// For example, 1.25 s of user and 0.5 s of system time give 1.75.
double processorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class TwoWayAudioTest : public ToolServiceAgainstEmulator {
protected:
    void SetUp() override {
        ToolServiceAgainstEmulator::SetUp();
        Received::clear();
    }
    // The wait is static and outlives the fixture, so a shortened one must be put back for the
    // tests that follow.
    void TearDown() override {
        ToolServiceAgainstEmulator::TearDown();
        Quor::ToolTwoWayAudioPacket::setReadResponseWait(Quor::ToolTwoWayAudioPacket::kDefaultReadResponseWait);
    }

    int control(int32_t option, intptr_t parameter1, intptr_t parameter2 = 0) {
        return kyvControl(service(), option, parameter1, parameter2);
    }

    // Registers the callback before the streams open, so that the first part already has a
    // receiver. The 2 is the stream number seen in the request paths, and 77 comes back as the
    // callback's user data.
    int start() {
        control(KYVOPT_TOOL_TWOWAY_CALLBACK, reinterpret_cast<intptr_t>(&Received::callback));
        return control(KYVOPT_TOOL_TWOWAY_START, 2, 77);
    }

    // An empty string still gives a non-null pointer with length 0, so an empty send tests the
    // length and not a null pointer.
    int send(const std::string& bytes) {
        KyvTwoWayAudio audio{reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                             static_cast<int32_t>(bytes.size())};
        return control(KYVOPT_TOOL_TWOWAY_SEND, reinterpret_cast<intptr_t>(&audio));
    }

    std::string written() { return controlBody("GET", kWrittenPath); }

    // The written bytes once they have stopped changing.
    std::string settledWritten() {
        // The emulator may still be taking bytes in after a send or stop has returned. Two equal
        // reads 300 ms apart count as settled; after 100 rounds the last read is returned even if
        // it was still changing.
        std::string last = written();
        for (int round = 0; round < 100; ++round) {
            std::this_thread::sleep_for(300ms);
            std::string now = written();
            if (now == last)
                return now;
            last = now;
        }
        return last;
    }

    // Pushes one part on the read stream, once the emulator has it open.
    void push(const std::string& bytes) {
        // Returning only after a 200 keeps successive parts in order. A failed ASSERT_TRUE leaves
        // just this function, not the test that called it.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return emulator().control("POST", "/emulator/two-way/part?stream=2", bytes) == 200; }, 30s, 20ms));
    }

    // The length covers the audio alone, not the line break after it: 320 bytes give
    // "Content-length: 320". The boundary already includes its "==QUOR==", so only the two leading
    // dashes are added.
    static std::string partOf(const std::string& boundary, const std::string& bytes) {
        return "--" + boundary + "\r\nContent-type: Audio/NVR\r\nContent-length: " + std::to_string(bytes.size()) +
               "\r\n\r\n" + bytes + "\r\n";
    }

    // The device's credential, as the read stream's request carries it.
    std::string credential() {
        const std::vector<std::string> reads = requestsStartingWith("GET /Quor/ToolService/TwoWayAudioRead/2 ");
        static const std::regex line("\r\nAuthorization: Basic ([A-Za-z0-9+/=]+)\r\n");
        std::smatch match;
        return !reads.empty() && std::regex_search(reads[0], match, line) ? match[1].str() : std::string();
    }

    // The boundary of the write stream's head, which must be exactly the head the recorder expects.
    std::string boundaryOfHead(const std::string& bytes) {
        const std::regex head("POST /Quor/ToolService/TwoWayAudioWrite/2 HTTP/1\\.1\r\nAuthorization: Basic " +
                              credential() +
                              "\r\nContent-Type: multipart/x-mixed-replace;boundary=(==QUOR==[A-Za-z0-9]{12}"
                              "[0-9]+)\r\n\r\n");
        std::smatch match;
        // Without a blank line, find gives npos and adding 4 wraps round to 3, so three characters
        // at most are matched and the result is an empty boundary.
        const std::string headText = bytes.substr(0, bytes.find("\r\n\r\n") + 4);
        return std::regex_match(headText, match, head) ? match[1].str() : std::string();
    }
};

TEST_F(TwoWayAudioTest, StartOpensBothStreamsAndEachSendIsOnePart) {
    startRecorder({"--two-way-tone", "0"});
    // With no stream open, before the start as after the stop, a send returns 0.
    EXPECT_EQ(0, send(std::string(320, 'a')));

    ASSERT_EQ(KYVCODE_S_OKAY, start());
    EXPECT_EQ(1u, requestsStartingWith("GET /Quor/ToolService/TwoWayAudioRead/2 HTTP/1.1\r\n").size());
    // The head goes out before any audio, so it can be fetched alone here and serve as the prefix
    // of the final comparison.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !written().empty(); }, 30s, 20ms));
    const std::string head = written();
    const std::string boundary = boundaryOfHead(head);
    ASSERT_FALSE(boundary.empty()) << head;

    // The 320 bytes run from 0 to 255 and then from 0 to 63, so zeros, line breaks and dashes must
    // all pass unchanged.
    std::string audio(320, '\0');
    for (size_t index = 0; index < audio.size(); ++index)
        audio[index] = static_cast<char>(index);
    EXPECT_EQ(KYVCODE_S_OKAY, send(audio));
    EXPECT_EQ(KYVCODE_E_FAILURE, send(std::string()));
    // Starting again while the streams are open succeeds but opens nothing: below there is still
    // one read request and one head.
    EXPECT_EQ(KYVCODE_S_OKAY, start());
    EXPECT_EQ(KYVCODE_S_OKAY, control(KYVOPT_TOOL_TWOWAY_STOP, 0));

    EXPECT_EQ(head + partOf(boundary, audio) + "--" + boundary + "--\r\n", settledWritten());
    EXPECT_EQ(1u, requestsStartingWith("GET /Quor/ToolService/TwoWayAudioRead/2").size());
    EXPECT_EQ(0, send(audio));
    EXPECT_EQ(KYVCODE_E_FAILURE, control(KYVOPT_TOOL_TWOWAY_STOP, 0));
}

TEST_F(TwoWayAudioTest, RefusedReadStreamOpensNoWriteStream) {
    startRecorder({"--two-way-tone", "0", "--status", "/Quor/ToolService/TwoWayAudioRead/2=404"});

    // The last three digits carry the 404 that the emulator was told to answer.
    EXPECT_EQ(4001404, start());

    // Gives a write stream opened late the time to show up before the check that nothing was
    // written.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ("", written());
}

TEST_F(TwoWayAudioTest, UnansweredReadStreamGivesUpAfterSixWaits) {
    // Must be set before start(). It keeps the whole run of waits well below the 20 s limit
    // checked below.
    Quor::ToolTwoWayAudioPacket::setReadResponseWait(100ms);
    startRecorder({"--two-way-tone", "0", "--delay", "/Quor/ToolService/TwoWayAudioRead/2=60000"});

    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(4001503, start());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 20s);
    EXPECT_EQ("", written());
}

TEST_F(TwoWayAudioTest, ReceivedPartsReachTheCallbackInOrder) {
    startRecorder({"--two-way-tone", "0"});
    ASSERT_EQ(KYVCODE_S_OKAY, start());
    // Each part has its own letter and length, so a merged, split or swapped part shows up in the
    // comparison.
    const std::vector<std::string> parts = {std::string(100, 'x'), std::string(500, 'y'), std::string(200, 'z')};

    for (const std::string& part : parts)
        push(part);

    ASSERT_TRUE(testsupport::waitUntil([] { return Received::count() >= 3; }, 30s, 20ms));
    // Locked only after the wait, because count() takes the same mutex and it is not recursive.
    std::lock_guard lock(Received::mutex);
    EXPECT_EQ(parts, Received::chunks);
    EXPECT_EQ(77, Received::userData.load());
}

TEST_F(TwoWayAudioTest, SlowCallbackLosesNoPart) {
    startRecorder({"--two-way-tone", "0"});
    // Eleven parts need at least 550 ms in the callback, so parts that are pushed faster have to
    // wait their turn without being dropped.
    Received::sleepMs = 50;
    ASSERT_EQ(KYVCODE_S_OKAY, start());
    std::vector<std::string> parts;
    for (int index = 0; index < 11; ++index)
        parts.push_back(std::string(static_cast<size_t>(10 + index), static_cast<char>('a' + index)));

    for (const std::string& part : parts)
        push(part);

    ASSERT_TRUE(testsupport::waitUntil([] { return Received::count() >= 11; }, 30s, 20ms));
    std::lock_guard lock(Received::mutex);
    EXPECT_EQ(parts, Received::chunks);
}

// The loss of the read stream closes the write stream from the receive thread while parts are being sent.
TEST_F(TwoWayAudioTest, LostReadStreamLeavesOnlyWholePartsAndOneClosingLine) {
    startRecorder({"--two-way-tone", "0"});
    ASSERT_EQ(KYVCODE_S_OKAY, start());
    const std::string audio(700, 's');
    std::thread dropper([this] {
        std::this_thread::sleep_for(200ms);
        emulator().control("POST", "/emulator/two-way/drop", "");
    });
    int result = KYVCODE_S_OKAY;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (result == KYVCODE_S_OKAY && std::chrono::steady_clock::now() < end)
        result = send(audio);
    // Joined before the first ASSERT, since returning with a joinable thread would end the whole
    // process.
    dropper.join();
    EXPECT_EQ(KYVCODE_E_FAILURE, result);

    std::string bytes = settledWritten();
    const std::string boundary = boundaryOfHead(bytes);
    ASSERT_FALSE(boundary.empty());
    bytes.erase(0, bytes.find("\r\n\r\n") + 4);
    const std::string part = partOf(boundary, audio);
    size_t parts = 0;
    // Peels off whole parts from the front. A cut part, or anything mixed into one, stops the loop
    // and stays in bytes, where the last check finds it.
    while (bytes.compare(0, part.size(), part) == 0) {
        bytes.erase(0, part.size());
        ++parts;
    }
    EXPECT_GT(parts, 0u);
    EXPECT_TRUE(bytes.empty() || bytes == "--" + boundary + "--\r\n") << bytes.substr(0, 200);
}

TEST_F(TwoWayAudioTest, IdleStreamsUseNoProcessorTime) {
    startRecorder({"--two-way-tone", "0"});
    ASSERT_EQ(KYVCODE_S_OKAY, start());
    // Lets the work of opening the streams end before the measurement begins.
    std::this_thread::sleep_for(300ms);

    const double before = processorSeconds();
    std::this_thread::sleep_for(2s);

    // The limit is 5% of one core over 2 s; a thread that polled without blocking would use close
    // to the full 2 s.
    EXPECT_LT(processorSeconds() - before, 0.1);
}

} // namespace
} // namespace tooltest
