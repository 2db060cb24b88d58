// The timing traces' debug lines.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "QtMessageCapture.h"
#include "core/TimingTrace.h"

namespace {

TEST(TimingTrace, StartAndLapLinesNameTheirPlace) {
    // Must be in place before the first trace call, since it collects only what is logged while it
    // lives.
    testsupport::QtMessageCapture debugLines;

    timerStart("setup", "UiMainWindow.cpp", 10, "switchToSetup");
    timerLap("setup", "UiMainWindow.cpp", 11, "switchToSetup");
    const int elapsed = timerElapsed();

    const QList<QString> lines = debugLines.messages();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "setup [Timer Start] UiMainWindow.cpp 10 switchToSetup");
    // The elapsed time varies from run to run, so the pattern accepts any whole number of
    // milliseconds but fixes everything around it.
    EXPECT_TRUE(QRegularExpression("^setup \\d+ms UiMainWindow\\.cpp 11 switchToSetup$").match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_GE(elapsed, 0);
}

} // namespace
