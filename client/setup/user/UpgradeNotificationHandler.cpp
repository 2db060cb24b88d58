/*
 * Checks receiver, recorder and service, then passes the notification on without looking at its
 * content.
 */
#include "setup/user/UpgradeNotificationHandler.h"

#include <QWidget>

#include "core/CurrentSetupDevice.h"
#include "core/ServiceNumbers.h"
#include "interface/setup/user/IfSystemVersion.h"

bool UpgradeNotificationHandler::handle(const QWidget& receiver, const QUuid& recorder, int service,
                                        KyvCode event, qintptr code, const QByteArray& progressText) {
    qDebug("UiUpgradeProgresDialog::onNotifciationReceived \n");
    // A refused notification is not kept here, so a dialog shown later does not catch up on it.
    if (!receiver.isVisible() || recorder != currentSetupDevice() || service != kToolService) {
        return false;
    }
    IfSystemVersion::takeNotification(event, code, progressText);
    return true;
}
