/*
 * Reads recorder details for the setup pages and finds or fetches capability files. Details come
 * from short-lived request objects or a direct settings-service call. A capability file is looked
 * up in a folder named after the recorder's model and firmware; if it has to be fetched, two
 * commands go through the facade and come back into execute, which keeps the tool service until
 * the transfer ends. The end is reported by notifications, which set the atomic outcome and done
 * flag that the waiting thread polls. The session number ties those events to the current
 * download.
 */
#include "interface/setup/common/IfSetupTreeView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "QuorCapability.h"
#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "core/PldLog.h"
#include "core/ServiceNumbers.h"
#include "core/SettingUtility.h"
#include "interface/setup/common/CapabilityFileKind.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "interface/setup/common/IfUserSetting.h"
#include "interface/setup/user/IfSystemVersion.h"

namespace {

constexpr int kDeviceInformationAction = 78;
constexpr int kOnvifKind = 9;
constexpr unsigned long kPollMs = 10;
// 3002 polls: measured by the clock, for sleeps overshoot on a loaded machine.
constexpr std::chrono::milliseconds kDownloadWait(3002 * kPollMs);

// endDownload replaces only kPending, so the other two values are final until the next download
// resets the outcome.
enum DownloadOutcome { kPending, kCompleted, kFailed };

// One counter for the whole process: downloads of different objects running at once never share a number.
std::atomic<int32_t> lastDownloadSession{0};

constexpr const char* kGetPath = "IfSetupTreeView::getCapabilityFilePath";

QString textOf(const char* field, size_t width) {
    // strnlen stops at the field's width, so a text that fills the field without a terminator is
    // not read past its end.
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, width)));
}

// The UTF-8 text with its terminator into the field; false when it does not fit.
bool copyText(const QString& text, char* field, size_t width) {
    const QByteArray bytes = text.toUtf8();
    // Equality is refused too, to leave a byte for the terminator: a field of 8 takes at most 7
    // bytes. The length counts UTF-8 bytes, not characters.
    if (static_cast<size_t>(bytes.size()) >= width) {
        return false;
    }
    // Copies the text's bytes alone; the terminator is the zero already in the field, so the
    // caller must pass a zeroed structure, as download does.
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

bool findEntry(const QList<DvrConnectionInfo>& list, const QUuid& device, DvrConnectionInfo& entry) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&device](const DvrConnectionInfo& listed) { return listed.dvrId == device; });
    if (found == list.end()) {
        return false;
    }
    entry = *found;
    return true;
}

// Every recorder text that becomes part of the file's folder or name.
bool namesAreSafe(const DvrConnectionInfo& entry, const CapabilityFileKind& file, const QString& first,
                  const QString& second) {
    // The same choice as for the folder name in resolveCapabilityPath; the two must stay in step,
    // or a version text would enter the path unchecked.
    const QString version = file.ipCameraFolder ? entry.ipCamFirmwareVersion : entry.firmwareVersion;
    QStringList parts{entry.deviceInfoText2, entry.deviceInfoText0, entry.deviceInfoText1, version,
                      file.localName};
    if (file.requestType == 2) {
        parts << first << second;
    }
    return std::all_of(parts.begin(), parts.end(), isSafeCapabilityName);
}

void logDownloadFailed() {
    writePldLog(kErrorLevel, __FILE__, __LINE__, "IfSetupTreeView::getCapabilityFilePath",
                "Download capability failed");
}

// Sessions are small positive numbers carried in a pointer.
bool carriesSession(void* pointer, int32_t session) {
    return reinterpret_cast<intptr_t>(pointer) == session;
}

} // namespace

std::unique_ptr<RecorderDetailsReader> RecorderDetailsReader::create() {
    return std::make_unique<IfSetupTreeView>(nullptr);
}

