// Savetide run whole from the program folder, hidden on an X display of its own, on the demo's recorder (the
// emulator with the demo's options, as scripts/demo starts it, and no request of the test to it): with a
// storage folder and a daily schedule for camera 1 and yesterday's hour of now, as the operator leaves them
// in its database, its first ticks back that hour up and report it "OK".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <optional>

#include "DemoRecorderOptions.h"
#include "IfSQLProcess.h"
#include "LocalChannelHost.h"
#include "RecorderEmulatorProcess.h"
#include "ReportType.h"
#include "SavetideFiles.h"
#include "SavetideOnXProgram.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

using savetideonx::kClientKind;
using savetideonx::kCloseToSavetide;
using savetideonx::kProgramPatienceMs;

constexpr uint32_t kEveryHour = 0xFFFFFF;
constexpr uint64_t kFirstCamera = 1;
constexpr long long kHourBytes = 3600LL * 65536;

class SavetideDemoRecorderOnXTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display_.isRunning());
        ASSERT_TRUE(host_.start());
        client_ = host_.startPeer(kClientKind);
        ASSERT_NE(client_, nullptr);
        ASSERT_TRUE(emulator_.started());
        ASSERT_NO_FATAL_FAILURE(seedRecorder());
    }
    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
    }

    // The demo's data folder for the emulator, as scripts/demo writes it; the recorder's id.
    void seedRecorder() {
        QProcess seed;
        seed.setWorkingDirectory(QCoreApplication::applicationDirPath());
        seed.start(QCoreApplication::applicationDirPath() + QStringLiteral("/demo-seed"),
                   {QStringLiteral("--port"), QString::number(emulator_.port())});
        ASSERT_TRUE(seed.waitForFinished(kProgramPatienceMs));
        ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().toStdString();
        recorder_ = QUuid::fromString(QString::fromUtf8(seed.readAllStandardOutput()).trimmed());
        ASSERT_FALSE(recorder_.isNull());
    }
    // The storage folder and a schedule of every hour of today that backs up yesterday's hour of now.
    void storeSchedule(int hour) {
        IfSQLProcess database;
        StorageInfo storage;
        storage.uid = QUuid::createUuid();
        storage.path = storagePath();
        ASSERT_TRUE(database.addStorageInfo(storage));
        ScheduleInfo schedule;
        schedule.uid = QUuid::createUuid();
        schedule.dvrUuid = recorder_;
        schedule.enable = true;
        schedule.camera = kFirstCamera;
        schedule.storagePath = storagePath();
        schedule.executeDay = kEveryHour;
        schedule.taskStartDate = today();
        schedule.backupDay[today().addDays(-1).dayOfWeek()] = 1u << hour;
        ASSERT_TRUE(database.addScheduleInfo(schedule));
        // As the schedule form stores it: the date of its next task goes in after the schedule.
        ASSERT_TRUE(database.updateScheduleInfoDate(schedule));
    }
    static QDate today() { return QDateTime::currentDateTimeUtc().date(); }
    QString storagePath() const { return QString::fromStdString(scratch_.file("storage")); }
    // The report rows' types, as sqlite3 reads them beside the running program; nothing while the program
    // holds the database.
    std::optional<std::vector<std::string>> reports() const {
        return savetidefiles::sqliteRows(savetidefiles::savetideFile(dataFolder_, "Savetide.db3"),
                                         "SELECT reportType FROM report");
    }
    // The engine's log lines, for a failure's message.
    std::string engineLog() const {
        std::string text;
        for (const std::string& line :
             savetidefiles::grepLines("IfBackupProcess|IfScheduleProcess|IfSavetideControl",
                                      savetidefiles::logFamilyFiles(dataFolder_, "Log"))) {
            text += line + "\n";
        }
        return text;
    }

    testsupport::ScopedDataFolder dataFolder_;
    testsupport::ScratchFolder scratch_;
    testsupport::VirtualDisplay display_{QStringLiteral("1280x720x24")};
    LocalChannelHost host_;
    LocalChannelPeer* client_ = nullptr;
    testsupport::RecorderEmulatorProcess emulator_{testsupport::demoRecorderOptions()};
    QUuid recorder_;
    QProcess program_;
};

TEST_F(SavetideDemoRecorderOnXTest, YesterdaysHourOfCameraOneIsBackedUpAndReportedOk) {
    // The recorder's clock is UTC, and Savetide sends its wall clock as the recorder's: both in UTC here.
    const int hour = QDateTime::currentDateTimeUtc().time().hour();
    ASSERT_TRUE(QDir().mkpath(storagePath()));
    ASSERT_NO_FATAL_FAILURE(storeSchedule(hour));

    QProcessEnvironment environment = savetideonx::programEnvironment(display_);
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    program_.setProcessEnvironment(environment);
    program_.setWorkingDirectory(QCoreApplication::applicationDirPath());
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(QStringLiteral("./Savetide"), {QStringLiteral("-attachment")});
    ASSERT_TRUE(program_.waitForStarted(kProgramPatienceMs));

    // The first tick comes ten seconds after the start; the hour is then copied and reported.
    std::vector<std::string> reported;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            reported = reports().value_or(std::vector<std::string>{});
            return !reported.empty();
        },
        std::chrono::seconds(200), 500ms))
        << "no report; the engine's log:\n"
        << engineLog();
    EXPECT_EQ(reported, std::vector<std::string>{std::to_string(REPORT_TYPE_OK)});

    // The slice folder of the hour: "<storage>/127.0.0.1/<yyyyMMddhh0000>_<next hour>/0/DayBlockFile_...".
    const QDateTime start(today().addDays(-1), QTime(hour, 0));
    const QString slice = storagePath() + QStringLiteral("/127.0.0.1/") +
                          start.toString(QStringLiteral("yyyyMMddhhmmss")) + QLatin1Char('_') +
                          start.addSecs(3600).toString(QStringLiteral("yyyyMMddhhmmss"));
    long long bytes = 0;
    int files = 0;
    QDirIterator found(slice + QStringLiteral("/0"), QDir::Files);
    while (found.hasNext()) {
        bytes += QFileInfo(found.next()).size();
        ++files;
    }
    EXPECT_GT(files, 0) << slice.toStdString();
    EXPECT_EQ(bytes, kHourBytes);
    EXPECT_TRUE(QFileInfo::exists(slice + QStringLiteral("/backup.ini")));

    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            client_->write(kCloseToSavetide);
            return program_.waitForFinished(100);
        },
        std::chrono::milliseconds(kProgramPatienceMs)));
    EXPECT_EQ(program_.exitCode(), 0);
}

} // namespace
