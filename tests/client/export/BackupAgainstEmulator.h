#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BackupEventLog.h"
#include "ManagerFixture.h"
#include "ScratchFolder.h"
#include "interface/export/IfBackup.h"

namespace exporttest {

// The connection manager logged into one recorder emulator (recorder A), a scratch folder T for the backups,
// and an IfBackup whose signals are written down in order ("completeBackup(true)", "updateProgress(0)",
// "receiveError(1,0)"). The backup service's events are noted in `backupEvents` as the manager relays them.
class BackupAgainstEmulator : public managertest::ManagerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The emulator serves these bytes at the path (a camera list, a block list, a file or the player package).
    void serve(const std::string& path, const std::string& bytes);
    void servePlayerPackage(const std::string& bytes) { serve("/Download/Quor/tivreel", bytes); }
    std::string served(const std::string& path) const;

    // Downloads the player package into the folder, waits for its end (4130005) and unpacks it.
    void downloadAndUnpack(const QString& folder);

    std::vector<std::string> signalsSeen() const;
    // The requests of the emulator's record that reached its backup side.
    int backupRequests() const;

    testsupport::RecorderEmulatorProcess emulator{acceptingOptions(recordPath("a"))};
    managertest::StoredRecorder a;
    testsupport::ScratchFolder scratch;
    BackupEventLog backupEvents;
    std::unique_ptr<IfBackup> backup;
    // The request's user pointer points here.
    int marker = 0;
    std::vector<int32_t> cameras{0, 1};
    BackupRequest request{};

private:
    void note(const std::string& signal);

    mutable std::mutex mutex_;
    std::vector<std::string> signals_;
};

} // namespace exporttest
