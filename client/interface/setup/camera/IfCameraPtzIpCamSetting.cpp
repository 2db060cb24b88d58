/*
 * Moves an IP camera's PTZ settings between one record and the recorder, as a whole group or with
 * the presets alone. The get reports no result; the sets return theirs.
 */
#include "interface/setup/camera/IfCameraPtzIpCamSetting.h"

#include <cstring>

namespace {

constexpr int kIpCamGroupId = 5200000;
constexpr int kIpCamPresetsId = 5200002;

} // namespace

IfCameraPtzIpCamSetting::IfCameraPtzIpCamSetting() {
    resetRecord();
}

void IfCameraPtzIpCamSetting::resetRecord() {
    // Set before clearRecord, which writes through this pointer, and before settingRecord takes
    // its copy of it.
    record = &setting;
    clearRecord();
    settingRecord = record;
}

void IfCameraPtzIpCamSetting::clearRecord() {
    std::memset(record, 0, sizeof(*record));
}

void IfCameraPtzIpCamSetting::getPtzSetting(const QUuid& recorder) {
    clearRecord();
    settingRequest(recorder, kOpGet, kIpCamGroupId, record);
}

int IfCameraPtzIpCamSetting::setPtzSetting(const QUuid& recorder) {
    return settingRequest(recorder, kOpSet, kIpCamGroupId, record);
}

int IfCameraPtzIpCamSetting::setPtzPresets(const QUuid& recorder) {
    return settingRequest(recorder, kOpSet, kIpCamPresetsId, &record->presets);
}
