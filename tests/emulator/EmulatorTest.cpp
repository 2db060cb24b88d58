/*
 * Runs one emulator process for a test and wraps the HTTP exchanges the tests share. start() has
 * to come before anything that connects, since each connection takes its port from the running
 * process. startWithSession() adds a login and keeps its client in session_, which holds the
 * notify stream open while ask() sends each request on a connection of its own.
 */
#include "EmulatorTest.h"

void EmulatorTest::TearDown() {
    // A test that never called start() has no process to stop.
    if (emulator_) {
        EXPECT_EQ(0, emulator_->stop()) << "the emulator did not end cleanly";
    }
}

void EmulatorTest::start(std::vector<std::string> options) {
    // On a second call the new process is created before the assignment destroys the old one.
    emulator_ = std::make_unique<testsupport::RecorderEmulatorProcess>(std::move(options));
}

void EmulatorTest::startWithSession(std::vector<std::string> options) {
    start(std::move(options));
    // A failed assertion returns from this function only; the calling test runs on unless it
    // checks started() itself.
    ASSERT_TRUE(started());
    std::string boundary;
    session_ = login(boundary);
    ASSERT_FALSE(boundary.empty());
}

std::unique_ptr<testsupport::RawHttpClient> EmulatorTest::connect() const {
    return std::make_unique<testsupport::RawHttpClient>(emulator_->port());
}

std::optional<EmulatorTest::Answer> EmulatorTest::ask(const std::string& method, const std::string& target,
                                                      const std::string& body,
                                                      const std::string& credentials) const {
    auto client = connect();
    if (!client->send(client->makeRequest(method, target, body, credentials)))
        return std::nullopt;
    // The client is local, so the connection closes once the answer has been read.
    return client->readAnswer();
}

std::unique_ptr<testsupport::RawHttpClient> EmulatorTest::login(std::string& boundary,
                                                                const std::string& clientId,
                                                                const std::string& credentials) const {
    auto client = connect();
    boundary.clear();
    if (client->send(client->makeRequest("POST", "/Login", loginBody(clientId), credentials)))
        if (auto answer = client->readAnswer(); answer && answer->status == 200)
            boundary = testsupport::RawHttpClient::boundaryOf(*answer);
    // The client is returned even after a refused login; only the boundary shows the outcome.
    return client;
}

std::string EmulatorTest::loginBody(const std::string& clientId) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"7\" uid=\"0\">\n\t<Request "
           "name=\"19\">\n"
           "\t\t<Item name=\"121\">" +
           clientId + "</Item>\n\t\t<Item name=\"125\">v0.0</Item>\n\t</Request>\n</Action>\n";
}

std::string EmulatorTest::registerBody() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"7\" uid=\"0\">\n\t<Request "
           "name=\"64\">\n"
           "\t\t<Item name=\"0\"/>\n\t</Request>\n</Action>\n";
}

std::string EmulatorTest::logoutBody() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"16\" uid=\"0\">\n\t<Request "
           "name=\"19\">\n"
           "\t\t<Item name=\"0\"/>\n\t</Request>\n</Action>\n";
}

std::string EmulatorTest::sessionCredentials(const std::string& clientId) {
    // The client ID takes the user's place with a fixed password, as in "0A1B2C3D:admin".
    return clientId + ":admin";
}
