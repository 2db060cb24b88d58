/*
 * Runs one backup or package download at a time and keeps the accounts that tell when it has
 * ended. A start moves the state from idle to running and hands the job to background work, which
 * adds pending amounts and reports them back. The report that brings pending to zero or below ends
 * the run through finishRun and makes the state idle again. stop and fail merely set the stopping
 * state; the remaining work sees it, gives up and still reports. stateMutex_ guards state changes,
 * countersMutex_ the accounts and iniMutex_ the ini file.
 */
#include "BackupService.h"

#include <cstdio>
#include <new>

#include "BackupAsyncSocketHandler2.h"
#include "BackupFolder.h"
#include "BackupWork1.h"
#include "Device.h"
#include "KyvCode.h"
#include "MessageNames.h"
#include "PeriodRequest.h"
#include "SdkLog.h"
#include "ThreadPool.h"
#include "XmlMessageReader.h"
#include "XmlMessageWriter.h"

namespace Quor {

namespace {

constexpr const char* kBackupPath = "/Quor/BackupService";
constexpr const char* kPackagePath = "/Download/Quor/tivreel";
constexpr const char* kPackageName = "Tivreel.tar.gz";
constexpr const char* kIniName = "backup.ini";
constexpr int32_t kBackupAction = 2;
constexpr int32_t kPeriodRequest = 43;
constexpr int32_t kPackageRequest = 66;
constexpr int32_t kReplySection = 36;
constexpr int32_t kCameraListItem = 17;
constexpr int32_t kProgressUnitItem = 122;
constexpr int32_t kSizeItem = 138;
constexpr int64_t kDefaultProgressUnit = 1048576;

// The reply's first section, when the Action and the section have the expected names.
bool openReply(XmlMessageReader& reader, const std::string& reply) {
    // The tests run in this order because they move the reader: after success, the next nextItem
    // call reads the first item of the section.
    int32_t actionName = 0;
    int32_t sectionName = 0;
    return reader.parse(reply, actionName) && actionName == kBackupAction &&
           reader.nextSection(sectionName) && sectionName == kReplySection;
}

} // namespace

BackupService::BackupService(KyvMessageHandler messageHandler, Device* device)
    : Service(messageHandler, device, ServiceClassId::kBackup) {}

BackupService::~BackupService() {
    // The file is still open here if startBackup ran out of memory after opening it; a finished
    // run has closed it.
    if (ini_ != nullptr)
        std::fclose(ini_);
}

std::unique_ptr<Service> BackupService::create(KyvMessageHandler messageHandler, Device* device) {
    return std::unique_ptr<Service>(new (std::nothrow) BackupService(messageHandler, device));
}

int BackupService::control(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    switch (option) {
    case KYVOPT_BACKUP_QUERY_PERIOD:
        return query(reinterpret_cast<KyvBackupPeriod*>(parameter1));
    case KYVOPT_BACKUP_START:
        return startBackup(reinterpret_cast<const KyvBackupPeriod*>(parameter1),
                           reinterpret_cast<const char*>(parameter2));
    case KYVOPT_BACKUP_STOP:
        return stop();
    case KYVOPT_BACKUP_QUERY_PLAYER:
        return queryTivreel(reinterpret_cast<uint32_t*>(parameter1));
    case KYVOPT_BACKUP_GET_PLAYER:
        return getTivreel(reinterpret_cast<void*>(parameter1), reinterpret_cast<const char*>(parameter2));
    default:
        return Service::control(option, parameter1, parameter2);
    }
}

int BackupService::query(KyvBackupPeriod* period) {
    std::string cameras;
    if (period == nullptr || !backup::PeriodRequest::hasNamedTimes(*period))
        return KYVCODE_E_INVALID_PARAMETER;
    if (!backup::PeriodRequest::cameraListText(*period, cameras))
        return KYVCODE_E_BUFFER_FULL;
    XmlMessageWriter writer;
    writer.beginAction(kBackupAction);
    writer.addIntAttribute("uid", getSerialId());
    writer.beginRequest(kPeriodRequest);
    writer.beginItem(kCameraListItem);
    writer.closeWithText(cameras.c_str());
    writer.addTimeItem(kStartTimeType, &period->startTime);
    writer.addTimeItem(kEndTimeType, &period->endTime);
    writer.finish();
    std::string reply;
    if (const int result = post(writer, reply); result != KYVCODE_S_OKAY)
        return result;
    // The record is both request and answer. size is cleared so that a reply without a size item
    // gives 0, while times and progress unit keep the caller's values if the reply omits them.
    period->size = 0;
    XmlMessageReader reader;
    if (!openReply(reader, reply))
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    int32_t itemName = 0;
    while (reader.nextItem(itemName)) {
        const int32_t type = reader.getIntAttribute("type");
        if (itemName == kTimeItem && type == kEndTimeType)
            reader.readTime(period->endTime);
        else if (itemName == kTimeItem && type == kStartTimeType)
            reader.readTime(period->startTime);
        else if (itemName == kProgressUnitItem)
            reader.readUnsigned(period->progressUnit);
        else if (itemName == kSizeItem)
            reader.readUnsigned(period->size);
    }
    return KYVCODE_S_OKAY;
}

int BackupService::post(const XmlMessageWriter& writer, std::string& reply) {
    const int result = getDevice().doHttpPostRequest(kBackupPath, writer.getContent(), &reply);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, this,
                "function getDevice().doHttpPostRequest(\"/Quor/BackupService\", writer.getContent(), "
                "&httpResponse) return ERROR(%d)",
                result);
    return result;
}

