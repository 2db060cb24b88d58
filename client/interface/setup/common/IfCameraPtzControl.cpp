/*
 * Turns each PTZ action into one request that carries the stored camera record. setCamera comes
 * first, then a move, zoom or focus call starts a motion and stop ends it. The named actions go
 * through action to the PTZ service, while settingRequest lets derived classes reach the camera
 * service with the same record.
 */
#include "interface/setup/common/IfCameraPtzControl.h"

#include "core/ServiceNumbers.h"
#include "interface/setup/common/PtzControlIds.h"

namespace {

using namespace ptzcontrol;

} // namespace

IfCameraPtzControl::IfCameraPtzControl() = default;

IfCameraPtzControl::~IfCameraPtzControl() = default;

// The empty operations let this class be used for live control alone; a result of 0 here means
// nothing was sent.
void IfCameraPtzControl::getPtzSetting(const QUuid&) {}
int IfCameraPtzControl::setPtzSetting(const QUuid&) {
    return 0;
}
int IfCameraPtzControl::setPtzConnection(const QUuid&) {
    return 0;
}
int IfCameraPtzControl::setPtzPresets(const QUuid&) {
    return 0;
}
void IfCameraPtzControl::resetRecord() {}
void IfCameraPtzControl::clearRecord() {}

// The record stays in force for all later requests until the next call. Its index starts at -1, so
// set it before the first action.
void IfCameraPtzControl::setCamera(int cameraIndex, int value) {
    camera.cameraIndex = cameraIndex;
    camera.value = value;
}

int IfCameraPtzControl::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                                intptr_t param2) {
    // Both service and id are tested, so a request on another service whose id happens to equal
    // kStop keeps the normal path.
    if (service != kPtzService || id != kStop) {
        return IfFacadeRequest::execute(recorder, op, service, id, param1, param2);
    }
    // A release whose stop found the service busy would leave the camera moving.
    return executeWaitingForService(recorder, op, service, id, param1, param2);
}

// Passes the address of the member record, so this object must outlive the request.
int IfCameraPtzControl::action(const QUuid& recorder, int id, void* second, int mode) {
    return runCommand(recorder, kOpControl, kPtzService, id, &camera, second, mode);
}

// Differs from action in its service and in leaving the operation to the caller, so one record
// serves both reading and writing settings.
int IfCameraPtzControl::settingRequest(const QUuid& recorder, int op, int id, void* second) {
    return runCommand(recorder, op, kCameraService, id, &camera, second, kPlainMode);
}

// Focus, zoom and the eight directions share kMoveMode; stop, presets and speed use kPlainMode.
void IfCameraPtzControl::focusIn(const QUuid& recorder) {
    action(recorder, kFocusIn, nullptr, kMoveMode);
}

void IfCameraPtzControl::focusOut(const QUuid& recorder) {
    action(recorder, kFocusOut, nullptr, kMoveMode);
}

void IfCameraPtzControl::zoomIn(const QUuid& recorder) {
    action(recorder, kZoomIn, nullptr, kMoveMode);
}

void IfCameraPtzControl::zoomOut(const QUuid& recorder) {
    action(recorder, kZoomOut, nullptr, kMoveMode);
}

void IfCameraPtzControl::moveUpperLeft(const QUuid& recorder) {
    action(recorder, kMoveUpperLeft, nullptr, kMoveMode);
}

void IfCameraPtzControl::moveLowerLeft(const QUuid& recorder) {
    action(recorder, kMoveLowerLeft, nullptr, kMoveMode);
}

void IfCameraPtzControl::moveUpperRight(const QUuid& recorder) {
    action(recorder, kMoveUpperRight, nullptr, kMoveMode);
}

void IfCameraPtzControl::moveLowerRight(const QUuid& recorder) {
    action(recorder, kMoveLowerRight, nullptr, kMoveMode);
}

void IfCameraPtzControl::moveUp(const QUuid& recorder) {
    action(recorder, kMoveUp, nullptr, kMoveMode);
}

void IfCameraPtzControl::moveDown(const QUuid& recorder) {
    action(recorder, kMoveDown, nullptr, kMoveMode);
}

void IfCameraPtzControl::moveLeft(const QUuid& recorder) {
    action(recorder, kMoveLeft, nullptr, kMoveMode);
}

void IfCameraPtzControl::moveRight(const QUuid& recorder) {
    action(recorder, kMoveRight, nullptr, kMoveMode);
}

void IfCameraPtzControl::stop(const QUuid& recorder) {
    action(recorder, kStop, nullptr, kPlainMode);
}

void IfCameraPtzControl::gotoPreset(int presetNumber, const QUuid& recorder) {
    // The request takes a pointer, so the number is kept in a member. Presets and speed share it,
    // and each call overwrites the last value.
    actionValue = presetNumber;
    action(recorder, kGotoPreset, &actionValue, kPlainMode);
}

int IfCameraPtzControl::setPreset(int presetNumber, const QUuid& recorder) {
    actionValue = presetNumber;
    // The one named action that hands its result back, so a caller can tell whether the preset was
    // saved.
    return action(recorder, kSavePreset, &actionValue, kPlainMode);
}

void IfCameraPtzControl::setSpeed(int speed, const QUuid& recorder) {
    actionValue = speed;
    action(recorder, kSetSpeed, &actionValue, kPlainMode);
}
