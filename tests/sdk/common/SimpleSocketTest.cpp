/*
 * Drives a blocking HTTP client socket against loopback peers that replay a script, with one list
 * of steps for each connection. The tests check the result code, whether the socket is still open,
 * and what the peer received or saw closed. From doHttpRequest, 1 means that an answer was read to
 * its end, whatever its HTTP status; other numbers are failures. After a broken answer or a passed
 * deadline the socket must be closed, so that leftover bytes cannot be taken for the next answer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "DeviceInfo.h"
#include "LoopbackInfo.h"
#include "LoopbackListener.h"
#include "ScriptedPeer.h"
#include "SimpleSocket.h"

using namespace Quor;
using devicetest::answer;
using devicetest::loopbackInfo;
using testsupport::ScriptedPeer;
using Step = ScriptedPeer::Step;
using namespace std::chrono_literals;

namespace {

struct Exchange {
    int result;
    std::string header;
    std::string content;
};

// Connects only when the socket is closed, so an open socket goes on with its old connection,
// whatever peer is passed. The connect check is non-fatal because gtest's ASSERT macros need a
// function that returns void.
Exchange requestFrom(ScriptedPeer& peer, SimpleSocket& socket, const std::string& url = "/x") {
    Exchange exchange{};
    if (!socket.isOpen()) {
        EXPECT_EQ(socket.connect(loopbackInfo(peer.port())), 1);
    }
    exchange.result = socket.doHttpRequest("GET", url, "", &exchange.header, &exchange.content);
    return exchange;
}

} // namespace

TEST(SimpleSocket, ConnectFailures) {
    SimpleSocket socket;
    EXPECT_EQ(socket.connect(loopbackInfo(testsupport::unusedLoopbackPort())), 4000005);
    EXPECT_FALSE(socket.isOpen());
    DeviceInfo unresolvable = loopbackInfo(80);
    unresolvable.ip = "no-such-host.invalid";
    EXPECT_EQ(socket.connect(unresolvable), 4000005);

    // The failed attempts leave the socket usable: it connects now, and a second connect while it
    // is open is refused with a code of its own.
    testsupport::LoopbackListener listener;
    ASSERT_EQ(socket.connect(loopbackInfo(listener.port())), 1);
    EXPECT_EQ(socket.connect(loopbackInfo(listener.port())), 4000001);
}

TEST(SimpleSocket, MalformedAnswersCloseTheConnection) {
    struct Case {
        const char* name;
        std::string answer;
        int result;
    };
    // Two equal lengths are refused just like a missing one, and 67108865 is 64 * 1024 * 1024 + 1.
    // The last case announces 10 bytes and delivers the 5 of "short", so it needs the peer to hang
    // up.
    const Case cases[] = {
        {"no status text", "HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n", 4000011},
        {"lower-case length", "HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nhello", 4000011},
        {"no length", "HTTP/1.1 200 OK\r\n\r\n", 4000011},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx", 4000011},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", 4000011},
        {"length beyond the cap", "HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\n", 4000011},
        {"line without colon", "HTTP/1.1 200 OK\r\nGarbage\r\nContent-Length: 0\r\n\r\n", 4000011},
        {"head beyond the buffer",
         "HTTP/1.1 200 OK\r\nX-Long: " + std::string(600, 'x') + "\r\nContent-Length: 0\r\n\r\n", 1006},
        {"closed before the body ends", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", 4000008},
    };
    for (const Case& c : cases) {
        bool peerCloses = c.result == 4000008;
        ScriptedPeer::Script script = {Step::readRequest(), Step::send(c.answer)};
        if (peerCloses)
            script.push_back(Step::close());
        ScriptedPeer peer({script});
        SimpleSocket socket;
        EXPECT_EQ(requestFrom(peer, socket).result, c.result) << c.name;
        EXPECT_FALSE(socket.isOpen()) << c.name;
        // In the other cases the script has no close step, so the close waited for here has to
        // come from the client.
        EXPECT_TRUE(peerCloses || peer.waitForClientClose(0)) << c.name;
    }
}

// The body contains line ends of its own, so only the announced length tells where it stops. It
// has 23 + 20 = 43 bytes, and the expected header is the answer without them, blank line included.
TEST(SimpleSocket, AnswerInSmallPiecesWithHeadAndBody) {
    std::string body = "<?xml version=\"1.0\"?>\r\n<Action name=\"7\"/>\r\n";
    std::string answer =
        "HTTP/1.1 401 Unauthorized\r\nServer: rec\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    ScriptedPeer peer({{Step::readRequest(), Step::sendInPieces(answer, 3)}});
    SimpleSocket socket;
    Exchange exchange = requestFrom(peer, socket);
    ASSERT_EQ(exchange.result, 1);
    EXPECT_EQ(socket.getStatus(), 401);
    EXPECT_EQ(socket.getStatusText(), "Unauthorized");
    EXPECT_EQ(exchange.content, body);
    EXPECT_EQ(exchange.header, answer.substr(0, answer.size() - body.size()));
    EXPECT_TRUE(socket.isOpen());
}

// Without a target the 5000 bytes still have to be taken off the connection; otherwise the second
// request would read them as its status line. The single connection at the end rules out a silent
// reconnect.
TEST(SimpleSocket, BodyWithoutAContentTargetIsReadAndDropped) {
    std::string big(5000, 'b');
    std::string first = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + big;
    std::string second = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    ScriptedPeer peer({{Step::readRequest(), Step::send(first), Step::readRequest(), Step::send(second)}});
    SimpleSocket socket;
    ASSERT_EQ(socket.connect(loopbackInfo(peer.port())), 1);
    ASSERT_EQ(socket.doHttpRequest("GET", "/a", "", nullptr, nullptr), 1);
    EXPECT_EQ(socket.getContentLength(), 5000);
    std::string content;
    ASSERT_EQ(socket.doHttpRequest("GET", "/b", "", nullptr, &content), 1);
    EXPECT_EQ(content, "ok");
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST(SimpleSocket, PostSendsTheBodyAfterTheHead) {
    std::string body(3000, 'p');
    ScriptedPeer peer({{Step::readRequest(), Step::send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")}});
    SimpleSocket socket;
    ASSERT_EQ(socket.connect(loopbackInfo(peer.port())), 1);
    ASSERT_EQ(socket.doHttpRequest("POST", "/Quor/SettingService", body, nullptr, nullptr), 1);
    std::string received = peer.received(0);
    EXPECT_NE(received.find("\r\nContent-Length: 3000\r\n"), std::string::npos);
    EXPECT_EQ(received.substr(received.size() - body.size()), body);
    // The blank line's position plus its 4 bytes plus the 3000 of the body gives the whole size,
    // so nothing stands between head and body.
    EXPECT_EQ(received.find("\r\n\r\n") + 4 + body.size(), received.size());
}

// The first peer reads the request and then neither answers nor closes, so the one-second wait
// runs out with 4000007. The second closes instead, which gives 4000008.
TEST(SimpleSocket, SilentRecorderTimesOutAndClosingRecorderDisconnects) {
    ScriptedPeer silent({{Step::readRequest()}});
    SimpleSocket socket;
    ASSERT_EQ(socket.connect(loopbackInfo(silent.port(), 1)), 1);
    EXPECT_EQ(socket.doHttpRequest("GET", "/x", "", nullptr, nullptr), 4000007);
    EXPECT_FALSE(socket.isOpen());

    ScriptedPeer closing({{Step::readRequest(), Step::close()}});
    EXPECT_EQ(requestFrom(closing, socket).result, 4000008);
    EXPECT_FALSE(socket.isOpen());
}

// What the peer received must begin with the short request, so even one byte sent for the refused
// URL would show. As nothing went out, the connection is still in step and can stay open.
TEST(SimpleSocket, TooLongUrlSendsNothingAndKeepsTheConnection) {
    ScriptedPeer peer({{Step::readRequest(), Step::send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")}});
    SimpleSocket socket;
    ASSERT_EQ(socket.connect(loopbackInfo(peer.port())), 1);
    EXPECT_EQ(socket.doHttpRequest("GET", "/" + std::string(600, 'u'), "", nullptr, nullptr), 1006);
    EXPECT_TRUE(socket.isOpen());
    ASSERT_EQ(socket.doHttpRequest("GET", "/short", "", nullptr, nullptr), 1);
    EXPECT_EQ(peer.received(0).rfind("GET /short HTTP/1.1\r\n", 0), 0u) << peer.received(0);
}

// The script has no close step: the socket closes itself because of the header, but only after the
// body has been delivered.
TEST(SimpleSocket, AnswerAnnouncingCloseIsNotReused) {
    ScriptedPeer peer(
        {{Step::readRequest(),
          Step::send("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 1\r\n\r\nx")}});
    SimpleSocket socket;
    Exchange exchange = requestFrom(peer, socket);
    EXPECT_EQ(exchange.result, 1);
    EXPECT_EQ(socket.getStatus(), 404);
    EXPECT_EQ(exchange.content, "x");
    EXPECT_FALSE(socket.isOpen());
}

TEST(SimpleSocket, DeadlineEndsAnAnswerThatKeepsTricklingIn) {
    // Every piece comes well within the record's one-second wait; the whole answer only after about two
    // seconds.
    const std::string trickling = answer("late");
    ScriptedPeer peer({{Step::readRequest(), Step::sendInPieces(trickling, 6, 300ms)},
                       {Step::readRequest(), Step::sendInPieces(trickling, 6, 300ms)}});
    SimpleSocket socket;
    ASSERT_EQ(socket.connect(loopbackInfo(peer.port(), 1)), 1);
    EXPECT_EQ(socket.doHttpRequest("GET", "ALIVE", "", nullptr, nullptr, SimpleSocket::Clock::now() + 600ms),
              4000007);
    EXPECT_FALSE(socket.isOpen());
    EXPECT_TRUE(peer.waitForClientClose(0));

    // Without a deadline only each wait is bounded, and the same answer arrives whole.
    std::string content;
    ASSERT_EQ(socket.connect(loopbackInfo(peer.port(), 1)), 1);
    EXPECT_EQ(socket.doHttpRequest("GET", "ALIVE", "", nullptr, &content), 1);
    EXPECT_EQ(content, "late");
}

TEST(SimpleSocket, TheRecordsWaitAppliesAgainAfterARequestWithADeadline) {
    // The second answer pauses longer than the first request's deadline allowed.
    ScriptedPeer peer({{Step::readRequest(), Step::send(answer("a")), Step::readRequest(),
                        Step::sendInPieces(answer("b"), 20, 1500ms)}});
    SimpleSocket socket;
    // The record's wait is 30 seconds, while the connect and the first request are held to one. If
    // that shorter limit stayed on the socket, the second answer's 1500 ms pause would end in
    // 4000007.
    ASSERT_EQ(socket.connect(loopbackInfo(peer.port(), 30), SimpleSocket::Clock::now() + 1s), 1);
    ASSERT_EQ(socket.doHttpRequest("GET", "ALIVE", "", nullptr, nullptr, SimpleSocket::Clock::now() + 1s), 1);
    std::string content;
    EXPECT_EQ(socket.doHttpRequest("GET", "/b", "", nullptr, &content), 1);
    EXPECT_EQ(content, "b");
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST(SimpleSocket, PassedDeadlineSendsNothing) {
    ScriptedPeer peer;
    SimpleSocket socket;
    ASSERT_EQ(socket.connect(loopbackInfo(peer.port())), 1);
    EXPECT_EQ(socket.doHttpRequest("GET", "ALIVE", "", nullptr, nullptr, SimpleSocket::Clock::now() - 1ms),
              4000007);
    EXPECT_FALSE(socket.isOpen());
    EXPECT_TRUE(peer.waitForClientClose(0));
    // Checked only after the peer has seen the close, when no more bytes can arrive.
    EXPECT_EQ(peer.received(0), "");
    // A connect past its deadline reports the connect failure code, not the 4000007 of a request.
    EXPECT_EQ(socket.connect(loopbackInfo(peer.port()), SimpleSocket::Clock::now() - 1ms), 4000005);
}
