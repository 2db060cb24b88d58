#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QuorSDK.h"
#include "Service.h"
#include "XmlMessageWriter.h"

namespace Quor {

class Device;

// Copies a period of some cameras' recordings from the recorder into a local folder with its "backup.ini",
// and fetches the backup player package (service type 11). One backup or package download runs at a time,
// in the background on the worker pool and the device's asynchronous socket (see backup/BackupWork1).
class BackupService : public Service {
public:
    enum State : int32_t { kIdle = 0, kBackupRunning = 1, kPackageRunning = 2, kStopping = 3 };

    BackupService(KyvMessageHandler messageHandler, Device* device);
    ~BackupService() override;

    static std::unique_ptr<Service> create(KyvMessageHandler messageHandler, Device* device);

    int openService() override { return 1; }
    // Stops a running backup and returns once its last request has ended.
    int closeService() override;
    // 114 period query, 115 start a backup, 116 stop, 117 package query, 118 start the package download.
    int control(int32_t option, intptr_t parameter1, intptr_t parameter2) override;

    // For the background work: the running backup's record and folder (fixed while it runs).
    bool isStopping() const { return state_.load() == kStopping; }
    const KyvBackupPeriod& period() const { return period_; }
    const std::string& folder() const { return folder_; }
    int64_t progressUnit() const;
    // Progress accounts: units of work and bytes still to come are pending until reported.
    void addPending(int64_t amount);
    void report(int64_t amount);
    // The first failure of a run stops it and is posted; later ones only stop.
    void fail(int32_t code);
    void writeIni(const std::string& text);
    void postFileWritten(const std::string& path);

private:
    int query(KyvBackupPeriod* period);
    int queryTivreel(uint32_t* size);
    // Posts a request to the recorder's backup service; its result, logged when it failed.
    int post(const XmlMessageWriter& writer, std::string& reply);
    int startBackup(const KyvBackupPeriod* period, const char* folder);
    int getTivreel(void* userData, const char* folder);
    int stop();
    int openFolder(const char* text);
    void resetAccounts();
    void finishRun();

    std::atomic<int32_t> state_{kIdle};
    KyvBackupPeriod period_{};
    std::vector<int32_t> cameras_;
    std::string folder_;
    int64_t pending_ = 0;
    int64_t done_ = 0;
    int64_t progressUnit_ = 0;
    // Posts of a run's end still in progress; close waits for them too.
    int32_t finishing_ = 0;
    FILE* ini_ = nullptr;
    std::mutex stateMutex_;
    std::condition_variable idle_;
    mutable std::mutex countersMutex_;
    std::mutex iniMutex_;
};

} // namespace Quor
