#include <gtest/gtest.h>
#include <poll.h>

#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AcceptedPeer.h"
#include "DeviceInfo.h"
#include "KyvCode.h"
#include "generic/http_Socket/HttpTool.h"

using Quor::DeviceInfo;
using Quor::HttpTool;

namespace {

constexpr int kConnected = KYVCODE_M_NETWORK_FIRST_WRITE_READY;
constexpr int kHead = KYVCODE_M_NETWORK_HTTP_HEADER;
constexpr int kContent = KYVCODE_M_NETWORK_HTTP_CONTENT;
constexpr int kEnd = KYVCODE_M_NETWORK_HTTP_END;
constexpr int kAgain = KYVCODE_M_NETWORK_REQUEST_AGAIN;
constexpr int kDisconnect = KYVCODE_E_NETWORK_DISCONNECT;

const std::string kFirstRequest = "GET /first HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
const std::string kNextRequest = "GET /next HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

struct Event {
    int code;
    std::string data;
    int size;
    bool withRequestSlots;

    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& event) {
    return out << "{" << event.code << ", \"" << event.data << "\", " << event.size << ", "
               << event.withRequestSlots << "}";
}

// Records every event and answers the events of chosen codes, once each: with a request text, or with -1
// (written as "-1") to end a multipart stream.
class RecordingHandler : public HttpTool::Handler {
public:
    int onHttpEvent(int event, const char* data, int size, char* requestBuffer, int* requestLength,
                    int64_t* requestTime) override {
        events.push_back({event,
                          data != nullptr ? std::string(data, static_cast<size_t>(size)) : std::string(),
                          size, requestBuffer != nullptr && requestLength != nullptr});
        if (event == kContent && requestTime != nullptr && baseTime)
            *requestTime = *baseTime;
        auto answer = answers.find(event);
        if (answer == answers.end() || requestBuffer == nullptr || requestLength == nullptr)
            return 0;
        if (answer->second == "-1") {
            *requestLength = -1;
        } else {
            std::memcpy(requestBuffer, answer->second.data(), answer->second.size());
            *requestLength = static_cast<int>(answer->second.size());
        }
        answers.erase(answer);
        return 0;
    }

    std::vector<Event> events;
    std::map<int, std::string> answers;
    std::optional<int64_t> baseTime;
};

class HttpToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        record.ip = "127.0.0.1";
        record.port = peer.port();
        record.timeout = 5;
        tool = std::make_unique<HttpTool>(record);
        tool->setHandler(&handler);
        ASSERT_EQ(KYVCODE_S_OKAY, tool->connect());
        ASSERT_TRUE(peer.accept());
    }

    // Completes the connect with the handler's first request and sends it.
    void sendFirstRequest() {
        handler.answers[kConnected] = kFirstRequest;
        ASSERT_EQ(kConnected, tool->onSend());
        ASSERT_EQ(KYVCODE_S_OKAY, sendRest());
        ASSERT_EQ(kFirstRequest, peer.receive(kFirstRequest.size()));
        handler.events.clear();
    }

    int sendRest() {
        int result;
        do
            result = tool->onSend();
        while (result == 3);
        return result;
    }

    // Waits for the bytes the peer sent, then runs one read step.
    int receiveOnce() {
        pollfd waiter{tool->socket(), POLLIN, 0};
        if (::poll(&waiter, 1, 30000) != 1)
            return -1;
        return tool->onReceive();
    }

    AcceptedPeer peer;
    DeviceInfo record;
    RecordingHandler handler;
    std::unique_ptr<HttpTool> tool;
};

} // namespace

TEST_F(HttpToolTest, FirstWriteReadinessAsksTheHandlerForTheFirstRequest) {
    handler.answers[kConnected] = kFirstRequest;
    EXPECT_EQ(kConnected, tool->onSend());
    EXPECT_EQ((std::vector<Event>{{kConnected, "", 0, true}}), handler.events);
    EXPECT_EQ(KYVCODE_S_OKAY, sendRest());
    EXPECT_EQ(kFirstRequest, peer.receive(kFirstRequest.size()));
}

TEST_F(HttpToolTest, AHandlerWithoutAFirstRequestRefusesTheConnection) {
    EXPECT_EQ(KYVCODE_E_NETWORK_MALFORMED_ANSWER, tool->onSend());
}

TEST_F(HttpToolTest, ResponseEndsWithContentAndEndEventsAndTheHandlersNextRequest) {
    sendFirstRequest();
    handler.answers[kEnd] = kNextRequest;
    peer.send("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc");
    EXPECT_EQ(KYVCODE_S_OKAY, receiveOnce());
    EXPECT_EQ((std::vector<Event>{{kHead, "", 200, false}, {kContent, "abc", 3, true}, {kEnd, "", 3, true}}),
              handler.events);
    EXPECT_EQ(200, tool->statusCode());
    EXPECT_EQ("OK", tool->statusText());
    EXPECT_EQ(KYVCODE_S_OKAY, sendRest());
    EXPECT_EQ(kFirstRequest + kNextRequest, peer.receive(kFirstRequest.size() + kNextRequest.size()));
}

