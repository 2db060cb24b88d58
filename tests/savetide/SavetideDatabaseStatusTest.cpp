// The controller over a task database that another program holds locked, that stays locked, or that is
// damaged: the window's requests are answered at once, nothing acts on the backups while the data is not
// there, the database is loaded once it is free, and the operator is told what happened once.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "IfSQLProcess.h"
#include "IfSavetideControl.h"
#include "OwnedManager.h"
#include "SavetideFiles.h"
#include "ScopedDataFolder.h"
#include "WaitUntil.h"

namespace {

using savetidefiles::grepLines;
using savetidefiles::logFamilyFiles;
using savetidefiles::savetideFile;
using savetidefiles::sqliteRows;

// The long second value keeps the controller from giving up while a test still holds the lock; the
// test of the lock that stays passes 500 ms instead.
constexpr SavetideDatabaseRetry kQuickRetry{std::chrono::milliseconds(100), std::chrono::seconds(120)};

// SetUp writes a good database before any controller exists. The controller sits behind a pointer
// so that each test can first lock or damage that file and then call start().
class SavetideDatabaseStatus : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The inner scope closes this connection before sqlite3 writes the seed rows and
            // before a test takes its lock.
            IfSQLProcess database;
            ASSERT_TRUE(database.isOpen());
        }
        // Checks that sqlite3 ran, not what it returned. The seed leaves 3 keep days and the
        // storage /backup/kept, which the tests look for later.
        ASSERT_TRUE(sqliteRows(file(), savetidefiles::kSeedKeepDaysAndStorage));
    }

    std::string file(const std::string& name = "Savetide.db3") const { return savetideFile(data, name); }

    // Started just before midnight's maintenance, which a loaded controller runs at its first tick.
    void start(SavetideDatabaseRetry retry = kQuickRetry) {
        control = std::make_unique<IfSavetideControl>([this] { return now; }, std::chrono::hours(1),
                                                      std::chrono::hours(1), retry);
        SettingInfo setting;
        // The answer comes after the first attempt to load, so a test can read the status as soon
        // as start() returns.
        control->onReceiveGetSettingInfo(&setting);
    }

    // takeDatabaseStatus hands out each notice once, so notices met while polling are lost except
    // those in the last status. On a timeout that last status is returned as it is, and the caller
    // has to check available again.
    IfSavetideControl::DatabaseStatus waitForStatus(bool available) {
        IfSavetideControl::DatabaseStatus status;
        testsupport::waitUntil([&] {
            status = control->takeDatabaseStatus();
            return status.available == available;
        });
        return status;
    }

    size_t maintenanceRuns() const {
        return grepLines("FUNC: IfRecycleProcess::deleteFailedFolder", logFamilyFiles(data, "Log")).size();
    }

    QList<StorageInfo> storages() {
        QList<StorageInfo> list;
        control->onReceiveGetStorageInfo(&list);
        return list;
    }

    testsupport::ScopedDataFolder data;
    OwnedManager manager;
    // Within the minute after midnight, so a tick runs the maintenance as soon as the data is
    // loaded.
    QDateTime now{QDate(2024, 3, 5), QTime(0, 0, 30)};
    // Declared last and so destroyed first, while the manager and the data folder still exist.
    std::unique_ptr<IfSavetideControl> control;
};

