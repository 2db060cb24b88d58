// The program's start: the hidden-start word anywhere after the program name, written exactly so, and the
// one-instance lock of a data folder: a lock file that no process holds is taken over, whatever it says;
// one that is held, or cannot be taken, is refused with a text for the operator.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <QSysInfo>

#include <memory>
#include <string>

#include "SavetideFolder.h"
#include "SavetideInstanceLock.h"
#include "SavetideStartOptions.h"
#include "ScopedDataFolder.h"

namespace {

// One command line and the expected answer; name becomes the suffix of the generated test's name,
// so it must be unique and hold only letters, digits or underscores.
struct HiddenStartCase {
    const char* name;
    QStringList arguments;
    bool hidden;
};

class HiddenStartTest : public ::testing::TestWithParam<HiddenStartCase> {};

TEST_P(HiddenStartTest, FindsTheExactWordAfterTheProgramName) {
    EXPECT_EQ(isHiddenStart(GetParam().arguments), GetParam().hidden);
}

const QString kProgram = QStringLiteral("./Savetide");
const QString kWord = QStringLiteral("-attachment");

// The word is tried alone and at each place among other arguments. "-Attachment" and
// "-attachments" would pass a comparison that ignores case or looks at the beginning only, and the
// last case puts the word at index 0, where the program name stands and it must not count.
INSTANTIATE_TEST_SUITE_P(
    Arguments, HiddenStartTest,
    ::testing::Values(HiddenStartCase{"None", {kProgram}, false},
                      HiddenStartCase{"Only", {kProgram, kWord}, true},
                      HiddenStartCase{"First", {kProgram, kWord, QStringLiteral("a"), QStringLiteral("b")}, true},
                      HiddenStartCase{"Middle", {kProgram, QStringLiteral("a"), kWord, QStringLiteral("b")}, true},
                      HiddenStartCase{"Last", {kProgram, QStringLiteral("a"), QStringLiteral("b"), kWord}, true},
                      HiddenStartCase{"CapitalA", {kProgram, QStringLiteral("-Attachment")}, false},
                      HiddenStartCase{"Longer", {kProgram, QStringLiteral("-attachments")}, false},
                      HiddenStartCase{"ProgramNameOnly", {kWord}, false}),
    [](const ::testing::TestParamInfo<HiddenStartCase>& info) { return std::string(info.param.name); });

TEST(SavetideInstanceLockTest, OneHolderPerDataFolderUntilItGoes) {
    testsupport::ScopedDataFolder folder;
    // Held by pointer so that the test can destroy this lock while the data folder and the second
    // lock live on.
    auto first = std::make_unique<SavetideInstanceLock>();
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(QFileInfo::exists(SavetideInstanceLock::lockFilePath()));
    SavetideInstanceLock second;
    EXPECT_FALSE(second.acquire());
    // Destroying the holder is what frees the lock. The second object, refused a moment ago, must
    // be able to try again.
    first.reset();
    EXPECT_TRUE(second.acquire());
}

// The first lock is still held when the second is taken, so success shows that the lock belongs to
// the folder and not to the process or the user.
TEST(SavetideInstanceLockTest, AnotherDataFolderHasItsOwnLock) {
    testsupport::ScopedDataFolder folder;
    SavetideInstanceLock first;
    ASSERT_TRUE(first.acquire());
    testsupport::ScopedDataFolder other;
    SavetideInstanceLock second;
    EXPECT_TRUE(second.acquire());
}

// Puts the given bytes where the lock file belongs, without locking anything. The folder is made
// first because opening a QFile creates no directories. An empty array also succeeds, as 0 bytes
// written equals its size.
bool writeLockFile(const QByteArray& bytes) {
    QDir().mkpath(savetideFolder());
    QFile file(SavetideInstanceLock::lockFilePath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What a lock file holds that no process holds: after a power loss, a crash, or a number now taken by
// another program.
struct StaleLockCase {
    const char* name;
    QByteArray bytes;
};

// Each case plants a lock file and expects the same outcome: taken over, reported as stale, and
// then guarding against a second comer.
class StaleLockTest : public ::testing::TestWithParam<StaleLockCase> {};

TEST_P(StaleLockTest, IsTakenOver) {
    testsupport::ScopedDataFolder folder;
    ASSERT_TRUE(writeLockFile(GetParam().bytes));

    SavetideInstanceLock lock;
    ASSERT_TRUE(lock.acquire()) << lock.refusalText().toStdString();
    EXPECT_TRUE(lock.tookOverStaleLock());
    EXPECT_EQ(lock.refusal(), SavetideInstanceLock::Refusal::None);
    // The file is this process's lock now: another comer is refused.
    SavetideInstanceLock second;
    EXPECT_FALSE(second.acquire());
    EXPECT_EQ(second.refusal(), SavetideInstanceLock::Refusal::HeldByAnother);
}

// A lock file in QLockFile's format names the process number, the program and the host, one a
// line. This machine's own name is needed here, since a process number can be checked only on the
// machine it belongs to.
const QByteArray kHost = QSysInfo::machineHostName().toUtf8();

// The garbage passes its length, 6, because it contains a zero byte at which the text would
// otherwise end after 3. Process number 2147483646 lies above what Linux hands out, so no process
// has it. Number 1 is in use as long as the system runs, so finding a live process by number alone
// is not enough to call the lock held.
INSTANTIATE_TEST_SUITE_P(
    Contents, StaleLockTest,
    ::testing::Values(StaleLockCase{"Empty", QByteArray()},
                      StaleLockCase{"Garbage", QByteArray("\x8f\x01\xff\0zz", 6)},
                      StaleLockCase{"EndedProcess", "2147483646\nSavetide\n" + kHost + "\n"},
                      StaleLockCase{"NumberOfAnotherLiveProgram", "1\nSavetide\n" + kHost + "\n"}),
    [](const ::testing::TestParamInfo<StaleLockCase>& info) { return std::string(info.param.name); });

TEST(SavetideInstanceLockTest, AHeldLockIsRefusedWithItsProcess) {
    testsupport::ScopedDataFolder folder;
    ASSERT_TRUE(QDir().mkpath(savetideFolder()));
    // A plain QLockFile in this same process plays the other holder, so the number the refusal
    // must name is the test's own.
    QLockFile holder(SavetideInstanceLock::lockFilePath());
    ASSERT_TRUE(holder.tryLock(0));

    SavetideInstanceLock lock;
    EXPECT_FALSE(lock.acquire());
    EXPECT_EQ(lock.refusal(), SavetideInstanceLock::Refusal::HeldByAnother);
    EXPECT_TRUE(lock.refusalText().contains(QString::number(QCoreApplication::applicationPid())))
        << lock.refusalText().toStdString();
    // The refused attempt must leave the holder's file in place.
    EXPECT_TRUE(QFileInfo(SavetideInstanceLock::lockFilePath()).isFile());
}

TEST(SavetideInstanceLockTest, ALockOfAnotherMachineIsLeftToIt) {
    testsupport::ScopedDataFolder folder;
    // Whether process 4242 lives on the other machine cannot be seen from here, so the lock counts
    // as held and the refusal names the host.
    ASSERT_TRUE(writeLockFile("4242\nSavetide\nanother-machine.example\n"));

    SavetideInstanceLock lock;
    EXPECT_FALSE(lock.acquire());
    EXPECT_EQ(lock.refusal(), SavetideInstanceLock::Refusal::HeldByAnother);
    EXPECT_TRUE(lock.refusalText().contains(QStringLiteral("another-machine.example")));
}

// Nothing can be taken or made: the program cannot run, and says which file is in the way.
TEST(SavetideInstanceLockTest, ALockFileThatIsAFolderIsAProblemNamingIt) {
    testsupport::ScopedDataFolder folder;
    // The lock file's own path becomes a folder. The subfolder keeps it from being empty, so a
    // plain directory removal cannot clear it away either.
    ASSERT_TRUE(QDir().mkpath(SavetideInstanceLock::lockFilePath() + QStringLiteral("/inside")));

    SavetideInstanceLock lock;
    EXPECT_FALSE(lock.acquire());
    EXPECT_EQ(lock.refusal(), SavetideInstanceLock::Refusal::Problem);
    EXPECT_TRUE(lock.refusalText().contains(QDir::toNativeSeparators(SavetideInstanceLock::lockFilePath())));
    EXPECT_TRUE(QFileInfo(SavetideInstanceLock::lockFilePath() + QStringLiteral("/inside")).isDir());
}

TEST(SavetideInstanceLockTest, AFolderThatCannotBeMadeIsAProblem) {
    testsupport::ScopedDataFolder folder;
    // cleanPath drops a trailing slash; with one, absolutePath below would return the folder
    // itself and not its parent.
    const QString programFolder = QDir::cleanPath(savetideFolder());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(programFolder).absolutePath()));
    // A file now stands at the program folder's path, so the folder cannot be made and the lock
    // file has nowhere to go.
    QFile inTheWay(programFolder);
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();

    SavetideInstanceLock lock;
    EXPECT_FALSE(lock.acquire());
    EXPECT_EQ(lock.refusal(), SavetideInstanceLock::Refusal::Problem);
    EXPECT_FALSE(lock.refusalText().isEmpty());
}

} // namespace
