// Adding, removing and changing recorders from the client's own pages: the store's files, the connection,
// the signals, and the clean-up of removed entries.
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include <sys/stat.h>

#include <atomic>
#include <future>

#include "ManagerFixture.h"
#include "WaitUntil.h"

namespace managertest {
namespace {

using testsupport::RecorderEmulatorProcess;


// Each test begins with one stored recorder that is already connected to its own emulator, so
// every change is made against a running manager. A change is then judged by what it leaves
// behind: the files under NVR, the signals collected in log, and the requests the emulator wrote
// to its record.
class RecorderListChange : public ManagerFixture {
protected:
    void SetUp() override {
        // The port has to be filled in before store takes the recorder, and the recorder has to be
        // stored before start, because the wait below expects the manager to connect it without
        // being told to.
        a.port = emulatorA.port();
        store({&a});
        ASSERT_NE(start(kCheckInterval), nullptr);
        // Without this wait a test could change the list while the first login is still under way,
        // and its signal and request counts would vary from run to run.
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    }

    std::string nvrFile(const std::string& name) const { return dataFolder.dataFile("NVR/" + name); }
    QByteArray bytesOf(const std::string& path) const {
        QFile file(QString::fromStdString(path));
        // A file that cannot be opened reads as empty bytes, the same as an empty file. In the
        // addition test it is the line count that shows the file was there.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QList<QByteArray> listLines() const { return bytesOf(nvrFile("NVRLIST.ini")).split('\n'); }
    static DvrConnectionInfo infoFor(int port, const QString& password = QStringLiteral("s3cret")) {
        DvrConnectionInfo info;
        info.servername = QStringLiteral("Added");
        info.ip = QStringLiteral("127.0.0.1");
        info.port = port;
        info.username = QStringLiteral("ops");
        info.password = password;
        return info;
    }
    // infoFor sets no id, so a test learns the new recorder's id from the first deviceAdded event.
    // The result is a null id when nothing was added.
    QUuid addedRecorder() const {
        for (const SignalLog::Event& event : log.events()) {
            if (event.name == "deviceAdded") {
                return event.recorder;
            }
        }
        return {};
    }

    RecorderEmulatorProcess emulatorA{acceptingOptions(recordPath("a"))};
    StoredRecorder a;
};

TEST_F(RecorderListChange, AnAddedRecorderIsStoredListedLastAndConnected) {
    RecorderEmulatorProcess c(acceptingOptions(recordPath("c")));
    // No wait follows, so the checks below need the call to return only after the files are
    // written, the login is made and deviceAdded is emitted.
    manager->addDeviceConnectInfo(infoFor(c.port()));

    const QUuid added = addedRecorder();
    ASSERT_FALSE(added.isNull());
    EXPECT_NE(added, a.dvrId);
    EXPECT_TRUE(entry(added).connected);
    EXPECT_EQ(requestsTo(recordPath("c"), "/Login"), 1);
    const QByteArray file = bytesOf(recorderFile(added));
    // The section header, ip, port and username make up four of the six lines. The remaining two
    // are not spelled out; the test just requires that the password does not appear in plain text.
    EXPECT_EQ(file.count('\n'), 6);
    EXPECT_TRUE(
        file.startsWith("[DVR]\nip=127.0.0.1\nport=" + QByteArray::number(c.port()) + "\nusername=ops\n"));
    EXPECT_FALSE(file.contains("s3cret"));
    struct stat status {};
    ASSERT_EQ(stat(recorderFile(added).c_str(), &status), 0);
    // The mask drops the file type bits from st_mode; 0600 lets the owner read and write and gives
    // nobody else access.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const QList<QByteArray> lines = listLines();
    // When the list ends in a newline, split leaves an empty last element: "A\nB\n" gives "A", "B"
    // and "", so the last recorder is at size - 2. Without the final newline it is the last
    // element itself.
    EXPECT_EQ(lines.value(lines.size() - 1).isEmpty() ? lines.value(lines.size() - 2) : lines.last(),
              added.toString(QUuid::WithBraces).toUtf8());
    EXPECT_EQ(manager->getDvrConnectionInfoList().size(), 2);
}

TEST_F(RecorderListChange, AnAdditionWhileAnotherRunsIsDropped) {
    manager->setListChangeRunningForTest(true, false);
    manager->addDeviceConnectInfo(infoFor(emulatorA.port()));
    // The flag is cleared only after the call has returned, so an addition that waited for the
    // other change, instead of being dropped, would hang the test.
    manager->setListChangeRunningForTest(false, false);

    EXPECT_EQ(manager->getDvrConnectionInfoList().size(), 1);
    // With nothing added, addedRecorder gives a null id and the count is 0. A wrongly added
    // recorder would supply its own id and be counted once.
    EXPECT_EQ(log.count("deviceAdded", addedRecorder()), 0);
    EXPECT_EQ(listLines().count(a.dvrId.toString(QUuid::WithBraces).toUtf8()), 1);
}

TEST_F(RecorderListChange, AQueuedAdditionConnectsTheRecorderBeforeItIsSignalledAdded) {
    RecorderEmulatorProcess emulatorB(acceptingOptions(recordPath("b")));
    StoredRecorder b{.port = emulatorB.port()};
    store({&b});

    // The call runs from the event loop of the manager's thread. The lambda refers to the local b,
    // which stays alive while the test waits below.
    QMetaObject::invokeMethod(
        manager, [this, &b] { manager->addDevice(b.dvrId); }, Qt::QueuedConnection);

    ASSERT_TRUE(log.waitFor("deviceAdded", b.dvrId));
    EXPECT_EQ(log.eventsOf(b.dvrId),
              (std::vector<SignalLog::Event>{{"deviceConnected", b.dvrId}, {"deviceAdded", b.dvrId}}));
    EXPECT_TRUE(entry(b.dvrId).connected);
    EXPECT_FALSE(manager->isListChangeRunning());
    EXPECT_EQ(requestsTo(recordPath("b"), "/Login"), 1);
}

TEST_F(RecorderListChange, ARemovedRecorderIsLoggedOutForgottenAndCleanedUpOnce) {
    // Set on the manager's thread after the signal log has seen the signal the test waits for.
    std::atomic<int> listedWhenRemoved{-1};
    // A direct connection runs the lambda inside the emission, so it reads the list size as it is
    // at that moment. The starting value -1 tells "never called" from the expected 0.
    QObject::connect(
        manager, &DVRConnectManager::deviceRemoved, manager,
        [this, &listedWhenRemoved](QUuid) { listedWhenRemoved = manager->getDvrConnectionInfoList().size(); },
        Qt::DirectConnection);
    manager->deleteDeviceConnectInfo(entry(a.dvrId));

    EXPECT_EQ(log.count("deviceRemoving", a.dvrId), 1);
    EXPECT_EQ(log.count("deviceRemovedINI", a.dvrId), 1);
    EXPECT_EQ(requestsTo(recordPath("a"), "/Logout"), 1);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(recorderFile(a.dvrId))));
    EXPECT_FALSE(listLines().contains(a.dvrId.toString(QUuid::WithBraces).toUtf8()));

