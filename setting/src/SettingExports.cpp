// The library's three exports; everything else stays inside it.
#include "QuorSetting.h"
#include "SettingActions.h"
#include "SettingConversation.h"

extern "C" {

// The index is only read: the conversation takes it as a pointer to const.
int kyvGetSettingInfo(KyvHandle service, int settingId, int* index, void* record) {
    return quorsetting::readSetting(service, settingId, index, record);
}

// The record is taken as const further in, so the caller's data is not changed.
int kyvSetSettingInfo(KyvHandle service, int settingId, int* index, void* record) {
    return quorsetting::writeSetting(service, settingId, index, record);
}

// Both pointers go on unchanged to runSettingAction.
int kyvControlSettingAction(KyvHandle service, int action, void* in, void* out) {
    return quorsetting::runSettingAction(service, action, in, out);
}

} // extern "C"
