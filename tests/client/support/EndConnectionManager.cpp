/*
 * Ends the connection manager's thread before deleting it, and runs a window program so that this
 * happens after its application is gone.
 */
#include "EndConnectionManager.h"

#include "core/DVRConnectManager.h"

#include <QApplication>

#include <unistd.h>

void endConnectionManager() {
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    if (manager == nullptr) {
        return;
    }
    DVRConnectManager::returnInstance();
    manager->close();
    manager->wait();
    delete manager;
}

int runManagerWindowProgram(int argc, char** argv, int (*show)(int output)) {
    // The copy must come first, since the next line redirects standard output.
    const int output = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    int status = 0;
    {
        QApplication application(argc, argv);
        status = show(output);
    }
    endConnectionManager();
    return status;
}