    ASSERT_TRUE(log.waitFor("deviceRemoved", a.dvrId));
    // The pause gives a second deviceRemoved time to show up, and gives the lambda time to store
    // its value, since the log sees the signal first.
    QThread::msleep(300);
    EXPECT_EQ(log.count("deviceRemoved", a.dvrId), 1);
    EXPECT_EQ(listedWhenRemoved.load(), 0);
    EXPECT_EQ(manager->getIndexByUUID(a.dvrId), -1);
}

TEST_F(RecorderListChange, ARemovalWaitsUntilTheStreamUserHasGivenItsUnitBack) {
    ASSERT_TRUE(manager->refPreviewServiceHandleByUUID(a.dvrId));
    // The removal is expected to block, so it gets a thread of its own; the test thread must stay
    // free to give the unit back.
    std::future<void> removal =
        std::async(std::launch::async, [&] { manager->deleteDeviceConnectInfo(entry(a.dvrId)); });
    ASSERT_TRUE(log.waitFor("deviceDisconnecting", a.dvrId));
    EXPECT_EQ(removal.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    EXPECT_EQ(log.count("deviceRemovedINI", a.dvrId), 0);

    manager->derefPreviewServiceHandleByUUID(a.dvrId);
    // This returns once the removal has finished, so the counts below are final.
    removal.get();
    EXPECT_EQ(log.count("deviceRemovedINI", a.dvrId), 1);
    EXPECT_EQ(requestsTo(recordPath("a"), "/Logout"), 1);
}

TEST_F(RecorderListChange, AChangeOfTheServerNameAloneWritesAndSignalsNothing) {
    const QFileInfo before(QString::fromStdString(recorderFile(a.dvrId)));
    const QByteArray bytes = bytesOf(recorderFile(a.dvrId));
    QThread::msleep(20);
    // Starting from the manager's own entry keeps the other fields equal, which leaves the name as
    // the one difference.
    DvrConnectionInfo changed = entry(a.dvrId);
    changed.servername = QStringLiteral("Renamed");
    manager->modifyDeviceConnectInfo(changed);

    EXPECT_EQ(bytesOf(recorderFile(a.dvrId)), bytes);
    EXPECT_EQ(QFileInfo(QString::fromStdString(recorderFile(a.dvrId))).lastModified(), before.lastModified());
    EXPECT_EQ(log.count("deviceModified", a.dvrId), 0);
    EXPECT_EQ(log.count("deviceDisconnecting", a.dvrId), 0);
    EXPECT_TRUE(entry(a.dvrId).connected);
}

TEST_F(RecorderListChange, AChangedPasswordIsStoredAndTheRecorderConnectsAgainWithIt) {
    // The same user is accepted with the old and the new password, so both the first connection
    // and the one after the change can log in.
    RecorderEmulatorProcess twoAccounts(
        {"--user", "ops:s3cret", "--user", "ops:n3w", "--record", recordPath("b")});
    StoredRecorder b{.port = twoAccounts.port()};
    store({&b});
    manager->addDevice(b.dvrId);
    ASSERT_TRUE(log.waitFor("deviceConnected", b.dvrId));
    const QByteArray before = bytesOf(recorderFile(b.dvrId));

    DvrConnectionInfo changed = entry(b.dvrId);
    changed.password = QStringLiteral("n3w");
    manager->modifyDeviceConnectInfo(changed);

    EXPECT_NE(bytesOf(recorderFile(b.dvrId)), before);
    EXPECT_EQ(manager->readDvrIni(b.dvrId).password, QStringLiteral("n3w"));
    EXPECT_EQ(log.count("deviceModified", b.dvrId), 1);
    EXPECT_EQ(log.count("deviceDisconnected", b.dvrId), 1);
    // The first deviceConnected came before the change, so the wait asks for the second; waiting
    // for one would return at once.
    ASSERT_TRUE(log.waitFor("deviceConnected", b.dvrId, 2));
    const std::vector<std::string> requests = RecorderEmulatorProcess::readRecord(recordPath("b"));
    std::string lastLogin;
    for (const std::string& request : requests) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. Each match overwrites the previous one, leaving the latest login.
        if (request.rfind("POST /Login HTTP/1.1\r\n", 0) == 0) {
            lastLogin = request;
        }
    }
    EXPECT_NE(lastLogin.find("Authorization: Basic " + QByteArray("ops:n3w").toBase64().toStdString()),
              std::string::npos);
}

} // namespace
} // namespace managertest
