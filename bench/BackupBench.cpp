// Period backup throughput: 1 GiB in 32 files of 32 MiB from the recorder emulator on loopback, written
// into a fresh backup folder by the backup service, and in the same run `curl` fetching the same files one
// after another into a folder of its own. Reports both throughputs and their ratio (target: the service at
// least half of curl's). Run it from a Release build: bin/backup_bench
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// 32 files of 33554432 bytes come to 1073741824 bytes, the exact total main demands of both
// folders. Both the emulator's files and the curl command are built from these constants, so a
// change here reaches both sides.
constexpr int kFiles = 32;
constexpr long kFileSize = 32L * 1024 * 1024;
constexpr int32_t kBackupService = 11;
constexpr int32_t kCamera = 1;
// The 150 and 300 in this path are the start and end times that timeBackup puts in its period, so
// the two places have to change together.
const std::string kCameraList = "/Quor/BU/list/LINUX-150-0/LINUX-300-0/1.m3u8";
const std::string kBlockList = "/Quor/BU/B/LINUX-100-0/LINUX-460-0/1.m3u8";

std::mutex endMutex;
std::condition_variable endChanged;
// 0 means that the backup has not ended yet. Nothing sets it back to 0, so timeBackup can be used
// once per process. Read and write it only under endMutex.
int endEvent = 0;

// Events without a service handle and events other than complete or abort are ignored. The event
// code itself is stored, so that timeBackup can tell success from an abort.
int32_t onBackupEvent(KyvHandle, KyvHandle service, int32_t event, void*, int32_t) {
    if (service != nullptr && (event == KYVCODE_M_BACKUP_COMPLETE || event == KYVCODE_M_BACKUP_ABORT)) {
        std::lock_guard lock(endMutex);
        endEvent = event;
        endChanged.notify_all();
    }
    return 0;
}

std::string filePath(int index) {
    return "/Quor/BU/1/x/Clip_" + std::to_string(index) + ".dat";
}

// Builds a chain of three levels: the camera list holds the path of the block list, the block list
// holds one file path per line, and each file is registered by its size alone. The first answer
// other than 200 ends the set-up with false.
bool serveFiles(const testsupport::RecorderEmulatorProcess& emulator) {
    std::string lines;
    for (int i = 0; i < kFiles; ++i) {
        if (emulator.control("POST", "/emulator/backup-file?path=" + filePath(i) + "&size=" + std::to_string(kFileSize),
                             "") != 200)
            return false;
        lines += filePath(i) + "\n";
    }
    return emulator.control("POST", "/emulator/backup-file?path=" + kCameraList, kBlockList + "\n") == 200 &&
           emulator.control("POST", "/emulator/backup-file?path=" + kBlockList, lines) == 200;
}

long folderBytes(const std::string& folder) {
    long bytes = 0;
    // Files in subfolders count too. backup.ini is left out because main compares the sum with the
    // expected size for equality, and a few extra bytes would make a full backup look incomplete.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "backup.ini")
            bytes += static_cast<long>(entry.file_size());
    return bytes;
}

// Seconds the backup service took for the whole period, or a negative value when it failed.
double timeBackup(uint16_t port, const std::string& folder) {
    KyvHandle device = nullptr;
    KyvHandle service = nullptr;
    // The service is opened only after the device login has succeeded, because it needs the device
    // handle.
    if (kyvInitializeDevice(&device, "127.0.0.1", port, "admin", "admin", 1, 10, nullptr) != KYVCODE_S_OKAY ||
        kyvOpenService(&service, device, kBackupService, &onBackupEvent) != KYVCODE_S_OKAY)
        return -1;
    // The period holds a pointer to this array, and the start call gets the addresses of the
    // period and the folder text. All of them live until the function returns, so they outlast the
    // backup.
    int32_t cameras[] = {kCamera};
    KyvBackupPeriod period{};
    period.cameraCount = 1;
    period.cameras = cameras;
    period.startTime = {KYV_TIME_LINUX, 150, 0};
    period.endTime = {KYV_TIME_LINUX, 300, 0};
    period.resumeDownload = 1;
    const auto start = Clock::now();
    int result = kyvControl(service, KYVOPT_BACKUP_START, reinterpret_cast<intptr_t>(&period),
                            reinterpret_cast<intptr_t>(folder.c_str()));
    if (result == KYVCODE_S_OKAY) {
        std::unique_lock lock(endMutex);
        // The predicate covers an end event that arrives before this wait begins: endEvent is then
        // already set and the wait returns at once.
        endChanged.wait(lock, [] { return endEvent != 0; });
        result = endEvent == KYVCODE_M_BACKUP_COMPLETE ? KYVCODE_S_OKAY : endEvent;
    }
    // Taken before the service and device are closed, so the time covers the start call and the
    // transfer but neither login nor teardown.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    kyvCloseService(device, service);
    kyvReleaseDevice(device);
    return result == KYVCODE_S_OKAY ? seconds : -1;
}

