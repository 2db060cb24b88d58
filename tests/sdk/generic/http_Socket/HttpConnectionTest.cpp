#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "HttpServerProcess.h"
#include "LoopbackListener.h"
#include "ScratchFolder.h"
#include "ScriptedPeer.h"
#include "SocketTestSupport.h"
#include "generic/http_Socket/HttpConnection.h"

using namespace Quor;
using namespace sockettest;
using testsupport::ScriptedPeer;
using Step = ScriptedPeer::Step;

namespace {

// A connection on a handler whose passes run on a thread of their own, as on a receive thread.
// The handler owns the connection; the recorder outlives it and sees its event 7.
struct Connected {
    Connected(uint16_t port, int32_t timeout = 30, const char* mode = HttpConnection::kModeAsynchronous) {
        connection = new HttpConnection(handler, "127.0.0.1", port, timeout);
        connection->setMode(mode);
        connection->setUpperHandler(&recorder);
        handler.Add(connection);
        passes = std::make_unique<PassLoop>(handler);
    }

    EventRecorder recorder;
    SocketHandler handler;
    std::unique_ptr<PassLoop> passes;
    HttpConnection* connection = nullptr;
};

// The head and body of a request as a peer recorded it.
struct Recorded {
    explicit Recorded(const std::string& request) {
        size_t end = request.find("\r\n\r\n");
        head = request.substr(0, end + 4);
        body = request.substr(end + 4);
        std::istringstream lines(head);
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line) && line != "\r") {
            line.pop_back();
            size_t colon = line.find(": ");
            fields.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        }
    }
    std::string field(const std::string& name) const {
        for (const auto& [n, v] : fields)
            if (n == name)
                return v;
        return "<absent>";
    }

    std::string head;
    std::string body;
    std::vector<std::pair<std::string, std::string>> fields;
};

std::string randomBytes(size_t size) {
    std::mt19937 generator(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

struct ParsedUpload {
    int parts = 0;
    std::string name;
    std::string fileName;
    std::string content;
};

// Reads a multipart/form-data body back with the Python standard library's MIME parser (its
// default policy, which takes the unquoted boundary as recorders do).
ParsedUpload parseWithPython(const testsupport::ScratchFolder& folder, const std::string& contentType,
                             const std::string& body) {
    std::string message = folder.write("message", "Content-Type: " + contentType + "\r\n\r\n" + body);
    std::string script = folder.write("parse.py", R"(
import email.parser, sys
message = email.parser.BytesParser().parsebytes(open(sys.argv[1], "rb").read())
parts = message.get_payload()
part = parts[0]
print(len(parts))
print(part.get_param("name", header="content-disposition"))
print(part.get_filename())
open(sys.argv[2], "wb").write(part.get_payload(decode=True) or b"")
)");
    std::string output = folder.path() + "/payload";
    std::string command = "python3 " + script + " " + message + " " + output;
    ParsedUpload parsed;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return parsed;
    char line[256];
    std::vector<std::string> lines;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        lines.emplace_back(line);
        lines.back().pop_back();
    }
    if (::pclose(pipe) != 0 || lines.size() != 3)
        return parsed;
    parsed.parts = std::stoi(lines[0]);
    parsed.name = lines[1];
    parsed.fileName = lines[2];
    std::ifstream payload(output, std::ios::binary);
    parsed.content.assign(std::istreambuf_iterator<char>(payload), {});
    return parsed;
}

} // namespace

TEST(HttpConnection, GetCarriesOnlyTheAuthorizationAndContentType) {
    ScriptedPeer peer({{Step::readRequest()}});
    Connected c(peer.port());
    c.connection->setAuthorization("dTpw");
    ASSERT_TRUE(c.connection->sendHttpRequest("GET", "HTTP/1.1", "/x", "ignored"));
    const std::string expected =
        "GET /x HTTP/1.1\r\nAuthorization: Basic dTpw\r\nContent-Type: text/xml; charset=utf-8\r\n\r\n";
    ASSERT_TRUE(peer.waitForReceivedSize(0, expected.size()));
    EXPECT_EQ(peer.received(0), expected);
}

