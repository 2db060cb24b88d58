// A request class end to end: the real settings library over the real SDK, logged into the recorder emulator
// through the connection manager, with the recorder selected in the setup tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "interface/setup/common/IfSystemNetwork.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one starts its own emulator with the name
// "Lobby" stored.
class RequestsAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        // An ASSERT inside open only returns from open; this wrapper makes its failure end SetUp
        // too.
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
        recorder = session.recorder;
    }
    void TearDown() override { session.close(); }

    std::vector<std::string> storeListing() {
        std::vector<std::string> lines = emulator.settingStoreLines();
        EXPECT_FALSE(lines.empty());
        return lines;
    }
    // Compares whole lines of the listing, so a value that merely begins with the expected text
    // does not count.
    bool stored(const std::string& line) {
        const std::vector<std::string> listing = storeListing();
        return std::find(listing.begin(), listing.end(), line) != listing.end();
    }

    testsupport::ScopedDataFolder dataFolder;
    // Declared after the data folder and before the session, so it is destroyed in between. The
    // account has to match the default one of session.open.
    testsupport::RecorderEmulatorProcess emulator{
        {"--user", "ops:s3cret", "--setting", "1200001/-1/69:Lobby", "--port", "0"}};
    setuptest::SelectedRecorderSession session;
    QUuid recorder;
};

TEST_F(RequestsAgainstEmulator, TheServerNameGoesToTheSelectedRecorderAndComesBack) {
    auto network = std::make_unique<IfSystemNetwork>();

    network->getNetwork(QUuid());
    EXPECT_STREQ(network->getRecord()->serverName, "Lobby");

    // strncpy fills the rest of the field with zeros, so nothing of the longer "Lobby" stays
    // behind "Hall".
    std::strncpy(network->getRecord()->serverName, "Hall", sizeof(network->getRecord()->serverName));
    network->setNetwork(QUuid());

    // Looks in the emulator's own store, since the local record would read "Hall" even if nothing
    // had been sent.
    EXPECT_TRUE(stored("1200001/-1/69:Hall"));
    EXPECT_FALSE(stored("1200001/-1/69:Lobby"));
    EXPECT_STREQ(network->getRecord()->serverName, "Hall");
    EXPECT_EQ(network->lastResult(), 1);
}

} // namespace
