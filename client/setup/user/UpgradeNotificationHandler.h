#pragma once

#include <QByteArray>
#include <QUuid>
#include <QtGlobal>

#include "KyvCode.h"

class QWidget;

// The tool notifications as the upgrade dialogs take them, into the process-wide transfer state: only while
// the receiving dialog is shown, and only those of the tool service of the recorder selected in the setup
// tree. GUI thread.
class UpgradeNotificationHandler {
public:
    // Whether the notification was taken.
    static bool handle(const QWidget& receiver, const QUuid& recorder, int service, KyvCode event,
                       qintptr code, const QByteArray& progressText);
};
