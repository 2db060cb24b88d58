/*
 * Runs SimpleAsyncSocket against a scripted peer on the loopback interface and compares the exact
 * sequence of events its handler receives. A plain answer gives a head, content pieces and an end;
 * a multipart answer gives one content event for each part; a failure gives a single error event
 * and closes the socket. Events normally arrive while the test thread goes on, so the handler
 * records them under a mutex and the tests wait on a condition before looking. A socket must be
 * connected before a request, and connected again after a failure.
 */
#include "SimpleAsyncSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "KyvCode.h"
#include "LoopbackInfo.h"
#include "LoopbackListener.h"
#include "ScriptedPeer.h"

using namespace std::chrono_literals;
using Quor::DeviceInfo;
using Quor::SimpleAsyncSocket;
using devicetest::loopbackInfo;
using testsupport::ScriptedPeer;
using Step = ScriptedPeer::Step;

namespace {

constexpr int32_t kHead = KYVCODE_M_NETWORK_HTTP_HEADER;
constexpr int32_t kContent = KYVCODE_M_NETWORK_HTTP_CONTENT;
constexpr int32_t kEnd = KYVCODE_M_NETWORK_HTTP_END;
constexpr int32_t kError = KYVCODE_M_NETWORK_ERROR;

// For content, code is the number of bytes in data. For a head it is the HTTP status, and for an
// error the failure code.
struct Event {
    int32_t event;
    int32_t code;
    std::string data;
    bool terminated;

    // terminated is left out of the comparison, so tests that care about the closing zero byte
    // check it separately.
    bool operator==(const Event& other) const {
        return event == other.event && code == other.code && data == other.data;
    }
};

// Prints the size instead of the bytes, since bodies here can be large and binary.
void PrintTo(const Event& e, std::ostream* out) {
    *out << "{" << e.event << ", " << e.code << ", " << e.data.size() << " bytes}";
}

// Records every event of the socket; the tests wait for the answer's last event.
class RecordingHandler : public SimpleAsyncSocket::Handler {
public:
    int upHandler(int32_t event, void* data, int32_t code) override {
        std::lock_guard lock(mutex_);
        // terminated starts as true, so events without content pass the check of the closing zero
        // byte.
        Event recorded{event, code, {}, true};
        if (event == kContent && data != nullptr && code >= 0) {
            const auto* bytes = static_cast<const char*>(data);
            recorded.data.assign(bytes, static_cast<size_t>(code));
            // Reads one byte beyond the announced content. This relies on the socket keeping room
            // for a zero byte after each piece it delivers.
            recorded.terminated = bytes[code] == '\0';
        }
        events_.push_back(std::move(recorded));
        changed_.notify_all();
        return 1;
    }

    // Waits until `count` answers have ended (end, failure, or a head announcing no content).
    bool waitForAnswers(size_t count) {
        // The condition is tested before waiting, so an answer that ended earlier is not missed.
        // After 30 seconds the result is false, and a lost event fails the test instead of hanging
        // it.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [&] { return finishedAnswers() >= count; });
    }

    // For streams that stay open, where no end or error is due yet and waitForAnswers would not
    // return in time.
    bool waitForEvents(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [&] { return events_.size() >= count; });
    }

    std::vector<Event> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

