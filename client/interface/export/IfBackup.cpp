/*
 * Turns backup calls into control requests on one remembered recorder and reports refusals and
 * completions as signals. The public requests go through request and runControl, which wrap the
 * option and two pointer-sized parameters in a command for the current device. That device is
 * shared state: getBackupSize or downloadPlayer sets it, and the later start, stop and check-flag
 * calls use it. The end of a player download comes back through onCompleteDownloadPlayer, which
 * needs the folder that downloadPlayer remembered.
 */
#include "interface/export/IfBackup.h"

#include <QFile>

#include "core/CommandArguments.h"
#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "interface/export/PlayerPackage.h"

IfBackup::IfBackup(QObject* parent) : QObject(parent) {
    manager = DVRConnectManager::getInstance(true);
    if (manager != nullptr) {
        DVRConnectManager::returnInstance();
        connect(this, &IfBackup::setDeviceCheckFlag, manager, &DVRConnectManager::setDeviceCanCheckFlag);
    }
    facade = std::make_unique<IfCommandFacade>();
}

IfBackup::~IfBackup() = default;

bool IfBackup::getBackupSize(const QUuid& recorder, BackupRequest* backupRequest) {
    // The device stays set even when the request is refused, until clearDevice or another recorder
    // replaces it.
    device = recorder;
    return request(kOptionPeriodSize, address(backupRequest), 0);
}

bool IfBackup::startPeriodBackup(BackupRequest* backupRequest, const QString& folder) {
    return request(kOptionPeriodBackup, address(backupRequest), address(keepPath(folder)));
}

void IfBackup::stopBackup() {
    // The result is dropped, so a refused stop emits no receiveError.
    runControl(kOptionStop, 0, 0);
}

bool IfBackup::downloadPlayer(BackupRequest* backupRequest, const QString& folder, const QUuid& recorder) {
    if (!recorder.isNull()) {
        device = recorder;
    }
    const void* userData = backupRequest != nullptr ? backupRequest->userData : nullptr;
    if (!request(kOptionDownloadPlayer, address(userData), address(keepPath(folder)))) {
        return false;
    }
    // Remembered only once the request is accepted: a refused one leaves the folder of the earlier
    // download in place.
    playerFolder = folder;
    return true;
}

void IfBackup::setCheckFlag(bool flag) {
    if (manager != nullptr && !device.isNull()) {
        emit setDeviceCheckFlag(device, flag);
    }
}

void IfBackup::clearDevice() {
    device = QUuid();
}

void IfBackup::getDeviceList(QList<DeviceInfo>* list) {
    if (list == nullptr) {
        return;
    }
    list->clear();
    if (manager == nullptr) {
        return;
    }
    const QList<DvrConnectionInfo> recorders = manager->getDvrConnectionInfoList();
    for (int index = 0; index < recorders.size(); ++index) {
        DeviceInfo info;
        info.dvrUuid = recorders[index].dvrId;
        // Numbered by position, not by recorder: index 0 becomes "DVR 1", so a name can shift when
        // the list changes.
        info.name = QString("%1 %2").arg(tr("DVR")).arg(index + 1);
        info.ip = recorders[index].ip;
        list->append(info);
    }
}

int IfBackup::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) {
    return executeOnMediaService(manager, recorder, op, service, id, param1, param2);
}

void IfBackup::onCompleteBackup(bool ok) {
    emit completeBackup(ok);
    emit updateProgress(0);
}

void IfBackup::onCompleteDownloadPlayer() {
    const PlayerPackage package(playerFolder);
    const bool unpacked = package.unpack();
    if (unpacked) {
        QFile::remove(package.path());
    }
    emit completeBackup(unpacked);
    emit updateProgress(0);
}

int IfBackup::runControl(int option, intptr_t param1, intptr_t param2) {
    IfCommand command(device, kOpControl, kBackupService, option, param1, param2, this);
    facade->executeCommand(&command, 0);
    // Read straight after executeCommand, from a command that lives on this stack frame.
    return command.result;
}

bool IfBackup::request(int option, intptr_t param1, intptr_t param2) {
    const int result = runControl(option, param1, param2);
    if (result == KYVCODE_S_OKAY) {
        return true;
    }
    emit receiveError(kRequestRefused, result);
    return false;
}

const char* IfBackup::keepPath(const QString& folder) {
    // Replacing the bytes invalidates the pointer returned by the previous call.
    pathBytes = folder.toUtf8();
    return pathBytes.constData();
}
