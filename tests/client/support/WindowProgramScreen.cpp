/*
 * Runs a window program in a process of its own, reads its line of numbers, and has a second
 * process save the root window as an image. Both processes get their display through the
 * environment they are given.
 */
#include "WindowProgramScreen.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Returns void because ASSERT_TRUE leaves a function by a plain return; what was read before a
// failure stays in result.
void runProgram(const VirtualDisplay& display, const QString& leaksFile, const QString& programName,
                WindowProgramScreen& result) {
    const QProcessEnvironment environment = display.environment(leaksFile);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QCoreApplication::applicationDirPath());
    // Only the error output is forwarded, so the line of numbers stays readable here.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationDirPath() + "/" + programName, {});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.canReadLine(); }, 30000));
    for (const QString& number : QString::fromLatin1(program.readLine().trimmed()).split(' '))
        result.numbers.append(number.toInt());
    QTest::qWait(1000);

    result.screen = grabScreen(environment);
    EXPECT_FALSE(result.screen.isNull());

    program.closeWriteChannel();
    EXPECT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace

QImage grabScreen(const QProcessEnvironment& environment) {
    QTemporaryDir folder;
    const QString grab = folder.filePath("root.png");
    QProcess import;
    import.setProcessEnvironment(environment);
    import.start("import", {"-window", "root", grab});
    // A false waitForFinished covers both a timeout and a program that could not start.
    if (!import.waitForFinished(20000) || import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0) {
        return QImage();
    }
    // QImage reads the file here, before the temporary folder is removed with its contents.
    return QImage(grab);
}

WindowProgramScreen grabWindowProgramScreen(const VirtualDisplay& display, const QString& leaksFile,
                                            const QString& programName) {
    WindowProgramScreen result;
    runProgram(display, leaksFile, programName, result);
    return result;
}

} // namespace testsupport
