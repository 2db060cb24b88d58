// The alarm indicator's blink on a virtual X display: each scenario of the helper program runs in a window
// of its own and reports what the button showed at every tick.
#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class AlarmBlinkOnX : public ::testing::TestWithParam<const char*> {};

TEST_P(AlarmBlinkOnX, ButtonShowsWhatTheScenarioExpects) {
    testsupport::VirtualDisplay display(QStringLiteral("800x600x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    QProcess program;
    program.setProcessEnvironment(display.environment(QStringLiteral(OUTSIDE_LEAKS_FILE)));
    program.setWorkingDirectory(QCoreApplication::applicationDirPath());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/alarm-blink-window"),
                  {QLatin1String(GetParam())});
    ASSERT_TRUE(program.waitForStarted(5000));
    const bool finished = program.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(program.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scenarios, AlarmBlinkOnX, ::testing::Values("blink", "restart", "flicker", "click"));

} // namespace
