/*
 * Gives access to shared interface objects, partly stored here and partly forwarded to
 * IfGlobalObjects. The camera tree's mutex and view are kept as atomic pointers that this class
 * does not own, and the mutex pointer also decides whether the view is available.
 */
#include "interface/shell/UiGlobalHolder.h"

#include "core/IPCClient.h"
#include "core/IfGlobalObjects.h"
#include "interface/setup/system/LocalUserList.h"

#include <QMutex>

UiGlobalHolder* UiGlobalHolder::getInstance() {
    // Initialisation of a local static is thread-safe, so simultaneous first calls still create
    // one holder.
    static UiGlobalHolder holder;
    return &holder;
}

UiGlobalHolder::UiGlobalHolder() : localUserList_(std::make_unique<LocalUserList>()) {}

// Defined here because deleting the LocalUserList needs its full type, which the header only
// declares.
UiGlobalHolder::~UiGlobalHolder() = default;

void UiGlobalHolder::setCameraTreeMutex(QMutex* mutex) {
    cameraTreeMutex_.store(mutex);
}

void UiGlobalHolder::lockCameraTree() {
    // Without a registered mutex this does nothing. The registration must not change before the
    // matching unlock, which loads the pointer again.
    if (QMutex* mutex = cameraTreeMutex_.load()) {
        mutex->lock();
    }
}

void UiGlobalHolder::unlockCameraTree() {
    if (QMutex* mutex = cameraTreeMutex_.load()) {
        mutex->unlock();
    }
}

void UiGlobalHolder::setCameraTreeView(QAbstractItemView* view) {
    // The mutex has to be registered first; a view given before that is ignored.
    if (cameraTreeMutex_.load() != nullptr) {
        cameraTreeView_.store(view);
    }
}

QAbstractItemView* UiGlobalHolder::getCameraTreeView() const {
    // Clearing the mutex hides the view at once, even though its pointer stays stored.
    return cameraTreeMutex_.load() != nullptr ? cameraTreeView_.load() : nullptr;
}

LocalUserList* UiGlobalHolder::getLocalUserList() const {
    return localUserList_.get();
}

IPCClient* UiGlobalHolder::getIpcClient() const {
    return IfGlobalObjects::getInstance()->getIpcClient();
}

void UiGlobalHolder::sendToLocalChannel(int routing, int command, const QString& text) const {
    IPCClient* client = getIpcClient();
    if (client != nullptr && client->isConnected()) {
        client->sendToServer(routing, command, text);
    }
}

void UiGlobalHolder::deliverHere(int command, const QString& text) const {
    IPCClient* client = getIpcClient();
    // No connection is required here, unlike in sendToLocalChannel, because the command stays
    // within this process.
    if (client != nullptr) {
        client->deliverHere(command, text);
    }
}

QString UiGlobalHolder::getErrorText(int code) const {
    return IfGlobalObjects::getInstance()->getErrorText(code);
}

QString UiGlobalHolder::getLanguage() const {
    return IfGlobalObjects::getInstance()->getLanguage();
}
