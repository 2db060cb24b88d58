// The recorder list changes told to other programs over the local channel, and those another program tells:
// the host program relays between this process's channel client and a raw peer that announced itself as
// another kind of program.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>

#include <functional>
#include <memory>

#include "LocalChannelHost.h"
#include "ManagerFixture.h"
#include "core/IfGlobalObjects.h"
#include "core/RecorderStore.h"

namespace managertest {
namespace {

using testsupport::RecorderEmulatorProcess;


// Waits by running this thread's event loop in slices of up to 10 ms. The channel client and the
// peer socket get their data through that loop, so a plain sleep here would leave them unserved.
// The condition is tested before the deadline, so a condition that holds at once succeeds with no
// patience left, and one that comes true in the last slice still counts.
bool spinUntil(const std::function<bool()>& condition, int patienceMs = 30000) {
    QDeadlineTimer deadline(patienceMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Its condition stays false, so the events run for the whole time and the false result is dropped.
void spinFor(int ms) {
    spinUntil([] { return false; }, ms);
}

// Builds for example <CMD type="2" id="1001">{uuid}</CMD>. The same text is sent by the peer and
// searched for in what the peer receives, so both directions must keep to this exact spelling.
QByteArray command(int id, const QUuid& recorder) {
    return "<CMD type=\"2\" id=\"" + QByteArray::number(id) + "\">" +
           recorder.toString(QUuid::WithBraces).toUtf8() + "</CMD>";
}

// One host and this process's channel client for all tests of the process: the client is process-wide.
class LocalChannelCommands : public ManagerFixture {
protected:
    static void SetUpTestSuite() {
        // The host's folder is $TMPDIR for this suite only: the next suites' temporary files go elsewhere.
        host_ = std::make_unique<LocalChannelHost>();
        ASSERT_TRUE(host_->start());
        // The result is not looked at here: SetUp asserts the connection again, so a client that
        // did not connect fails each test there.
        spinUntil([] { return IfGlobalObjects::getInstance()->getIpcClient()->isConnected(); });
    }
    static void TearDownTestSuite() { host_.reset(); }

    // The peer joins and announces itself before the manager exists, so it is already listening
    // when a test makes its first change.
    void SetUp() override {
        ASSERT_TRUE(IfGlobalObjects::getInstance()->getIpcClient()->isConnected());
        peer_.connectToServer(QStringLiteral("QV7100_IPC"));
        ASSERT_TRUE(peer_.waitForConnected(3000));
        peer_.write("<?xml version=\"1.0\"?>\n<CMD type=\"0\" id=\"1\">\n    <client PID=\"99999\" type=\"2\"/>\n</CMD>\n");
        peer_.flush();
        // A fixed time for the host to take in the announcement before commands are sent or
        // expected.
        spinFor(300);
        // The port is known once the emulator runs, and it must be in the entry before store()
        // writes the file.
        a.port = emulatorA.port();
        store({&a});
        ASSERT_NE(start(kCheckInterval), nullptr);
        // Spins rather than blocks, so this thread's channel events go on while the recorder
        // connects. Later counts start from this first "deviceConnected".
        ASSERT_TRUE(spinUntil([&] { return log.count("deviceConnected", a.dvrId) == 1; }));
    }

    // What the peer received until the condition holds or the time is up.
    QByteArray peerReceived(int ms) {
        QByteArray received;
        // The condition collects as a side effect and stays false, so the full time is used even
        // when data comes early. That lets a test also show that nothing came, and a command split
        // over several reads is joined again.
        spinUntil(
            [&] {
                received += peer_.readAll();
                return false;
            },
            ms);
        return received;
    }
    void tellFromThePeer(int id, const QUuid& recorder) {
        peer_.write("<?xml version=\"1.0\"?>\n" + command(id, recorder) + "\n");
        peer_.flush();
    }
    // A recorder file as another program writes it, without touching the list file.
    static void writeRecorderFile(const QUuid& recorder, int port) {
        DvrConnectionInfo info;
        info.dvrId = recorder;
        info.ip = QStringLiteral("127.0.0.1");
        info.port = port;
        info.username = QStringLiteral("ops");
        info.password = QStringLiteral("s3cret");
        // Unlike storeRecorders(), no appendDvrList() follows, so the manager can learn of this
        // recorder from the peer's command.
        ASSERT_TRUE(RecorderStore().writeDvrIni(info));
    }

    // recordPath() needs the base class's data folder, which is built before this member.
    RecorderEmulatorProcess emulatorA{acceptingOptions(recordPath("a"))};
    StoredRecorder a;
    QLocalSocket peer_;

private:
    static inline std::unique_ptr<LocalChannelHost> host_;
};

// Follows one recorder through its life: the addition is told as 1001, the change as 1003 and the
// removal as 1002, each with the same id.
TEST_F(LocalChannelCommands, TheClientsOwnChangesAreToldToTheOtherPrograms) {
    RecorderEmulatorProcess c(acceptingOptions(recordPath("c")));
    DvrConnectionInfo info;
    info.ip = QStringLiteral("127.0.0.1");
    info.port = c.port();
    info.username = QStringLiteral("ops");
    info.password = QStringLiteral("s3cret");
    manager->addDeviceConnectInfo(info);
    QUuid added;
    // The id is not in the info passed in, so it is taken from the last "deviceAdded" in the log.
    // There is no wait: the signal must have been logged by the time addDeviceConnectInfo()
    // returns.
    for (const SignalLog::Event& event : log.events()) {
        added = event.name == "deviceAdded" ? event.recorder : added;
    }
    ASSERT_FALSE(added.isNull());
    EXPECT_TRUE(peerReceived(1000).contains(command(1001, added)));

    // entry() returns a copy, so the new password takes effect through modifyDeviceConnectInfo()
    // and not by the assignment.
    DvrConnectionInfo changed = entry(added);
    changed.password = QStringLiteral("other");
    manager->modifyDeviceConnectInfo(changed);
    EXPECT_TRUE(peerReceived(1000).contains(command(1003, added)));

    manager->deleteDeviceConnectInfo(entry(added));
    EXPECT_TRUE(peerReceived(1000).contains(command(1002, added)));
}

// The file is written before the command is sent, because the command carries just the id and the
// address must come from the file.
TEST_F(LocalChannelCommands, ARecorderAddedByAnotherProgramIsReadAndConnectedWithoutAnswer) {
    RecorderEmulatorProcess c(acceptingOptions(recordPath("c")));
    const QUuid recorder = QUuid::createUuid();
    writeRecorderFile(recorder, c.port());
    tellFromThePeer(1001, recorder);

    ASSERT_TRUE(spinUntil([&] { return log.count("deviceAdded", recorder) == 1; }));
    // Checked without waiting: the entry must already be connected when "deviceAdded" is
    // signalled.
    EXPECT_TRUE(entry(recorder).connected);
    EXPECT_EQ(requestsTo(recordPath("c"), "/Login"), 1);
    // A change learned from the channel is not announced again: the peer hears nothing for 500 ms.
    EXPECT_TRUE(peerReceived(500).isEmpty());
}

// The peer sends the command and touches no file itself, so what the store holds afterwards shows
// what the manager did to it.
TEST_F(LocalChannelCommands, ARemovalByAnotherProgramForgetsTheEntryAndLeavesTheFiles) {
    const std::string file = recorderFile(a.dvrId);
    tellFromThePeer(1002, a.dvrId);

    ASSERT_TRUE(spinUntil([&] { return log.count("deviceRemoved", a.dvrId) == 1; }));
    EXPECT_EQ(manager->getIndexByUUID(a.dvrId), -1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
    EXPECT_TRUE(RecorderStore().readIni().size() == 1);
}

// The recorder keeps its id while its file now names the second emulator's port. SetUp accounts
// for the first "deviceConnected", so a count of 2 means the reconnect, and the single login at
// the second emulator shows where it went.
TEST_F(LocalChannelCommands, AChangeByAnotherProgramTakesTheNewPortAndReconnects) {
    RecorderEmulatorProcess moved(acceptingOptions(recordPath("moved")));
    writeRecorderFile(a.dvrId, moved.port());
    tellFromThePeer(1003, a.dvrId);

    ASSERT_TRUE(spinUntil([&] { return log.count("deviceConnected", a.dvrId) == 2; }));
    EXPECT_EQ(entry(a.dvrId).port, moved.port());
    EXPECT_EQ(requestsTo(recordPath("moved"), "/Login"), 1);
}

// Another program announces a recorder whose file names none (it is garbled, or cut short): nothing is added
// or changed, and the log says why.
TEST_F(LocalChannelCommands, AnAnnouncedFileThatNamesNoRecorderAddsAndChangesNothing) {
    const QUuid recorder = QUuid::createUuid();
    // Opening with Truncate creates the new recorder's file and empties the existing one of a, so
    // both announcements meet the same garbage.
    for (const QUuid& named : {recorder, a.dvrId}) {
        QFile file(QString::fromStdString(recorderFile(named)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("\x8f\x01garbage\xff\n");
    }
    tellFromThePeer(1001, recorder);
    tellFromThePeer(1003, a.dvrId);

    // Reopens the file at each poll to see what was added since; a log file that cannot be opened
    // yet counts as not logged.
    const auto logged = [&](const char* change) {
        QFile file(QString::fromStdString(dataFolder.dataFile("PldLog/PldLog_1.txt")));
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(change);
    };
    // Both log texts show that both commands have been handled. Without this wait the checks below
    // would pass simply because nothing had happened yet.
    ASSERT_TRUE(spinUntil([&] { return logged("the added recorder") && logged("the changed recorder"); }));
    EXPECT_EQ(manager->getDvrConnectionInfoList().size(), 1);
    EXPECT_EQ(manager->getIndexByUUID(recorder), -1);
    EXPECT_EQ(log.count("deviceAdded", recorder), 0);
    EXPECT_EQ(entry(a.dvrId).port, a.port);
    EXPECT_EQ(log.count("deviceModified", a.dvrId), 0);
}

// An ignored command leaves nothing to wait for, so the test gives it a fixed second and then
// checks that the list and the log are unchanged.
TEST_F(LocalChannelCommands, OtherCommandsAreIgnored) {
    tellFromThePeer(1004, a.dvrId);
    tellFromThePeer(2001, a.dvrId);
    spinFor(1000);
    EXPECT_EQ(manager->getDvrConnectionInfoList().size(), 1);
    EXPECT_EQ(log.count("deviceRemoving", a.dvrId), 0);
    EXPECT_EQ(log.count("deviceModified", a.dvrId), 0);
}

} // namespace
} // namespace managertest
