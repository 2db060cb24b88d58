#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HttpServerProcess.h"
#include "ScriptedPeer.h"
#include "SocketTestSupport.h"
#include "generic/http_Socket/HttpClientSocket.h"
#include "generic/http_Socket/Ipv4Address.h"

using namespace Quor;
using namespace sockettest;
using testsupport::ScriptedPeer;
using Step = ScriptedPeer::Step;

namespace {

class ProbeClient : public HttpClientSocket {
public:
    ProbeClient(SocketHandler& handler, uint16_t port)
        : HttpClientSocket(handler, "http://127.0.0.1:" + std::to_string(port) + "/") {
        setUpperHandler(&recorder);
        SetOwnerDeletes(true);
    }
    ~ProbeClient() override { DetachFromHandler(); }
    // Hands lines and body bytes over as the socket layer does.
    void feedLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            OnLine(line);
    }
    void feedRaw(const std::string& bytes) { OnRawBytes(bytes.data(), bytes.size()); }
    void OnBodyComplete() override { ++bodiesComplete; }
    void OnRemoved() override {
        HttpClientSocket::OnRemoved();
        removed = true;
    }

    EventRecorder recorder;
    int bodiesComplete = 0;
    bool removed = false;
};

// A client connected to a peer and driven by the test thread.
struct Exchange {
    explicit Exchange(std::vector<ScriptedPeer::Script> scripts) : peer(std::move(scripts)) {
        client = std::make_unique<ProbeClient>(handler, peer.port());
        EXPECT_TRUE(client->Open(Ipv4Address("127.0.0.1", peer.port())));
        handler.Add(client.get());
    }

    ScriptedPeer peer;
    SocketHandler handler;
    std::unique_ptr<ProbeClient> client;
};

std::string curlServerField(uint16_t port, const std::string& path) {
    std::string command = "curl -sI http://127.0.0.1:" + std::to_string(port) + path;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    char line[1024];
    std::string server;
    while (std::fgets(line, sizeof line, pipe) != nullptr)
        if (strncasecmp(line, "Server:", 7) == 0) {
            server = line + 7;
            server.erase(0, server.find_first_not_of(' '));
            server.erase(server.find_last_not_of("\r\n") + 1);
        }
    ::pclose(pipe);
    return server;
}

std::string headWithLines(int count) {
    std::string head = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < count; ++i)
        head += "X-Line-" + std::to_string(i) + ": v\r\n";
    return head + "\r\n";
}

} // namespace

TEST(HttpClientSocket, GetOfAFiveByteFileFromARealServer) {
    testsupport::HttpServerProcess server;
    server.writeFile("five.txt", "hello");
    SocketHandler handler;
    ProbeClient client(handler, server.port());
    ASSERT_TRUE(client.Open(Ipv4Address("127.0.0.1", server.port())));
    handler.Add(&client);
    client.SetMethod("GET");
    client.SetUrl("/five.txt");
    client.SetHttpVersion("HTTP/1.1");
    client.SetRequestHeader("Host", "127.0.0.1");
    client.SendRequest();

    ASSERT_TRUE(pollUntil(handler, [&] { return client.IsResponseComplete(); }));
    auto heads = client.recorder.of(HttpClientSocket::kEventHeadComplete);
    auto contents = client.recorder.of(HttpClientSocket::kEventContent);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].value, 5);
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0].bytes, "hello");
    EXPECT_EQ(client.GetContentLength(), 5);
    ASSERT_NE(client.GetContent(), nullptr);
    EXPECT_EQ(std::memcmp(client.GetContent(), "hello", 6), 0);
    EXPECT_EQ(client.GetStatus(), "200");
    EXPECT_EQ(client.GetStatusLine(), "HTTP/1.1 200 OK\r\n");
    std::string curlServer = curlServerField(server.port(), "/five.txt");
    ASSERT_FALSE(curlServer.empty());
    EXPECT_EQ(client.GetServer(), curlServer);
}

TEST(HttpClientSocket, ChunkedBodyGivesItsDataAndThenBodyComplete) {
    Exchange exchange({{Step::sendInPieces(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 3)}});
    ProbeClient& client = *exchange.client;
    ASSERT_TRUE(pollUntil(exchange.handler, [&] { return client.bodiesComplete > 0; }));
    EXPECT_EQ(client.recorder.content(), "hello");
    EXPECT_EQ(client.bodiesComplete, 1);
    EXPECT_EQ(client.GetContent()[0], '\0') << "no length, so nothing is stored";
    EXPECT_FALSE(client.CloseAndDelete());
}

TEST(HttpClientSocket, ChunkedBodyInOneReadGivesOneDataEvent) {
    SocketHandler handler;
    ProbeClient client(handler, 1);
    client.feedLines({"HTTP/1.1 200 OK", "Transfer-Encoding: chunked", ""});
    ASSERT_FALSE(client.LineMode());
    client.feedRaw("5\r\nhello\r\n0\r\n\r\nHTTP/1.1 204 No Content\r\n");
    auto contents = client.recorder.of(HttpClientSocket::kEventContent);
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0].bytes, "hello");
    EXPECT_EQ(client.bodiesComplete, 1);
    EXPECT_TRUE(client.LineMode()) << "after a chunked body the next response is read in lines";
    EXPECT_EQ(client.GetStatus(), "204");
}

