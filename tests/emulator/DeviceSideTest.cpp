/*
 * Exercises the emulator's device side over raw HTTP: the probe, login, registration, the alive
 * request and logout. A login opens a notify stream on its own connection, and later requests use
 * new connections that authenticate with the client ID. Tests therefore keep the returned stream
 * client in scope for as long as they need the session. The logout tests then read that same
 * stream to see how it ends. Expected values are the literal item names and texts of the XML
 * messages.
 */
#include <regex>

#include "EmulatorTest.h"

using testsupport::RawHttpClient;

namespace {

// The text of the first Item with this name and these attributes, empty when there is none.
std::string itemText(const std::string& document, const std::string& nameAndAttributes) {
    // The argument is pasted into the pattern unescaped, and the pattern adds the last quote
    // itself. To match further attributes, the caller passes 17" unit="1" number="4" type="14 with
    // its final quote left off. An Item closed as "/>" does not match.
    std::smatch match;
    std::regex item("<Item name=\"" + nameAndAttributes + "\">([^<]*)</Item>");
    return std::regex_search(document, match, item) ? match[1].str() : std::string();
}

} // namespace

TEST_F(EmulatorTest, ProbeAnswersTheConfiguredBodyWithoutAuthorization) {
    start({"--webfile", "K_FAMILY\n[update]\nOS=64"});
    ASSERT_TRUE(started());
    auto answer = ask("GET", "/webFile.txt");
    ASSERT_TRUE(answer);
    EXPECT_EQ("HTTP/1.1 200 OK", answer->statusLine);
    EXPECT_EQ("K_FAMILY\n[update]\nOS=64", answer->body);
    // The length counts the line breaks: 9 + 9 + 5 = 23 bytes.
    EXPECT_EQ("23", answer->field("Content-Length"));
}