TEST_F(HttpToolTest, BodyInSeveralReadsGivesOneContentEventPerReadAndOneEnd) {
    sendFirstRequest();
    peer.send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab");
    EXPECT_EQ(3, receiveOnce());
    peer.send("cde");
    EXPECT_EQ(KYVCODE_M_NETWORK_HTTP_END, receiveOnce());
    // Only the piece that completes the body carries the request slots.
    EXPECT_EQ((std::vector<Event>{{kHead, "", 200, false},
                                  {kContent, "ab", 2, false},
                                  {kContent, "cde", 3, true},
                                  {kEnd, "", 5, true}}),
              handler.events);
}

TEST_F(HttpToolTest, HeadSplitOverReadsIsPutTogether) {
    sendFirstRequest();
    peer.send("HTTP/1.1 200 OK\r\nContent-Le");
    EXPECT_EQ(3, receiveOnce());
    peer.send("ngth: 2\r\n\r\nxy");
    EXPECT_EQ(KYVCODE_M_NETWORK_HTTP_END, receiveOnce());
    EXPECT_EQ((std::vector<Event>{{kHead, "", 200, false}, {kContent, "xy", 2, true}, {kEnd, "", 2, true}}),
              handler.events);
}

TEST_F(HttpToolTest, EmptyOrRefusedResponsesGiveOnlyTheirHead) {
    sendFirstRequest();
    peer.send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(KYVCODE_S_OKAY, receiveOnce());
    EXPECT_EQ((std::vector<Event>{{kHead, "", 200, false}}), handler.events);

    handler.events.clear();
    peer.send("HTTP/1.1 401 Unauthorized\r\nContent-Length: 12\r\n\r\nUnauthorized");
    EXPECT_EQ(KYVCODE_M_NETWORK_HTTP_END, receiveOnce());
    EXPECT_EQ((std::vector<Event>{{kHead, "", 401, false}}), handler.events);

    handler.events.clear();
    peer.send("HTTP/1.1 401 Unauthorized\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n--b");
    EXPECT_EQ(KYVCODE_M_NETWORK_HTTP_END, receiveOnce());
    EXPECT_EQ((std::vector<Event>{{kHead, "", 401, false}}), handler.events);
}

TEST_F(HttpToolTest, MultipartStreamFlowsUntilTheHandlerEndsItOrAsksAgain) {
    sendFirstRequest();
    peer.send("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n--b\r\n");
    EXPECT_EQ(3, receiveOnce());
    peer.send("part one");
    EXPECT_EQ(3, receiveOnce());
    handler.answers[kContent] = "-1";
    peer.send("--b--\r\n");
    EXPECT_EQ(KYVCODE_M_NETWORK_HTTP_END, receiveOnce());
    EXPECT_EQ((std::vector<Event>{{kHead, "", 200, false},
                                  {kContent, "--b\r\n", 5, true},
                                  {kContent, "part one", 8, true},
                                  {kContent, "--b--\r\n", 7, true}}),
              handler.events);

    handler.events.clear();
    handler.answers[kContent] = kNextRequest;
    peer.send("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n--b--\r\n");
    EXPECT_EQ(KYVCODE_S_OKAY, receiveOnce());
    EXPECT_EQ(KYVCODE_S_OKAY, sendRest());
    EXPECT_EQ(kFirstRequest + kNextRequest, peer.receive(kFirstRequest.size() + kNextRequest.size()));
}

// A frame larger than the request buffer reaches the handler whole and in order, in runs that each fit it;
// an answer drops the rest of its read.
TEST_F(HttpToolTest, ALongMultipartReadReachesTheHandlerInRunsOfAtMostTheBufferSize) {
    sendFirstRequest();
    peer.send("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n");
    EXPECT_EQ(3, receiveOnce());
    std::string frame(HttpTool::kMaxRequestLength * 3 + 100, '\0');
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>('a' + i % 26);
    peer.send(frame);
    std::string received;
    while (received.size() < frame.size()) {
        handler.events.clear();
        ASSERT_EQ(3, receiveOnce());
        for (const Event& event : handler.events) {
            ASSERT_EQ(kContent, event.code);
            EXPECT_GT(event.size, 0);
            EXPECT_LE(event.size, HttpTool::kMaxRequestLength);
            received += event.data;
        }
    }
    EXPECT_EQ(frame, received);

    handler.events.clear();
    handler.answers[kContent] = "-1";
    peer.send(frame);
    EXPECT_EQ(KYVCODE_M_NETWORK_HTTP_END, receiveOnce());
    ASSERT_EQ(1u, handler.events.size());
    EXPECT_EQ(frame.substr(0, HttpTool::kMaxRequestLength), handler.events[0].data);
}

