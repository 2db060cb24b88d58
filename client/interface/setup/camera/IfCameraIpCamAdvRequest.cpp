/*
 * Turns a record and a camera number into one command on the camera service, and for gets narrows
 * its result to success or failure.
 */
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

#include "core/CommandArguments.h"
#include "interface/setup/common/SettingCallResult.h"

int IfCameraIpCamAdvRequest::control(int id, void* record, int32_t camera, const QUuid& recorder) {
    if (record == nullptr) {
        return 0;
    }
    // The camera number goes by address of this function's own parameter, which is valid only
    // until control returns.
    return runCommand(recorder, kOpControl, kCameraService, id, &camera, record, kModeWithWaitCursor);
}

bool IfCameraIpCamAdvRequest::query(int id, void* record, int32_t camera, const QUuid& recorder) {
    return control(id, record, camera, recorder) == kSuccess;
}
