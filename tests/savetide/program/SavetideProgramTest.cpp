// Savetide run whole from the program folder on a fresh data folder, offscreen, with the local channel's host
// and the client's stand-in (a socat peer of kind 1): one instance per data folder, a second start hands over
// and ends at once, and the channel's close command ends the first with 0. Then the faults a power loss, a
// damaged disk or another program leave: a lock file that is empty, a folder, or in a read-only folder; a
// task database held locked or damaged; and a channel whose every place is taken by idle peers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "IfSQLProcess.h"
#include "LocalChannelHost.h"
#include "SavetideFiles.h"
#include "SavetideInstanceLock.h"
#include "ScopedDataFolder.h"
#include "WaitUntil.h"

namespace {

constexpr int kProgramPatienceMs = 60000;
// The host's places, all of which the idle peers and the client's stand-in take.
constexpr int kChannelPlaces = 64;
constexpr int kClientKind = 1;
const QByteArray kCloseToSavetide = "<?xml version=\"1.0\"?>\n<CMD type=\"5\" id=\"1005\"></CMD>\n";

class SavetideProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.start());
        client_ = host_.startPeer(kClientKind);
        ASSERT_NE(client_, nullptr);
    }

    void TearDown() override {
        for (QProcess* program : {&first_, &second_}) {
            if (program->state() != QProcess::NotRunning) {
                program->kill();
                program->waitForFinished();
            }
        }
    }

    static void start(QProcess& program, const QStringList& arguments) {
        program.setWorkingDirectory(QCoreApplication::applicationDirPath());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral("./Savetide"), arguments);
        ASSERT_TRUE(program.waitForStarted(kProgramPatienceMs));
    }

    // The process that holds the data folder's lock: its id is the lock file's first line.
    static qint64 lockOwner() {
        QFile lock(SavetideInstanceLock::lockFilePath());
        if (!lock.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return lock.readLine().trimmed().toLongLong();
    }

    bool holdsTheLock(const QProcess& program) const {
        return testsupport::waitUntil([&] { return lockOwner() == program.processId(); });
    }

    // The host relays a command only to a program whose handshake it has seen: sent until the process ends.
    static bool closeThroughTheChannel(QProcess& program, LocalChannelPeer& client) {
        return testsupport::waitUntil(
            [&] {
                client.write(kCloseToSavetide);
                return program.waitForFinished(100);
            },
            std::chrono::milliseconds(kProgramPatienceMs));
    }
    bool closeThroughTheChannel(QProcess& program) { return closeThroughTheChannel(program, *client_); }

    testsupport::ScopedDataFolder dataFolder_;
    LocalChannelHost host_;
    LocalChannelPeer* client_ = nullptr;
    QProcess first_;
    QProcess second_;
};

class SecondStartTest : public SavetideProgramTest, public ::testing::WithParamInterface<QStringList> {};

TEST_P(SecondStartTest, EndsWithZeroAndLeavesTheFirstRunning) {
    start(first_, {});
    ASSERT_TRUE(holdsTheLock(first_));
    start(second_, GetParam());
    ASSERT_TRUE(second_.waitForFinished(kProgramPatienceMs));
    EXPECT_EQ(second_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second_.exitCode(), 0);
    EXPECT_EQ(first_.state(), QProcess::Running);
    EXPECT_EQ(lockOwner(), first_.processId());

    ASSERT_TRUE(closeThroughTheChannel(first_));
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first_.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Arguments, SecondStartTest,
                         ::testing::Values(QStringList{}, QStringList{QStringLiteral("-attachment")}));

TEST_F(SavetideProgramTest, HiddenStartEndsWithZeroOnTheChannelsClose) {
    start(first_, {QStringLiteral("-attachment")});
    ASSERT_TRUE(holdsTheLock(first_));
    ASSERT_TRUE(closeThroughTheChannel(first_));
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first_.exitCode(), 0);
}

// A lock left by a killed process does not keep the program from starting.
TEST_F(SavetideProgramTest, StartTakesOverTheLockOfADeadProcess) {
    start(first_, {});
    ASSERT_TRUE(holdsTheLock(first_));
    first_.kill();
    ASSERT_TRUE(first_.waitForFinished(kProgramPatienceMs));
    ASSERT_TRUE(QFile::exists(SavetideInstanceLock::lockFilePath()));

    start(second_, {});
    ASSERT_TRUE(holdsTheLock(second_));
    EXPECT_EQ(second_.state(), QProcess::Running);
}

