/*
 * Builds the process's single holder on the first call and passes requests for client, error text
 * and language to IfGlobalObjects, keeping no copy itself.
 */
#include "main/UiGlobalHolder.h"

#include "core/IfGlobalObjects.h"

UiGlobalHolder* UiGlobalHolder::getInstance() {
    static UiGlobalHolder holder;
    return &holder;
}

IPCClient* UiGlobalHolder::getIpcClient() const {
    return IfGlobalObjects::getInstance()->getIpcClient();
}

QString UiGlobalHolder::getErrorText(int code) const {
    return IfGlobalObjects::getInstance()->getErrorText(code);
}

QString UiGlobalHolder::getLanguage() const {
    return IfGlobalObjects::getInstance()->getLanguage();
}
