#pragma once

#include "core/DVRConnectManager.h"

// The connection manager the engine takes; deleted after the engine has closed it and waited for it. Declared
// before the engine object, so that it goes after it.
struct OwnedManager {
    OwnedManager() : manager(DVRConnectManager::getInstance(true)) { DVRConnectManager::returnInstance(); }
    ~OwnedManager() { delete manager; }
    OwnedManager(const OwnedManager&) = delete;
    OwnedManager& operator=(const OwnedManager&) = delete;
    DVRConnectManager* manager;
};
