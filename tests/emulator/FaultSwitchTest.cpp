/*
 * Starts the emulator with command-line switches that spoil its answers and checks over HTTP what
 * a client then receives: a replaced status or body, an answer cut, malformed, delayed or slowed,
 * or a refused login. Each test passes its switches to start, asserts started, and then sends its
 * requests. Switches such as --status take a target and a value joined by "=", and a trailing * in
 * the target matches by prefix.
 */
#include <chrono>

#include "EmulatorTest.h"

TEST_F(EmulatorTest, StatusAndBodyOverridesReplaceTheAnswer) {
    start({"--status", "/Quor/Register=503", "--body", "/webFile.txt=<bad", "--status", "ALIVE=404", "--body",
           "ALIVE=gone", "--status", "/Quor/PB/list/*=502"});
    ASSERT_TRUE(started());
    struct Case {
        const char* method;
        const char* target;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"POST", "/Quor/Register", 503, ""},
        {"GET", "/webFile.txt", 200, "<bad"},
        {"GET", "ALIVE", 404, "gone"},
        {"GET", "/Quor/PB/list/20261215000000/20261215010000/1.0.m3u8", 502, ""},
    };
    for (const Case& overridden : cases) {
        auto answer = ask(overridden.method, overridden.target);
        ASSERT_TRUE(answer) << overridden.target;
        EXPECT_EQ(overridden.status, answer->status) << overridden.target;
        EXPECT_EQ(overridden.body, answer->body) << overridden.target;
    }
}

TEST_F(EmulatorTest, FaultAnswersLimitTheFaultsToTheFirstAnswersOfThePath) {
    // The limit is a number of answers: 2 spoils the first two, and 0 switches the fault off from
    // the start.
    start({"--body", "/webFile.txt=<bad", "--fault-answers", "/webFile.txt=2", "--status", "ALIVE*=503",
           "--fault-answers", "ALIVE*=1", "--status", "/Quor/Register=502", "--fault-answers", "/Quor/Register=0"});
    ASSERT_TRUE(started());
    const char* webFileBodies[] = {"<bad", "<bad", "Generation2012 OS=64", "Generation2012 OS=64"};
    for (const char* body : webFileBodies) {
        auto answer = ask("GET", "/webFile.txt");
        ASSERT_TRUE(answer);
        EXPECT_EQ(body, answer->body);
    }
    // A pattern counts the answers to all of its paths together.
    auto first = ask("GET", "ALIVE1");
    auto second = ask("GET", "ALIVE2");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(503, first->status);
    // It matters only that the fault is over, not which status the emulator gives instead.
    EXPECT_NE(503, second->status);
    auto never = ask("POST", "/Quor/Register");
    ASSERT_TRUE(never);
    EXPECT_NE(502, never->status);
}

TEST_F(EmulatorTest, RefusedLoginIsUnauthorizedWhateverTheCredentials) {
    start({"--refuse-login"});
    ASSERT_TRUE(started());
    // The same body and credentials get 200 OK in the --close-after test, so the 401 comes from
    // the switch.
    auto answer = ask("POST", "/Login", loginBody(kClientId), kCredentials);
    ASSERT_TRUE(answer);
    EXPECT_EQ(401, answer->status);
}

TEST_F(EmulatorTest, CloseAfterCutsTheAnswerAtTheByteCount) {
    start({"--close-after", "/webFile.txt=10", "--close-after", "/Login=200"});
    ASSERT_TRUE(started());
    auto client = connect();
    ASSERT_TRUE(client->send(client->makeRequest("GET", "/webFile.txt", "")));
    // The count starts at the status line, not at the body: ten bytes are "HTTP/1.1" plus a space
    // and the first digit of the status.
    EXPECT_EQ(std::optional<std::string>("HTTP/1.1 2"), client->readUntilClosed());

    auto stream = connect();
    ASSERT_TRUE(stream->send(stream->makeRequest("POST", "/Login", loginBody(kClientId), kCredentials)));
    auto cut = stream->readUntilClosed();
    ASSERT_TRUE(cut);
    EXPECT_EQ(200u, cut->size());
    EXPECT_EQ(0u, cut->find("HTTP/1.1 200 OK\r\n"));
}

TEST_F(EmulatorTest, MalformedStatusLineLacksTheStatusText) {
    start({"--malformed", "/webFile.txt"});
    ASSERT_TRUE(started());
    auto answer = ask("GET", "/webFile.txt");
    ASSERT_TRUE(answer);
    // The line ends right after the code, without even the space that would precede a status text.
    EXPECT_EQ("HTTP/1.1 200", answer->statusLine);
    EXPECT_EQ("Generation2012 OS=64", answer->body);
}

TEST_F(EmulatorTest, DelayedAnswerComesNoEarlierThanItsDelay) {
    start({"--delay", "/webFile.txt=300"});
    ASSERT_TRUE(started());
    // Taken before the request goes out, so that the measured span contains the whole delay.
    const auto sent = std::chrono::steady_clock::now();
    auto answer = ask("GET", "/webFile.txt");
    ASSERT_TRUE(answer);
    EXPECT_EQ(200, answer->status);
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(300));
}

TEST_F(EmulatorTest, SlowAnswerArrivesWhole) {
    start({"--slow", "/webFile.txt=3:5", "--webfile", "Generation2012 OS=64 slowly"});
    ASSERT_TRUE(started());
    auto answer = ask("GET", "/webFile.txt");
    ASSERT_TRUE(answer);
    EXPECT_EQ("Generation2012 OS=64 slowly", answer->body);
}

TEST_F(EmulatorTest, LoginCanBeDelayedWhileOtherRequestsAreServed) {
    start({"--delay", "/Login=60000"});
    ASSERT_TRUE(started());
    auto stalled = connect();
    ASSERT_TRUE(stalled->send(stalled->makeRequest("POST", "/Login", loginBody(kClientId), kCredentials)));
    // 200 ms is far below the minute's delay, so no answer may come while the next request is
    // served.
    EXPECT_FALSE(stalled->readAnswer(std::chrono::milliseconds(200)));
    auto probe = ask("GET", "/webFile.txt");
    ASSERT_TRUE(probe);
    EXPECT_EQ(200, probe->status);
}
