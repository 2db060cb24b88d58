#pragma once

#include <gtest/gtest.h>

#include <QUuid>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SettingLibraryStandIn.h"
#include "core/DVRConnectManager.h"

namespace managertest {

// The status check interval the tests that watch the check start the manager with.
constexpr auto kCheckInterval = std::chrono::milliseconds(300);

// One recorder of the store as a test writes it.
struct StoredRecorder {
    QUuid dvrId = QUuid();
    std::string ip = "127.0.0.1";
    int port = 0;
    std::string user = "ops";
    std::string password = "s3cret";
};

// Writes the recorders into the data folder's recorder store in this order and gives each its new QUuid.
void storeRecorders(std::vector<StoredRecorder*> recorders);

// What the manager signalled, in order, with the recorder it named ("initFinish" and the thread signals
// with the null QUuid); the registered two-way-audio stopper's calls appear as "twoWayAudio".
class SignalLog {
public:
    struct Event {
        std::string name;
        QUuid recorder;
        bool operator==(const Event& other) const { return name == other.name && recorder == other.recorder; }
    };

    void add(const std::string& name, const QUuid& recorder);
    std::vector<Event> events() const;
    // Those that named this recorder.
    std::vector<Event> eventsOf(const QUuid& recorder) const;
    int count(const std::string& name, const QUuid& recorder = QUuid()) const;
    // Waits until the event has happened `times` times.
    bool waitFor(const std::string& name, const QUuid& recorder, int times = 1,
                 std::chrono::milliseconds patience = std::chrono::seconds(90)) const;

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

// A data folder with a recorder store, the settings library's stand-in, and the manager made over them with
// its signals logged. The manager is closed and deleted at the end of each test.
class ManagerFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Writes the recorders into the store in this order and gives each a new QUuid.
    void store(std::vector<StoredRecorder*> recorders);
    // Makes the manager; with `checkInterval`, its status check runs at that interval.
    DVRConnectManager* start(std::chrono::milliseconds checkInterval = std::chrono::milliseconds(0));
    // Closes the manager and waits for its thread to end.
    void stop();

    // An emulator that accepts the user "ops" with "s3cret" and records its requests.
    static std::vector<std::string> acceptingOptions(const std::string& recordPath, int port = 0);
    std::string recordPath(const std::string& name) const {
        return dataFolder.path() + "/" + name + ".record";
    }
    // How many requests with that method the recorder recorded for the path.
    static int requestsTo(const std::string& recordPath, const std::string& path,
                          const std::string& method = "POST");
    // The store's file of the recorder, "<data folder>/NVR/{<id>}.ini".
    std::string recorderFile(const QUuid& recorder) const {
        return dataFolder.dataFile("NVR/" + recorder.toString(QUuid::WithBraces).toStdString() + ".ini");
    }

    DvrConnectionInfo entry(const QUuid& recorder) const {
        return manager->getDvrConnectionInfoByUUID(recorder);
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::SettingLibraryStandIn settings;
    SignalLog log;
    DVRConnectManager* manager = nullptr;
};

// The manager started over one recorder, an accepting emulator, and connected to it.
class ConnectedRecorderFixture : public ManagerFixture {
protected:
    void SetUp() override {
        a.port = emulator.port();
        store({&a});
        ASSERT_NE(start(), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    }

    testsupport::RecorderEmulatorProcess emulator{acceptingOptions(recordPath("a"))};
    StoredRecorder a;
};

} // namespace managertest