IfSetupTreeView::IfSetupTreeView(QObject* parent) : QObject(parent) {
    // Taken and returned at once, with the pointer kept for later; resolveCapabilityPath asks for
    // it again before each lookup.
    connectManager = DVRConnectManager::getInstance(true);
    if (connectManager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    commandFacade = new IfCommandFacade();
}

IfSetupTreeView::~IfSetupTreeView() {
    delete commandFacade;
    commandFacade = nullptr;
}

int IfSetupTreeView::getDeviceInformation(const QUuid& device, DeviceInformationRecord* record) {
    if (connectManager == nullptr) {
        return 0;
    }
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceInformation", "Enter");
    // Zeroed before the handle is requested, so a busy service leaves zeros and no old data. The
    // final 1 means only that a connection manager existed, not that the record was filled.
    // Without a manager the record is not touched.
    std::memset(record, 0, sizeof(*record));
    KyvHandle handle = connectManager->getServiceHandle(device, kSettingsService, true);
    if (handle != nullptr) {
        kyvControlSettingAction(handle, kDeviceInformationAction, record, nullptr);
        // Returned only when a handle was obtained, so each successful take has exactly one
        // return.
        connectManager->returnServiceHandle(device, kSettingsService);
    }
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceInformation", "Exit");
    return 1;
}

void IfSetupTreeView::getDeviceFirmwareVersion(const QUuid& device, QString& firmwareVersion,
                                               QString& ipCameraModuleVersion) {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceFirmwareVersion", "Enter");
    IfSystemVersion version;
    version.readVersionInfo(device);
    firmwareVersion = version.firmwareVersion();
    ipCameraModuleVersion = version.ipCamModuleVersion();
}

QString IfSetupTreeView::getDeviceServerName(const QUuid& device) {
    auto network = std::make_unique<IfSystemNetwork>();
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceServerName", "Enter");
    network->getNetwork(device);
    const NetworkSettingRecord* record = network->getRecord();
    if (record == nullptr) {
        return QString();
    }
    const QString serverName = textOf(record->serverName, sizeof(record->serverName));
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceServerName", "Server name: %s",
                serverName.toUtf8().constData());
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceServerName", "Exit");
    return serverName;
}

bool IfSetupTreeView::getUserControlRight(const QUuid& device, const QString& userName,
                                          std::array<int32_t, kRightsWords>& rights,
                                          std::array<int32_t, kCameraFlags>& cameraFlags) {
    auto users = std::make_unique<IfUserSetting>();
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getUserControlRight", "Enter");
    // Cleared first, so a user who is not in the list ends up with no rights. cameraFlags is not
    // cleared: entries that are not copied below keep what the caller put there.
    rights.fill(0);
    users->getUserList(device);
    const SettingListHeader* list = users->getRecord();
    const int count = countWithin(list->count, IfUserSetting::kCapacity);
    const auto* entries = static_cast<const UserEntry*>(list->entries);
    const QByteArray name = userName.toUtf8();
    for (int index = 0; index < count; ++index) {
        const UserAccountBlock& account = entries[index].account;
        // Compared as UTF-8 bytes, so case matters; the first matching entry is used and ends the
        // search.
        if (QByteArray(account.userName,
                       static_cast<qsizetype>(strnlen(account.userName, sizeof(account.userName)))) != name) {
            continue;
        }
        // The rights block is copied as raw words, so its size must equal the array's; a field
        // added to the block stops the build here.
        static_assert(sizeof(UserRightsBlock) == sizeof(int32_t) * kRightsWords);
        std::memcpy(rights.data(), &entries[index].rights, sizeof(UserRightsBlock));
        // The count comes from the recorder: a negative one copies nothing, and one above
        // kCameraFlags is cut to the array's size.
        const int cameras = std::clamp(account.cameraCount, 0, kCameraFlags);
        std::copy_n(account.cameras, cameras, cameraFlags.begin());
        break;
    }
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getUserControlRight", "User count: %d",
                count);
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getUserControlRight", "Exit");
    return false;
}

QString IfSetupTreeView::getDvrModelFirmareString(const DvrConnectionInfo& entry) {
    // The firmware version is part of the folder name, so after a firmware update the recorder
    // gets a new folder and files cached for the former version are no longer picked up.
    const QString name =
        entry.deviceInfoText2 + "_" + entry.deviceInfoText0 + "_" + entry.deviceInfoText1 + "_" + entry.firmwareVersion;
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDvrModelFirmareString",
                "Device firmware string: %s", name.toUtf8().constData());
    return name;
}

