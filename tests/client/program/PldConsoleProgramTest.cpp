// The client program run whole, one process per case, with its command line: the scenario program beside
// this one prints what became of the frame, then closes the program through the local channel's command.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <map>
#include <string>

#include "OffscreenScreens.h"
#include "ScopedDataFolder.h"
#include "StoredClientUser.h"
#include "SanitizerReport.h"
#include "interface/setup/user/CmsUserStore.h"

namespace {

// What the scenario printed, by key, with the program's exit status and standard output.
struct ProgramRun {
    int status = -2;
    std::map<std::string, std::string> seen;
    QByteArray output;
};

class PldConsoleProgram : public ::testing::Test {
protected:
    void SetUp() override {
        mainwindowtest::storeClientUser(QStringLiteral("op"), QStringLiteral("pw"), false);
        CmsUserStore().setLoginUserName(QStringLiteral("op"));
    }

    ProgramRun run(const QStringList& arguments, int screenCount = 1, const char* variable = nullptr) const {
        QProcess program;
        QProcessEnvironment environment = programtest::offscreenScreens(dataFolder.path(), screenCount);
        if (variable != nullptr) {
            environment.insert(QString::fromLatin1(variable), QStringLiteral("1"));
        }
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QCoreApplication::applicationDirPath());
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/pldconsole-scenario"),
                      arguments);
        ProgramRun result;
        if (!program.waitForFinished(90000) || program.exitStatus() != QProcess::NormalExit) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the program did not end by itself";
            return result;
        }
        result.status = program.exitCode();
        result.output = program.readAllStandardOutput();
        const QByteArray errors = program.readAllStandardError();
        for (const QByteArray& line : errors.split('\n')) {
            if (line.startsWith("scenario: ")) {
                const QByteArray entry = line.mid(10);
                const qsizetype space = entry.indexOf(' ');
                result.seen[entry.left(space).toStdString()] =
                    space < 0 ? std::string() : entry.mid(space + 1).toStdString();
            }
        }
        if (testsupport::hasSanitizerReport(errors)) {
            ADD_FAILURE() << errors.toStdString();
        }
        return result;
    }

    testsupport::ScopedDataFolder dataFolder;
};

struct PlacementCase {
    QStringList arguments;
    const char* frame;
    const char* fullScreen;
};

class PldConsolePlacement : public PldConsoleProgram, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PldConsolePlacement, FollowsTheCommandLine) {
    const ProgramRun program = run(QStringList{QStringLiteral("-silent")} + GetParam().arguments);
    ASSERT_EQ(program.status, 0);
    EXPECT_EQ(program.seen.at("frame"), GetParam().frame);
    EXPECT_EQ(program.seen.at("fullscreen"), GetParam().fullScreen);
    EXPECT_EQ(program.seen.at("visible"), "1");
}

INSTANTIATE_TEST_SUITE_P(Cases, PldConsolePlacement,
                         ::testing::Values(PlacementCase{{}, "0 0 1280 720", "1"},
                                           PlacementCase{{"-w", "800"}, "0 0 800 768", "0"},
                                           PlacementCase{{"-x", "100"}, "100 0 1024 768", "0"},
                                           PlacementCase{{"-y", "100"}, "0 0 1280 720", "1"}));

// The last login user without a form or a panel; the close command then saves the pages and ends the program.
TEST_F(PldConsoleProgram, TheSilentStartLogsInTheLastUserAndTheCloseCommandEndsIt) {
    const ProgramRun program = run({QStringLiteral("-silent")});

    ASSERT_EQ(program.status, 0);
    EXPECT_EQ(program.seen.at("startpanel"), "0");
    EXPECT_EQ(program.seen.at("user"), "op");
    EXPECT_EQ(program.seen.at("title"), "QV7100");
    EXPECT_EQ(program.seen.at("mode"), "0");
    const QString pages = QString::fromStdString(dataFolder.dataFile("page_info.ini"));
    ASSERT_TRUE(QFileInfo::exists(pages));
    EXPECT_TRUE(QSettings(pages, QSettings::IniFormat).childGroups().contains(QStringLiteral("PAGE_INFO")));
}

TEST_F(PldConsoleProgram, WithoutSilentTheStartFormShowsAndACancelledLoginEndsTheProgram) {
    const ProgramRun program = run({}, 1, "PLDCONSOLE_SCENARIO_ANSWER_BOXES");

    EXPECT_EQ(program.status, 0);
    EXPECT_EQ(program.seen.at("startpanel"), "1");
}

TEST_F(PldConsoleProgram, TheConsoleSwitchPrintsQtsMessagesOnStandardOutput) {
    const ProgramRun program = run({QStringLiteral("-silent"), QStringLiteral("-console")});

    ASSERT_EQ(program.status, 0);
    EXPECT_TRUE(program.output.contains("DVRConnectManager::run")) << program.output.left(2000).toStdString();
    EXPECT_TRUE(program.output.contains("Warning: ")) << program.output.left(2000).toStdString();
    // Without the switch only the mode changes' own timing totals reach standard output.
    const QByteArray plain = run({QStringLiteral("-silent")}).output;
    EXPECT_FALSE(plain.contains("DVRConnectManager::run")) << plain.left(2000).toStdString();
    EXPECT_FALSE(plain.contains("Warning: ")) << plain.left(2000).toStdString();
}

TEST_F(PldConsoleProgram, WithoutAVideoDeviceTheProgramEndsWithMinusOne) {
    qputenv("QUOR_D3D_FAIL_SETUP", "1");
    const ProgramRun program = run({QStringLiteral("-silent")}, 1, "PLDCONSOLE_SCENARIO_ANSWER_BOXES");
    qunsetenv("QUOR_D3D_FAIL_SETUP");

    EXPECT_EQ(program.status, 255);
}

TEST_F(PldConsoleProgram, AnInstanceForAnotherMonitorWithoutUserHidesItsFrameInItsMode) {
    const ProgramRun program = run(
        {QStringLiteral("-monitor"), QStringLiteral("2"), QStringLiteral("-mode"), QStringLiteral("1")}, 3);

    ASSERT_EQ(program.status, 0);
    EXPECT_EQ(program.seen.at("visible"), "0");
    EXPECT_EQ(program.seen.at("title"), "PLDConsole");
    EXPECT_EQ(program.seen.at("mode"), "1");
}

} // namespace