    // The flag is written without the mutex, so change it only while no answer is outstanding.
    void expectZeroLengthHeads(bool expected) { zeroLengthHeadEnds_ = expected; }

private:
    // Call with mutex_ held. The count runs over all events recorded so far, so it grows across
    // requests and failures count too.
    size_t finishedAnswers() const {
        size_t count = 0;
        for (const Event& e : events_)
            count += e.event == kEnd || e.event == kError || (zeroLengthHeadEnds_ && e.event == kHead);
        return count;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
    bool zeroLengthHeadEnds_ = false;
};

// Content-Length is taken from the body, so answer("next") announces 4 and answer("") announces 0.
std::string answer(const std::string& body, const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Bytes of every value, line ends and boundary-like runs included, so that content is never mistaken for
// framing.
std::string patterned(size_t size, unsigned seed) {
    // The term i >> 7 keeps the pattern from repeating every 256 bytes: the value at i + 256 is 2
    // higher than at i. A lost or doubled block therefore shows up in the comparison, and the seed
    // makes the bodies differ.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed * 17 + (i >> 7)) & 0xFF);
    // Puts a complete boundary line into the middle. It takes the place of seven bytes, so for the
    // sizes used here, 100 and up, the length stays as asked.
    if (size > 8)
        bytes.replace(size / 2, 7, "\r\n--B\r\n");
    return bytes;
}

// No line end follows the content, so the next boundary line starts right after the last counted
// byte.
std::string part(const std::string& content) {
    return "--B\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           std::to_string(content.size()) + "\r\n\r\n" + content;
}

// The head gives no overall length; only the lengths of the parts and the closing boundary
// structure the stream.
std::string multipartHead() {
    return "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n";
}

class SimpleAsyncSocketTest : public ::testing::Test {
protected:
    // Each script serves one connection, in the order the socket connects, so a test that
    // reconnects passes two.
    void start(std::vector<ScriptedPeer::Script> scripts, int32_t timeoutSeconds = 20) {
        peer = std::make_unique<ScriptedPeer>(std::move(scripts));
        info = loopbackInfo(peer->port(), timeoutSeconds);
        ASSERT_EQ(socket.connect(info), KYVCODE_S_OKAY);
    }

    // answers is the total since the test began, not the number for this request, because the
    // handler never forgets events. A second call therefore usually passes 2.
    std::vector<Event> get(const std::string& url, size_t answers = 1) {
        socket.doHttpRequest(&handler, "GET", url, "");
        EXPECT_TRUE(handler.waitForAnswers(answers));
        return handler.events();
    }

    // Members are destroyed in reverse order, so the socket goes first. Its closing can still
    // report to the handler, which has to be alive then.
    std::unique_ptr<ScriptedPeer> peer;
    DeviceInfo info;
    RecordingHandler handler;
    SimpleAsyncSocket socket;
};

} // namespace

TEST_F(SimpleAsyncSocketTest, HeadAndBodyInOneWriteGiveHeadContentEndInOrder) {
    start({{Step::readRequest(), Step::send(answer("0123456789"))}});
    // The head carries the status 200, the content its 10 bytes, and the end repeats the total of
    // 10.
    const std::vector<Event> expected = {
        {kHead, 200, "", true}, {kContent, 10, "0123456789", true}, {kEnd, 10, "", true}};
    EXPECT_EQ(get("/Quor/BU/list/a.m3u8"), expected);
    EXPECT_TRUE(handler.events()[1].terminated);
    EXPECT_EQ(socket.getStatus(), 200);
    EXPECT_EQ(socket.getStatusText(), "OK");
    EXPECT_EQ(socket.getContentLength(), 10);
    EXPECT_TRUE(socket.isOpen());
}

TEST_F(SimpleAsyncSocketTest, ZeroLengthAnswerGivesOnlyTheHeadAndTheConnectionServesTheNextRequest) {
    start({{Step::readRequest(), Step::send(answer("", "404 Not Found")), Step::readRequest(),
            Step::send(answer("next"))}});
    // An answer of length 0 brings neither content nor an end, so the head has to count as the end
    // of the answer.
    handler.expectZeroLengthHeads(true);
    EXPECT_EQ(get("/first"), (std::vector<Event>{{kHead, 404, "", true}}));
    EXPECT_EQ(socket.getContentLength(), 0);
    // With the flag off the recorded 404 head no longer counts, so waiting for one answer now
    // means waiting for the end of the second.
    handler.expectZeroLengthHeads(false);
    const std::vector<Event> expected = {
        {kHead, 404, "", true}, {kHead, 200, "", true}, {kContent, 4, "next", true}, {kEnd, 4, "", true}};
    EXPECT_EQ(get("/second", 1), expected);
    // A single connection shows that the empty answer left the socket ready for the next request.
    EXPECT_EQ(peer->connectionCount(), 1);
}

TEST_F(SimpleAsyncSocketTest, BodyLongerThanTheBufferArrivesInPiecesWithNothingAfterItsLength) {
    const std::string body = patterned(100000, 1);
    // The surplus text follows the announced 100000 bytes in the same send and must not reach the
    // handler.
    start({{Step::readRequest(), Step::send(answer(body) + "HTTP/1.1 200 surplus")}});
    const std::vector<Event> events = get("/big");
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), (Event{kHead, 200, "", true}));
    EXPECT_EQ(events.back(), (Event{kEnd, 100000, "", true}));
    std::string joined;
    // Skips the head in front and the end at the back; everything between must be content.
    for (size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].event, kContent);
        EXPECT_LE(events[i].data.size(), SimpleAsyncSocket::kDataCapacity);
        EXPECT_TRUE(events[i].terminated);
        joined += events[i].data;
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing 100000 binary bytes.
    EXPECT_TRUE(joined == body);
}

