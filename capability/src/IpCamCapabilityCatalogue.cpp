// The record tables of the IP-camera protocol and model lists and of the standard IP-camera models.
#include <algorithm>
#include <cstring>

#include "CapabilityCatalogue.h"
#include "CapabilityText.h"
#include "IpCamCapabilityReaders.h"
#include "ParsedCapabilityItem.h"

namespace Quor {

namespace {

// Shorthand for this file's tables only. It is undefined after the last of them, because the other
// catalogues define a FIELD of their own.
#define FIELD(Record, Field) CAPABILITY_FIELD(Record, Field)

constexpr CapabilityField kIpCamModule[] = {
    FIELD(IpCamModuleCapability, Enable_MultiStream),
    FIELD(IpCamModuleCapability, Version),
    FIELD(IpCamModuleCapability, RCVersion),
    FIELD(IpCamModuleCapability, Date),
};

constexpr CapabilityField kIpCamProtocolList[] = {
    FIELD(IpCamProtocolListCapability, IP_CAMERA),
};

constexpr CapabilityField kIpCamModelList[] = {
    FIELD(IpCamModelListCapability, MODEL),
};

// The record's sessionName has no row here because it is input: modelSession makes the name of the
// Session from it.
constexpr CapabilityField kIpCamModel[] = {
    FIELD(IpCamModelCapability, IPCameraType),
    FIELD(IpCamModelCapability, UseOnvif),
    FIELD(IpCamModelCapability, EntryPointString),
};

// streamIndex is input to streamCodecSession, so it has no row.
constexpr CapabilityField kIpCamStreamCodec[] = {
    FIELD(IpCamStreamCodecCapability, CodecNum), FIELD(IpCamStreamCodecCapability, CodecDefault),
    FIELD(IpCamStreamCodecCapability, Codec0),   FIELD(IpCamStreamCodecCapability, Codec1),
    FIELD(IpCamStreamCodecCapability, Codec2),
};

constexpr CapabilityField kIpCamVideoType[] = {
    FIELD(IpCamVideoTypeCapability, VideoNum), FIELD(IpCamVideoTypeCapability, Video1),
    FIELD(IpCamVideoTypeCapability, Video2),   FIELD(IpCamVideoTypeCapability, Video3),
    FIELD(IpCamVideoTypeCapability, beta),     FIELD(IpCamVideoTypeCapability, VERSION),
};

constexpr CapabilityField kIpCamChannel[] = {
    FIELD(IpCamChannelCapability, ChannelNum),
    FIELD(IpCamChannelCapability, EnableNativeRecord),
    FIELD(IpCamChannelCapability, EnableOnlyDecodeKey),
    FIELD(IpCamChannelCapability, DirectIELink),
};

constexpr CapabilityField kIpCamAudio[] = {
    FIELD(IpCamAudioCapability, AudioSupport),
    FIELD(IpCamAudioCapability, TalkSupport),
};

constexpr CapabilityField kIpCamMotion[] = {
    FIELD(IpCamMotionCapability, MotionSupport),
    FIELD(IpCamMotionCapability, UseOnvif),
};

// "8DSupport" starts with a digit and cannot be a C++ identifier, so the member is called
// _8DSupport and its row gives the Item name as separate text.
constexpr CapabilityField kIpCamPtz[] = {
    FIELD(IpCamPtzCapability, PTZSupport),
    FIELD(IpCamPtzCapability, TotalPresetNum),
    FIELD(IpCamPtzCapability, PTZSpeedNum),
    CAPABILITY_NAMED_FIELD(IpCamPtzCapability, _8DSupport, "8DSupport"),
    FIELD(IpCamPtzCapability, PtzFile),
    FIELD(IpCamPtzCapability, Continuous),
    FIELD(IpCamPtzCapability, TiltPan),
    FIELD(IpCamPtzCapability, KeepMove),
    FIELD(IpCamPtzCapability, SpeedType),
    FIELD(IpCamPtzCapability, UseOnvif),
    FIELD(IpCamPtzCapability, TYPE2_MovePeriod),
};

constexpr CapabilityField kIpCamSetting[] = {
    FIELD(IpCamSettingCapability, CameraAbility),
    FIELD(IpCamSettingCapability, UseOnvif),
    FIELD(IpCamSettingCapability, BrandMode),
};

constexpr CapabilityField kIpCamIo[] = {
    FIELD(IpCamIoCapability, SensorNum),
    FIELD(IpCamIoCapability, RelayNum),
};

// Shared by ipCamVideoAdjustReader and onvifVideoAdjustReader, which look for different Sessions;
// a row changed here changes both.
constexpr CapabilityField kVideoAdjust[] = {
    FIELD(VideoAdjustCapability, Brightness), FIELD(VideoAdjustCapability, Contrast),
    FIELD(VideoAdjustCapability, Hue),        FIELD(VideoAdjustCapability, Saturation),
    FIELD(VideoAdjustCapability, Sharpness),
};

constexpr CapabilityField kIpCamStreamCount[] = {
    FIELD(IpCamStreamCountCapability, NumofStream),
};

constexpr CapabilityField kIpCamStreamUtility[] = {
    FIELD(IpCamStreamUtilityCapability, PreviewSingle), FIELD(IpCamStreamUtilityCapability, PreviewMulti),
    FIELD(IpCamStreamUtilityCapability, RemoteMode1),   FIELD(IpCamStreamUtilityCapability, RemoteMode2),
    FIELD(IpCamStreamUtilityCapability, RemoteMode3),   FIELD(IpCamStreamUtilityCapability, Record),
};

// The cast checks nothing, so the functions that call this may only be used by readers whose
// record is a StreamProfileCapability.
const StreamProfileCapability& streamProfile(const void* record) {
    return *static_cast<const StreamProfileCapability*>(record);
}

// "Resolution%d<suffix>" with the 1-based resolution; none for a negative index.
template <const char* suffix> std::optional<std::string> frameRateItem(const void* record) {
    const int32_t index = streamProfile(record).resolutionIndex;
    // Tested before the number is made, since index -1 plus 1 would otherwise name a
    // "Resolution0".
    if (index < 0) {
        return std::nullopt;
    }
    // Index 0 gives "Resolution1.Framerate" or "Resolution1.FramerateType", depending on the
    // suffix.
    return "Resolution" + capabilityNumber(index, 1) + suffix;
}

// The suffixes are named arrays because a string literal cannot be a template argument; the
// array's address is what selects the instance of frameRateItem and kStreamProfile.
constexpr char kOnvifFrameRate[] = ".Framerate";
constexpr char kStandardFrameRate[] = ".FramerateType";

// The comparison is exact, including case. An Item with the name as its only attribute has an
// empty uitype and so counts as no combo box.
bool isComboBox(const ParsedCapabilityItem& item) {
    return std::strcmp(item.uitype, "ComboBox") == 0;
}

// The exact complement of isComboBox. frameRateNumber and frameRateList look for the same Item
// name, and these two tests send one Item to only one of them.
bool isNoComboBox(const ParsedCapabilityItem& item) {
    return !isComboBox(item);
}

// The list test of frameRateList: the record plays no part, the flag alone decides.
bool whenSeen(const void*, bool seen) {
    return seen;
}

// The control value is a template parameter so that one function gives two tests of the same
// signature: 1 for QualityType, 0 for BitrateType. A bitrateControl of 2 passes neither.
// kStreamProfile has no row for bitrateControl, so the record has to hold it before the read.
template <int32_t control> bool whenSeenWithBitrateControl(const void* record, bool seen) {
    return seen && streamProfile(record).bitrateControl == control;
}

// The table of a StreamProfileCapability whose frame-rate Item ends with `suffix`.
template <const char* suffix>
constexpr CapabilityField kStreamProfile[] = {
    FIELD(StreamProfileCapability, ResolutionType),
    FIELD(StreamProfileCapability, CameraAbility),
    withItemTest(
        CAPABILITY_INPUT_NAMED_FIELD(StreamProfileCapability, frameRateNumber, frameRateItem<suffix>),
        isNoComboBox),
    withListTest(withItemTest(CAPABILITY_INPUT_NAMED_FIELD(StreamProfileCapability, frameRateList,
                                                           frameRateItem<suffix>),
                              isComboBox),
                 whenSeen),
    FIELD(StreamProfileCapability, BitrateMode),
    FIELD(StreamProfileCapability, Quality),
    withListTest(FIELD(StreamProfileCapability, QualityType), whenSeenWithBitrateControl<1>),
    withListTest(FIELD(StreamProfileCapability, BitrateType), whenSeenWithBitrateControl<0>),
};

#undef FIELD

// The name comes from the record, so sessionName must be filled in before the read; it is passed
// on without a check for empty text.
std::optional<std::string> modelSession(const void* record) {
    return capabilityInput(static_cast<const IpCamModelCapability*>(record)->sessionName);
}

std::optional<std::string> streamCodecSession(const void* record) {
    const int32_t stream = static_cast<const IpCamStreamCodecCapability*>(record)->streamIndex;
    // Streams 0, 1 and 2 have a codec Session; -1 or 3 yields no name.
    if (stream < 0 || stream > 2) {
        return std::nullopt;
    }
    return "STREAM" + capabilityNumber(stream) + ".CODEC";
}

// "SETTING.%s" (NTSC) or "PAL.%s", below "STREAM%d." unless the camera has a single stream (index -1).
std::optional<std::string> standardStreamProfileSession(const void* record) {
    const StreamProfileCapability& profile = streamProfile(record);
    // Only the values 2 and 1 select a prefix. Any other, such as the 0 of a cleared record,
    // leaves the pointer null and the Session unnamed.
    const char* standard = profile.videoStandard == 2   ? "SETTING."
                           : profile.videoStandard == 1 ? "PAL."
                                                        : nullptr;
    if (!standard) {
        return std::nullopt;
    }
    // Only -1 drops the prefix; other indexes are not range-checked here. The result is a
    // std::string in both cases, which the concatenation below needs, as two plain char pointers
    // cannot be added.
    const std::string stream =
        profile.streamIndex == -1 ? "" : "STREAM" + capabilityNumber(profile.streamIndex) + ".";
    // With videoStandard 2, streamIndex -1 and the codec name "H264" this gives "SETTING.H264";
    // with videoStandard 1 it gives "PAL.H264".
    return stream + standard + capabilityInput(profile.codecName);
}

std::optional<std::string> onvifStreamProfileSession(const void* record) {
    const StreamProfileCapability& profile = streamProfile(record);
    // streamIndex 0 with the codec name "H264" gives "Profile1.H264". Unlike the standard name,
    // this one ignores videoStandard and has no form without a number.
    return "Profile" + capabilityNumber(profile.streamIndex, 1) + "." + capabilityInput(profile.codecName);
}

// A model column: the text of an Item named after model i goes into slot i of the column. The model list was
// read into the same record before; its count is bounded by the tables' capacity.
template <CapabilityListEntry* IpCamModelListCapability::*column>
void takeModelColumnItem(void* record, const ParsedCapabilityItem& item) {
    // The record arrives untyped, so a reader with this handler must be given an
    // IpCamModelListCapability.
    auto& models = *static_cast<IpCamModelListCapability*>(record);
    const CapabilityListValue& list = models.MODEL.listValue;
    // Without the model names there is nothing to match, and without the column there is nowhere
    // to store; the Item is then dropped.
    if (!list.entries || !(models.*column)) {
        return;
    }
    // The cap is the same constant that kIpCamModelListReader sets as listSlots, so the two must
    // change together. A count of zero or less gives no rows.
    const int32_t rows = std::min<int32_t>(list.count, KYVCST_IPCAM_LIST_SLOTS);
    for (int32_t row = 0; row < rows; ++row) {
        // With the models "A" and "B", an Item named "B" writes its text to slot 1 and leaves slot
        // 0 alone. If a model name occurs twice, only its first row is filled; an Item that
        // matches no model changes nothing.
        if (capabilityInput(list.entries[row]) == item.name) {
            copyCapabilityText((models.*column)[row], KYVCST_LIST_ENTRY_SIZE, item.text);
            return;
        }
    }
}

constexpr CapabilityRecordReader kIpCamModuleReader = {.sessionName = "IPCAM_MODULE", .fields = kIpCamModule};
constexpr CapabilityRecordReader kIpCamProtocolListReader = {.sessionName = "IP_CAMERA",
                                                             .fields = kIpCamProtocolList,
                                                             .listSlots = KYVCST_IPCAM_LIST_SLOTS,
                                                             .firstItemOnly = true};
constexpr CapabilityRecordReader kIpCamModelListReader = {.sessionName = "MODEL",
                                                          .fields = kIpCamModelList,
                                                          .listSlots = KYVCST_IPCAM_LIST_SLOTS,
                                                          .firstItemOnly = true};
// It has takeItem instead of a field table, since its Item names are model names known only at run
// time. The model list has to be read into the same record first, otherwise no Item finds its row.
// The ADV_SETTING and ANALOG readers below work the same way on their own columns.
constexpr CapabilityRecordReader kMultiStreamColumnReader = {
    .sessionName = "MULTI_STREAM",
    .takeItem = takeModelColumnItem<&IpCamModelListCapability::multiStreamColumn>};
constexpr CapabilityRecordReader kAdvSettingColumnReader = {
    .sessionName = "ADV_SETTING",
    .takeItem = takeModelColumnItem<&IpCamModelListCapability::advSettingColumn>};
constexpr CapabilityRecordReader kAnalogColumnReader = {
    .sessionName = "ANALOG", .takeItem = takeModelColumnItem<&IpCamModelListCapability::analogColumn>};
// nameSession stands in for a fixed sessionName where the name depends on the record's input.
constexpr CapabilityRecordReader kIpCamModelReader = {.nameSession = modelSession, .fields = kIpCamModel};
constexpr CapabilityRecordReader kIpCamStreamCodecReader = {.nameSession = streamCodecSession,
                                                            .fields = kIpCamStreamCodec};
// The suffix picks the table whose frame-rate Items end in ".FramerateType"; the ONVIF reader
// below uses ".Framerate".
constexpr CapabilityRecordReader kStandardStreamProfileReader = {
    .nameSession = standardStreamProfileSession, .fields = kStreamProfile<kStandardFrameRate>};
constexpr CapabilityRecordReader kIpCamVideoTypeReader = {.sessionName = "VIDEO_TYPE",
                                                          .fields = kIpCamVideoType};
constexpr CapabilityRecordReader kIpCamChannelReader = {.sessionName = "CHANNEL", .fields = kIpCamChannel};
constexpr CapabilityRecordReader kIpCamAudioReader = {.sessionName = "Audio", .fields = kIpCamAudio};
constexpr CapabilityRecordReader kIpCamMotionReader = {.sessionName = "MOTION", .fields = kIpCamMotion};
constexpr CapabilityRecordReader kIpCamPtzReader = {.sessionName = "PTZ", .fields = kIpCamPtz};
constexpr CapabilityRecordReader kIpCamStreamUtilityReader = {.sessionName = "STREAM.Deault.Utility",
                                                              .fields = kIpCamStreamUtility};

} // namespace

// This reader and the five after it stand outside the unnamed namespace because the ONVIF
// catalogue and others share them. A const object has internal linkage by default; the extern
// declarations in IpCamCapabilityReaders.h are what make these visible elsewhere, so that header
// must stay included.
const CapabilityRecordReader ipCamSettingReader = {
    .sessionName = "SETTING", .otherSessionName = "BASIC", .fields = kIpCamSetting};
const CapabilityRecordReader ipCamIoReader = {
    .sessionName = "SETTING.IO", .otherSessionName = "BASIC.IO", .fields = kIpCamIo};
const CapabilityRecordReader ipCamVideoAdjustReader = {
    .sessionName = "SETTING.BCHS", .otherSessionName = "BASIC.BCHS", .fields = kVideoAdjust};
const CapabilityRecordReader ipCamStreamCountReader = {
    .sessionName = "VideoStream", .otherSessionName = "VIDEOSTREAM", .fields = kIpCamStreamCount};
// Reads the same fields as ipCamVideoAdjustReader and shares its second Session name, but its
// first name is "VideoSource1".
const CapabilityRecordReader onvifVideoAdjustReader = {
    .sessionName = "VideoSource1", .otherSessionName = "BASIC.BCHS", .fields = kVideoAdjust};
// Defined here rather than in the ONVIF catalogue because the kStreamProfile template is local to
// this file.
const CapabilityRecordReader onvifStreamProfileReader = {.nameSession = onvifStreamProfileSession,
                                                         .fields = kStreamProfile<kOnvifFrameRate>};

namespace {

// The group lays its members out in another order than it reads them.
constexpr CapabilityGroupMember kIpCamStandard[] = {
    {&kIpCamVideoTypeReader, offsetof(IpCamStandardCapability, videoType)},
    {&kIpCamChannelReader, offsetof(IpCamStandardCapability, channel)},
    {&kIpCamAudioReader, offsetof(IpCamStandardCapability, audio)},
    {&kIpCamMotionReader, offsetof(IpCamStandardCapability, motion)},
    {&kIpCamPtzReader, offsetof(IpCamStandardCapability, ptz)},
    {&ipCamSettingReader, offsetof(IpCamStandardCapability, setting)},
    {&ipCamIoReader, offsetof(IpCamStandardCapability, io)},
    {&ipCamVideoAdjustReader, offsetof(IpCamStandardCapability, videoAdjust)},
    {&ipCamStreamCountReader, offsetof(IpCamStandardCapability, streamCount)},
    {&kIpCamStreamUtilityReader, offsetof(IpCamStandardCapability, streamUtility)},
};

// Each row ties a record id to its readers: kAlone wraps a single one, while kIpCamStandard runs
// through ten. The same ten readers also serve ids of their own, so a change to one of them
// affects both its single id and the group.
constexpr CapabilityCatalogueEntry kIpCamCatalogue[] = {
    {KYVCST_SESSION_IPCAM_MODULE, kAlone<kIpCamModuleReader>},
    {KYVCST_SESSION_IPCAM_PROTOCOL_LIST, kAlone<kIpCamProtocolListReader>},
    {KYVCST_SESSION_IPCAM_MODEL_LIST, kAlone<kIpCamModelListReader>},
    {KYVCST_SESSION_IPCAM_MULTI_STREAM, kAlone<kMultiStreamColumnReader>},
    {KYVCST_SESSION_IPCAM_MODEL, kAlone<kIpCamModelReader>},
    {KYVCST_SESSION_IPCAM_STREAM_CODEC, kAlone<kIpCamStreamCodecReader>},
    {KYVCST_SESSION_IPCAM_STREAM_PROFILE, kAlone<kStandardStreamProfileReader>},
    {KYVCST_SESSION_IPCAM_ADV_SETTING, kAlone<kAdvSettingColumnReader>},
    {KYVCST_SESSION_IPCAM_ANALOG, kAlone<kAnalogColumnReader>},
    {KYVCST_SESSION_IPCAM_STANDARD, kIpCamStandard},
    {KYVCST_SESSION_IPCAM_VIDEO_TYPE, kAlone<kIpCamVideoTypeReader>},
    {KYVCST_SESSION_IPCAM_CHANNEL, kAlone<kIpCamChannelReader>},
    {KYVCST_SESSION_IPCAM_AUDIO, kAlone<kIpCamAudioReader>},
    {KYVCST_SESSION_IPCAM_MOTION, kAlone<kIpCamMotionReader>},
    {KYVCST_SESSION_IPCAM_PTZ, kAlone<kIpCamPtzReader>},
    {KYVCST_SESSION_IPCAM_SETTING, kAlone<ipCamSettingReader>},
    {KYVCST_SESSION_IPCAM_IO, kAlone<ipCamIoReader>},
    {KYVCST_SESSION_IPCAM_VIDEO_ADJUST, kAlone<ipCamVideoAdjustReader>},
    {KYVCST_SESSION_IPCAM_STREAM_COUNT, kAlone<ipCamStreamCountReader>},
    {KYVCST_SESSION_IPCAM_STREAM_UTILITY, kAlone<kIpCamStreamUtilityReader>},
};

} // namespace

// The table is local to this file, so this function is the way to it. The span points at static
// data and stays valid for the whole run.
std::span<const CapabilityCatalogueEntry> ipCamCapabilityCatalogue() {
    return kIpCamCatalogue;
}

} // namespace Quor
