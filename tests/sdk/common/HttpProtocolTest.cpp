/*
 * Checks the HTTP text layer: building request heads, reading status lines and header fields, and
 * generating multipart boundaries. One test sends a request through a real socket to a scripted
 * peer and compares every byte received; the others call the functions directly on text in memory.
 * The parsers take a begin and an end pointer and return 1 for success, with 2 for the blank line
 * that ends a head and larger codes for errors.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

#include "DeviceInfo.h"
#include "HttpProtocol.h"
#include "HttpResponseHead.h"
#include "LoopbackInfo.h"
#include "ScriptedPeer.h"
#include "SimpleSocket.h"

using namespace Quor;
using testsupport::ScriptedPeer;

namespace {

// An empty credential is meaningful: it makes the head go out without an Authorization line.
DeviceInfo loopbackInfo(uint16_t port, const std::string& credential) {
    DeviceInfo info = devicetest::loopbackInfo(port);
    info.credential = credential;
    return info;
}

// The given HTTP date in seconds since the epoch, as Python's mail date parser reads it; -1 when unreadable.
double epochSecondsOf(const std::string& date) {
    // The date is placed between single quotes in a shell command, so it must not contain one. The
    // caller passes text captured by a pattern that admits just letters, digits, commas, colons
    // and blanks.
    std::string command = "python3 -c 'import email.utils, sys; "
                          "print(email.utils.parsedate_to_datetime(sys.argv[1]).timestamp())' '" +
                          date + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char output[64] = {};
    bool read = std::fgets(output, sizeof output, pipe) != nullptr;
    int status = ::pclose(pipe);
    // Both checks are needed, as the interpreter may fail without printing anything. The -1 lies
    // before any current time, so the caller's lower bound then fails.
    return read && status == 0 ? std::atof(output) : -1;
}

// A null offset selects the plain builder, otherwise the one with a Range line. Both advance the
// cursor past what they wrote, so the head is the text between buffer and cursor; the last byte of
// the buffer is kept back for the terminator.
std::string headOf(const DeviceInfo& info, size_t contentSize, const uint64_t* rangeOffset = nullptr) {
    char buffer[SimpleSocket::kBufferSize] = {};
    char* cursor = buffer;
    int result = rangeOffset ? makeHttpRequestHeaderEx(cursor, buffer + sizeof buffer - 1, "GET", "/x", info,
                                                       contentSize, *rangeOffset)
                             : makeHttpRequestHeader(cursor, buffer + sizeof buffer - 1, "GET", "/x", info,
                                                     contentSize);
    EXPECT_EQ(result, 1);
    return std::string(buffer, cursor);
}

// The zero length makes the answer complete at the end of its head, so the request can return
// without the peer closing the connection.
const std::string kEmptyAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

} // namespace

TEST(HttpRequestHead, RecorderReceivesTheExactHeadWithACurrentDate) {
    ScriptedPeer peer({{ScriptedPeer::Step::readRequest(), ScriptedPeer::Step::send(kEmptyAnswer)}});
    SimpleSocket socket;
    // Taken before and after the request, so the Date must lie between the two however slowly the
    // test runs.
    std::time_t before = std::time(nullptr);
    ASSERT_EQ(socket.connect(loopbackInfo(peer.port(), "dTpw")), 1);
    ASSERT_EQ(socket.doHttpRequest("GET", "/webFile.txt", "", nullptr, nullptr), 1);
    std::time_t after = std::time(nullptr);

    std::smatch match;
    std::string received = peer.received(0);
    // The whole text has to match, which also fixes the order of the lines and rules out
    // additional ones. The date is the one captured group.
    std::regex expected("GET /webFile\\.txt HTTP/1\\.1\r\n"
                        "User-Agent: QuorRemote/1\\.0 Protocol/1\\.0\r\n"
                        "Date: ([A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} GMT)\r\n"
                        "Host: 127\\.0\\.0\\.1:" +
                        std::to_string(peer.port()) +
                        "\r\n"
                        "Authorization: Basic dTpw\r\n"
                        "Content-Length: 0\r\n"
                        "Content-Type: text/xml; charset=utf-8\r\n"
                        "Cache-Control: no-cache\r\n\r\n");
    ASSERT_TRUE(std::regex_match(received, match, expected)) << received;
    // The date is taken while the request is made, whatever the machine's load.
    double date = epochSecondsOf(match[1]);
    EXPECT_GE(date, static_cast<double>(before)) << match[1];
    EXPECT_LE(date, static_cast<double>(after)) << match[1];
}

TEST(HttpRequestHead, AuthorizationOnlyWithACredentialAndRangeJustBeforeTheLength) {
    std::string anonymous = headOf(loopbackInfo(80, ""), 0);
    EXPECT_EQ(anonymous.find("Authorization"), std::string::npos);
    EXPECT_NE(anonymous.find("\r\nContent-Length: 0\r\nContent-Type: text/xml; charset=utf-8\r\n"),
              std::string::npos);

    // The range is open-ended: offset 1000 becomes "1000-", asking for everything from there on.
    uint64_t offset = 1000;
    std::string resumed = headOf(loopbackInfo(80, "dTpw"), 17, &offset);
    EXPECT_NE(resumed.find("\r\nAuthorization: Basic dTpw\r\nRange: 1000-\r\nContent-Length: 17\r\n"),
              std::string::npos)
        << resumed;
    EXPECT_EQ(headOf(loopbackInfo(80, "dTpw"), 17).find("Range"), std::string::npos);
}

TEST(HttpRequestHead, HeadMustFitBeforeTheBuffersLastByte) {
    DeviceInfo info = loopbackInfo(8080, "");
    std::string fitting = headOf(info, 0);
    // The short head already contains a two-character path, so a path of two plus the remaining
    // room fits exactly, and adding three makes it one too long. With a short head of 250
    // characters, 261 remain, 263 would fit and the path gets 264.
    std::string url(SimpleSocket::kBufferSize - 1 - fitting.size() + 3, 'u');
    url[0] = '/';

    char buffer[SimpleSocket::kBufferSize] = {};
    char* cursor = buffer;
    const char* tail = buffer + sizeof buffer - 1;
    EXPECT_EQ(makeHttpRequestHeader(cursor, tail, "GET", url.c_str(), info, 0), 1006);
    url.pop_back();
    // Set back because the refused call may already have moved the cursor.
    cursor = buffer;
    // The Date line keeps its length, so the head now fills all 511 characters exactly.
    ASSERT_EQ(makeHttpRequestHeader(cursor, tail, "GET", url.c_str(), info, 0), 1);
    EXPECT_EQ(cursor, tail);
    EXPECT_EQ(*tail, '\0');
}

TEST(HttpResponseStatus, NeedsProtocolCodeAndText) {
    struct Case {
        std::string line;
        int result;
        int32_t status;
        std::string text;
    };
    // Leading blanks and tabs between the fields are tolerated, and a code that is not a number is
    // read as 0 without an error. The text after the code is required, and 1000 and -5 are refused
    // as out of range.
    const Case cases[] = {
        {"HTTP/1.1 200 OK", 1, 200, "OK"},
        {"  HTTP/1.1\t404   Not Found", 1, 404, "Not Found"},
        {"HTTP/1.1 abc Weird", 1, 0, "Weird"},
        {"HTTP/1.1 200", 4000011, 0, ""},
        {"HTTP/1.1 200   ", 4000011, 0, ""},
        {"HTTP/1.1", 4000011, 0, ""},
        {"", 4000011, 0, ""},
        {"HTTP/1.1 1000 Too Big", 4000011, 0, ""},
        {"HTTP/1.1 -5 Negative", 4000011, 0, ""},
    };
    for (const Case& c : cases) {
        // Differs from every expected status, so a call that succeeds without storing one is
        // noticed, even where 0 is expected.
        int32_t status = -7;
        std::string text;
        EXPECT_EQ(parseResponseStatus(c.line.data(), c.line.data() + c.line.size(), status, text), c.result)
            << c.line;
        if (c.result == 1) {
            EXPECT_EQ(status, c.status) << c.line;
            EXPECT_EQ(text, c.text) << c.line;
        }
    }
}

TEST(HttpResponseHead, FieldRules) {
    struct Case {
        std::vector<std::string> lines;
        int lastResult;
        int64_t contentLength;
    };
    // Field names are compared with their case, so "content-length" is read without effect and the
    // length stays -1. A second Content-Length is an error that keeps the first value. 67108864,
    // which is 64 MiB, is the largest length accepted; one more is refused, as is a number too
    // long for 64 bits.
    const Case cases[] = {
        {{"Content-Length: 5", ""}, 2, 5},
        {{"  Content-Length:7"}, 1, 7},
        {{"content-length: 5", ""}, 2, -1},
        {{"Content-Length: 5", "Content-Length: 5"}, 4000011, 5},
        {{"Content-Length: abc"}, 4000011, -1},
        {{"Content-Length: -5"}, 4000011, -1},
        {{"Content-Length: 67108864"}, 1, 67108864},
        {{"Content-Length: 67108865"}, 4000011, -1},
        {{"Content-Length: 99999999999999999999999"}, 4000011, -1},
        {{"No colon here"}, 4000011, -1},
        {{"X-Empty:   "}, 4000011, -1},
    };
    for (const Case& c : cases) {
        // The limit is given to the constructor, and the length counts as -1 until a valid field
        // has been read.
        HttpResponseHead head(SimpleSocket::kMaxContentLength);
        int result = 0;
        for (const std::string& line : c.lines)
            result = head.readField(line.data(), line.data() + line.size());
        EXPECT_EQ(result, c.lastResult) << c.lines[0];
        EXPECT_EQ(head.contentLength(), c.contentLength) << c.lines[0];
    }
}

TEST(HttpResponseHead, MultipartBoundaryRangeAndConnectionClose) {
    HttpResponseHead head(100);
    for (std::string line :
         {"Content-Type: multipart/x-mixed-replace;boundary=frame42", "Range: bytes", "Connection: Close"})
        ASSERT_EQ(head.readField(line.data(), line.data() + line.size()), 1) << line;
    EXPECT_EQ(head.boundary(), "frame42");
    EXPECT_TRUE(head.hasRange());
    EXPECT_TRUE(head.closesConnection());

    std::string status = "HTTP/1.1 200 OK";
    // A new status line starts a new response, so boundary and range of the previous one must be
    // forgotten when the same object is used again.
    ASSERT_EQ(head.readStatusLine(status.data(), status.data() + status.size()), 1);
    EXPECT_EQ(head.boundary(), "");
    EXPECT_FALSE(head.hasRange());
    std::string plain = "Content-Type: text/xml; charset=utf-8";
    head.readField(plain.data(), plain.data() + plain.size());
    EXPECT_EQ(head.boundary(), "");
}

TEST(MultipartBoundary, TwelveConsecutiveAlphanumericsAndTheFinalCounter) {
    // The values agree with a counter that runs through the ASCII codes and keeps the alphanumeric
    // ones. From 60 the first is A (65) and the twelfth L (76), which leaves 77. From 1 or 48 the
    // first is 0 (48) and the twelfth B (66), which leaves 67.
    EXPECT_EQ(generateMultipartBoundary(60), "==QUOR==ABCDEFGHIJKL77");
    EXPECT_EQ(generateMultipartBoundary(1), "==QUOR==0123456789AB67");
    EXPECT_EQ(generateMultipartBoundary(48), "==QUOR==0123456789AB67");
    // The closing number has no fixed width, since a counter that ends among the lowercase letters
    // can pass 99.
    std::regex drawn("==QUOR==[0-9A-Za-z]{12}\\d+");
    EXPECT_TRUE(std::regex_match(generateMultipartBoundary(), drawn));
}