using savetidefiles::fileBytes;
using savetidefiles::grepLines;
using savetidefiles::logFamilyFiles;
using savetidefiles::savetideFile;

// Whether this system lets a test run a program as another user (an unprivileged user namespace), to whom
// file modes apply.
bool canRunAsAnotherUser() {
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-U"), QStringLiteral("true")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

class SavetideFaultTest : public SavetideProgramTest {
protected:
    std::string file(const std::string& name) const { return savetideFile(dataFolder_, name); }
    std::string programFolder() const { return dataFolder_.dataFile("Savetide"); }

    // The program as another user, for whom the modes of the test's files count.
    static void startAsAnotherUser(QProcess& program) {
        program.setWorkingDirectory(QCoreApplication::applicationDirPath());
        program.start(QStringLiteral("unshare"), {QStringLiteral("-U"), QStringLiteral("./Savetide")});
        ASSERT_TRUE(program.waitForStarted(kProgramPatienceMs));
    }

    // The data folder, readable and passable by every user.
    void openDataFolderToOthers() const {
        for (const std::string& folder : {dataFolder_.path(), dataFolder_.dataFile("")}) {
            std::filesystem::create_directories(folder);
            ::chmod(folder.c_str(), 0755);
        }
    }

    size_t engineLogLines(const std::string& pattern) const {
        return grepLines(pattern, logFamilyFiles(dataFolder_, "Log")).size();
    }
    bool waitForEngineLog(const std::string& pattern) const {
        return testsupport::waitUntil([&] { return engineLogLines(pattern) > 0; },
                                      std::chrono::milliseconds(kProgramPatienceMs));
    }
};

// A lock left by a power loss: an empty file, which names no process.
TEST_F(SavetideFaultTest, AnEmptyLockFileIsTakenOver) {
    std::filesystem::create_directories(programFolder());
    std::ofstream(file("Savetide.lock")).close();

    start(first_, {});
    ASSERT_TRUE(holdsTheLock(first_));
    EXPECT_TRUE(waitForEngineLog("\\| Warning \\| MSG: took over the lock file .*Savetide\\.lock"));
    ASSERT_TRUE(closeThroughTheChannel(first_));
    EXPECT_EQ(first_.exitCode(), 0);
}

TEST_F(SavetideFaultTest, ASecondStartSaysWhichProcessRuns) {
    start(first_, {});
    ASSERT_TRUE(holdsTheLock(first_));
    second_.setWorkingDirectory(QCoreApplication::applicationDirPath());
    second_.start(QStringLiteral("./Savetide"), {});
    ASSERT_TRUE(second_.waitForFinished(kProgramPatienceMs));
    EXPECT_EQ(second_.exitCode(), 0);
    const QByteArray said = second_.readAllStandardError();
    EXPECT_TRUE(said.contains("Savetide already runs as process " + QByteArray::number(first_.processId())))
        << said.toStdString();
    EXPECT_EQ(engineLogLines("\\| Warning \\| MSG: start refused: Savetide already runs"), 1u);
}

// A lock that cannot be taken: the program ends with 1 and says why, where an operator or a service manager
// looks, instead of ending silently.
TEST_F(SavetideFaultTest, ALockFileThatIsAFolderEndsTheStartWithItsReason) {
    std::filesystem::create_directories(file("Savetide.lock") + "/inside");

    second_.setWorkingDirectory(QCoreApplication::applicationDirPath());
    second_.start(QStringLiteral("./Savetide"), {});
    ASSERT_TRUE(second_.waitForFinished(kProgramPatienceMs));
    EXPECT_EQ(second_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second_.exitCode(), 1);
    const QByteArray said = second_.readAllStandardError();
    EXPECT_TRUE(said.contains("Savetide.lock is not a file")) << said.toStdString();
    EXPECT_EQ(
        engineLogLines("\\| Error \\| MSG: start refused: The lock file .*Savetide\\.lock is not a file"),
        1u);
    EXPECT_TRUE(std::filesystem::is_directory(file("Savetide.lock") + "/inside"));
}

TEST_F(SavetideFaultTest, AReadOnlyFolderEndsTheStartWithItsReason) {
    if (!canRunAsAnotherUser()) {
        GTEST_SKIP() << "this system lets no test run a program as another user (unshare -U)";
    }
    openDataFolderToOthers();
    std::filesystem::create_directories(programFolder());
    ::chmod(programFolder().c_str(), 0555);

    startAsAnotherUser(second_);
    ASSERT_TRUE(second_.waitForFinished(kProgramPatienceMs));
    EXPECT_EQ(second_.exitCode(), 1);
    const QByteArray said = second_.readAllStandardError();
    EXPECT_TRUE(said.contains("is not writable")) << said.toStdString();
    ::chmod(programFolder().c_str(), 0755);
}

// Another program holds the task database locked at the start: the window comes at once, and the data once
// the lock is let go.
TEST_F(SavetideFaultTest, ALockedDatabaseIsLoadedOnceItIsFree) {
    { IfSQLProcess database; }
    savetidefiles::DatabaseLockHolder holder(file("Savetide.db3"));
    ASSERT_TRUE(holder.holding());

    start(first_, {});
    ASSERT_TRUE(holdsTheLock(first_));
    ASSERT_TRUE(waitForEngineLog("\\| Warning \\| MSG: task database busy"));
    ASSERT_TRUE(holder.letGo());
    EXPECT_TRUE(waitForEngineLog("\\| Trace \\| MSG: task database free after"));
    ASSERT_TRUE(closeThroughTheChannel(first_));
    EXPECT_EQ(first_.exitCode(), 0);
}

TEST_F(SavetideFaultTest, ADamagedDatabaseIsKeptAsideAndReported) {
    std::filesystem::create_directories(programFolder());
    const std::string damaged(70000, '\x5a');
    std::ofstream(file("Savetide.db3"), std::ios::binary) << damaged;

    start(first_, {});
    ASSERT_TRUE(holdsTheLock(first_));
    ASSERT_TRUE(waitForEngineLog("\\| Error \\| MSG: The task database .* was damaged"));
    EXPECT_EQ(fileBytes(file("Savetide.db3.damaged")), damaged);
    // The message box stands over the window; the channel's close ends the program all the same.
    ASSERT_TRUE(closeThroughTheChannel(first_));
    EXPECT_EQ(first_.exitCode(), 0);
    EXPECT_EQ(savetidefiles::sqliteRows(file("Savetide.db3"), "SELECT version FROM setting"),
              std::vector<std::string>{"1"});
}

TEST_F(SavetideFaultTest, AnUnreadableDatabaseIsKeptAsideAndReported) {
    if (!canRunAsAnotherUser()) {
        GTEST_SKIP() << "this system lets no test run a program as another user (unshare -U)";
    }
    { IfSQLProcess database; }
    openDataFolderToOthers();
    ::chmod(programFolder().c_str(), 0777);
    ::chmod(file("Savetide.db3").c_str(), 0);

    startAsAnotherUser(first_);
    EXPECT_TRUE(waitForEngineLog("\\| Error \\| MSG: The task database .* was damaged: it cannot be opened"));
    EXPECT_TRUE(std::filesystem::exists(file("Savetide.db3.damaged")));
    // As another user the program cannot reach this user's channel.
    first_.kill();
    first_.waitForFinished();
}

// Every place of the channel is taken by peers that shook hands and stay idle: Savetide, cut off at its
// start, joins again by itself once they are idle past the host's bound, and then obeys the close.
TEST_F(SavetideFaultTest, IdlePeersInEveryPlaceDoNotKeepTheCloseFromIt) {
    LocalChannelHost host;
    ASSERT_TRUE(host.start({"--idle-bound", "3000"}));
    LocalChannelPeer* client = host.startPeer(kClientKind);
    ASSERT_NE(client, nullptr);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    const QByteArray handshake =
        "<?xml version=\"1.0\"?>\n<CMD type=\"0\" id=\"1\">\n    <client PID=\"4242\" type=\"1\"/>\n</CMD>\n";
    for (int i = 1; i < kChannelPlaces; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(QStringLiteral("QV7100_IPC"));
        ASSERT_TRUE(idle.back()->waitForConnected(5000));
        idle.back()->write(handshake);
        idle.back()->flush();
    }
    // Full: one more peer is closed once it has shaken hands.
    QLocalSocket refused;
    refused.connectToServer(QStringLiteral("QV7100_IPC"));
    ASSERT_TRUE(refused.waitForConnected(5000));
    refused.write(handshake);
    refused.flush();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        QCoreApplication::processEvents();
        return refused.state() == QLocalSocket::UnconnectedState || refused.waitForDisconnected(50);
    }));

    start(first_, {});
    ASSERT_TRUE(holdsTheLock(first_));
    ASSERT_TRUE(closeThroughTheChannel(first_, *client));
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first_.exitCode(), 0);
}

} // namespace
