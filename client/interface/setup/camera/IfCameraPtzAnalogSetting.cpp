/*
 * Moves an analog camera's PTZ settings between one record and the recorder. A get or set of the
 * group covers the whole record, while the connection and presets can be sent alone under their
 * own ids. The sets send what the record holds at that moment and return the request's result.
 */
#include "interface/setup/camera/IfCameraPtzAnalogSetting.h"

#include <cstring>

namespace {

constexpr int kGroupId = 5100000;
constexpr int kConnectionId = 5100002;
constexpr int kPresetsId = 5100003;

} // namespace

IfCameraPtzAnalogSetting::IfCameraPtzAnalogSetting() {
    resetRecord();
}

void IfCameraPtzAnalogSetting::resetRecord() {
    record = &setting;
    // Writes through record, so the pointer has to be set first; in the constructor it is still
    // null before this.
    clearRecord();
    settingRecord = record;
}

void IfCameraPtzAnalogSetting::clearRecord() {
    std::memset(record, 0, sizeof(*record));
}

void IfCameraPtzAnalogSetting::getPtzSetting(const QUuid& recorder) {
    clearRecord();
    settingRequest(recorder, kOpGet, kGroupId, record);
}

int IfCameraPtzAnalogSetting::setPtzSetting(const QUuid& recorder) {
    return settingRequest(recorder, kOpSet, kGroupId, record);
}

int IfCameraPtzAnalogSetting::setPtzConnection(const QUuid& recorder) {
    return settingRequest(recorder, kOpSet, kConnectionId, &record->connection);
}

int IfCameraPtzAnalogSetting::setPtzPresets(const QUuid& recorder) {
    return settingRequest(recorder, kOpSet, kPresetsId, &record->presets);
}