TEST_F(SimpleAsyncSocketTest, MultipartPartsSplitOverManyReceivesArriveWholeThenTheEnd) {
    const std::string first = patterned(100, 2);
    const std::string second = patterned(3000, 3);
    const std::string third = patterned(8000, 4);
    const std::string stream = multipartHead() + part(first) + part(second) + part(third) + "--B--\r\n";
    // Pieces of 7 bytes split boundary lines, part heads and contents at many places. Each part
    // must still arrive as one event, and the boundary-like run inside it must not end it early,
    // because its Content-Length decides.
    start({{Step::readRequest(), Step::sendInPieces(stream, 7, 1ms)}});
    const std::vector<Event> expected = {{kHead, 200, "", true},
                                         {kContent, 100, first, true},
                                         {kContent, 3000, second, true},
                                         {kContent, 8000, third, true},
                                         {kEnd, 0, "", true}};
    const std::vector<Event> events = get("/Login");
    EXPECT_EQ(events, expected);
    for (const Event& e : events)
        EXPECT_TRUE(e.terminated);
}

TEST_F(SimpleAsyncSocketTest, PartLargerThanTheBufferFailsOnceWithBufferFull) {
    // A part is delivered whole or not at all. The 8000 bytes of the previous test fit, 9000 do
    // not, and the part after it is no longer delivered because the socket has closed.
    const std::string stream = multipartHead() + part("small") + part(patterned(9000, 5)) + part("after");
    start({{Step::readRequest(), Step::send(stream)}});
    const std::vector<Event> expected = {
        {kHead, 200, "", true}, {kContent, 5, "small", true}, {kError, KYVCODE_E_BUFFER_FULL, "", true}};
    EXPECT_EQ(get("/Login"), expected);
    EXPECT_FALSE(socket.isOpen());
}

// name becomes the last piece of the test's name, so it must be unique and contain only letters,
// digits and underscores.
struct MalformedCase {
    const char* name;
    std::string answer;
    int32_t code;
};

class SimpleAsyncSocketMalformed : public SimpleAsyncSocketTest,
                                   public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(SimpleAsyncSocketMalformed, FailsOnceAndClosesTheSocket) {
    start({{Step::readRequest(), Step::send(GetParam().answer)}});
    const std::vector<Event> events = get("/x");
    ASSERT_FALSE(events.empty());
    // Only the last event and the number of errors are checked, because some cases deliver a valid
    // head before the fault: the multipart ones have a good head and a bad part.
    EXPECT_EQ(events.back(), (Event{kError, GetParam().code, "", true}));
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.event == kError; }),
              1);
    EXPECT_FALSE(socket.isOpen());
}

