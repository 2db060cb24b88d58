/*
 * Fills ONVIF records from a capability file, with the list entries stored in tables beside the
 * records. Codec types and stream profiles are read into records the caller has prepared, so their
 * clear calls come first and are separate from the reads. Video adjustment takes no inputs and is
 * therefore zeroed by its own read.
 */
#include "interface/setup/camera/IfCameraIpCamOnvifCapability.h"

IfCameraIpCamOnvifCapability::IfCameraIpCamOnvifCapability() {
    clearOnvif();
    clearCodecType();
    clearVideoSource();
}

void IfCameraIpCamOnvifCapability::readCodecType() {
    if (!hasNoFile()) {
        readRecord(KYVCST_SESSION_ONVIF_CODEC_TYPE, &codecType);
    }
}

void IfCameraIpCamOnvifCapability::clearCodecType() {
    codecType = OnvifCodecTypeCapability{};
    // Assigning a fresh record loses its link to the table, so the list is linked again after it.
    clearAndLink(codecType.CodecType, codecTypes);
}

void IfCameraIpCamOnvifCapability::readStreamProfile() {
    if (!hasNoFile()) {
        readRecord(KYVCST_SESSION_ONVIF_STREAM_PROFILE, streamProfile.get());
    }
}

void IfCameraIpCamOnvifCapability::readVideoAdjust() {
    videoAdjust = VideoAdjustCapability{};
    if (!hasNoFile()) {
        readRecord(KYVCST_SESSION_ONVIF_VIDEO_ADJUST, &videoAdjust);
    }
}

void IfCameraIpCamOnvifCapability::clearOnvif() {
    onvif = OnvifCapability{};
    clearAndLink(onvif.profileNumber.ProfileType, profileNumbers);
    clearAndLink(onvif.profileMapping.ProfileType, profileMappings);
}

void IfCameraIpCamOnvifCapability::clearVideoSource() {
    videoSource = OnvifVideoSourceCapability{};
    clearAndLink(videoSource.VideoSourceType, videoSources);
}
