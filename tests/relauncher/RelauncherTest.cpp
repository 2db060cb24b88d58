/*
 * Checks the lookup of running processes by executable name and runs the loadVoxadeck relauncher
 * against copies of a small stamp program. The environment tells a copy where its stamp file is
 * and how long to run. The relauncher gets the same environment, so the copies it starts write to
 * the same file. The tests read the process ids and times back from there to learn how often and
 * when a program was started.
 */
#include "ProcessTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// One line of the stamp file. The time is compared with nowMilliseconds(), so both count
// milliseconds since the epoch.
struct Stamp {
    qint64 pid;
    qint64 milliseconds;
};

// Copies of the stamp program under names a test chooses, run with a stamp file and a running time.
class StampPrograms {
public:
    // Processes are looked up by executable name, so the name chosen here decides what a test can
    // match. QFile::copy carries the permissions over, which keeps the copy executable.
    QString copy(const QString& name) {
        const QString path = folder_.filePath(name);
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/relauncher-stamp-program"), path);
        return path;
    }
    QString stampFile() const { return folder_.filePath(QStringLiteral("stamps.txt")); }
    QProcessEnvironment environment(int seconds) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("STAMP_FILE"), stampFile());
        environment.insert(QStringLiteral("STAMP_SECONDS"), QString::number(seconds));
        return environment;
    }
    // A missing file gives an empty list, which is how a test sees that no program was started.
    // Lines that don't consist of two words are skipped.
    QList<Stamp> stamps() const {
        QList<Stamp> stamps;
        QFile file(stampFile());
        if (file.open(QIODevice::ReadOnly)) {
            while (!file.atEnd()) {
                const QList<QByteArray> words = file.readLine().trimmed().split(' ');
                if (words.size() == 2) {
                    stamps.append({words[0].toLongLong(), words[1].toLongLong()});
                }
            }
        }
        return stamps;
    }

private:
    // Removes the folder with the copies and the stamp file when the object is destroyed.
    QTemporaryDir folder_;
};

// Ends the copies the relauncher started, which are no children of ours.
void endProcess(qint64 pid) {
    kill(static_cast<pid_t>(pid), SIGKILL);
}

bool isAlive(qint64 pid) {
    // Signal 0 delivers nothing and only checks that the process exists and may be signalled. An
    // ended process that its parent hasn't collected yet still counts as alive.
    return kill(static_cast<pid_t>(pid), 0) == 0;
}

qint64 nowMilliseconds() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Runs the relauncher with a command line and waits for its end; its exit code, or -1.
int runRelauncher(const QString& commandLine, const QProcessEnvironment& environment, int timeoutSeconds) {
    QProcess relauncher;
    relauncher.setProcessEnvironment(environment);
    relauncher.start(QCoreApplication::applicationDirPath() + QStringLiteral("/loadVoxadeck"),
                     commandLine.isEmpty() ? QStringList() : QStringList{commandLine});
    // A timeout, a failed start and a crash all lead to -1. The kill and the second wait make sure
    // that no relauncher is left running behind the test.
    if (!relauncher.waitForFinished(timeoutSeconds * 1000) || relauncher.exitStatus() != QProcess::NormalExit) {
        relauncher.kill();
        relauncher.waitForFinished();
        return -1;
    }
    return relauncher.exitCode();
}

} // namespace

TEST(ProcessTableTest, ProcessNameIsTheTextAfterTheLastSlash) {
    EXPECT_EQ(ProcessTable::processName(QStringLiteral("/opt/app/PLDConsole")), QStringLiteral("PLDConsole"));
    // The text is not split into program and arguments, so a slash in an argument moves the result
    // to "a".
    EXPECT_EQ(ProcessTable::processName(QStringLiteral("/opt/app/prog -x /tmp/a")), QStringLiteral("a"));
    EXPECT_EQ(ProcessTable::processName(QStringLiteral("prog -x")), QStringLiteral("prog -x"));
}