TEST_F(HttpToolTest, ResponsesThatCannotBeReadCountAsDisconnects) {
    const std::string tooLongLine = "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(5000, 'x') + "\r\n\r\n";
    const char* cases[] = {
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nabc",
        "HTTP/1.1 200 OK\r\ncontent-length: 3\r\n\r\nabc",
        "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc",
        "HTTP/1.1 200 OK\r\nContent-Length: x3\r\n\r\nabc",
        "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nabc",
        "HTTP/1.1 200 OK\r\nContent-Length\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length:  \r\n\r\n",
        "HTTP/1.1\r\n\r\n",
        tooLongLine.c_str(),
    };
    for (const char* response : cases) {
        SCOPED_TRACE(std::string(response).substr(0, 80));
        AcceptedPeer otherPeer;
        record.port = otherPeer.port();
        HttpTool other(record);
        other.setHandler(&handler);
        ASSERT_EQ(KYVCODE_S_OKAY, other.connect());
        ASSERT_TRUE(otherPeer.accept());
        handler.answers[kConnected] = kFirstRequest;
        ASSERT_EQ(kConnected, other.onSend());
        ASSERT_TRUE(otherPeer.send(response));
        int result = 3;
        for (int read = 0; read < 4 && result == 3; ++read) {
            pollfd waiter{other.socket(), POLLIN, 0};
            ASSERT_EQ(1, ::poll(&waiter, 1, 30000));
            result = other.onReceive();
        }
        EXPECT_EQ(kDisconnect, result);
    }
}

TEST_F(HttpToolTest, PeerThatClosesDisconnectsAndCloseForgetsTheSocket) {
    EXPECT_EQ(KYVCODE_E_NETWORK_ALREADY_INITIALISED, tool->connect());
    sendFirstRequest();
    peer.closeConnection();
    EXPECT_EQ(kDisconnect, receiveOnce());
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    tool->close();
    EXPECT_EQ(-1, tool->socket());
    EXPECT_GE(tool->closeTime(), before);
}

TEST_F(HttpToolTest, RequestAgainWaitsThreeSecondsAfterTheBaseTime) {
    sendFirstRequest();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    handler.baseTime = now - 1;
    peer.send("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx");
    EXPECT_EQ(KYVCODE_M_NETWORK_HTTP_END, receiveOnce());
    EXPECT_EQ(KYVCODE_E_COMMAND_BUSY, tool->requestAgain());

    handler.baseTime = now - 3;
    peer.send("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\ny");
    EXPECT_EQ(KYVCODE_M_NETWORK_HTTP_END, receiveOnce());
    handler.events.clear();
    handler.answers[kAgain] = kNextRequest;
    EXPECT_EQ(KYVCODE_S_OKAY, tool->requestAgain());
    EXPECT_EQ((std::vector<Event>{{kAgain, "", 0, true}}), handler.events);
    EXPECT_EQ(KYVCODE_S_OKAY, sendRest());
    EXPECT_EQ(kFirstRequest + kNextRequest, peer.receive(kFirstRequest.size() + kNextRequest.size()));
}

TEST_F(HttpToolTest, BuiltRequestCarriesTheHeadAndBodyOrDoesNotFit) {
    record.credential = "MEExQjJDM0Q6YWRtaW4=";
    AcceptedPeer otherPeer;
    record.port = otherPeer.port();
    HttpTool other(record);
    ASSERT_EQ(KYVCODE_S_OKAY, other.connect());
    ASSERT_TRUE(otherPeer.accept());
    ASSERT_EQ(kConnected, other.onSend());

    EXPECT_EQ(KYVCODE_E_BUFFER_FULL, other.buildRequest("POST", "/Quor/x", std::string(4000, 'b')));
    ASSERT_EQ(KYVCODE_S_OKAY, other.buildRequest("POST", "/Quor/x", "<body/>"));
    int result;
    do
        result = other.onSend();
    while (result == 3);
    ASSERT_EQ(KYVCODE_S_OKAY, result);
    const std::string all = otherPeer.receiveUntil("<body/>");
    EXPECT_EQ(0u, all.find("POST /Quor/x HTTP/1.1\r\nUser-Agent: QuorRemote/1.0 Protocol/1.0\r\n"));
    EXPECT_NE(std::string::npos, all.find("\r\nHost: 127.0.0.1:" + std::to_string(record.port) + "\r\n"));
    EXPECT_NE(std::string::npos, all.find("\r\nAuthorization: Basic MEExQjJDM0Q6YWRtaW4=\r\n"));
    EXPECT_NE(std::string::npos, all.find("\r\nContent-Length: 7\r\n"));
    EXPECT_TRUE(all.ends_with("\r\n\r\n<body/>"));
}