TEST_F(SavetideDatabaseStatus, ALockedDatabaseIsNotWaitedForAndIsLoadedOnceFree) {
    savetidefiles::DatabaseLockHolder holder(file());
    ASSERT_TRUE(holder.holding());
    start();

    IfSavetideControl::DatabaseStatus status = control->takeDatabaseStatus();
    EXPECT_FALSE(status.available);
    EXPECT_TRUE(status.unavailableText.contains(QStringLiteral("locked")))
        << status.unavailableText.toStdString();
    EXPECT_TRUE(status.notices.isEmpty());
    // Nothing of the defaults acts meanwhile: not the settings' 0 days, not the maintenance.
    SettingInfo setting;
    control->onReceiveGetSettingInfo(&setting);
    EXPECT_EQ(setting.recordingKeepDays, 0);
    SettingInfo changed = setting;
    changed.recordingKeepDays = 1;
    // Sent while the database is locked, this change must be dropped and not kept for later: the
    // last check still finds 3 in the file, not 1.
    control->onReceiveUpdateSettingInfo(&changed);
    control->onInternalTimeout();
    EXPECT_EQ(maintenanceRuns(), 0u);
    EXPECT_TRUE(storages().isEmpty());

    ASSERT_TRUE(holder.letGo());
    status = waitForStatus(true);
    EXPECT_TRUE(status.available);
    EXPECT_TRUE(status.unavailableText.isEmpty());
    control->onReceiveGetSettingInfo(&setting);
    EXPECT_EQ(setting.recordingKeepDays, 3);
    const QList<StorageInfo> loaded = storages();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].path, QStringLiteral("/backup/kept"));
    // The clock still reads 0:00:30. The tick refused during the lock has not used up the day's
    // maintenance, so this one runs it.
    control->onInternalTimeout();
    EXPECT_GT(maintenanceRuns(), 0u);
    EXPECT_EQ(sqliteRows(file(), "SELECT recordingKeepDays FROM setting"), std::vector<std::string>{"3"});
}

TEST_F(SavetideDatabaseStatus, ALockThatStaysIsGivenUpAndReportedOnce) {
    savetidefiles::DatabaseLockHolder holder(file());
    ASSERT_TRUE(holder.holding());
    start({std::chrono::milliseconds(100), std::chrono::milliseconds(500)});

    IfSavetideControl::DatabaseStatus status;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // The status is kept from the very poll that brought the notice, because the next call
        // would return it without one.
        status = control->takeDatabaseStatus();
        return !status.notices.isEmpty();
    }));
    EXPECT_FALSE(status.available);
    ASSERT_EQ(status.notices.size(), 1);
    EXPECT_TRUE(status.notices[0].contains(QStringLiteral("stayed locked")))
        << status.notices[0].toStdString();
    // The notice is handed out once, but its text stays as the reason the database is unavailable.
    EXPECT_EQ(status.unavailableText, status.notices[0]);
    EXPECT_TRUE(control->takeDatabaseStatus().notices.isEmpty());
    EXPECT_TRUE(storages().isEmpty());
    EXPECT_EQ(grepLines("\\| Error \\| MSG: The task database .* stayed locked", logFamilyFiles(data, "Log"))
                  .size(),
              1u);
}

TEST_F(SavetideDatabaseStatus, ADamagedDatabaseIsKeptAsideAndReportedOnce) {
    // Overwrites the whole file with 5000 equal bytes, so no SQLite header is left. The temporary
    // stream closes at the end of the statement, before the controller opens the file.
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << std::string(5000, '\x5a');
    start();

    IfSavetideControl::DatabaseStatus status = control->takeDatabaseStatus();
    // Available at the first look: the damaged file is moved to the .damaged name and a new
    // database takes its place, with no retrying as for a lock.
    EXPECT_TRUE(status.available);
    ASSERT_EQ(status.notices.size(), 1);
    EXPECT_TRUE(status.notices[0].contains(QString::fromStdString(file("Savetide.db3.damaged"))))
        << status.notices[0].toStdString();
    EXPECT_TRUE(control->takeDatabaseStatus().notices.isEmpty());
    SettingInfo setting;
    control->onReceiveGetSettingInfo(&setting);
    // 7 is what a new database holds. The seeded 3 would mean the old data was read, and 0 that
    // nothing was loaded.
    EXPECT_EQ(setting.recordingKeepDays, 7);
    EXPECT_EQ(
        grepLines("\\| Error \\| MSG: The task database .* was damaged", logFamilyFiles(data, "Log")).size(),
        1u);
}

} // namespace