int BackupService::queryTivreel(uint32_t* size) {
    if (size == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    XmlMessageWriter writer;
    writer.beginAction(kBackupAction);
    writer.addIntAttribute("uid", getSerialId());
    writer.beginRequest(kPackageRequest);
    writer.beginItem(0);
    writer.closeWithText(nullptr);
    writer.finish();
    std::string reply;
    if (const int result = post(writer, reply); result != KYVCODE_S_OKAY)
        return result;
    XmlMessageReader reader;
    int32_t itemName = 0;
    // Unlike in query, the size has to be the very first item.
    if (!openReply(reader, reply) || !reader.nextItem(itemName) || itemName != kSizeItem)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    reader.readUnsigned(*size);
    return KYVCODE_S_OKAY;
}

int BackupService::openFolder(const char* text) {
    std::string folder;
    int result = backup::BackupFolder::normalise(text, folder);
    if (result != KYVCODE_S_OKAY)
        return result;
    result = backup::BackupFolder::create(folder);
    // folder_ changes only on success, so a rejected text leaves the previous folder in place.
    if (result == KYVCODE_S_OKAY)
        folder_ = folder;
    return result;
}

int BackupService::startBackup(const KyvBackupPeriod* period, const char* folder) {
    std::lock_guard lock(stateMutex_);
    if (period == nullptr || folder == nullptr || !backup::PeriodRequest::hasNamedTimes(*period))
        return KYVCODE_E_INVALID_PARAMETER;
    if (state_.load() != kIdle)
        return KYVCODE_E_COMMAND_BUSY;
    // The work outlives this call, so the camera list is copied and period_ is pointed at the
    // copy. A null list counts as no cameras, whatever cameraCount says.
    cameras_.assign(period->cameras, period->cameras + (period->cameras != nullptr ? period->cameraCount : 0));
    period_ = *period;
    period_.cameras = cameras_.data();
    period_.cameraCount = static_cast<uint32_t>(cameras_.size());
    int result = openFolder(folder);
    if (result != KYVCODE_S_OKAY)
        return result;
    // The name adds 10 characters, so a folder text of up to 245 fits within 255.
    const std::string iniPath = folder_ + kIniName;
    if (iniPath.size() > backup::BackupFolder::kMaxPathLength)
        return KYVCODE_E_BUFFER_FULL;
    FILE* ini = std::fopen(iniPath.c_str(), "w");
    if (ini == nullptr)
        return KYVCODE_E_FILE_OPEN_FAILED;
    {
        std::lock_guard iniLock(iniMutex_);
        // A start that failed for lack of memory leaves its file open with the state idle; it is
        // closed before being replaced.
        if (ini_ != nullptr)
            std::fclose(ini_);
        ini_ = ini;
    }
    // This must precede the creation of the work, whose constructor already adds a pending unit
    // that a later reset would wipe out.
    resetAccounts();
    writeIni(getDevice().getDeviceInfo().is64BitServer == 1 ? "[OSBIT]\n\tbit=64\n\n" : "[OSBIT]\n\tbit=32\n\n");
    std::unique_ptr<backup::BackupWork1> work(new (std::nothrow) backup::BackupWork1(*this));
    if (!work)
        return KYVCODE_E_OUT_OF_MEMORY;
    // Set before queueing, because a pool thread may run the work at once and reads the state
    // without stateMutex_.
    state_.store(kBackupRunning);
    ThreadPool::instance().addWork(std::move(work));
    return KYVCODE_S_OKAY;
}

int BackupService::getTivreel(void* userData, const char* folder) {
    std::lock_guard lock(stateMutex_);
    if (folder == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (state_.load() != kIdle)
        return KYVCODE_E_COMMAND_BUSY;
    {
        std::lock_guard iniLock(iniMutex_);
        // With ini_ null, writeIni does nothing during a package download.
        if (ini_ != nullptr)
            std::fclose(ini_);
        ini_ = nullptr;
    }
    period_.userData = userData;
    int result = openFolder(folder);
    if (result != KYVCODE_S_OKAY)
        return result;
    const std::string path = folder_ + kPackageName;
    if (path.size() > backup::BackupFolder::kMaxPathLength)
        return KYVCODE_E_BUFFER_FULL;
    resetAccounts();
    SimpleAsyncSocket* socket = nullptr;
    result = getDevice().getSocketPool().acquireAsyncSocket(&socket);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, this, "function getDevice().acquireAsyncSocket(&sock) return ERROR(%d)", result);
        return result;
    }
    // A package already there is replaced, never extended.
    std::remove(path.c_str());
    auto* handler = new (std::nothrow) backup::BackupAsyncSocketHandler2(*this, socket, path, false);
    // Without a handler nothing takes over the socket, so it goes back here. The state is still
    // idle, so a new start is possible.
    if (handler == nullptr) {
        getDevice().releaseAsyncSocket(socket);
        return KYVCODE_E_OUT_OF_MEMORY;
    }
    state_.store(kPackageRunning);
    socket->doHttpRequest(handler, "GET", kPackagePath, "");
    return KYVCODE_S_OKAY;
}