TEST(HttpClientSocket, MalformedChunkSizesCloseTheConnection) {
    for (const char* sizeLine : {"zz\r\n", "80000000\r\n", "\r\n", "5x\r\n"}) {
        SocketHandler handler;
        ProbeClient client(handler, 1);
        client.feedLines({"HTTP/1.1 200 OK", "Transfer-Encoding: chunked", ""});
        client.feedRaw(sizeLine);
        EXPECT_TRUE(client.CloseAndDelete()) << sizeLine;
        EXPECT_TRUE(client.recorder.of(HttpClientSocket::kEventContent).empty()) << sizeLine;
    }
}

TEST(HttpClientSocket, HeadsThatCloseTheConnection) {
    struct Case {
        const char* name;
        std::string bytes;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"201 head lines", headWithLines(201), false},
        {"202 head lines", headWithLines(202), true},
        {"a first line that is no response", "RTSP/1.0 200 OK\r\n\r\n", true},
        {"a line of 8192 bytes", "HTTP/1.1 200 OK\r\nX-Long: " + std::string(8192 - 8, 'a') + "\r\n\r\n",
         true},
        {"a line of 8191 bytes", "HTTP/1.1 200 OK\r\nX-Long: " + std::string(8191 - 8, 'a') + "\r\n\r\n",
         false},
        {"a length beyond 32 bits", "HTTP/1.1 200 OK\r\nContent-Length: 4294967301\r\n\r\n", true},
        {"a length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", true},
    };
    for (const Case& c : cases) {
        Exchange exchange({{Step::send(c.bytes)}});
        ProbeClient& client = *exchange.client;
        if (c.closes) {
            ASSERT_TRUE(pollUntil(exchange.handler, [&] { return client.IsReleased(); })) << c.name;
            EXPECT_TRUE(client.recorder.of(HttpClientSocket::kEventHeadComplete).empty()) << c.name;
        } else {
            ASSERT_TRUE(pollUntil(exchange.handler, [&] {
                return !client.recorder.of(HttpClientSocket::kEventHeadComplete).empty();
            })) << c.name;
            EXPECT_FALSE(client.CloseAndDelete()) << c.name;
        }
    }
}

TEST(HttpClientSocket, MultipartContentTravelsUpWithoutBeingStored) {
    SocketHandler handler;
    ProbeClient client(handler, 1);
    client.feedLines({"HTTP/1.1 200 OK", "Content-Type: multipart/x-mixed-replace;boundary=b"});
    EXPECT_TRUE(client.IsMultipart());
    for (int i = 0; i < 250; ++i)
        client.OnLine("X-Line-" + std::to_string(i) + ": v");
    client.OnLine("");
    EXPECT_FALSE(client.CloseAndDelete()) << "a multipart head has no line limit";
    client.feedRaw("--b\r\nContent-Length: 2\r\n\r\nab");
    auto contents = client.recorder.of(HttpClientSocket::kEventContent);
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0].bytes, "--b\r\nContent-Length: 2\r\n\r\nab");
    EXPECT_EQ(client.GetBytesReceived(), 0);
    EXPECT_EQ(client.GetContentType(), "multipart/x-mixed-replace;boundary=b");
}

TEST(HttpClientSocket, ContentLongerThanItsLengthIsNotStoredPastTheBuffer) {
    SocketHandler handler;
    ProbeClient client(handler, 1);
    client.feedLines({"HTTP/1.1 200 OK", "Content-Length: 3", ""});
    client.feedRaw("abcdef");
    EXPECT_EQ(client.GetBytesReceived(), 6);
    EXPECT_FALSE(client.IsResponseComplete());
    EXPECT_EQ(client.GetContent()[0], '\0');
    EXPECT_EQ(client.recorder.of(HttpClientSocket::kEventContent).at(0).bytes, "abcdef");
}

TEST(HttpClientSocket, CallersBufferReceivesTheContent) {
    SocketHandler handler;
    ProbeClient client(handler, 1);
    char buffer[8] = {};
    client.SetContentBuffer(buffer, sizeof buffer);
    client.feedLines({"HTTP/1.1 200 OK", "Content-Length: 8", ""});
    client.feedRaw("12345678");
    EXPECT_TRUE(client.IsResponseComplete());
    EXPECT_EQ(std::string(buffer, 8), "12345678") << "a full caller buffer gets no terminator past its end";
    EXPECT_EQ(client.GetContent(), buffer);
}

TEST(HttpClientSocket, ServerFieldIsTakenWhateverItsCase) {
    SocketHandler handler;
    ProbeClient client(handler, 1);
    client.feedLines({"HTTP/1.1 404 Not Found", "sErVeR: Box/2", "Content-Length: 0", ""});
    EXPECT_EQ(client.GetServer(), "Box/2");
    EXPECT_EQ(client.GetStatus(), "404");
    EXPECT_EQ(client.GetStatusText(), "Not Found");
    EXPECT_EQ(client.bodiesComplete, 1) << "no length and no chunks: the body is complete with the head";
}