TEST(HttpConnection, PostCarriesSortedFieldsAndTheBodyWithALineEnd) {
    ScriptedPeer peer({{Step::readRequest()}});
    Connected c(peer.port());
    ASSERT_TRUE(c.connection->sendHttpRequest("POST", "HTTP/1.1", "/Quor/ToolService", "0123456789"));
    ASSERT_TRUE(peer.waitForReceivedSize(0, 1));
    ASSERT_TRUE(peer.waitForReceivedSize(0, peer.received(0).find("\r\n\r\n") + 4 + 12));
    Recorded request(peer.received(0));

    EXPECT_EQ(request.head.substr(0, request.head.find("\r\n")), "POST /Quor/ToolService HTTP/1.1");
    std::vector<std::string> names;
    for (const auto& [name, value] : request.fields)
        names.push_back(name);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), caseInsensitiveLess));
    EXPECT_EQ(names, (std::vector<std::string>{"Cache-Control", "Connection", "Content-Length",
                                               "Content-Type", "Date", "Host", "User-Agent"}));
    EXPECT_EQ(request.field("Connection"), "Keep-Alive");
    EXPECT_EQ(request.field("Content-Length"), "12");
    EXPECT_EQ(request.field("Host"), "127.0.0.1");
    EXPECT_EQ(request.field("User-Agent"), "QuorRemote/1.0 Protocol/1.0");
    EXPECT_EQ(request.field("Cache-Control"), "no-cache");
    EXPECT_EQ(request.field("Date").substr(request.field("Date").size() - 4), " GMT");
    EXPECT_EQ(request.body, "0123456789\r\n");
}

TEST(HttpConnection, MultipartUploadParsesBackToTheFile) {
    testsupport::ScratchFolder folder;
    for (size_t size : {size_t{4097}, size_t{0}, size_t{4096}}) {
        std::string content = randomBytes(size);
        folder.write("firmware.bin", content);
        ScriptedPeer peer({{Step::readRequest()}});
        Connected c(peer.port());
        HttpConnection& connection = *c.connection;
        connection.setUploadFolder(folder.path());
        connection.setUploadFileName("firmware.bin");
        connection.setFormFieldName("FirmwareUpload");
        std::string boundary = connection.generateBoundary();
        connection.setUpload(true);
        ASSERT_TRUE(connection.sendHttpRequest("POST", "HTTP/1.1", "/Quor/ToolService/Upload?uuid=7", ""));
        ASSERT_TRUE(peer.waitForReceivedSize(0, 1));
        ASSERT_TRUE(peer.waitForReceivedSize(0, peer.received(0).find("\r\n\r\n") + 4));
        Recorded head(peer.received(0));
        size_t length = std::stoul(head.field("Content-Length"));
        ASSERT_TRUE(peer.waitForReceivedSize(0, head.head.size() + length));
        Recorded request(peer.received(0));

        EXPECT_EQ(request.body.size(), length) << size;
        EXPECT_EQ(request.field("Content-Type"), "multipart/form-data; boundary=" + boundary);
        EXPECT_EQ(request.body.substr(request.body.size() - boundary.size() - 6), "--" + boundary + "--\r\n");
        ParsedUpload parsed = parseWithPython(folder, request.field("Content-Type"), request.body);
        EXPECT_EQ(parsed.parts, 1) << size;
        EXPECT_EQ(parsed.name, "FirmwareUpload") << size;
        EXPECT_EQ(parsed.fileName, "firmware.bin") << size;
        EXPECT_TRUE(parsed.content == content)
            << size << " bytes sent, " << parsed.content.size() << " parsed";
    }
}

TEST(HttpConnection, UploadStopsBeforeAFullBlockWhenACloseIsRequested) {
    testsupport::ScratchFolder folder;
    for (size_t size : {size_t{4096}, size_t{4097}}) {
        folder.write("f", std::string(size, 'x'));
        ScriptedPeer peer;
        EventRecorder recorder;
        SocketHandler handler;
        auto* connection = new HttpConnection(handler, "127.0.0.1", peer.port(), 30);
        connection->setUpperHandler(&recorder);
        handler.Add(connection);
        ASSERT_TRUE(pollUntil(handler, [&] { return connection->IsConnected(); }));
        connection->setUploadFolder(folder.path());
        connection->setUploadFileName("f");
        connection->generateBoundary();
        connection->setUpload(true);
        connection->SetCloseAndDelete();
        bool sent = connection->sendHttpRequest("POST", "HTTP/1.1", "/u", "");
        EXPECT_EQ(sent, size == 4096) << "a last block goes out without the check";
        EXPECT_EQ(recorder.of(HttpConnection::kEventUploadStopped).size(), size == 4096 ? 0u : 1u);
    }
}

