#include "core/IfBase.h"

#include <QtDebug>

#include "QuorSetting.h"

namespace {

// One request to a library, bracketed by debug lines that carry the call's name, the service and the id.
template <typename Call>
int tracedCall(const char* beforeText, const char* afterText, int service, int id, Call call) {
    qDebug("%s %d %d", beforeText, service, id);
    const int result = call();
    qDebug("%s %d %d", afterText, service, id);
    return result;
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
