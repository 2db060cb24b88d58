// The controller started over a task database whose rows a damaged or planted file holds: a folder to delete
// that is no slice folder of a storage stays with all it holds, and is logged.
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

} // namespace