QString IfSetupTreeView::getIpCamModelFirmareString(const DvrConnectionInfo& entry) {
    // The "IP" after the first text keeps this folder apart from the recorder's own, and the IP
    // camera firmware version takes the place of the recorder's.
    const QString name = entry.deviceInfoText2 + "IP" + "_" + entry.deviceInfoText0 + "_" + entry.deviceInfoText1 +
                         "_" + entry.ipCamFirmwareVersion;
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getIpCamModelFirmareString",
                "Device IP camera string: %s", name.toUtf8().constData());
    return name;
}

bool IfSetupTreeView::getCapabilityFilePath(const QUuid& device, int kind, QString& path, const QString& first,
                                            const QString& second, int channel) {
    if (commandFacade == nullptr) {
        return false;
    }
    writePldLog(kTraceLevel, __FILE__, __LINE__, kGetPath, "Enter");
    path = "0";
    const bool found = resolveCapabilityPath(device, kind, path, first, second, channel);
    // Runs after success and failure alike. Each download connects the handler once more, so
    // without this a later event would be handled several times.
    disconnectNotifications();
    return found;
}

bool IfSetupTreeView::resolveCapabilityPath(const QUuid& device, int kind, QString& path, const QString& first,
                                            const QString& second, int channel) {
    // Fetched afresh because the manager may not have existed at construction; the signal is
    // connected to and disconnected from this same pointer.
    connectManager = DVRConnectManager::getInstance(true);
    if (connectManager == nullptr) {
        return false;
    }
    DVRConnectManager::returnInstance();
    DvrConnectionInfo entry;
    if (!findEntry(connectManager->getDvrConnectionInfoList(), device, entry)) {
        return false;
    }
    if (entry.deviceInfoText1.isEmpty()) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, kGetPath, "Model is empty");
        return false;
    }
    CapabilityFileKind file;
    if (!CapabilityFileKind::of(kind, first, second, channel, file)) {
        if (kind == kOnvifKind && channel == -1) {
            writePldLog(kErrorLevel, __FILE__, __LINE__, kGetPath, "ONVIF channel check failed");
        }
        return false;
    }
    // These texts come from the recorder or the caller and are joined into a path, so they are
    // checked before any folder is made or file opened.
    if (!namesAreSafe(entry, file, first, second)) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, kGetPath, "Unsafe capability path");
        return false;
    }
    const QString folderName = file.ipCameraFolder ? getIpCamModelFirmareString(entry) : getDvrModelFirmareString(entry);
    // Nothing is created for a refused call.
    QDir(getDataPath()).mkdir("capability");
    const QString basePath = getDataPath() + "capability" + "/";
    // mkdir creates a single level, which is why "capability" is made before the model's folder.
    // The results are not looked at: the folder usually exists already, and a folder that could
    // not be made shows up later as a missing file.
    QDir(basePath).mkdir(folderName);
    const QString folderPath = basePath + folderName + "/";
    QString localPath = folderPath + file.localName;
    // QFileInfo gives size 0 for a missing file as well as an empty one, so a single test sends
    // both to download. A file with content is reused unless its kind demands a fresh copy each
    // time.
    if ((file.alwaysDownload || QFileInfo(localPath).size() == 0) && !download(device, folderPath, file)) {
        return false;
    }
    if (kind == kOnvifKind && QFileInfo::exists(localPath)) {
        ToolDownloadTarget target{};
        // The folder field serves here only as an output buffer for the converted file's path,
        // which then replaces the downloaded file's path.
        kyvConvertToXmlFile(localPath.toUtf8().constData(), target.folder);
        localPath = textOf(target.folder, sizeof(target.folder));
    }
    // Checked once more because the path may now be the converted file's, which the download's
    // success says nothing about.
    if (!QFileInfo::exists(localPath)) {
        logDownloadFailed();
        return false;
    }
    path = localPath;
    writePldLog(kTraceLevel, __FILE__, __LINE__, kGetPath, "capability path: %s", path.toUtf8().constData());
    return true;
}

