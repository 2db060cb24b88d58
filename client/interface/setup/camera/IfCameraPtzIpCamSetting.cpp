#include "interface/setup/camera/IfCameraPtzIpCamSetting.h"

#include <cstring>

namespace {

constexpr int kGroupId = 5200000;
constexpr int kPresetsId = 5200002;

} // namespace

IfCameraPtzIpCamSetting::IfCameraPtzIpCamSetting() {
    resetRecord();
}

void IfCameraPtzIpCamSetting::resetRecord() {
    record = &setting;
    clearRecord();
    settingRecord = record;
}

void IfCameraPtzIpCamSetting::clearRecord() {
    std::memset(record, 0, sizeof(*record));
}

void IfCameraPtzIpCamSetting::getPtzSetting(const QUuid& recorder) {
    clearRecord();
    settingRequest(recorder, kOpGet, kGroupId, record);
}

void IfCameraPtzIpCamSetting::setPtzSetting(const QUuid& recorder) {
    settingRequest(recorder, kOpSet, kGroupId, record);
}

void IfCameraPtzIpCamSetting::setPtzPresets(const QUuid& recorder) {
    settingRequest(recorder, kOpSet, kPresetsId, &record->presets);
}
