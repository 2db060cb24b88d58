/*
 * Connects the manager to an emulated recorder and prepares an IfBackup and a request for tests to
 * use. SetUp starts the emulator, takes over its port, logs in and only then watches events and
 * creates the backup object. Signals pass through note() into one list, while backupRequests()
 * reads from the emulator's record what reached the other side.
 */
#include "BackupAgainstEmulator.h"

namespace exporttest {

void BackupAgainstEmulator::SetUp() {
    ASSERT_TRUE(emulator.started());
    a.port = emulator.port();
    store({&a});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    backupEvents.watch(manager, a.dvrId);
    backup = std::make_unique<IfBackup>();
    // Without a receiver object the lambdas run in the emitting thread, which is why note() and
    // signalsSeen() share a mutex.
    QObject::connect(backup.get(), &IfBackup::completeBackup,
                     [this](bool ok) { note(ok ? "completeBackup(true)" : "completeBackup(false)"); });
    QObject::connect(backup.get(), &IfBackup::updateProgress,
                     [this](uint value) { note("updateProgress(" + std::to_string(value) + ")"); });
    QObject::connect(backup.get(), &IfBackup::receiveError, [this](KyvCode response, KyvCode error) {
        note("receiveError(" + std::to_string(response) + "," + std::to_string(error) + ")");
    });
    request.cameraCount = static_cast<uint32_t>(cameras.size());
    // The request points into the vector, so a test that resizes `cameras` has to set the count
    // and pointer again.
    request.cameras = cameras.data();
    request.userData = &marker;
    request.resumeDownload = 1;
}

void BackupAgainstEmulator::TearDown() {
    // The IfBackup is destroyed before the base fixture is torn down.
    backup.reset();
    ManagerFixture::TearDown();
}

void BackupAgainstEmulator::serve(const std::string& path, const std::string& bytes) {
    ASSERT_EQ(200, emulator.control("POST", "/emulator/backup-file?path=" + path, bytes));
}

std::string BackupAgainstEmulator::served(const std::string& path) const {
    std::string body;
    EXPECT_EQ(200, emulator.control("GET", path, "", &body));
    return body;
}

void BackupAgainstEmulator::downloadAndUnpack(const QString& folder) {
    ASSERT_TRUE(backup->downloadPlayer(&request, folder, a.dvrId));
    ASSERT_TRUE(backupEvents.waitFor(KYVCODE_M_BACKUP_DOWNLOAD_COMPLETE));
    backup->onCompleteDownloadPlayer();
}

std::vector<std::string> BackupAgainstEmulator::signalsSeen() const {
    std::lock_guard lock(mutex_);
    return signals_;
}

int BackupAgainstEmulator::backupRequests() const {
    int found = 0;
    for (const std::string& recorded : testsupport::RecorderEmulatorProcess::readRecord(recordPath("a"))) {
        // Only the request line is searched, so a matching path in a header or body does not
        // count.
        const std::string head = recorded.substr(0, recorded.find("\r\n"));
        const bool backupSide = head.find("/Quor/BackupService") != std::string::npos ||
                                head.find("/Quor/BU/") != std::string::npos ||
                                head.find("/Download/Quor/tivreel") != std::string::npos;
        found += backupSide ? 1 : 0;
    }
    return found;
}

void BackupAgainstEmulator::note(const std::string& signal) {
    std::lock_guard lock(mutex_);
    signals_.push_back(signal);
}

} // namespace exporttest
