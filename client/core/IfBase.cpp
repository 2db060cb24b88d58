#include "core/IfBase.h"

#include <QtDebug>

#include "QuorSetting.h"
#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"

namespace {

// One request to a library, bracketed by debug lines that carry the call's name, the service and the id.
template <typename Call>
int tracedCall(const char* beforeText, const char* afterText, int service, int id, Call call) {
    qDebug("%s %d %d", beforeText, service, id);
    const int result = call();
    qDebug("%s %d %d", afterText, service, id);
    return result;
}

QUuid recorderOrSetupDevice(const QUuid& recorder) {
    return recorder.isNull() ? currentSetupDevice() : recorder;
}

// The manager, handed back at once: callers keep the pointer, as the manager outlives its users. None once it
// terminates, so that nothing new is borrowed from it.
DVRConnectManager* connectionManager() {
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    if (manager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    return manager;
}

} // namespace

int IfBase::execute(const QUuid&, int, int, int, intptr_t, intptr_t) {
    return 0;
}

int IfBase::callSdk(KyvHandle handle, int op, int service, int id, intptr_t param1, intptr_t param2) {
    if (handle == nullptr || static_cast<unsigned>(service) > kLastService) {
        return 0;
    }
    if (service < kFirstSettingsService || service > kLastSettingsService) {
        return tracedCall("kyvControl1", "kyvControl2", service, id,
                          [&] { return kyvControl(handle, id, param1, param2); });
    }
    // Get and set take an item index (or null) and the setting's record, an action its two records.
    auto* index = reinterpret_cast<int*>(param1);
    auto* record = reinterpret_cast<void*>(param2);
    switch (op) {
    case kOpGet:
        return tracedCall("kyvGetSettingInfo1", "kyvGetSettingInfo2", service, id,
                          [&] { return kyvGetSettingInfo(handle, id, index, record); });
    case kOpSet:
        return tracedCall("kyvSetSettingInfo1", "kyvSetSettingInfo2", service, id,
                          [&] { return kyvSetSettingInfo(handle, id, index, record); });
    case kOpControl:
        return tracedCall("KYV_ControlAction1", "KYV_ControlAction2", service, id, [&] {
            return kyvControlSettingAction(handle, id, reinterpret_cast<void*>(param1), record);
        });
    default:
        return 0;
    }
}

KyvHandle IfBase::getServiceHandle(const QUuid& recorder, int service) {
    DVRConnectManager* manager = connectionManager();
    return manager == nullptr ? nullptr
                              : manager->getServiceHandle(recorderOrSetupDevice(recorder), service, true);
}

// Also while the manager terminates: its close waits for every handle lent before, and a handle that never
// came back would hold it until its wait gives up.
void IfBase::returnServiceHandle(const QUuid& recorder, int service) {
    DVRConnectManager* manager = DVRConnectManager::lendingInstance();
    if (manager != nullptr) {
        manager->returnServiceHandle(recorderOrSetupDevice(recorder), service);
    }
}

int IfBase::executeOnService(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                             intptr_t param2) {
    const QUuid target = recorderOrSetupDevice(recorder);
    KyvHandle handle = getServiceHandle(target, service);
    if (handle == nullptr) {
        return 0;
    }
    return callOnBorrowedHandle(target, handle, op, service, id, param1, param2);
}

int IfBase::callOnBorrowedHandle(const QUuid& recorder, KyvHandle handle, int op, int service, int id,
                                 intptr_t param1, intptr_t param2) {
    const int result = callSdk(handle, op, service, id, param1, param2);
    qDebug("execute ret %d", result);
    returnServiceHandle(recorder, service);
    return result;
}

int IfBase::executeOnMediaService(DVRConnectManager* manager, const QUuid& recorder, int op, int service,
                                  int id, intptr_t param1, intptr_t param2, bool waitForHandle) {
    if (manager == nullptr || recorder.isNull()) {
        return 0;
    }
    KyvHandle handle = manager->getServiceHandle(recorder, service, !waitForHandle);
    if (handle == nullptr) {
        return 0;
    }
    const int result = callSdk(handle, op, service, id, param1, param2);
    manager->returnServiceHandle(recorder, service);
    return result;
}
