/*
 * Queues the schedule block of each camera record in two passes: the first only checks, the second
 * writes, so a bad record late in the list cannot leave earlier cameras' items in the queue.
 */
#include "RecordSchedules.h"

#include <span>

#include "CameraGroups.h"
#include "SettingBlocks.h"

namespace quorsetting {

namespace {

constexpr int32_t kRecordScheduleGroup = 2130000;

int checkCameras(std::span<const CameraSettingRecord> cameras) {
    for (const CameraSettingRecord& camera : cameras)
        if (int result = checkGroup(cameragroups::kScheduleMembers, &camera.schedule); result != KYVCODE_S_OKAY)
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
    // The count is between 1 and the capacity here, so the cast cannot turn a negative count into
    // a huge span.
    const std::span<const CameraSettingRecord> cameras(list->records, static_cast<size_t>(list->count));
    if (int result = checkCameras(cameras); result != KYVCODE_S_OKAY)
        return result;
    // A copy, because the id and index change per call while the category and sub-code of the
    // caller's header pass on unchanged.
    SettingHeader cameraHeader = header;
    cameraHeader.settingId = kRecordScheduleGroup;
    for (const CameraSettingRecord& camera : cameras) {
        cameraHeader.index = camera.cameraNumber;
        if (int result = writeGroup(queue, cameraHeader, cameragroups::kScheduleMembers, &camera.schedule);
            result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

} // namespace quorsetting
