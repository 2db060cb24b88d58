#include <QApplication>

#include <cstdio>

#include "BackupLog.h"
#include "IfSavetideControl.h"
#include "SavetideInstanceLock.h"
#include "SavetideStartOptions.h"
#include "UiBackupWindow.h"
#include "core/DVRConnectManager.h"
#include "core/DebugOutputRoute.h"
#include "core/IfGlobalObjects.h"
#include "core/SecuritySettings.h"
#include "interface/shell/UiGlobalHolder.h"

namespace {

// A start that ends at once says why, on standard error and in the engine log, so that scheduled backups
// never stop unnoticed: 0 when another instance runs, 1 when the lock cannot be taken.
int endRefusedStart(const SavetideInstanceLock& lock) {
    const bool running = lock.refusal() == SavetideInstanceLock::Refusal::HeldByAnother;
    const QByteArray text = lock.refusalText().toLocal8Bit();
    std::fprintf(stderr, "Savetide: %s%s\n", text.constData(),
                 running ? " This start ends." : " Savetide does not start.");
    writeBackupLog(kBackupLogEngine, running ? kBackupLogWarning : kBackupLogError, __LINE__, "main",
                   "start refused: %s", lock.refusalText().toUtf8().constData());
    return running ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    DebugOutputRoute::install(false);
    // The channel announces the program by its kind from the first use of the global objects on.
    IfGlobalObjects::setClientKind(IfGlobalObjects::kSavetideClientKind);
    SavetideInstanceLock instanceLock;
    if (!instanceLock.acquire()) {
        return endRefusedStart(instanceLock);
    }
    if (instanceLock.tookOverStaleLock()) {
        writeBackupLog(kBackupLogEngine, kBackupLogWarning, __LINE__, "main",
                       "took over the lock file %s, which no process held",
                       SavetideInstanceLock::lockFilePath().toUtf8().constData());
    }
    QApplication application(argc, argv);
    // The recorders' passwords rest on it: a damaged one is told with the window.
    reportDamagedSecurityFile();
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
