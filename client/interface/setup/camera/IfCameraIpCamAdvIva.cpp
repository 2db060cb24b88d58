/*
 * Reads and writes the analytics settings as five separate camera requests, one get and one set
 * for each part. The gets go through query, which reduces the command's result to true or false,
 * while the sets return control's number unchanged. The functions keep nothing between calls: they
 * work on the record the caller passes, which need not be the one this object holds.
 */
#include "interface/setup/camera/IfCameraIpCamAdvIva.h"

namespace {

// The gets use 187 to 191 and the sets 193 to 197. With an offset of 6 the two ranges stay apart
// only while the gets span at most six numbers; a get at 193 would share its id with the mode's
// set.
constexpr int kGetMode = 187;
constexpr int kGetCrossLines = 188;
constexpr int kGetTampering = 189;
constexpr int kGetMissingObject = 190;
constexpr int kGetSuspiciousObject = 191;
// A block's set id lies this far above its get id.
constexpr int kToSet = 6;

} // namespace

// The mode request takes the whole analytics record, where the other four take only their own
// block, so the two kinds of pointer are not interchangeable.
bool IfCameraIpCamAdvIva::getIvaMode(IvaSettingRecord* analytics, int32_t camera, const QUuid& recorder) {
    return query(kGetMode, analytics, camera, recorder);
}

int IfCameraIpCamAdvIva::setIvaMode(IvaSettingRecord* analytics, int32_t camera, const QUuid& recorder) {
    // Sent as 187 + 6 = 193.
    return control(kGetMode + kToSet, analytics, camera, recorder);
}

bool IfCameraIpCamAdvIva::getCrossDetection(IvaCrossLineBlock* lines, int32_t camera, const QUuid& recorder) {
    return query(kGetCrossLines, lines, camera, recorder);
}

int IfCameraIpCamAdvIva::setCrossDetection(IvaCrossLineBlock* lines, int32_t camera, const QUuid& recorder) {
    return control(kGetCrossLines + kToSet, lines, camera, recorder);
}

bool IfCameraIpCamAdvIva::getTampering(IvaTamperingBlock* tampering, int32_t camera, const QUuid& recorder) {
    return query(kGetTampering, tampering, camera, recorder);
}

int IfCameraIpCamAdvIva::setTampering(IvaTamperingBlock* tampering, int32_t camera, const QUuid& recorder) {
    return control(kGetTampering + kToSet, tampering, camera, recorder);
}

bool IfCameraIpCamAdvIva::getMissingObject(IvaMissingObjectBlock* missing, int32_t camera,
                                           const QUuid& recorder) {
    return query(kGetMissingObject, missing, camera, recorder);
}

int IfCameraIpCamAdvIva::setMissingObject(IvaMissingObjectBlock* missing, int32_t camera,
                                          const QUuid& recorder) {
    return control(kGetMissingObject + kToSet, missing, camera, recorder);
}

bool IfCameraIpCamAdvIva::getSuspiciousObject(IvaSuspiciousObjectBlock* suspicious, int32_t camera,
                                              const QUuid& recorder) {
    return query(kGetSuspiciousObject, suspicious, camera, recorder);
}

int IfCameraIpCamAdvIva::setSuspiciousObject(IvaSuspiciousObjectBlock* suspicious, int32_t camera,
                                             const QUuid& recorder) {
    // The highest id in use here, 191 + 6 = 197.
    return control(kGetSuspiciousObject + kToSet, suspicious, camera, recorder);
}