TEST(HttpConnection, UploadOfAMissingFileFails) {
    ScriptedPeer peer;
    Connected c(peer.port());
    c.connection->setUploadFolder("/nonexistent-folder");
    c.connection->setUploadFileName("f");
    c.connection->setUpload(true);
    EXPECT_FALSE(c.connection->sendHttpRequest("POST", "HTTP/1.1", "/u", ""));
}

TEST(HttpConnection, SynchronousRequestsReuseOneConnection) {
    testsupport::HttpServerProcess server;
    server.writeFile("five.txt", "hello");
    Connected c(server.port(), 30, HttpConnection::kModeSynchronous);
    HttpConnection& connection = *c.connection;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(connection.sendHttpRequest("GET", "HTTP/1.1", "/five.txt", ""));
        std::string head;
        ASSERT_EQ(connection.waitForResponse(head), 1);
        EXPECT_EQ(head.substr(0, 17), "HTTP/1.1 200 OK\r\n") << round;
        EXPECT_NE(head.find("\r\nX-Connection: 1\r\n"), std::string::npos) << head;
        EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n");
        // The next request may go once this answer's body is in.
        auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!connection.IsResponseComplete() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(connection.IsResponseComplete());
        EXPECT_EQ(std::string(connection.GetContent()), "hello");
    }
}

TEST(HttpConnection, AsynchronousRequestNeedsAnUpperLinkAndWaitForResponseReturnsAtOnce) {
    ScriptedPeer peer;
    Connected c(peer.port());
    c.connection->setUpperHandler(nullptr);
    EXPECT_FALSE(c.connection->sendHttpRequest("GET", "HTTP/1.1", "/x", ""));
    std::string head = "untouched";
    EXPECT_EQ(c.connection->waitForResponse(head), 0);
    EXPECT_EQ(head, "untouched");
    EXPECT_FALSE(c.connection->CloseAndDelete());
}

TEST(HttpConnection, RequestOnARefusedConnectionFails) {
    Connected c(testsupport::unusedLoopbackPort(), 30);
    EXPECT_FALSE(c.connection->sendHttpRequest("GET", "HTTP/1.1", "/x", ""));
}

TEST(HttpConnection, WaitForAnAnswerThatNeverComesClosesTheConnection) {
    ScriptedPeer peer({{Step::readRequest()}});
    Connected c(peer.port(), 1, HttpConnection::kModeSynchronous);
    ASSERT_TRUE(c.connection->sendHttpRequest("GET", "HTTP/1.1", "/x", ""));
    std::string head;
    EXPECT_EQ(c.connection->waitForResponse(head), 0);
    EXPECT_TRUE(head.empty());
    EXPECT_TRUE(c.recorder.waitFor(HttpConnection::kEventDestroyed))
        << "a failed wait closes and destroys it";
}

TEST(HttpConnection, RemovalOfAnIdleSynchronousConnectionDoesNotHangTheReceiveThread) {
    ScriptedPeer peer;
    Connected c(peer.port(), 1, HttpConnection::kModeSynchronous);
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!c.connection->IsConnected() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    c.connection->SetDestroyOnRemoval(true);
    c.connection->SetCloseAndDelete();
    EXPECT_TRUE(c.recorder.waitFor(HttpConnection::kEventDestroyed));
}

TEST(HttpConnection, PeerCloseRaisesDisconnectAndDestroysTheConnection) {
    ScriptedPeer peer(
        {{Step::readRequest(), Step::send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"), Step::close()}});
    Connected c(peer.port());
    ASSERT_TRUE(c.connection->sendHttpRequest("GET", "HTTP/1.1", "/x", ""));
    ASSERT_TRUE(c.recorder.waitFor(HttpConnection::kEventDestroyed));
    EXPECT_EQ(c.recorder.of(HttpClientSocket::kEventHeadComplete).at(0).value, 2);
    EXPECT_EQ(c.recorder.content(), "ok");
    EXPECT_EQ(c.recorder.of(HttpConnection::kEventDisconnect).size(), 1u);
}

TEST(HttpConnection, TimeOutArmsTheSocketTimer) {
    ScriptedPeer peer;
    SocketHandler handler;
    auto* withTimeout = new HttpConnection(handler, "127.0.0.1", peer.port(), 7);
    auto* withoutTimeout = new HttpConnection(handler, "127.0.0.1", peer.port(), 0);
    EXPECT_TRUE(withTimeout->TimerRunning());
    EXPECT_FALSE(withoutTimeout->TimerRunning());
    EXPECT_EQ(withTimeout->GetUrl(), "/");
    EXPECT_EQ(withTimeout->GetHost(), "127.0.0.1");
}
