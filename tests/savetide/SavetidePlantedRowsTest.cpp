// The controller started over a task database whose rows a damaged or planted file holds: a folder to delete
// that is no slice folder of a storage, and a schedule whose next run date cannot be read. Neither acts: the
// folder stays with all it holds, the schedule makes no task, and each is told once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <string>
#include <vector>

#include "IfSQLProcess.h"
#include "IfSavetideControl.h"
#include "OwnedManager.h"
#include "SavetideFiles.h"
#include "ScopedDataFolder.h"

namespace {

using savetidefiles::grepLines;
using savetidefiles::logFamilyFiles;
using savetidefiles::savetideFile;
using savetidefiles::sqliteRows;
using testsupport::ScratchFolder;
using Rows = std::vector<std::string>;

class SavetidePlantedRows : public ::testing::Test {
protected:
    void SetUp() override {
        IfSQLProcess database;
        ASSERT_TRUE(database.isOpen());
    }

    Rows rows(const std::string& sql) const {
        return sqliteRows(savetideFile(data, "Savetide.db3"), sql).value_or(Rows{"sqlite3 failed"});
    }

    // The controller on the test's clock, its ticks called by the test; back once the database is loaded.
    void start() {
        control = std::make_unique<IfSavetideControl>([this] { return now; }, std::chrono::hours(1),
                                                      std::chrono::hours(1));
        SettingInfo setting;
        control->onReceiveGetSettingInfo(&setting);
    }

    QList<BackupInfo> tasks() {
        QList<BackupInfo> list;
        control->onReceiveGetBackupInfo(&list);
        return list;
    }

    std::vector<std::string> engineLog(const std::string& pattern) const {
        return grepLines(pattern, logFamilyFiles(data, "Log"));
    }

    testsupport::ScopedDataFolder data;
    OwnedManager manager;
    QDateTime now{QDate(2026, 12, 17), QTime(10, 0)};
    std::unique_ptr<IfSavetideControl> control;
};

TEST_F(SavetidePlantedRows, AFolderOutsideTheStoragesIsLeftAloneAndTheStoragesSliceDeleted) {
    ScratchFolder scratch;
    const std::string storage = scratch.path() + "/storage";
    const std::string slice = storage + "/192.168.1.20/20261201000000_20261201010000";
    const std::string outside = scratch.path() + "/documents";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(slice)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(outside)));
    scratch.write("documents/letter.txt", "keep me");
    ASSERT_TRUE(sqliteRows(savetideFile(data, "Savetide.db3"),
                           "INSERT INTO storage (uid, path, recycle) VALUES ('{s}', '" + storage + "', 1); "
                           "INSERT INTO failedToDelate (path) VALUES ('" + outside + "'), ('" + slice + "');"));

    start();

    EXPECT_TRUE(QFile::exists(QString::fromStdString(outside + "/letter.txt")));
    EXPECT_FALSE(QDir(QString::fromStdString(slice)).exists());
    EXPECT_TRUE(QDir(QString::fromStdString(storage + "/192.168.1.20")).exists());
    EXPECT_EQ(engineLog("Dir deleted:" + outside).size(), 0u);
    EXPECT_EQ(engineLog("\\| Warning \\| MSG: not a slice folder of a storage, left alone:" + outside + " ").size(),
              1u);
    EXPECT_EQ(rows("SELECT path FROM failedToDelate"), Rows{outside});
}

TEST_F(SavetidePlantedRows, AScheduleWhoseDateCannotBeReadMakesNoTaskUntilItIsSetAgain) {
    ASSERT_TRUE(sqliteRows(savetideFile(data, "Savetide.db3"),
                           "INSERT INTO storage (uid, path, recycle) VALUES ('{s}', '/backup/kept', 1); "
                           "INSERT INTO schedule VALUES ('{5c4e0d2a-8f8b-4d0e-9a51-4c1d2b8e7f10}', "
                           "'{0b6f3c1e-2d4a-4b8c-9e7f-1a2b3c4d5e6f}', 1, 0, 0, 0, '-20261217', 1, '/backup/kept', "
                           "1, 16777215, 0, 16777215, 16777215, 16777215, 16777215, 16777215, 16777215, 16777215);"));

    start();
    for (int tick = 0; tick < 4; ++tick) {
        now = now.addSecs(5);
        control->onInternalTimeout();
    }

    EXPECT_TRUE(tasks().isEmpty());
    EXPECT_EQ(rows("SELECT count(*) FROM backup"), Rows{"0"});
    const QStringList notices = control->takeDatabaseStatus().notices;
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("backup schedule No. 1")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("Modify")) << notices[0].toStdString();
    EXPECT_EQ(engineLog("next run date cannot be read").size(), 1u);

    // Modify and Apply in the schedule's form: the date is computed afresh and the schedule runs again.
    QList<ScheduleInfo> schedules;
    control->onReceiveGetScheduleInfo(&schedules);
    ASSERT_EQ(schedules.size(), 1);
    EXPECT_FALSE(schedules[0].taskStartDate.isValid());
    schedules[0].taskStartDate = QDate();
    control->onReceiveUpdateScheduleInfo(&schedules[0]);
    control->onInternalTimeout();
    EXPECT_EQ(tasks().size(), 1);
    EXPECT_EQ(rows("SELECT taskStartDate FROM schedule"), Rows{"20261218"});
    EXPECT_TRUE(control->takeDatabaseStatus().notices.isEmpty());
}

} // namespace
