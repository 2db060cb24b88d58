// The client program run whole, one process per case, with its command line: the scenario program beside
// this one prints what became of the frame, then closes the program through the local channel's command.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <QDir>
#include <QFile>

#include <map>
#include <string>
#include <vector>

#include "OffscreenScreens.h"
#include "SanitizerReport.h"
#include "ScopedDataFolder.h"
#include "StoredClientUser.h"
#include "core/RecorderStore.h"
#include "interface/setup/user/CmsUserStore.h"

namespace {

// What the scenario printed, by key, with the program's exit status and standard output.
struct ProgramRun {
    int status = -2;
    std::map<std::string, std::string> seen;
    // The texts of the message boxes answered, in order.
    std::vector<std::string> boxes;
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
                const std::string value = space < 0 ? std::string() : entry.mid(space + 1).toStdString();
                result.seen[entry.left(space).toStdString()] = value;
                if (entry.left(space) == "box") {
                    result.boxes.push_back(value);
                }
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

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A file the login rests on, damaged: a silent start (the box shows there too) names it in one box, keeps it
// aside and goes on; so does the e-map store, which the main window reads before the login. The user file
// and the identity are replaced by new ones; "security.ini" stays, so that its damage keeps being told until
// it is repaired.
struct DamagedLoginFileCase {
    const char* name;
    // Below the data folder; "<recorder>" stands for the listed recorder's file name.
    const char* file;
    QByteArray bytes;
    bool staysInPlace;
    // The silent start's user: the last login name, while the files still name it.
    const char* user;
};

class DamagedLoginFile : public PldConsoleProgram,
                         public ::testing::WithParamInterface<DamagedLoginFileCase> {};

TEST_P(DamagedLoginFile, IsNamedOnceKeptAsideAndTheProgramGoesOn) {
    DvrConnectionInfo recorder;
    recorder.dvrId = QUuid::createUuid();
    recorder.ip = QStringLiteral("127.0.0.1");
    recorder.port = 9;
    recorder.username = QStringLiteral("ops");
    recorder.password = QStringLiteral("s3cret");
    RecorderStore store;
    QList<DvrConnectionInfo> converted;
    store.prepareNvrFolder(converted);
    ASSERT_TRUE(store.writeDvrIni(recorder));
    ASSERT_TRUE(store.appendDvrList(recorder.dvrId));
    const QString path =
        QString::fromStdString(dataFolder.dataFile(GetParam().file))
            .replace(QStringLiteral("<recorder>"), recorder.dvrId.toString(QUuid::WithBraces));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(GetParam().bytes);
    file.close();

    const ProgramRun program = run({QStringLiteral("-silent")}, 1, "PLDCONSOLE_SCENARIO_ANSWER_BOXES");

    ASSERT_EQ(program.status, 0);
    ASSERT_EQ(program.boxes.size(), 1u);
    const std::string kept = QDir::toNativeSeparators(path + QStringLiteral(".damaged")).toStdString();
    EXPECT_NE(program.boxes[0].find(kept), std::string::npos) << program.boxes[0];
    EXPECT_EQ(fileBytes(path + QStringLiteral(".damaged")), GetParam().bytes);
    EXPECT_EQ(fileBytes(path) == GetParam().bytes, GetParam().staysInPlace);
    EXPECT_EQ(program.seen.at("user"), GetParam().user);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedLoginFile,
    ::testing::Values(
        DamagedLoginFileCase{"UserFile", "CMSUser.ini", QByteArray("\x8f\x01\xff\0=\x7fQ\x02\n\x90", 10),
                             false, ""},
        DamagedLoginFileCase{"Identity", "cms_info.ini", QByteArray("[GENERAL_INFO\nname=QV\x01\xfe"), false,
                             ""},
        DamagedLoginFileCase{"Secrets", "security.ini", "[TextCipher]\nkey=garbled\n", true, "op"},
        DamagedLoginFileCase{"RecorderFile", "NVR/<recorder>.ini", QByteArray("\x8f\x01[\xff\0\n", 6), false,
                             "op"},
        // Not a login file, but read with the main window before the login: told in the one box.
        DamagedLoginFileCase{"EmapStore", "emap/emap.ini",
                             "[EMAP_INFO]\nMapCount=2\nMapList=\"MAP1,MAP2,\"\n", false, "op"}),
    [](const ::testing::TestParamInfo<DamagedLoginFileCase>& info) { return std::string(info.param.name); });

} // namespace
