#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BackupInfo.h"
#include "IfSavetideControl.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"

namespace savetidetest {

// 2024-03-04 (a Monday) 09:00, 10:00 and 11:00, the recorder's wall clock read as UTC.
constexpr uint32_t kNine = 1709542800;
constexpr uint32_t kTen = kNine + 3600;
constexpr uint32_t kEleven = kTen + 3600;
// A slice file the emulator holds up after its head, until the client closes.
constexpr const char* kStalledFile = "/Quor/BU/0/stall/DayBlockFile_1.dat";

// The recorder emulator "Lobby" with two cameras, recorded on 2024-03-04 from 09:00 to 11:00 only, whose
// backup sizes come from those recordings in MiB; the connection manager logged into it, the process in
// TZ=UTC, and a scratch folder T for the storage T/s. The controller, when a test starts one, runs on a
// clock that stands at 2024-03-05 09:30:00.
class SavetideAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The camera's period from `start` to an hour later names one block list with one file.
    void serveHour(uint32_t start, int camera, const std::string& file);
    // The same with the file "/Quor/BU/<camera>/<start>/DayBlockFile_1.dat" of 300000 bytes.
    void serveHour(uint32_t start, int camera);
    std::string served(const std::string& path) const;

    // Starts the controller with a first tick after `firstTick` and then ticks `tickInterval` apart.
    void startController(std::chrono::milliseconds firstTick, std::chrono::milliseconds tickInterval);
    // Starts the controller with ticks so far apart that only the test's own come.
    void startControllerWithoutTicks() { startController(std::chrono::hours(1), std::chrono::hours(1)); }
    // The storage T/s, made, and a daily schedule of the recorder on it, run in hours 9 and 10, backing up the
    // hours of `hours` (bits) of Mondays from the cameras of `cameras` (bits).
    void addStorageAndSchedule(uint32_t hours, uint64_t cameras, bool downloadPlayer, bool resume);
    // The running tasks, then the waiting ones, as the window asks for them.
    QList<BackupInfo> tasks();
    bool waitForRows(const std::string& sql, const std::vector<std::string>& expected);
    std::vector<std::string> rows(const std::string& sql) const;

    QString storage() const { return QString::fromStdString(scratch.file("T/s")); }
    // "T/s/127.0.0.1/<name>".
    std::string recorderFile(const std::string& name) const { return scratch.file("T/s/127.0.0.1/" + name); }
    // The slice file of the camera in the hour, as the backup service writes it.
    std::string sliceFile(const char* slice, int camera) const {
        return recorderFile(std::string(slice) + "/" + std::to_string(camera) + "/DayBlockFile_1");
    }
    // Waits until camera 0's held-up file of the slice has its head: its download is under way, and only a
    // closed connection ends it now. A connection lost before the download starts would not reach it, as
    // the download opens a connection of its own.
    bool heldUpFileUnderWay(const char* slice) const;

    testsupport::ScopedDataFolder data;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    setuptest::SelectedRecorderSession session;
    testsupport::ScratchFolder scratch;
    const QDateTime now{QDate(2024, 3, 5), QTime(9, 30)};
    std::unique_ptr<IfSavetideControl> control;
};

} // namespace savetidetest
