// Savetide run whole from the program folder on a fresh data folder, offscreen, with the local channel's host
// and the client's stand-in (a socat peer of kind 1): one instance per data folder, a second start hands over
// and ends at once, and the channel's close command ends the first with 0.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <memory>

#include "LocalChannelHost.h"
#include "SavetideInstanceLock.h"
#include "ScopedDataFolder.h"
#include "WaitUntil.h"

namespace {

constexpr int kProgramPatienceMs = 60000;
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
    bool closeThroughTheChannel(QProcess& program) {
        return testsupport::waitUntil(
            [&] {
                client_->write(kCloseToSavetide);
                return program.waitForFinished(100);
            },
            std::chrono::milliseconds(kProgramPatienceMs));
    }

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

} // namespace
