/*
 * Passes on the connection manager's notifications whose service number is the backup service's
 * and drops the others, working directly in the thread that emitted them.
 */
#include "BackupNotifyRelay.h"

#include "core/DVRConnectManager.h"
#include "interface/export/IfBackup.h"

BackupNotifyRelay::BackupNotifyRelay(DVRConnectManager* manager) {
    connect(
        manager, &DVRConnectManager::receivedNotifciation, this,
        [this](QUuid recorder, int service, KyvCode code, void* data, void* extra) {
            if (service == IfBackup::kBackupService) {
                emit receiveBackupServiceNotify(recorder, code, data, extra);
            }
        },
        Qt::DirectConnection);
}
