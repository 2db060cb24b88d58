#include "EndConnectionManager.h"

#include "core/DVRConnectManager.h"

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
