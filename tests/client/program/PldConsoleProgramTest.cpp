// The client program run whole, one process per case, with its command line: the scenario program beside
// this one prints what became of the frame, then closes the program through the local channel's command.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <map>
#include <string>
#include <vector>

#include "DemoSeed.h"
#include "FileBytes.h"
#include "OffscreenScreens.h"
#include "SanitizerReport.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "StoredClientUser.h"
#include "StoredOpsRecorder.h"
#include "interface/setup/user/CmsUserStore.h"

namespace {

using testsupport::fileBytes;
using testsupport::writeBytes;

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
        environment.insert(moreEnvironment);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(workingFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                            : workingFolder);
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
    // The program's working folder when not the program folder, and more of its environment.
    QString workingFolder;
    QProcessEnvironment moreEnvironment;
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
    const QUuid recorder = setuptest::storeOpsRecorder(9);
    ASSERT_FALSE(recorder.isNull());
    const QString path = QString::fromStdString(dataFolder.dataFile(GetParam().file))
                             .replace(QStringLiteral("<recorder>"), recorder.toString(QUuid::WithBraces));
    ASSERT_NO_FATAL_FAILURE(writeBytes(path, GetParam().bytes));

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

// The texts the client shows for codes of every group of its table, in a data folder as the demo writes it
// (language "English"): with the program folder's English translation, and without one.
struct ShownText {
    int code;
    const char* english;
    const char* source;
};

const std::vector<ShownText> kShownTexts = {
    {1, "OK", "OK"},
    {1002, "Failed", "Failed"},
    {1004, "A value of the request is missing or not valid.", "#KYVCODE_E_INVALID_PARAMETER"},
    {1000002, "connecting", "#KYVCODE_S_IPCAM_CONNECTING"},
    {1000003, "connection fail", "connection fail"},
    {2000011, "User name is empty or password is incorrect !!!",
     "User name is empty or password is incorrect !!!"},
    {2000040, "Your change will become effective when the next time you login.",
     "Your change will become effective when the next time you login."},
    {2000091, "Video segment duration must be longer than 1 second !!!",
     "Video segment duration must be longer than 1 second !!!"},
    {3000004, "Upgrade success", "Upgrade success"},
    {4000007, "Time Out", "Time Out"},
    {4000017, "The connection to the recorder failed or was lost.", "#KYVCODE_M_NETWORK_ERROR"},
    {4001401, "401 Unauthorized", "401 Unauthorized"},
    {4002002, "Connect Wrong Device", "Connect Wrong Device"},
    {4004001, "A command of the same kind is still running. Please try again later.",
     "#KYVCODE_E_COMMAND_BUSY"},
    {4010001, "Invalid User ID/Password, please try again", "Invalid User ID/Password, please try again"},
    {4010003, "The recorder's time form does not match the request.", "#KYVCODE_E_SERVER_TIME_TYPE_MISMATCH"},
    {4020003, "The camera sends no live stream.", "#KYVCODE_M_LIVE_PREVIEW_NO_STREAM"},
    {4030002, "Open File Failed", "Open File Failed"},
    {4030005, "There is no recorded video in this period.", "#KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA "},
    {4040001, "Complete", "Complete"},
    {4040010, "The recorder is busy. Please try again later.", "#KYVCODE_E_EVENT_SEARCH_SERVER_BUSY"},
    {4050002, "A recorder was found.", "#KYVCODE_M_DEVICE_SEARCH_RESULT"},
    {4060004, "Formatting the disk was stopped.", "#KYVCODE_M_DEVICE_FORMAT_ABORT"},
    {4070001, "The camera's connection status has changed.", "#KYVCODE_M_CAMEARA_CONNECT_STATUS"},
    {4110003, "The alarm status has changed.", "#KYVCODE_M_ALARM_MESSAGE_NOTIFY "},
    {4120020, "Downlard Failed", "Downlard Failed"},
    {4120022, "An unexpected error stopped the transfer.", "#KYVCODE_E_EXCEPTION"},
    {4130002, "Backup Complete", "Backup Complete"},
    {4130003, "The backup was stopped.", "#KYVCODE_M_BACKUP_ABORT"},
    {4140003, "The IP camera search was stopped.", "#KYVCODE_M_IPCAM_SEARCH_ABORT"},
};

class PldConsoleErrorTexts : public PldConsoleProgram {
protected:
    void SetUp() override {
        PldConsoleProgram::SetUp();
        QByteArray seedErrors;
        ASSERT_TRUE(programtest::runDemoSeed({QStringLiteral("--port"), QStringLiteral("9")}, &seedErrors))
            << seedErrors.toStdString();
        QString codes;
        for (const ShownText& text : kShownTexts) {
            codes += QString::number(text.code) + QLatin1Char(',');
        }
        moreEnvironment.insert(QStringLiteral("PLDCONSOLE_SCENARIO_ERROR_CODES"), codes);
    }

    // The client log's lines that name the English translation file.
    int logLinesNamingTheTranslation() const {
        QFile log(QString::fromStdString(dataFolder.dataFile("PldLog/PldLog_1.txt")));
        if (!log.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return static_cast<int>(log.readAll().count("language/English.qm"));
    }
};

TEST_F(PldConsoleErrorTexts, AreTheEnglishWordsOfEveryGroupWithTheProgramFoldersTranslation) {
    const ProgramRun program = run({QStringLiteral("-silent")});

    ASSERT_EQ(program.status, 0);
    for (const ShownText& text : kShownTexts) {
        EXPECT_EQ(program.seen.at("error" + std::to_string(text.code)), text.english) << text.code;
    }
    EXPECT_EQ(logLinesNamingTheTranslation(), 0);
}

TEST_F(PldConsoleErrorTexts, AreTheSourceTextsWithOneLogLineWhenTheTranslationIsMissing) {
    const testsupport::ScratchFolder withoutLanguages;
    workingFolder = QString::fromStdString(withoutLanguages.path());

    const ProgramRun program = run({QStringLiteral("-silent")});

    ASSERT_EQ(program.status, 0);
    for (const ShownText& text : kShownTexts) {
        EXPECT_EQ(program.seen.at("error" + std::to_string(text.code)), text.source) << text.code;
    }
    EXPECT_EQ(logLinesNamingTheTranslation(), 1);
}

} // namespace
