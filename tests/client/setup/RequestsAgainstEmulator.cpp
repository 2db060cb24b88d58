// A request class end to end: the real settings library over the real SDK, logged into the recorder emulator
// through the connection manager, with the recorder selected in the setup tree.
#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "WaitUntil.h"
#include "core/DVRConnectManager.h"
#include "core/RecorderStore.h"
#include "interface/setup/common/CurrentSetupDevice.h"
#include "interface/setup/common/IfSystemNetwork.h"

namespace {

class RequestsAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        DvrConnectionInfo stored;
        stored.dvrId = QUuid::createUuid();
        stored.ip = QStringLiteral("127.0.0.1");
        stored.port = emulator.port();
        stored.username = QStringLiteral("ops");
        stored.password = QStringLiteral("s3cret");
        RecorderStore store;
        QList<DvrConnectionInfo> unused;
        store.prepareNvrFolder(unused);
        ASSERT_TRUE(store.writeDvrIni(stored));
        ASSERT_TRUE(store.appendDvrList(stored.dvrId));
        recorder = stored.dvrId;
        // Connected once the manager has read the recorder's texts through its settings service too.
        DVRConnectManager::setConstructionObserver([this](DVRConnectManager& created) {
            QObject::connect(
                &created, &DVRConnectManager::deviceConnected, &created,
                [this](QUuid connectedRecorder) { connected = connectedRecorder == recorder; },
                Qt::DirectConnection);
        });
        manager = DVRConnectManager::getInstance(true);
        ASSERT_NE(manager, nullptr);
        DVRConnectManager::returnInstance();
        ASSERT_TRUE(testsupport::waitUntil([&] { return connected.load(); }, std::chrono::seconds(90),
                                           std::chrono::milliseconds(10)));
        setCurrentSetupDevice(recorder);
    }
    void TearDown() override {
        setCurrentSetupDevice(QUuid());
        if (manager != nullptr) {
            manager->close();
            manager->wait();
            delete manager;
        }
        DVRConnectManager::setConstructionObserver(nullptr);
        DVRConnectManager::allowNewInstanceAfterTermination();
    }

    std::vector<std::string> storeListing() {
        std::string body;
        EXPECT_EQ(emulator.control("GET", "/emulator/settings", "", &body), 200);
        std::vector<std::string> lines;
        std::istringstream stream(body);
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    bool stored(const std::string& line) {
        const std::vector<std::string> listing = storeListing();
        return std::find(listing.begin(), listing.end(), line) != listing.end();
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{
        {"--user", "ops:s3cret", "--setting", "1200001/-1/69:Lobby", "--port", "0"}};
    QUuid recorder;
    DVRConnectManager* manager = nullptr;
    std::atomic<bool> connected{false};
};

TEST_F(RequestsAgainstEmulator, TheServerNameGoesToTheSelectedRecorderAndComesBack) {
    auto network = std::make_unique<IfSystemNetwork>();

    network->getNetwork(QUuid());
    EXPECT_STREQ(network->getRecord()->serverName, "Lobby");

    std::strncpy(network->getRecord()->serverName, "Hall", sizeof(network->getRecord()->serverName));
    network->setNetwork(QUuid());

    EXPECT_TRUE(stored("1200001/-1/69:Hall"));
    EXPECT_FALSE(stored("1200001/-1/69:Lobby"));
    EXPECT_STREQ(network->getRecord()->serverName, "Hall");
    EXPECT_EQ(network->lastResult(), 1);
}

} // namespace
