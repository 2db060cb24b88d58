#include "RecordSchedules.h"

#include <cstring>

#include "SettingBlocks.h"

namespace quorsetting {

namespace {

constexpr int32_t kRecordScheduleGroup = 2130000;
constexpr size_t kCameraRecordSize = 104448;
constexpr size_t kRecordScheduleOffset = 95672;

const char* cameraRecord(const CameraSettingList& list, int camera) {
    return static_cast<const char*>(list.records) + static_cast<size_t>(camera) * kCameraRecordSize;
}

int checkCameras(const CameraSettingList& list) {
    const auto members = groupMembersOf(kRecordScheduleGroup);
    for (int camera = 0; camera < list.count; ++camera)
        if (int result = checkGroup(members, cameraRecord(list, camera) + kRecordScheduleOffset);
            result != KYVCODE_S_OKAY)
            return result;
    return KYVCODE_S_OKAY;
}

} // namespace

int writeAllRecordSchedules(SettingQueue& queue, const SettingHeader& header, const CameraSettingList* list) {
    if (list == nullptr || list->records == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (list->count == 0)
        return KYVCODE_S_OKAY;
    if (list->count < 0)
        return 0;
    if (list->count > list->capacity)
        return KYVCODE_E_INVALID_PARAMETER;
    if (int result = checkCameras(*list); result != KYVCODE_S_OKAY)
        return result;
    SettingHeader cameraHeader = header;
    cameraHeader.settingId = kRecordScheduleGroup;
    for (int camera = 0; camera < list->count; ++camera) {
        const char* record = cameraRecord(*list, camera);
        std::memcpy(&cameraHeader.index, record, sizeof cameraHeader.index);
        if (int result = writeGroup(queue, cameraHeader, groupMembersOf(kRecordScheduleGroup),
                                    record + kRecordScheduleOffset);
            result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

} // namespace quorsetting
