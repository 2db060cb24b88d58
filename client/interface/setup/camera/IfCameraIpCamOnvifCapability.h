#pragma once

#include "QuorCapability.h"
#include "interface/setup/camera/EntryTable.h"
#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"
#include "interface/setup/camera/LinkedStreamProfile.h"

// The reader of an ONVIF camera's capability file, converted from the camera channel's INI file: a profile's
// codec types, a stream's profile and the video adjustment ranges. The counts are the base's (0, 0 and 1):
// the file gives none. Without a file (the path "0") the reads leave their records as they are. Large (its
// list tables): the owner keeps it on the heap. One thread at a time.
class IfCameraIpCamOnvifCapability : public IfCameraIpCamBaseCapability {
public:
    IfCameraIpCamOnvifCapability();
    IfCameraIpCamOnvifCapability(const IfCameraIpCamOnvifCapability&) = delete;
    IfCameraIpCamOnvifCapability& operator=(const IfCameraIpCamOnvifCapability&) = delete;

    // Reads with the session name or profile index the caller has set after clearCodecType.
    void readCodecType();
    void clearCodecType();
    // Reads with the inputs the caller has set after clearStreamProfile.
    void readStreamProfile();
    void clearStreamProfile() { streamProfile.clear(); }
    // Zeroes the record, then reads it.
    void readVideoAdjust();

    OnvifCodecTypeCapability* getCodecType() { return &codecType; }
    VideoAdjustCapability* getVideoAdjust() { return &videoAdjust; }
    StreamProfileCapability* getStreamProfile() { return streamProfile.get(); }

private:
    using Table = EntryTable<KYVCST_LIST_SLOTS>;

    void clearOnvif();
    void clearVideoSource();

    OnvifCapability onvif{};
    Table profileNumbers{};
    Table profileMappings{};
    OnvifCodecTypeCapability codecType{};
    Table codecTypes{};
    OnvifVideoSourceCapability videoSource{};
    Table videoSources{};
    VideoAdjustCapability videoAdjust{};
    LinkedStreamProfile streamProfile;
};
