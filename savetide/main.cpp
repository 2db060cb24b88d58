#include <QApplication>

#include "IfSavetideControl.h"
#include "SavetideInstanceLock.h"
#include "core/DVRConnectManager.h"
#include "core/DebugOutputRoute.h"
#include "SavetideStartOptions.h"
#include "core/IfGlobalObjects.h"
#include "interface/shell/UiGlobalHolder.h"
#include "UiBackupWindow.h"

int main(int argc, char* argv[]) {
    DebugOutputRoute::install(false);
    // The channel announces the program by its kind from the first use of the global objects on.
    IfGlobalObjects::setClientKind(IfGlobalObjects::kSavetideClientKind);
    SavetideInstanceLock instanceLock;
    if (!instanceLock.acquire()) {
        return 0;
    }
    QApplication application(argc, argv);
    const bool hidden = isHiddenStart(QCoreApplication::arguments());
    // Made before the connection manager, which then follows the channel's recorder-list commands.
    IfGlobalObjects::getInstance();
    // Taken here, after the global objects, so that the program deletes it once the controller has closed it.
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    DVRConnectManager::returnInstance();
    int result = 0;
    {
        UiBackupWindow window(!hidden);
        // Closing a window that is not shown ends no loop by itself: the channel's close ends the program
        // in both starts.
        QObject::connect(window.controller(), &IfSavetideControl::closeUI, &application, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        result = QApplication::exec();
    }
    if (manager != nullptr) {
        manager->close();
        manager->wait();
        delete manager;
    }
    UiGlobalHolder::getInstance()->releaseWidgets();
    return result;
}