int BackupService::stop() {
    std::lock_guard lock(stateMutex_);
    const int32_t state = state_.load();
    if (state != kBackupRunning && state != kPackageRunning)
        return KYVCODE_E_COMMAND_NOT_STARTED;
    // This returns before the run has ended. Until the pending amounts are drained the state stays
    // kStopping, and a new start is answered with busy.
    state_.store(kStopping);
    return KYVCODE_S_OKAY;
}

int BackupService::closeService() {
    std::unique_lock lock(stateMutex_);
    const int32_t state = state_.load();
    if (state == kBackupRunning || state == kPackageRunning)
        state_.store(kStopping);
    // The wait releases stateMutex_, which finishRun needs to set the state to idle. The state
    // alone is not enough: it is idle before the final event is posted, and finishing_ covers that
    // gap.
    idle_.wait(lock, [this] { return state_.load() == kIdle && finishing_ == 0; });
    return KYVCODE_S_OKAY;
}

void BackupService::resetAccounts() {
    std::lock_guard lock(countersMutex_);
    pending_ = 0;
    done_ = 0;
    // A zero unit is replaced because report divides by it.
    progressUnit_ = period_.progressUnit != 0 ? period_.progressUnit : kDefaultProgressUnit;
}

int64_t BackupService::progressUnit() const {
    std::lock_guard lock(countersMutex_);
    return progressUnit_;
}

void BackupService::addPending(int64_t amount) {
    std::lock_guard lock(countersMutex_);
    pending_ += amount;
}

void BackupService::report(int64_t amount) {
    int64_t pending = 0;
    int64_t done = 0;
    {
        std::lock_guard lock(countersMutex_);
        pending_ -= amount;
        // Whole units are counted per report: with the default unit, 2621440 bytes add 2, and a
        // report of a single work unit adds 0.
        done_ += amount / progressUnit_;
        pending = pending_;
        done = done_;
    }
    // The values were copied so that no counter lock is held here, while finishRun takes other
    // locks and posts events.
    if (pending <= 0) {
        finishRun();
        return;
    }
    const int32_t state = state_.load();
    if (state == kBackupRunning || state == kPackageRunning)
        postEvent(KYVCODE_M_BACKUP_PROGRESS, period_.userData, static_cast<int32_t>(done));
}

void BackupService::finishRun() {
    {
        // The file is closed while the state is still busy; once idle, a new backup could open its
        // own file and lose it here. It is also complete before the completion event. This lock is
        // released before stateMutex_ is taken, since startBackup nests the two the other way
        // round.
        std::lock_guard iniLock(iniMutex_);
        if (ini_ != nullptr)
            std::fclose(ini_);
        ini_ = nullptr;
    }
    int32_t state = kIdle;
    {
        std::lock_guard lock(stateMutex_);
        state = state_.exchange(kIdle);
        ++finishing_;
    }
    // A run that was stopping ends without an event here; after a failure, fail has already posted
    // the abort.
    if (state == kBackupRunning)
        postEvent(KYVCODE_M_BACKUP_COMPLETE, period_.userData, KYVCODE_S_OKAY);
    else if (state == kPackageRunning)
        postEvent(KYVCODE_M_BACKUP_DOWNLOAD_COMPLETE, period_.userData, KYVCODE_S_OKAY);
    std::lock_guard lock(stateMutex_);
    --finishing_;
    // Notifying with the mutex held keeps the service alive for this call: closeService cannot
    // return, and let the service be destroyed, until the lock is free.
    idle_.notify_all();
}

void BackupService::fail(int32_t code) {
    {
        // Test and change happen under one lock, so of several failing works just one posts the
        // abort. The event itself is posted after unlocking.
        std::lock_guard lock(stateMutex_);
        const int32_t state = state_.load();
        if (state != kBackupRunning && state != kPackageRunning)
            return;
        state_.store(kStopping);
    }
    postEvent(KYVCODE_M_BACKUP_ABORT, period_.userData, code);
}

void BackupService::writeIni(const std::string& text) {
    std::lock_guard lock(iniMutex_);
    if (ini_ != nullptr)
        std::fputs(text.c_str(), ini_);
}

// The event carries a pointer into the caller's string, so path has to stay alive until the event
// has been delivered.
void BackupService::postFileWritten(const std::string& path) {
    // A pointer does not fit the 32-bit code: the path goes as the data.
    postEvent(KYVCODE_M_BACKUP_FILE_WRITTEN, const_cast<char*>(path.c_str()), KYVCODE_S_OKAY);
}

} // namespace Quor