// The transfer goes to "<name>.part", which becomes the cached file only once the recorder's completion has
// arrived: a cut or timed-out transfer must not stay in the cache for good.
bool IfSetupTreeView::download(const QUuid& device, const QString& folderPath, const CapabilityFileKind& file) {
    ToolDownloadTarget target{};
    ToolDownloadRequest request{};
    const QString partPath = folderPath + file.localName + ".part";
    // The first text that does not fit its field sets the reason and skips the remaining copies;
    // nothing has been sent to the recorder by then.
    const char* refusal = nullptr;
    if (!copyText(folderPath, target.folder, sizeof(target.folder))) {
        refusal = "QUORSDK_MAX_FILE_PATH check failed";
    } else if (!copyText(file.localName + ".part", target.fileName, sizeof(target.fileName))) {
        refusal = "QUORSDK_MAX_STRING_LENGTH check failed";
    } else if (!copyText(file.remoteName, request.name, sizeof(request.name))) {
        refusal = "QUORSDK_MIN_STRING_LENGTH check failed";
    }
    if (refusal != nullptr) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, kGetPath, "%s", refusal);
        logDownloadFailed();
        return false;
    }
    request.kind = file.requestType;
    const bool started = runDownloadCommands(device, &target, &request);
    if (!started) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, kGetPath, "kyvControl KYVOPT_TOOL_DOWNLOAD failed");
    }
    const QString localPath = folderPath + file.localName;
    // Both are needed: started tells that the transfer command was accepted, the outcome that the
    // recorder reported its completion before the time-out.
    const bool completed = started && downloadOutcome.load() == kCompleted;
    // QFile::rename does not overwrite, so an existing file is removed first. If that removal
    // fails, the old file stays and the part file is deleted; if the rename fails, neither remains
    // and the next call downloads again.
    if (!completed || (QFile::exists(localPath) && !QFile::remove(localPath)) || !QFile::rename(partPath, localPath)) {
        QFile::remove(partPath);
        logDownloadFailed();
        return false;
    }
    return true;
}

bool IfSetupTreeView::runDownloadCommands(const QUuid& device, void* target, void* request) {
    writePldLog(kTraceLevel, __FILE__, __LINE__, kGetPath, "Acquire lock");
    // Held over both commands, so two downloads on one object cannot mix their session number,
    // flags and device.
    QMutexLocker lock(&downloadMutex);
    writePldLog(kTraceLevel, __FILE__, __LINE__, kGetPath, "Enter lock");
    // The new number and the reset flags are in place before the handler is connected and the
    // transfer starts. A late event of an earlier download carries the old number and is dropped
    // by the handler.
    downloadSession.store(++lastDownloadSession);
    downloadDone.store(false);
    downloadOutcome.store(kPending);
    downloadDevice = device;
    // A direct connection runs the handler on the thread that emits the signal. A queued one would
    // need this object's thread to process events, which it may not do during the wait; this is
    // also why the shared flags are atomic.
    connect(connectManager, &DVRConnectManager::receivedNotifciation, this, &IfSetupTreeView::onNotifciationReceived,
            Qt::DirectConnection);
    // Gives the SDK the session number first, so the events of the transfer that follows can be
    // matched to it.
    IfCommand userData(device, kOpGet, kToolService, KYVOPT_SET_USER_DEFINED_DATA, 0, downloadSession.load(), this);
    commandFacade->executeAside(&userData, 0);
    IfCommand transfer(device, kOpGet, kToolService, KYVOPT_TOOL_DOWNLOAD, reinterpret_cast<intptr_t>(target),
                       reinterpret_cast<intptr_t>(request), this);
    commandFacade->executeAside(&transfer, 0);
    lock.unlock();
    writePldLog(kTraceLevel, __FILE__, __LINE__, kGetPath, "Exit lock");
    return transfer.result == KYVCODE_S_OKAY;
}

int IfSetupTreeView::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                             intptr_t param2) {
    // Other requests, including the one that sets the session number, take the ordinary path and
    // do not wait for a transfer.
    if (service != kToolService || id != KYVOPT_TOOL_DOWNLOAD) {
        return executeOnService(recorder, op, service, id, param1, param2);
    }
    KyvHandle handle = getServiceHandle(recorder, service);
    if (handle == nullptr) {
        return 0;
    }
    const int result = callSdk(handle, op, service, id, param1, param2);
    // The handle is kept until the transfer has ended or timed out, and is returned only
    // afterwards. Returning it earlier would open the service to other requests in the middle of
    // the download.
    waitForDownloadEnd();
    qDebug("execute ret %d", result);
    returnServiceHandle(recorder, service);
    return result;
}

