/*
 * Exchanges three independent picture records with the camera, each under its own pair of ids. The
 * gets go through clearedQuery and the sets through control, so a set sends the record as the
 * caller filled it.
 */
#include "interface/setup/camera/IfCameraIpCamAdvPreference.h"

namespace {

// Each set id is its get id plus 13, as in 161 and 174, but both are written out, so a changed
// pair needs both edited.
constexpr int kGetColour = 161;
constexpr int kSetColour = 174;
constexpr int kGetAdvancedPicture = 164;
constexpr int kSetAdvancedPicture = 177;
constexpr int kGetWhiteBalance = 172;
constexpr int kSetWhiteBalance = 185;

} // namespace

// Zeroing comes before the request, so the record's earlier values are lost even when the camera
// does not answer. Edits not yet sent must be kept elsewhere.
bool IfCameraIpCamAdvPreference::getColor(IpCamColourBlock* colour, int32_t camera, const QUuid& recorder) {
    return clearedQuery(kGetColour, colour, camera, recorder);
}

int IfCameraIpCamAdvPreference::setColor(IpCamColourBlock* colour, int32_t camera, const QUuid& recorder) {
    return control(kSetColour, colour, camera, recorder);
}

bool IfCameraIpCamAdvPreference::getAdvanced(IpCamAdvancedPictureBlock* picture, int32_t camera,
                                             const QUuid& recorder) {
    return clearedQuery(kGetAdvancedPicture, picture, camera, recorder);
}

int IfCameraIpCamAdvPreference::setAdvanced(IpCamAdvancedPictureBlock* picture, int32_t camera,
                                            const QUuid& recorder) {
    return control(kSetAdvancedPicture, picture, camera, recorder);
}

bool IfCameraIpCamAdvPreference::getWhiteBalance(IpCamWhiteBalanceBlock* balance, int32_t camera,
                                                 const QUuid& recorder) {
    // A null record skips the zeroing and then yields false, since control sends nothing for it.
    return clearedQuery(kGetWhiteBalance, balance, camera, recorder);
}

int IfCameraIpCamAdvPreference::setWhiteBalance(IpCamWhiteBalanceBlock* balance, int32_t camera,
                                                const QUuid& recorder) {
    return control(kSetWhiteBalance, balance, camera, recorder);
}
