/*
 * Runs real emulator processes and checks them at the level of connections and process life: which
 * bytes are recorded, which status a malformed request gets, and when the process ends. Most tests
 * use the emulator of the fixture and talk to it through raw clients. The last one starts the
 * program from a shell and follows it through /proc, because the parent that ends has to be a
 * process other than the test.
 */
#include "EmulatorTest.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "ScratchFolder.h"
#include "WaitUntil.h"

TEST_F(EmulatorTest, RecordHoldsTheExactBytesOfEveryDeviceRequest) {
    testsupport::ScratchFolder scratch;
    const std::string record = scratch.file("record");
    start({"--record", record});
    ASSERT_TRUE(started());
    auto client = connect();
    // The requests are built as strings before sending, so the record can be compared with the
    // very bytes that went out. Even the refused login has to be recorded.
    const std::string probe = client->makeRequest("GET", "/webFile.txt", "");
    const std::string login = client->makeRequest("POST", "/Login", "<Action name=\"7\"/>", "admin:wrong");
    const std::string alive = client->makeRequest("GET", "ALIVE", "");
    for (const std::string& request : {probe, login, alive}) {
        // Reading each answer before the next send fixes the order of the record and shows that
        // the connection stays open.
        ASSERT_TRUE(client->send(request));
        ASSERT_TRUE(client->readAnswer()) << "the connection is kept between requests";
    }
    // Control requests must not show up among the device requests: the record and the counter
    // below both stay at three.
    EXPECT_EQ(200, emulator().control("GET", "/emulator/state", ""));

    const std::vector<std::string> expected = {probe, login, alive};
    EXPECT_EQ(expected, testsupport::RecorderEmulatorProcess::readRecord(record));
    EXPECT_EQ(3, emulator().stateValue("requests"));
}

TEST_F(EmulatorTest, RequestsOutsideTheProtocolAreAnsweredWithTheirStatus) {
    start();
    ASSERT_TRUE(started());
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    // The oversized body is only declared and not sent, so 413 has to be decided from the head
    // alone.
    const Case cases[] = {
        {"unknown path", "GET /nothing HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 404},
        {"wrong method", "GET /Login HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405},
        {"broken request line", "GET /webFile.txt\r\n\r\n", 400},
        {"unknown protocol", "GET /webFile.txt SPDY/9\r\n\r\n", 400},
        {"head line without colon", "GET /webFile.txt HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", 400},
        {"bad length", "POST /Login HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", 400},
        {"two lengths", "POST /Login HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
        {"chunked body", "POST /Login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501},
        {"body too large", "POST /Login HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n", 413},
        {"head too large", "GET /webFile.txt HTTP/1.1\r\nX: " + std::string(20000, 'x') + "\r\n\r\n", 431},
    };
    for (const Case& odd : cases) {
        // A new connection for each case keeps unread bytes of a refused request away from the
        // next one.
        auto client = connect();
        ASSERT_TRUE(client->send(odd.request)) << odd.what;
        auto answer = client->readAnswer();
        ASSERT_TRUE(answer) << odd.what;
        EXPECT_EQ(odd.status, answer->status) << odd.what;
    }
}

TEST_F(EmulatorTest, EmulatorEndsByItselfAfterItsLifetime) {
    start({"--lifetime", "1", "--heartbeat-ms", "50"});
    ASSERT_TRUE(started());
    std::string boundary;
    auto stream = login(boundary);
    ASSERT_FALSE(boundary.empty());
    // The sixty seconds are only an upper limit for a slow machine; the wait is over as soon as
    // the process exits.
    EXPECT_EQ(std::optional<int>(0), emulator().waitForExit(std::chrono::seconds(60)));
    Part part;
    // Heartbeats sent before the end may still be waiting in the stream, so they are read away
    // until another kind of part comes.
    do {
        part = stream->readPart(boundary);
    } while (part.kind == Part::Kind::Content);
    EXPECT_EQ(Part::Kind::Closed, part.kind);
}

// The emulator of a crashed test: the shell that started it ends at once, and the emulator must not outlive it.
TEST(EmulatorParent, AnEmulatorWhoseParentEndsStopsLongBeforeItsLifetime) {
    testsupport::ScratchFolder scratch;
    const std::string pidFile = scratch.file("pid");
    // The shell puts its own process id in place of $$, starts the emulator in the background and
    // writes the emulator's id from $! to the file. Then it has nothing left to do and exits,
    // which takes the parent away.
    const std::string command = "'" + testsupport::RecorderEmulatorProcess::programPath() +
                                "' --parent $$ --port 0 >/dev/null & echo $! > '" + pidFile + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
    std::ifstream pidText(pidFile);
    int pid = 0;
    ASSERT_TRUE(pidText >> pid);
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    // A missing stat file means the process is gone. State Z is a process that has ended but was
    // not yet collected by its new parent, and counts as ended too.
    const auto ended = [&] {
        std::ifstream status(stat);
        std::string id;
        std::string name;
        char state = 'Z';
        return !(status >> id >> name >> state) || state == 'Z';
    };
    EXPECT_TRUE(testsupport::waitUntil(ended, std::chrono::seconds(30)));
    // If the wait ran out, the emulator is stopped here so that a failed test leaves no process
    // behind.
    if (!ended()) {
        ::kill(pid, SIGTERM);
    }
}