void IfSetupTreeView::waitForDownloadEnd() {
    // The limit is 3002 times 10 ms, about 30 seconds, counted from the return of the SDK call.
    // The steady clock keeps a change of the system time from shortening or stretching it.
    const auto deadline = std::chrono::steady_clock::now() + kDownloadWait;
    while (!downloadDone.load()) {
        QThread::msleep(kPollMs);
        if (std::chrono::steady_clock::now() >= deadline) {
            // Settles the outcome as failed, unless an event has settled it between the last check
            // of the flag and this line.
            endDownload(kFailed);
            writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::execute",
                        "==download capability== Error: Time out");
            qDebug("==download== capability Error: Time out");
            return;
        }
    }
}

// The first end counts: a completion that beat the time-out is kept.
void IfSetupTreeView::endDownload(int outcome) {
    int pending = kPending;
    // The outcome is settled before the done flag is raised, so a waiter that sees the flag never
    // reads kPending. For example, an abort that arrives after a completion finds kCompleted, and
    // the exchange changes nothing.
    downloadOutcome.compare_exchange_strong(pending, outcome);
    downloadDone.store(true);
}

void IfSetupTreeView::disconnectNotifications() {
    if (connectManager != nullptr) {
        // Removes every connection of this signal to this handler, however many were made; other
        // receivers of the signal are unaffected.
        disconnect(connectManager, &DVRConnectManager::receivedNotifciation, this,
                   &IfSetupTreeView::onNotifciationReceived);
    }
}

void IfSetupTreeView::onNotifciationReceived(QUuid recorder, int service, KyvCode code, void* data, void* extra) {
    // Only the downloading recorder's events count: another recorder's transfer must not end this one.
    if (service != kToolService || recorder != downloadDevice) {
        return;
    }
    const char* function = "IfSetupTreeView::onNotifciationReceived";
    const int32_t session = downloadSession.load();
    // The SDK hands a progress event its text first and the session second.
    const bool progressWithTextFirst = code == KYVCODE_M_TOOL_DOWNLOAD_PROGRESS && carriesSession(extra, session);
    // Progress events may carry the session in either argument, all others only in the first. An
    // event with a different number is logged and has no effect on the wait.
    if (!carriesSession(data, session) && !progressWithTextFirst) {
        writePldLog(kTraceLevel, __FILE__, __LINE__, function,
                    "==download capability== KyvCode: %d Error: Session is Closed", code);
        qDebug("==download== KyvCode: %d Error: Session is Closed", code);
        return;
    }
    if (code == KYVCODE_M_TOOL_DOWNLOAD_PROGRESS) {
        // The text is in whichever argument does not hold the session. It may be null, so the log
        // lines substitute an empty text.
        const char* text = static_cast<const char*>(progressWithTextFirst ? data : extra);
        writePldLog(kTraceLevel, __FILE__, __LINE__, function, "==download capability== KyvCode: %d Progress: %s",
                    code, text != nullptr ? text : "");
        qDebug("==download== KyvCode: %d Progress: %s", code, text != nullptr ? text : "");
        return;
    }
    if (code == KYVCODE_M_TOOL_DOWNLOAD_ABORT) {
        // For an abort the second argument is the error number itself, not an address, and must
        // not be dereferenced.
        const int error = static_cast<int>(reinterpret_cast<intptr_t>(extra));
        writePldLog(kTraceLevel, __FILE__, __LINE__, function, "==download capability== KyvCode: %d Error: %d", code,
                    error);
        qDebug("==download== KyvCode: %d Error: %d", code, error);
        endDownload(kFailed);
        return;
    }
    writePldLog(kTraceLevel, __FILE__, __LINE__, function, "==download capability== KyvCode: %d Completed", code);
    qDebug("==download== KyvCode: %d Completed", code);
    // Whatever code is left ends the wait, but only the completion code counts as success; for any
    // other, download deletes the part file.
    endDownload(code == KYVCODE_M_TOOL_DOWNLOAD_COMPLETE ? kCompleted : kFailed);
}
