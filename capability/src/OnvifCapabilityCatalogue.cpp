// The record tables of the ONVIF capability ids, read from the files converted from ONVIF INI files.
#include "CapabilityCatalogue.h"
#include "CapabilityText.h"
#include "IpCamCapabilityReaders.h"

namespace Quor {

namespace {

// Defined again for this file's tables and undefined after the last one.
#define FIELD(Record, Field) CAPABILITY_FIELD(Record, Field)

constexpr CapabilityField kOnvifSetting[] = {
    FIELD(OnvifSettingCapability, Brand),           FIELD(OnvifSettingCapability, Model),
    FIELD(OnvifSettingCapability, SerialNumber),    FIELD(OnvifSettingCapability, FirmwareVersion),
    FIELD(OnvifSettingCapability, MetadataVersion), FIELD(OnvifSettingCapability, CameraAbility),
    FIELD(OnvifSettingCapability, CameraAbility_2), FIELD(OnvifSettingCapability, CameraAbility_3),
};

constexpr CapabilityField kOnvifLiveProfile[] = {
    FIELD(OnvifLiveProfileCapability, LiveProfile_0),
    FIELD(OnvifLiveProfileCapability, LiveProfile_1),
    FIELD(OnvifLiveProfileCapability, LiveProfile_2),
};

// Used by both the "Profile_Number" and the "Profile_Mapping" reader: same fields, different
// Session.
constexpr CapabilityField kOnvifProfileList[] = {
    FIELD(OnvifProfileListCapability, ProfileType),
};

// sessionName and profileIndex have no row, since they are the input from which codecTypeSession
// makes the name.
constexpr CapabilityField kOnvifCodecType[] = {
    FIELD(OnvifCodecTypeCapability, CodecType),
};

constexpr CapabilityField kOnvifVideoSource[] = {
    FIELD(OnvifVideoSourceCapability, VideoSourceType),
};

#undef FIELD

// The record's Session name, or "Profile%d" with the 1-based profile when it names none.
std::optional<std::string> codecTypeSession(const void* record) {
    const auto& codecType = *static_cast<const OnvifCodecTypeCapability*>(record);
    // The text is taken into a std::string so that the numbered name can replace it when it is
    // empty.
    std::string name = capabilityInput(codecType.sessionName);
    if (name.empty()) {
        // profileIndex 0 gives "Profile1". The index is ignored when the record names a Session.
        name = "Profile" + capabilityNumber(codecType.profileIndex, 1);
    }
    // There is a name in every case; the optional is the return type that nameSession functions
    // share, and others use it to report no name.
    return name;
}

constexpr CapabilityRecordReader kOnvifSettingReader = {.sessionName = "SETTING", .fields = kOnvifSetting};
constexpr CapabilityRecordReader kOnvifLiveProfileReader = {.sessionName = "LiveProfile",
                                                            .fields = kOnvifLiveProfile};
constexpr CapabilityRecordReader kOnvifProfileNumberReader = {.sessionName = "Profile_Number",
                                                              .fields = kOnvifProfileList};
constexpr CapabilityRecordReader kOnvifProfileMappingReader = {.sessionName = "Profile_Mapping",
                                                               .fields = kOnvifProfileList};
// The record must hold its Session name or profile index before the read, as the name is worked
// out from it.
constexpr CapabilityRecordReader kOnvifCodecTypeReader = {.nameSession = codecTypeSession,
                                                          .fields = kOnvifCodecType};
constexpr CapabilityRecordReader kOnvifVideoSourceReader = {.sessionName = "VideoSource",
                                                            .fields = kOnvifVideoSource};

// The group leaves the live-profile place of its record as the caller set it.
constexpr CapabilityGroupMember kOnvif[] = {
    {&kOnvifSettingReader, offsetof(OnvifCapability, setting)},
    {&kOnvifProfileNumberReader, offsetof(OnvifCapability, profileNumber)},
    {&kOnvifProfileMappingReader, offsetof(OnvifCapability, profileMapping)},
};

// Only KYVCST_SESSION_ONVIF reads a group. Its three readers also serve the setting,
// profile-number and profile-mapping ids, so a change to one shows in both places. The
// stream-profile and video-adjust readers come from the IP-camera catalogue, where their tables
// are.
constexpr CapabilityCatalogueEntry kOnvifCatalogue[] = {
    {KYVCST_SESSION_ONVIF, kOnvif},
    {KYVCST_SESSION_ONVIF_SETTING, kAlone<kOnvifSettingReader>},
    {KYVCST_SESSION_ONVIF_LIVE_PROFILE, kAlone<kOnvifLiveProfileReader>},
    {KYVCST_SESSION_ONVIF_PROFILE_NUMBER, kAlone<kOnvifProfileNumberReader>},
    {KYVCST_SESSION_ONVIF_PROFILE_MAPPING, kAlone<kOnvifProfileMappingReader>},
    {KYVCST_SESSION_ONVIF_CODEC_TYPE, kAlone<kOnvifCodecTypeReader>},
    {KYVCST_SESSION_ONVIF_STREAM_PROFILE, kAlone<onvifStreamProfileReader>},
    {KYVCST_SESSION_ONVIF_VIDEO_SOURCE, kAlone<kOnvifVideoSourceReader>},
    {KYVCST_SESSION_ONVIF_VIDEO_ADJUST, kAlone<onvifVideoAdjustReader>},
};

} // namespace

// Gives access to the file-local table; the span refers to static data and copies nothing.
std::span<const CapabilityCatalogueEntry> onvifCapabilityCatalogue() {
    return kOnvifCatalogue;
}

} // namespace Quor
