// The title frame's Setup button with an outside setup program named in the client's settings, on an X
// display of its own: the program is started once with the monitor and the user, its window comes up and the
// frame hides; a program that cannot start, or whose window never comes, gives a warning and leaves the frame.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSettings>

#include <chrono>
#include <thread>

#include "PldConsoleOnXFixture.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// The clock below the logo in the left panel.
constexpr QRect kClock{16, 682, 288, 20};
const QString kSetupWindow = QStringLiteral("VADEdaza");

class PldConsoleSetupProgramOnXTest : public PldConsoleOnXFixture {
protected:
    // The settings name a script that records its arguments, one line per start, and then runs `command`.
    void configureProgram(const QString& command) {
        script = client.dataFile(QStringLiteral("setup-program.sh"));
        record = client.dataFile(QStringLiteral("setup-program.record"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\nexec %2 \"$@\"\n").arg(record, command).toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        configurePath(script);
    }
    void configurePath(const QString& path) const {
        QSettings settings(client.dataFile(QStringLiteral("cms_info.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("SETUP/program"), path);
    }
    QStringList starts() const {
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString script;
    QString record;
};

TEST_F(PldConsoleSetupProgramOnXTest, TheProgramStartsOnceItsWindowComesUpAndTheFrameHides) {
    ASSERT_NO_FATAL_FAILURE(configureProgram(QStringLiteral(SETUP_PROGRAM_STANDIN)));
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());

    ASSERT_TRUE(client.clickAt(kSetupButton));

    ASSERT_TRUE(testsupport::waitUntil([&] { return viewable(kSetupWindow); }, kPatience, 100ms));
    EXPECT_EQ(starts(), QStringList{QStringLiteral("-monitor 0 -loginuser admin")});
    EXPECT_TRUE(testsupport::waitUntil([&] { return !viewable(kFrameTitle); }, kPatience, 100ms))
        << "the title frame stays mapped";

    // Mapped again, the frame's second click finds the running program's window and starts nothing.
    ASSERT_TRUE(client.xdotool({QStringLiteral("windowmap"), QString::number(frame->id)}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return viewable(kFrameTitle); }, kPatience, 100ms));
    ASSERT_TRUE(client.clickAt(kSetupButton));
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(starts().size(), 1);
    EXPECT_TRUE(viewable(kSetupWindow));
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

TEST_F(PldConsoleSetupProgramOnXTest, AProgramThatCannotStartGivesAWarningAndLeavesTheFrame) {
    configurePath(client.dataFile(QStringLiteral("no-such-setup-program")));
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());

    ASSERT_TRUE(client.clickAt(kSetupButton));

    EXPECT_TRUE(warningShown(kPatience));
    EXPECT_TRUE(viewable(kFrameTitle));
    ASSERT_NO_FATAL_FAILURE(answerWarning());
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

// The wait for the window runs on the event loop: the clock goes on ticking until the warning comes, 10 s
// after the click.
TEST_F(PldConsoleSetupProgramOnXTest, AProgramWhoseWindowNeverComesGivesAWarningAfterTenSeconds) {
    ASSERT_NO_FATAL_FAILURE(configureProgram(QStringLiteral("sleep 20 #")));
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());

    QElapsedTimer waited;
    ASSERT_TRUE(client.clickAt(kSetupButton));
    waited.start();
    const QImage clockAtClick = client.screen().copy(kClock);
    std::this_thread::sleep_for(3s);
    EXPECT_NE(client.screen().copy(kClock), clockAtClick) << "the clock stopped while the program was awaited";

    // Not before the 10 s bound; how much later it shows depends on the machine's load.
    ASSERT_TRUE(warningShown(30s));
    EXPECT_GE(waited.elapsed(), 9500);
    EXPECT_EQ(starts().size(), 1);
    EXPECT_TRUE(viewable(kFrameTitle));
    ASSERT_NO_FATAL_FAILURE(answerWarning());
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