TEST(ProcessTableTest, MatchesTheWholeExecutableNameExactly) {
    StampPrograms programs;
    const QString longName = programs.copy(QStringLiteral("stamp-program-twenty"));
    // Linux keeps only 15 characters of a process's short name, so a 20-character name is found
    // only if the lookup uses the full executable name.
    ASSERT_EQ(QFileInfo(longName).fileName().size(), 20);
    QList<QProcess*> running;
    for (const QString& path : {programs.copy(QStringLiteral("stampprog")), longName}) {
        auto* process = new QProcess;
        process->setProcessEnvironment(programs.environment(30));
        process->start(path, {});
        ASSERT_TRUE(process->waitForStarted(5000));
        running.append(process);
    }
    struct Case {
        QString commandLine;
        int expected;
    };
    // The folder is ignored, but the rest must match in full: other letter case, added arguments
    // or a missing last letter give 0. A trailing slash leaves an empty name, which matches
    // nothing.
    const QList<Case> cases{
        {QStringLiteral("/somewhere/stampprog"), 1},
        {QStringLiteral("/somewhere/StampProg"), 0},
        {QStringLiteral("/somewhere/stampprog -x"), 0},
        {QStringLiteral("/somewhere/stamppro"), 0},
        {QStringLiteral("stampprog"), 1},
        {QStringLiteral("/somewhere/stamp-program-twenty"), 1},
        {QStringLiteral("/somewhere/"), 0},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(ProcessTable::isProgramRunning(testCase.commandLine), testCase.expected)
            << testCase.commandLine.toStdString();
    }
    for (QProcess* process : running) {
        process->kill();
        // Waiting collects the ended process, so the lookup after the loop can't find a leftover
        // entry.
        process->waitForFinished();
        delete process;
    }
    EXPECT_EQ(ProcessTable::isProgramRunning(QStringLiteral("/somewhere/stampprog")), 0);
}

TEST(RelauncherTest, EmptyCommandLineEndsAtOnce) {
    StampPrograms programs;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runRelauncher(QString(), programs.environment(0), 10), 0);
    // Far below the seconds a check run takes; the rest is room for a loaded machine.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(programs.stamps().isEmpty());
}

TEST(RelauncherTest, WaitsForTheProgramToEndAndStartsItOnce) {
    StampPrograms programs;
    // The process id in the name keeps a copy from another test run on the same machine from being
    // taken for this one.
    const QString path = programs.copy(QStringLiteral("stamp-%1-runs").arg(QCoreApplication::applicationPid()));
    QProcess first;
    first.setProcessEnvironment(programs.environment(20));
    first.start(path, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    QProcess relauncher;
    relauncher.setProcessEnvironment(programs.environment(20));
    // Started while the first copy still has most of its 20 seconds to run, so the relauncher has
    // to wait for it to end.
    relauncher.start(QCoreApplication::applicationDirPath() + QStringLiteral("/loadVoxadeck"), {path});
    ASSERT_TRUE(first.waitForFinished(30000));
    // Taken after the wait returns, so slightly later than the real end. The measured delay can
    // therefore fall a little short of 3 s, which the lower bound of 2900 allows for.
    const qint64 firstEnded = nowMilliseconds();
    ASSERT_TRUE(relauncher.waitForFinished(30000));
    EXPECT_EQ(relauncher.exitCode(), 0);

    const QList<Stamp> stamps = programs.stamps();
    // The first stamp comes from the copy the test started and the second from the relauncher's. A
    // third would mean a repeated start.
    ASSERT_EQ(stamps.size(), 2);
    const qint64 restartDelay = stamps[1].milliseconds - firstEnded;
    EXPECT_GE(restartDelay, 2900);
    // The relauncher restarts after 3 to 6 s; the upper bound leaves room for a loaded machine.
    EXPECT_LE(restartDelay, 9000);
    // The restarted copy runs for 20 seconds by itself and would outlive the test, so it is ended
    // through the process id from its stamp.
    EXPECT_TRUE(isAlive(stamps[1].pid));
    endProcess(stamps[1].pid);
}

TEST(RelauncherTest, ProgramThatEndsAtOnceIsStartedThreeTimes) {
    StampPrograms programs;
    const QString path = programs.copy(QStringLiteral("stamp-%1-ends").arg(QCoreApplication::applicationPid()));
    // With a running time of 0 each copy has ended by the time the relauncher checks for it. It
    // must give up after three starts and still return 0.
    EXPECT_EQ(runRelauncher(path, programs.environment(0), 60), 0);
    EXPECT_EQ(programs.stamps().size(), 3);
}
