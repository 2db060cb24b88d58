#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

namespace {

constexpr int kSuccess = 1;
// The facade's mode that shows the wait cursor on the GUI thread.
constexpr int kWithWaitCursor = 0;

} // namespace

int IfCameraIpCamAdvRequest::control(int id, void* record, int32_t camera, const QUuid& recorder) {
    if (record == nullptr) {
        return 0;
    }
    return runCommand(recorder, kOpControl, kCameraService, id, &camera, record, kWithWaitCursor);
}

bool IfCameraIpCamAdvRequest::query(int id, void* record, int32_t camera, const QUuid& recorder) {
    return control(id, record, camera, recorder) == kSuccess;
}