// The cases fix how strict the parser is. A status line needs a text after the number,
// Content-Length is matched with its exact case, and a repeated length is refused even when both
// values agree. 99999999999 is more than 32 bits can hold. A part must begin with the announced
// boundary at once, so even an empty line before it is refused. Only the head with the 9000 byte
// filler answers with the buffer code instead of the malformed one.
INSTANTIATE_TEST_SUITE_P(
    Answers, SimpleAsyncSocketMalformed,
    ::testing::Values(
        MalformedCase{"StatusWithoutText", "HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n",
                      KYVCODE_E_NETWORK_MALFORMED_ANSWER},
        MalformedCase{"NoLength", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\nabc",
                      KYVCODE_E_NETWORK_MALFORMED_ANSWER},
        MalformedCase{"LowerCaseLength", "HTTP/1.1 200 OK\r\ncontent-length: 3\r\n\r\nabc",
                      KYVCODE_E_NETWORK_MALFORMED_ANSWER},
        MalformedCase{"RepeatedLength",
                      "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc",
                      KYVCODE_E_NETWORK_MALFORMED_ANSWER},
        MalformedCase{"LengthBeyond32Bits", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nabc",
                      KYVCODE_E_NETWORK_MALFORMED_ANSWER},
        MalformedCase{"LineWithoutColon", "HTTP/1.1 200 OK\r\nContent-Length 3\r\n\r\nabc",
                      KYVCODE_E_NETWORK_MALFORMED_ANSWER},
        MalformedCase{"HeadLongerThanTheBuffer",
                      "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(9000, 'f') +
                          "\r\nContent-Length: 0\r\n\r\n",
                      KYVCODE_E_BUFFER_FULL},
        MalformedCase{"OtherBoundary", multipartHead() + "--C\r\nContent-Length: 1\r\n\r\nx",
                      KYVCODE_E_NETWORK_MALFORMED_ANSWER},
        MalformedCase{"ShortBoundaryLine", multipartHead() + "--\r\n", KYVCODE_E_NETWORK_MALFORMED_ANSWER},
        MalformedCase{"GapBeforeBoundary", multipartHead() + "\r\n--B\r\nContent-Length: 1\r\n\r\nx",
                      KYVCODE_E_NETWORK_MALFORMED_ANSWER},
        MalformedCase{"PartWithoutLength", multipartHead() + "--B\r\nContent-Type: text/xml\r\n\r\nx",
                      KYVCODE_E_NETWORK_MALFORMED_ANSWER},
        MalformedCase{"PartLengthNotANumber", multipartHead() + "--B\r\nContent-Length: x1\r\n\r\nx",
                      KYVCODE_E_NETWORK_MALFORMED_ANSWER}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST_F(SimpleAsyncSocketTest, SilentRecorderTimesOutOnceAndTheSocketConnectsAgain) {
    // The first script reads the request and sends nothing, so the timeout of 2 seconds has to end
    // the wait. The second script serves the new connection.
    start({{Step::readRequest()}, {Step::readRequest(), Step::send(answer("ok"))}}, 2);
    const auto started = std::chrono::steady_clock::now();
    socket.doHttpRequest(&handler, "GET", "/silent", "");
    ASSERT_TRUE(handler.waitForAnswers(1));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // The lower limit sits slightly under 2 seconds to allow for timer and clock differences. The
    // upper one only shows that the wait ended through the timeout.
    EXPECT_GE(elapsed, 1900ms);
    EXPECT_LT(elapsed, 10s);
    EXPECT_FALSE(socket.isOpen());

    ASSERT_EQ(socket.connect(info), KYVCODE_S_OKAY);
    const std::vector<Event> expected = {{kError, KYVCODE_E_NETWORK_TIMEOUT, "", true},
                                         {kHead, 200, "", true},
                                         {kContent, 2, "ok", true},
                                         {kEnd, 2, "", true}};
    // The timeout counts as the first answer, so the second request waits for a total of 2.
    EXPECT_EQ(get("/again", 2), expected);
}

TEST_F(SimpleAsyncSocketTest, RecorderClosingFailsOnceAndTheSocketConnectsAgain) {
    // The peer closes in the middle of a header name. The head was never complete, so the error
    // comes without a head event before it.
    start({{Step::readRequest(), Step::send("HTTP/1.1 200 OK\r\nContent-Le"), Step::close()},
           {Step::readRequest(), Step::send(answer("ok"))}});
    EXPECT_EQ(get("/closing"), (std::vector<Event>{{kError, KYVCODE_E_NETWORK_DISCONNECT, "", true}}));
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(socket.connect(info), KYVCODE_S_OKAY);
    // Connecting an open socket is refused but leaves the connection usable, as the request below
    // shows.
    EXPECT_EQ(socket.connect(info), KYVCODE_E_NETWORK_ALREADY_INITIALISED);
    const std::vector<Event> expected = {{kError, KYVCODE_E_NETWORK_DISCONNECT, "", true},
                                         {kHead, 200, "", true},
                                         {kContent, 2, "ok", true},
                                         {kEnd, 2, "", true}};
    EXPECT_EQ(get("/again", 2), expected);
}

TEST_F(SimpleAsyncSocketTest, CloseFromAnotherThreadEndsTheStreamOnceAsClosed) {
    start({{Step::readRequest(), Step::send(multipartHead() + part("hello"))}});
    socket.doHttpRequest(&handler, "POST", "/Login", "<login/>");
    // The stream has no closing boundary and does not end by itself. Two events, the head and the
    // first part, mean the socket is now waiting for more.
    ASSERT_TRUE(handler.waitForEvents(2));
    std::thread closer([this] { socket.abortConnection(); });
    closer.join();
    // The join only shows that abortConnection returned; the error event may follow later, so it
    // is awaited separately. It carries the same code as a close by the peer.
    ASSERT_TRUE(handler.waitForAnswers(1));
    const std::vector<Event> expected = {{kHead, 200, "", true},
                                         {kContent, 5, "hello", true},
                                         {kError, KYVCODE_E_NETWORK_DISCONNECT, "", true}};
    EXPECT_EQ(handler.events(), expected);
}

TEST_F(SimpleAsyncSocketTest, RequestCarriesItsHeadRangeAndABodyThatOutlivesTheCaller) {
    start({{Step::readRequest(), Step::send(answer("")), Step::readRequest(), Step::send(answer(""))}});
    handler.expectZeroLengthHeads(true);
    // The body is a temporary that is gone when this statement ends, while its 20013 bytes may
    // still be on their way. The socket has to keep its own copy.
    socket.doHttpRequest(&handler, "POST", "/Login",
                         std::string("<body>") + std::string(20000, 'b') + "</body>");
    ASSERT_TRUE(handler.waitForAnswers(1));
    socket.doHttpRequestEx(&handler, "GET", "/Quor/BU/3/a/DayBlockFile_20.dat", "", 1000);
    ASSERT_TRUE(handler.waitForAnswers(2));

    // Both requests went over connection 0, so their bytes are joined here. Finding the GET line
    // straight after the body proves that the body was sent whole with nothing added.
    const std::string received = peer->received(0);
    const std::string body = "<body>" + std::string(20000, 'b') + "</body>";
    EXPECT_EQ(received.rfind("POST /Login HTTP/1.1\r\nUser-Agent: QuorRemote/1.0 Protocol/1.0\r\n", 0), 0u);
    EXPECT_NE(received.find("\r\nHost: 127.0.0.1:" + std::to_string(info.port) + "\r\n"), std::string::npos);
    EXPECT_NE(received.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"),
              std::string::npos);
    EXPECT_NE(received.find("\r\n\r\n" + body + "GET /Quor/BU/3/a/DayBlockFile_20.dat HTTP/1.1\r\n"),
              std::string::npos);
    EXPECT_NE(received.find("\r\nRange: 1000-\r\n"), std::string::npos);
}

TEST_F(SimpleAsyncSocketTest, HeadTooLongForTheBufferIsNotSentAndFailsOnTheCallersThread) {
    start({{Step::readRequest(), Step::send(answer(""))}});
    socket.doHttpRequest(&handler, "GET", "/" + std::string(9000, 'u'), "");
    // There is no wait before this check: the error must be recorded by the time doHttpRequest
    // returns.
    EXPECT_EQ(handler.events(), (std::vector<Event>{{kError, KYVCODE_E_BUFFER_FULL, "", true}}));
    EXPECT_FALSE(socket.isOpen());
    // Once the peer has seen the close no more bytes can arrive, so the empty text below is final.
    EXPECT_TRUE(peer->waitForClientClose(0));
    EXPECT_EQ(peer->received(0), "");
}

TEST_F(SimpleAsyncSocketTest, RangeLineOfTheAnswerIsNoted) {
    start({{Step::readRequest(),
            Step::send("HTTP/1.1 206 Partial\r\nRange: 1000-\r\nContent-Length: 1\r\n\r\nx"),
            Step::readRequest(), Step::send(answer("y"))}});
    get("/resumed");
    // The flag describes the latest answer only: the second one has no Range line and clears it.
    EXPECT_TRUE(socket.hasRange());
    EXPECT_EQ(socket.getStatus(), 206);
    get("/whole", 2);
    EXPECT_FALSE(socket.hasRange());
}

TEST(SimpleAsyncSocket, ConnectToAClosedPortFails) {
    SimpleAsyncSocket socket;
    const DeviceInfo info = loopbackInfo(testsupport::unusedLoopbackPort(), 10);
    EXPECT_EQ(socket.connect(info), KYVCODE_E_NETWORK_CONNECT_FAILED);
    EXPECT_FALSE(socket.isOpen());
}

// A handler that is still inside its failure call when the owner destroys the socket.
class SlowHandler : public SimpleAsyncSocket::Handler {
public:
    // The call counter rises last, so waitForCalls counts finished calls. During a failure inside
    // stays true for 100 ms, long enough to notice a destructor that returns too early.
    int upHandler(int32_t event, void*, int32_t code) override {
        if (event == kError) {
            inside = true;
            std::this_thread::sleep_for(100ms);
            failureCode = code;
            ++failures;
            inside = false;
        }
        std::lock_guard lock(mutex_);
        ++calls_;
        changed_.notify_all();
        return 1;
    }
    bool waitForCalls(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [&] { return calls_ >= count; });
    }

    std::atomic<bool> inside{false};
    std::atomic<int> failures{0};
    std::atomic<int32_t> failureCode{0};

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
};

TEST(SimpleAsyncSocket, DestroyingWithAnOutstandingReceiveWaitsForItsCompletion) {
    // The peer and the handler are declared outside the inner block, so both outlive the socket.
    ScriptedPeer peer({{Step::readRequest(), Step::send(multipartHead() + part("heartbeat uid=\"0\""))}});
    SlowHandler handler;
    const DeviceInfo info = loopbackInfo(peer.port(), 20);
    {
        SimpleAsyncSocket socket;
        ASSERT_EQ(socket.connect(info), KYVCODE_S_OKAY);
        socket.doHttpRequest(&handler, "POST", "/Login", "<login/>");
        // After the head and the one part, the open stream leaves a receive pending when the block
        // ends and the socket is destroyed.
        ASSERT_TRUE(handler.waitForCalls(2));
    }
    // The destructor must have waited for the failure call: inside is false again and exactly one
    // failure is counted. Returning earlier would let the handler be used after its owner had
    // released it.
    EXPECT_FALSE(handler.inside.load());
    EXPECT_EQ(handler.failures.load(), 1);
    EXPECT_EQ(handler.failureCode.load(), KYVCODE_E_NETWORK_DISCONNECT);
}
