/*
 * Sets up and drives the scheduled backup against a recorder emulator. Setup fixes the time zone,
 * starts the emulator and then opens a session to it; a test next serves recorded hours, starts
 * the controller and adds a storage with a schedule. Results are observed from outside, through
 * the controller's task list, the rows of its database and the files on disk. Teardown runs the
 * other way round, with the controller gone before the session closes.
 */
#include "SavetideAgainstEmulator.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <ctime>

#include "CameraPeriodFiles.h"
#include "SavetideFiles.h"
#include "WaitUntil.h"

namespace savetidetest {

namespace {

// Beyond every day a test backs up.
constexpr long long kFarFuture = 4102444800;
constexpr int kHourFileBytes = 300000;

// Recording begins at kNine, and a gap from kEleven to kFarFuture cuts off the rest, which leaves
// 09:00 to 11:00. For camera 0 the gap reads "0=1709550000-4102444800".
std::vector<std::string> emulatorOptions() {
    std::vector<std::string> options = {"--user", "ops:s3cret", "--cameras", "2", "--setting-reply",
                                        "52=0/-1/70/type=14:2", "--setting", "1200001/-1/69:Lobby",
                                        "--recording-start", std::to_string(kNine), "--stall-after-head",
                                        kStalledFile};
    for (const std::string camera : {"0", "1"}) {
        options.insert(options.end(),
                       {"--recording-gap", camera + "=" + std::to_string(kEleven) + "-" + std::to_string(kFarFuture)});
    }
    return options;
}

} // namespace

void SavetideAgainstEmulator::SetUp() {
    // The recorded hours are named and sent as the wall clock reads them, here the same as UTC.
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed TZ here, before the emulator and the session start.
    tzset();
    emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(emulatorOptions());
    ASSERT_TRUE(emulator->started());
    ASSERT_EQ(200, emulator->control("POST", "/emulator/backup?size=recorded&unit=1048576", ""));
    // A fatal failure inside open would end only open itself; the macro makes it end SetUp too,
    // and the test body is then skipped.
    ASSERT_NO_FATAL_FAILURE(session.open(emulator->port()));
}

void SavetideAgainstEmulator::TearDown() {
    // The controller's backup process closes the manager and waits for it; the session then deletes it.
    control.reset();
    session.close();
}

void SavetideAgainstEmulator::serveHour(uint32_t start, int camera, const std::string& file) {
    exporttest::serveCameraPeriod(*emulator, start, start + 3600, camera, {file}, kHourFileBytes);
}

void SavetideAgainstEmulator::serveHour(uint32_t start, int camera) {
    serveHour(start, camera, "/Quor/BU/" + std::to_string(camera) + "/" + std::to_string(start) +
                                 "/DayBlockFile_1.dat");
}

// The status is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::string SavetideAgainstEmulator::served(const std::string& path) const {
    std::string body;
    EXPECT_EQ(200, emulator->control("GET", path, "", &body));
    return body;
}

void SavetideAgainstEmulator::startController(std::chrono::milliseconds firstTick,
                                              std::chrono::milliseconds tickInterval) {
    // The clock reads the fixture's now through this, so the fixture must outlive the controller;
    // TearDown resets it in time.
    control = std::make_unique<IfSavetideControl>([this] { return now; }, firstTick, tickInterval);
}

void SavetideAgainstEmulator::addStorageAndSchedule(uint32_t hours, uint64_t cameras, bool downloadPlayer,
                                                    bool resume) {
    // The operator picks a folder that exists.
    ASSERT_TRUE(QDir().mkpath(storage()));
    // The storage is added first, as the schedule refers to it by path.
    StorageInfo folder;
    folder.path = storage();
    control->onReceiveAddStorageInfo(&folder);
    ScheduleInfo schedule;
    schedule.dvrUuid = session.recorder;
    schedule.enable = true;
    schedule.resume = resume;
    schedule.downloadPlayer = downloadPlayer;
    schedule.camera = cameras;
    schedule.storagePath = storage();
    // Bit n stands for hour n. The clock stands at 09:30, so bit 9 makes the schedule due at once.
    schedule.executeDay = (1u << 9) | (1u << 10);
    // Index 1 is Monday, the day before the test's clock. With hours = 1u << 9 the task covers
    // 09:00 to 10:00 of 2024-03-04.
    schedule.backupDay[1] = hours;
    control->onReceiveAddScheduleInfo(&schedule);
}

QList<BackupInfo> SavetideAgainstEmulator::tasks() {
    QList<BackupInfo> tasks;
    control->onReceiveGetBackupInfo(&tasks);
    return tasks;
}

// A failed query becomes a row of its own, which matches no expected result and shows up in the
// failure message.
std::vector<std::string> SavetideAgainstEmulator::rows(const std::string& sql) const {
    return savetidefiles::sqliteRows(savetidefiles::savetideFile(data, "Savetide.db3"), sql)
        .value_or(std::vector<std::string>{"sqlite3 failed"});
}

// Asks again every 50 ms for up to 60 seconds. A query that fails meanwhile counts as not yet
// equal and is repeated.
bool SavetideAgainstEmulator::waitForRows(const std::string& sql, const std::vector<std::string>& expected) {
    return testsupport::waitUntil([&] { return rows(sql) == expected; }, std::chrono::seconds(60),
                                  std::chrono::milliseconds(50));
}

bool SavetideAgainstEmulator::heldUpFileUnderWay(const char* slice) const {
    const QString file = QString::fromStdString(sliceFile(slice, 0));
    return testsupport::waitUntil([&file] { return QFile::exists(file); }, std::chrono::seconds(60),
                                  std::chrono::milliseconds(20));
}

} // namespace savetidetest
