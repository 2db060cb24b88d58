#pragma once

#include <QObject>
#include <QUuid>

#include "KyvCode.h"

class DVRConnectManager;

// Stands in for the main window's relay of the connection manager's backup-service events (service 11):
// the signal is emitted on the thread that relays the event.
class BackupNotifyRelay : public QObject {
    Q_OBJECT

public:
    explicit BackupNotifyRelay(DVRConnectManager* manager);

signals:
    void receiveBackupServiceNotify(QUuid recorder, KyvCode code, void* data, void* extra);
};