TEST_F(EmulatorTest, LoginWithoutValidCredentialsIsRefused) {
    // The second user's password is "pass:word", so only a split at the first colon gives the
    // right name and password.
    start({"--user", "operator:secret", "--user", "viewer:pass:word"});
    ASSERT_TRUE(started());
    struct Case {
        const char* what;
        std::string authorization;
    };
    const Case cases[] = {
        {"no authorization", ""},
        {"wrong password", "Authorization: Basic " + RawHttpClient::base64("operator:wrong") + "\r\n"},
        {"unknown user", "Authorization: Basic " + RawHttpClient::base64("admin:admin") + "\r\n"},
        {"not base64", "Authorization: Basic ***\r\n"},
        {"not Basic", "Authorization: Digest " + RawHttpClient::base64("operator:secret") + "\r\n"},
        {"no colon", "Authorization: Basic " + RawHttpClient::base64("operatorsecret") + "\r\n"},
    };
    for (const Case& refused : cases) {
        auto client = connect();
        const std::string body = loginBody(kClientId);
        // The request is written out by hand so that the Authorization line can be malformed or
        // left out altogether.
        ASSERT_TRUE(client->send("POST /Login HTTP/1.1\r\nHost: 127.0.0.1\r\n" + refused.authorization +
                                 "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
        auto answer = client->readAnswer();
        ASSERT_TRUE(answer) << refused.what;
        EXPECT_EQ(401, answer->status) << refused.what;
        EXPECT_EQ("0", answer->field("Content-Length")) << refused.what;
    }
    // None of the refused logins may leave a session behind.
    EXPECT_EQ(0, emulator().stateValue("sessions"));

    std::string boundary;
    auto accepted = login(boundary, kClientId, "viewer:pass:word");
    EXPECT_FALSE(boundary.empty()) << "a password may hold a colon";
}

TEST_F(EmulatorTest, LoginWithAMalformedMessageIsABadRequest) {
    start();
    ASSERT_TRUE(started());
    // Each body breaks one requirement: some content, XML, an Action as root, action 7, request
    // 19, an item 121, and text in that item. The credentials are valid throughout, so the 400 can
    // only come from the body.
    const std::string bodies[] = {
        "",
        "not xml <",
        "<?xml version=\"1.0\"?><Other name=\"7\"/>",
        "<Action name=\"16\" uid=\"0\"><Request name=\"19\"><Item name=\"121\">AB</Item></Request></Action>",
        "<Action name=\"7\" uid=\"0\"><Request name=\"64\"><Item name=\"121\">AB</Item></Request></Action>",
        "<Action name=\"7\" uid=\"0\"><Request name=\"19\"><Item name=\"125\">v0.0</Item></Request></Action>",
        "<Action name=\"7\" uid=\"0\"><Request name=\"19\"><Item name=\"121\"></Item></Request></Action>",
    };
    for (const std::string& body : bodies) {
        auto answer = ask("POST", "/Login", body, kCredentials);
        ASSERT_TRUE(answer) << body;
        EXPECT_EQ(400, answer->status) << body;
    }
}

TEST_F(EmulatorTest, LoginAnswersWithANotifyStreamThatStartsWithAHeartbeat) {
    start({"--heartbeat-ms", "100"});
    ASSERT_TRUE(started());
    // The login is sent by hand here because login() returns only the boundary, and this test
    // needs the header fields of the answer.
    auto client = connect();
    ASSERT_TRUE(client->send(client->makeRequest("POST", "/Login", loginBody(kClientId), kCredentials)));
    auto head = client->readAnswer();
    ASSERT_TRUE(head);
    EXPECT_EQ(200, head->status);
    // The stream has no known end, so no length may be announced.
    EXPECT_FALSE(head->hasField("Content-Length"));
    // 35 is the length of the expected prefix; the boundary text after it may vary.
    EXPECT_EQ("multipart/x-mixed-replace;boundary=", head->field("Content-Type").substr(0, 35));
    const std::string boundary = RawHttpClient::boundaryOf(*head);
    ASSERT_FALSE(boundary.empty());

    // Heartbeats carry uid 0. Reading three shows that they repeat and are not just sent once at
    // the start.
    for (int heartbeat = 0; heartbeat < 3; ++heartbeat) {
        Part part = client->readPart(boundary);
        ASSERT_EQ(Part::Kind::Content, part.kind) << "heartbeat " << heartbeat;
        EXPECT_NE(std::string::npos, part.content.find("uid=\"0\"")) << part.content;
    }
    EXPECT_EQ(1, emulator().stateValue("streams"));
    EXPECT_EQ(1, emulator().stateValue("sessions"));
}

TEST_F(EmulatorTest, RegisterAnswersTheServerTimeRightsAndChannelMasks) {
    // Two rights and one channel mask are set away from their defaults, so the reply can be
    // checked for both the overrides and the untouched values.
    start({"--server-os", "WINDOWS", "--right", "14=0", "--right", "200=7", "--channels", "4",
           "--channel-mask", "55=1011"});
    ASSERT_TRUE(started());
    std::string boundary;
    auto stream = login(boundary);
    ASSERT_FALSE(boundary.empty());

    auto answer = ask("POST", "/Quor/Register", registerBody(), sessionCredentials());
    ASSERT_TRUE(answer);
    ASSERT_EQ(200, answer->status);
    const std::string& reply = answer->body;
    EXPECT_EQ(0u, reply.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"7\" uid=\"0\">\n"
                             "\t<Response name=\"64\">\n"))
        << reply;
    // Only the form of the time is checked for this system name; the Linux test looks at the
    // numbers.
    EXPECT_TRUE(std::regex_match(itemText(reply, "117"), std::regex("WINDOWS-[0-9]+-[0-9]+"))) << reply;
    // Rights that no option mentions are answered as 1.
    for (const char* item : {"114", "1", "123", "100", "7", "85", "92", "37", "87", "95"})
        EXPECT_EQ("1", itemText(reply, item)) << item;
    EXPECT_EQ("0", itemText(reply, "14"));
    EXPECT_EQ("7", itemText(reply, "200"));
    // A mask has one digit per channel, four here. Only type 55 was given as 1011, so the other
    // types must still have every channel set.
    EXPECT_EQ("1111", itemText(reply, "17\" unit=\"1\" number=\"4\" type=\"14"));
    EXPECT_EQ("1011", itemText(reply, "17\" unit=\"1\" number=\"4\" type=\"55"));
    EXPECT_EQ("1111", itemText(reply, "17\" unit=\"1\" number=\"4\" type=\"91"));
    EXPECT_EQ("1111", itemText(reply, "17\" unit=\"1\" number=\"4\" type=\"64"));
}

TEST_F(EmulatorTest, RegisterTellsTheLinuxTimeInSecondsAndMicroseconds) {
    start();
    ASSERT_TRUE(started());
    std::string boundary;
    auto stream = login(boundary);
    ASSERT_FALSE(boundary.empty());
    auto answer = ask("POST", "/Quor/Register", registerBody(), sessionCredentials());
    ASSERT_TRUE(answer);
    std::smatch time;
    const std::string text = itemText(answer->body, "117");
    ASSERT_TRUE(std::regex_match(text, time, std::regex("LINUX-([0-9]+)-([0-9]+)"))) << answer->body;
    const long long seconds = std::stoll(time[1].str());
    // Two minutes of slack allow for a slow run between the answer and this check.
    EXPECT_LT(std::llabs(seconds - static_cast<long long>(std::time(nullptr))), 120);
    // The second number is the part of a second in microseconds, so it stays below one million.
    EXPECT_LT(std::stoll(time[2].str()), 1000000);
}

TEST_F(EmulatorTest, RequestsAfterLoginAuthenticateWithTheClientId) {
    start();
    ASSERT_TRUE(started());
    // The same request is accepted after the login, so this 401 comes from the missing session
    // alone.
    auto before = ask("GET", "ALIVE", "", sessionCredentials());
    ASSERT_TRUE(before);
    EXPECT_EQ(401, before->status) << "no session yet";

    std::string boundary;
    auto stream = login(boundary);
    ASSERT_FALSE(boundary.empty());
    struct Case {
        const char* method;
        const char* target;
        std::string body;
        std::string credentials;
        int status;
    };
    // After the login the client ID takes the place of the user name, and the account that logged
    // in is itself refused. A logout message sent to Register with good credentials gives 400, so
    // the body is checked as well. The only Logout here is refused, so no case ends the session
    // that the others rely on.
    const Case cases[] = {
        {"GET", "ALIVE", "", sessionCredentials(), 200},
        {"GET", "ALIVE", "", kCredentials, 401},
        {"GET", "ALIVE", "", std::string(kClientId) + ":wrong", 401},
        {"GET", "ALIVE", "", "", 401},
        {"POST", "/Quor/Register", registerBody(), kCredentials, 401},
        {"POST", "/Quor/Register", registerBody(), sessionCredentials(), 200},
        {"POST", "/Quor/Register", logoutBody(), sessionCredentials(), 400},
        {"POST", "/Logout", logoutBody(), kCredentials, 401},
    };
    for (const Case& request : cases) {
        auto answer = ask(request.method, request.target, request.body, request.credentials);
        ASSERT_TRUE(answer) << request.target;
        EXPECT_EQ(request.status, answer->status) << request.target << " as " << request.credentials;
    }
}

TEST_F(EmulatorTest, LogoutEndsTheNotifyStreamWithItsClosingBoundary) {
    // With a single heartbeat, the part after it must be the stream's end, and no late heartbeat
    // can come in between.
    start({"--heartbeats", "1"});
    ASSERT_TRUE(started());
    std::string boundary;
    auto stream = login(boundary);
    ASSERT_EQ(Part::Kind::Content, stream->readPart(boundary).kind);

    auto answer = ask("POST", "/Logout", logoutBody(), sessionCredentials());
    ASSERT_TRUE(answer);
    EXPECT_EQ(200, answer->status);
    EXPECT_NE(std::string::npos, answer->body.find("<Action name=\"16\" uid=\"0\">"));
    // The closing boundary comes first, then the connection closes with no further bytes.
    EXPECT_EQ(Part::Kind::End, stream->readPart(boundary).kind);
    EXPECT_EQ(std::optional<std::string>(""), stream->readUntilClosed());

    auto alive = ask("GET", "ALIVE", "", sessionCredentials());
    ASSERT_TRUE(alive);
    EXPECT_EQ(401, alive->status);
    EXPECT_EQ(0, emulator().stateValue("sessions"));
}

TEST_F(EmulatorTest, LogoutCanDropTheNotifyStreamWithoutItsClosingBoundary) {
    start({"--logout-notify", "drop", "--heartbeat-ms", "50"});
    ASSERT_TRUE(started());
    std::string boundary;
    auto stream = login(boundary);
    ASSERT_EQ(Part::Kind::Content, stream->readPart(boundary).kind);
    auto answer = ask("POST", "/Logout", logoutBody(), sessionCredentials());
    ASSERT_TRUE(answer);
    EXPECT_EQ(200, answer->status);
    Part part;
    // Heartbeats sent before the logout may still be waiting to be read, so content parts are
    // skipped. What follows must be a plain close, not the End that a closing boundary gives.
    do {
        part = stream->readPart(boundary);
    } while (part.kind == Part::Kind::Content);
    EXPECT_EQ(Part::Kind::Closed, part.kind);
}

TEST_F(EmulatorTest, LogoutCanKeepTheNotifyStreamOpen) {
    start({"--logout-notify", "keep", "--heartbeat-ms", "50"});
    ASSERT_TRUE(started());
    std::string boundary;
    auto stream = login(boundary);
    ASSERT_EQ(Part::Kind::Content, stream->readPart(boundary).kind);
    auto answer = ask("POST", "/Logout", logoutBody(), sessionCredentials());
    ASSERT_TRUE(answer);
    EXPECT_EQ(200, answer->status);
    auto alive = ask("GET", "ALIVE", "", sessionCredentials());
    ASSERT_TRUE(alive);
    EXPECT_EQ(401, alive->status) << "the session ends with the logout all the same";

    // Heartbeats use uid 0, so a pushed message with uid 9 can be told apart from them. The loop
    // stops at that message or when the stream ends, and only the first leaves a content part.
    ASSERT_TRUE(emulator().pushNotify("<Action name=\"1\" uid=\"9\"/>"));
    Part part;
    do {
        part = stream->readPart(boundary);
    } while (part.kind == Part::Kind::Content && part.content.find("uid=\"9\"") == std::string::npos);
    EXPECT_EQ(Part::Kind::Content, part.kind);
}