// Seconds one curl process took to fetch the files one after another, or a negative value when it failed.
double timeCurl(uint16_t port, const std::string& folder) {
    // With --fail an HTTP error is not saved as if it were the file. Each -o belongs to the URL
    // that follows it, so the pairs must stay in order. A file that came out short is caught by
    // the byte count in main.
    std::string command = "curl --silent --show-error --fail";
    for (int i = 0; i < kFiles; ++i)
        command += " -o '" + folder + "/" + std::to_string(i) + "' http://127.0.0.1:" + std::to_string(port) + filePath(i);
    const auto start = Clock::now();
    // The measured time includes starting the shell and curl, which is small beside 1 GiB of
    // transfer.
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

// For example, 1073741824 bytes in 2 s give 512. The seconds must be above 0, which main ensures
// by counting no bytes for a failed run.
double mibPerSecond(long bytes, double seconds) {
    return double(bytes) / (1024.0 * 1024.0) / seconds;
}

} // namespace

int main() {
    kyvInitialize();
    // Stays 1 unless both sides delivered all bytes. A ratio below the target does not change the
    // exit status.
    int status = 1;
    {
        testsupport::RecorderEmulatorProcess emulator({"--lifetime", "900"});
        testsupport::ScratchFolder scratch;
        const std::string backupFolder = scratch.file("backup") + "/";
        const std::string curlFolder = scratch.file("curl");
        // curl does not create the folder of an -o path by itself, so it has to exist before
        // timeCurl runs.
        std::filesystem::create_directories(curlFolder);
        if (!emulator.started() || !serveFiles(emulator)) {
            std::fprintf(stderr, "the emulator did not start or did not take the files\n");
        } else {
            const double backupSeconds = timeBackup(emulator.port(), backupFolder);
            const double curlSeconds = timeCurl(emulator.port(), curlFolder);
            const long expected = long(kFiles) * kFileSize;
            // A failed run has a negative time and counts as 0 bytes, so it ends in the
            // "incomplete" message and its folder is not walked.
            const long backupBytes = backupSeconds > 0 ? folderBytes(backupFolder) : 0;
            const long curlBytes = curlSeconds > 0 ? folderBytes(curlFolder) : 0;
            if (backupBytes != expected || curlBytes != expected) {
                std::fprintf(stderr, "incomplete: backup %ld bytes, curl %ld bytes of %ld\n", backupBytes, curlBytes,
                             expected);
            } else {
                const double backupRate = mibPerSecond(backupBytes, backupSeconds);
                const double curlRate = mibPerSecond(curlBytes, curlSeconds);
                // Shifting right by 20 bits divides by 1048576, so the full 1073741824 bytes print
                // as 1024 MiB.
                std::printf("backup service: %ld MiB in %.2f s, %.1f MiB/s\n", backupBytes >> 20, backupSeconds, backupRate);
                std::printf("curl:           %ld MiB in %.2f s, %.1f MiB/s\n", curlBytes >> 20, curlSeconds, curlRate);
                std::printf("ratio: %.2f of curl's throughput (target at least 0.50)\n", backupRate / curlRate);
                status = 0;
            }
        }
    }
    kyvRelease();
    return status;
}
