/*
 * Runs one manager per test over a recorder store written by the test, and logs what the manager
 * signals. start() registers hooks that connect the log while the manager is being made; signals
 * are then added on the thread that emits them, while the test polls the log from its own, with a
 * mutex between the two. stop() ends the manager, and TearDown() then clears the hooks, which are
 * static to the manager's class and point into the fixture.
 */
#include "ManagerFixture.h"

#include <utility>

#include <QThread>

#include "WaitUntil.h"
#include "core/RecorderStore.h"

namespace managertest {

void SignalLog::add(const std::string& name, const QUuid& recorder) {
    std::lock_guard lock(mutex_);
    events_.push_back({name, recorder});
}

// Returns a copy, so a test can walk through it while the manager goes on adding.
std::vector<SignalLog::Event> SignalLog::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<SignalLog::Event> SignalLog::eventsOf(const QUuid& recorder) const {
    std::lock_guard lock(mutex_);
    std::vector<Event> found;
    for (const Event& event : events_) {
        if (event.recorder == recorder) {
            found.push_back(event);
        }
    }
    return found;
}

// The recorder must match exactly: the default null QUuid counts the events logged without a
// recorder, not those of all recorders.
int SignalLog::count(const std::string& name, const QUuid& recorder) const {
    std::lock_guard lock(mutex_);
    int found = 0;
    for (const Event& event : events_) {
        found += event.name == name && event.recorder == recorder ? 1 : 0;
    }
    return found;
}

// Polls count() every 5 ms and holds the lock just for each count, so add() can get in between.
// Times are counted from the start of the log: a reconnect after a first connection needs 2. More
// events than asked for also satisfy it.
bool SignalLog::waitFor(const std::string& name, const QUuid& recorder, int times,
                        std::chrono::milliseconds patience) const {
    return testsupport::waitUntil([&] { return count(name, recorder) >= times; }, patience,
                                  std::chrono::milliseconds(5));
}

namespace {

// The direct connections log a signal before its emit returns, in the order of emission. Queued
// ones would wait for the manager's event loop and could be lost when it ends.
void follow(DVRConnectManager& manager, SignalLog& log) {
    using M = DVRConnectManager;
    const auto recorderSignal = [&](void (M::*signal)(QUuid), const char* name) {
        QObject::connect(
            &manager, signal, &manager, [&log, name](QUuid recorder) { log.add(name, recorder); },
            Qt::DirectConnection);
    };
    const auto threadSignal = [&](void (M::*signal)(), const char* name) {
        QObject::connect(
            &manager, signal, &manager, [&log, name] { log.add(name, QUuid()); }, Qt::DirectConnection);
    };
    threadSignal(&M::initFinish, "initFinish");
    threadSignal(&M::terminatingThread, "terminatingThread");
    threadSignal(&M::terminatedThread, "terminatedThread");
    recorderSignal(&M::deviceConnected, "deviceConnected");
    recorderSignal(&M::deviceDisconnecting, "deviceDisconnecting");
    recorderSignal(&M::deviceDisconnected, "deviceDisconnected");
    recorderSignal(&M::deviceRemoving, "deviceRemoving");
    recorderSignal(&M::deviceAdded, "deviceAdded");
    recorderSignal(&M::deviceRemovedINI, "deviceRemovedINI");
    recorderSignal(&M::deviceRemoved, "deviceRemoved");
    recorderSignal(&M::deviceModified, "deviceModified");
}

} // namespace

void storeRecorders(std::vector<StoredRecorder*> recorders) {
    RecorderStore recorderStore;
    QList<DvrConnectionInfo> unused;
    recorderStore.prepareNvrFolder(unused);
    for (StoredRecorder* recorder : recorders) {
        DvrConnectionInfo stored;
        stored.dvrId = QUuid::createUuid();
        stored.servername = QStringLiteral("From the file");
        stored.ip = QString::fromStdString(recorder->ip);
        stored.port = recorder->port;
        stored.username = QString::fromStdString(recorder->user);
        stored.password = QString::fromStdString(recorder->password);
        // The file is written before the id joins the list, and the caller gets the id after both
        // succeeded. A failure leaves that recorder's dvrId as it was and the rest unstored.
        ASSERT_TRUE(recorderStore.writeDvrIni(stored));
        ASSERT_TRUE(recorderStore.appendDvrList(stored.dvrId));
        recorder->dvrId = stored.dvrId;
    }
}

void ManagerFixture::TearDown() {
    // The manager must be gone first, as its thread may still call the stopper, which uses this
    // fixture's log.
    stop();
    DVRConnectManager::setTwoWayAudioStopper(nullptr);
    DVRConnectManager::setConstructionObserver(nullptr);
    DVRConnectManager::allowNewInstanceAfterTermination();
}

void ManagerFixture::store(std::vector<StoredRecorder*> recorders) {
    storeRecorders(std::move(recorders));
}

DVRConnectManager* ManagerFixture::start(std::chrono::milliseconds checkInterval) {
    DVRConnectManager::setTwoWayAudioStopper(
        [this](const QUuid& recorder) { log.add("twoWayAudio", recorder); });
    // Registered before getInstance(), so the signals are connected and the interval is set by the
    // time the manager is handed out. An interval of 0 leaves the manager's own intervals in
    // place.
    DVRConnectManager::setConstructionObserver([this, checkInterval](DVRConnectManager& created) {
        follow(created, log);
        if (checkInterval.count() > 0) {
            created.setCheckIntervals(checkInterval, std::chrono::minutes(10));
        }
    });
    manager = DVRConnectManager::getInstance(true);
    if (manager != nullptr) {
        // The use is given back at once; the fixture keeps the plain pointer and deletes the
        // manager itself in stop().
        DVRConnectManager::returnInstance();
    }
    return manager;
}

// Does nothing without a manager, so it can be called again by TearDown(). The thread must have
// ended before the delete, since it works on the object.
void ManagerFixture::stop() {
    if (manager == nullptr) {
        return;
    }
    manager->close();
    manager->wait();
    delete manager;
    manager = nullptr;
}

std::vector<std::string> ManagerFixture::acceptingOptions(const std::string& recordPath, int port) {
    return {"--user", "ops:s3cret", "--record", recordPath, "--port", std::to_string(port)};
}

int ManagerFixture::requestsTo(const std::string& recordPath, const std::string& path,
                               const std::string& method) {
    int found = 0;
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath)) {
        // rfind() from position 0 tests for a prefix. The whole request line is compared, so
        // "/Login" does not count a request for "/Login?x=1".
        found += request.rfind(method + " " + path + " HTTP/1.1\r\n", 0) == 0 ? 1 : 0;
    }
    return found;
}

} // namespace managertest
