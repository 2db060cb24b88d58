// The time scale's flick on a virtual X display, on its real timer: the window program drags the scale with
// the real cursor and reports the axis' steps, its signals and what the X server shows at the end.
#include "VirtualDisplay.h"

#include "preview_playback/KineticScaler.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace {

// 10:41:07, the time the program starts at, at 72 seconds a pixel.
constexpr int kStartSecondsOfDay = 38467;
constexpr int kSecondsPerPixel = 72;
constexpr int kSecondsPerDay = 86400;

using Report = QMap<QString, std::string>;

Report runScenario(const char* scenario) {
    Report report;
    testsupport::VirtualDisplay display(QStringLiteral("1280x720x24"));
    EXPECT_TRUE(display.isRunning()) << "Xvfb did not start";
    if (!display.isRunning())
        return report;
    QProcessEnvironment environment = display.environment(QStringLiteral(OUTSIDE_LEAKS_FILE));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Tokyo"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QCoreApplication::applicationDirPath());
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kinetic-flick-window"),
                  {QLatin1String(scenario)});
    EXPECT_TRUE(program.waitForStarted(5000));
    const bool finished = program.waitForFinished(60000);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(finished) << errors.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    for (const QString& line : QString::fromLocal8Bit(program.readAllStandardOutput()).split('\n')) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon > 0)
            report.insert(line.left(colon), line.mid(colon + 2).toStdString());
    }
    return report;
}

std::string pixelSteps(int from, int to) {
    std::string steps;
    for (int pixels = from; pixels >= to; --pixels)
        steps += std::to_string(pixels) + ' ';
    return steps;
}

// The strip as painted after the axis moved this many pixels to the right: every tick line antialiased over
// the column on either side of its x, the red centre line likewise at 300 and drawn over the ticks.
void expectShownAfter(const Report& report, int pixels) {
    const int seconds = (kStartSecondsOfDay - kSecondsPerPixel * pixels + kSecondsPerDay) % kSecondsPerDay;
    const KineticScaler::TickLayout layout = KineticScaler::tickLayout(seconds, 600, 0);
    QStringList grey;
    for (int x = layout.phase; x < 600; x += 100) {
        for (int column : {x - 1, x}) {
            if (column >= 0 && column != 299 && column != 300)
                grey << QString::number(column);
        }
    }
    EXPECT_EQ(report.value("grey"), grey.join(' ').toStdString()) << "ticks at " << seconds << " s";
    EXPECT_EQ(report.value("red"), "299 300");
}

TEST(KineticFlickOnX, AReleasedFlickSlowsByAPixelATickAndEnds) {
    const Report report = runScenario("flick");
    ASSERT_FALSE(report.isEmpty());
    // Five moves start the drag and three follow the cursor; the moves X reports for the warped cursor
    // itself carry no button and do not reach the scale.
    EXPECT_EQ(report.value("moves"), "8");
    EXPECT_EQ(report.value("drag"), "200");
    EXPECT_EQ(report.value("after-release"), pixelSteps(29, 1) + "kineticStop scrollEnd(0)");
    EXPECT_EQ(report.value("later"), "");
    EXPECT_EQ(report.value("timer"), "stopped");
    EXPECT_EQ(report.value("painted"), std::to_string(200 + 435));
    expectShownAfter(report, 200 + 435);
}

TEST(KineticFlickOnX, ADragEndingAtRestStopsAtTheNextTickWithoutMoving) {
    const Report report = runScenario("rest");
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(report.value("moves"), "6");
    EXPECT_EQ(report.value("drag"), "100");
    EXPECT_EQ(report.value("after-release"), "kineticStop scrollEnd(0)");
    EXPECT_EQ(report.value("later"), "");
    EXPECT_EQ(report.value("timer"), "stopped");
    EXPECT_EQ(report.value("painted"), "100");
    expectShownAfter(report, 100);
}

} // namespace
