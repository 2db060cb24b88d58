// The record tables of the advanced IP-camera ids. Many of their Sessions and Items are named by texts that
// an earlier read of the same file gave the caller.
#include "CapabilityCatalogue.h"
#include "CapabilityText.h"
#include "IpCamCapabilityReaders.h"

namespace Quor {

namespace {

// Local names for the row macros. FIELD uses the member's own name as the Item name, so renaming a
// member changes which Item is sought.
#define FIELD(Record, Field) CAPABILITY_FIELD(Record, Field)
#define NAMED_FIELD(Record, Field, itemName) CAPABILITY_NAMED_FIELD(Record, Field, itemName)
#define INPUT_NAMED_FIELD(Record, Field, namer) CAPABILITY_INPUT_NAMED_FIELD(Record, Field, namer)

// The namers get the caller's record as an untyped pointer, so the cast holds only if a reader's
// namers and rows use the Record that its type id stands for. Nothing checks this at run time: a
// namer wired to another record's reader would read unrelated bytes.
template <typename Record> const Record& recordOf(const void* record) {
    return *static_cast<const Record*>(record);
}

// The Session of a stream's codecs by the stream count; none for an index outside the count.
template <typename Record> std::optional<std::string> codecSession(const void* record) {
    const Record& codec = recordOf<Record>(record);
    // Zero and negative counts end here too, since no index fits them. With streamCount 2, index 1
    // passes and gives CODEC.DUAL, while index 2 gives no name.
    if (codec.streamIndex < 0 || codec.streamIndex >= codec.streamCount) {
        return std::nullopt;
    }
    // The index has no part in the Session name: indexes 0, 1 and 2 of a count of 3 all give
    // CODEC.TRIPLE. A count of 4 with a fitting index passes the test above and still gets no
    // name.
    switch (codec.streamCount) {
    case 1:
        return "CODEC.SINGLE";
    case 2:
        return "CODEC.DUAL";
    case 3:
        return "CODEC.TRIPLE";
    default:
        return std::nullopt;
    }
}

// Stream index 1 gives "S1.CodecRef". The index goes in unchecked because codecSession, used by
// the same reader, names no Session for one outside the count.
std::optional<std::string> codecRefItem(const void* record) {
    return "S" + capabilityNumber(recordOf<AdvCodecRefCapability>(record).streamIndex) + ".CodecRef";
}

// The whole Item name is the record's codecRef text, the counterpart of the field that kCodecRef
// fills, so the caller reads the reference first and carries it over to this record.
std::optional<std::string> codecListItem(const void* record) {
    return capabilityInput(recordOf<AdvCodecListCapability>(record).codecRef);
}

std::optional<std::string> regionQualityItem(const void* record) {
    const auto& region = recordOf<AdvSmartStreamRegionCapability>(record);
    // Both numbers count from 1, unlike the stream indexes above. Stream 2 and region 3 give
    // "SmartStream2.Region3.Quality"; a zero or negative number in either gives no name.
    if (region.streamNumber <= 0 || region.regionNumber <= 0) {
        return std::nullopt;
    }
    return "SmartStream" + capabilityNumber(region.streamNumber) + ".Region" +
           capabilityNumber(region.regionNumber) + ".Quality";
}

std::optional<std::string> bitrateModeRefSession(const void* record) {
    return "BITRATEMODE." + capabilityInput(recordOf<AdvBitrateModeRefCapability>(record).mode);
}

// "<prefix>.<TRIPLE|DUAL>.S<index>.<suffix>" for three or two streams, "<prefix>.SINGLE.S0.<suffix>"
// otherwise.
std::optional<std::string> streamRefSession(const void* record) {
    const auto& stream = recordOf<AdvStreamRefCapability>(record);
    // Prefix "P", suffix "Q", count 2 and index 1 give "P.DUAL.S1.Q"; a count of 4 falls to the
    // single layout and gives "P.SINGLE.S0.Q". Unlike codecSession, this namer returns a name for
    // every count.
    const char* layout = stream.streamCount == 3   ? ".TRIPLE.S"
                         : stream.streamCount == 2 ? ".DUAL.S"
                                                   : ".SINGLE.S";
    // Only the layouts of two and three streams use streamIndex. Elsewhere the 0 is forced, so
    // whatever the caller left in streamIndex cannot alter the name.
    const int32_t index = stream.streamCount == 3 || stream.streamCount == 2 ? stream.streamIndex : 0;
    return capabilityInput(stream.prefix) + layout + capabilityNumber(index) + "." +
           capabilityInput(stream.suffix);
}

// Takes the Session name from the record itself, for Records with a sessionName input. Each reader
// that uses it needs the instantiation for its own record, because the cast inside depends on the
// record's layout.
template <typename Record> std::optional<std::string> recordSession(const void* record) {
    return capabilityInput(recordOf<Record>(record).sessionName);
}

// Goes down from sensor to ROI to resolution and stops at the first number below 1, giving the
// reference Item of that level. Sensor 1 alone gives "Sensor1.ROIRef", with ROI 2
// "Sensor1.ROI2.ResRef", and with resolution 3 as well "Sensor1.ROI2.Res3.FpsRef". Without a ROI
// number the resolution number is not looked at.
std::optional<std::string> sensorRefItem(const void* record) {
    const auto& sensor = recordOf<AdvSensorRefCapability>(record);
    if (sensor.sensorNumber <= 0) {
        return std::nullopt;
    }
    const std::string name = "Sensor" + capabilityNumber(sensor.sensorNumber);
    if (sensor.roiNumber < 1) {
        return name + ".ROIRef";
    }
    const std::string roi = name + ".ROI" + capabilityNumber(sensor.roiNumber);
    if (sensor.resolutionNumber < 1) {
        return roi + ".ResRef";
    }
    return roi + ".Res" + capabilityNumber(sensor.resolutionNumber) + ".FpsRef";
}

std::optional<std::string> namedListItem(const void* record) {
    return capabilityInput(recordOf<AdvNamedListCapability>(record).itemName);
}

constexpr CapabilityField kCodecRef[] = {
    INPUT_NAMED_FIELD(AdvCodecRefCapability, codecRef, codecRefItem),
};

constexpr CapabilityField kCodecList[] = {
    INPUT_NAMED_FIELD(AdvCodecListCapability, codecList, codecListItem),
};

// Rows give no form: capabilityField derives it from the member's type, an int32_t becoming Value
// and a CapabilityListItem becoming List. Changing a member's type in the record thus changes how
// its Item is read without an edit here.
constexpr CapabilityField kPreference[] = {
    FIELD(AdvPreferenceCapability, WBAbility),
    FIELD(AdvPreferenceCapability, WBMode),
    FIELD(AdvPreferenceCapability, WBRedGain),
    FIELD(AdvPreferenceCapability, WBBlueGain),
    FIELD(AdvPreferenceCapability, CSAbility),
    FIELD(AdvPreferenceCapability, CSColor),
    FIELD(AdvPreferenceCapability, CSBWNight),
    FIELD(AdvPreferenceCapability, ADVAbility),
    FIELD(AdvPreferenceCapability, ADVAEProfile),
    FIELD(AdvPreferenceCapability, ADVFlicker),
    FIELD(AdvPreferenceCapability, ADVWDR),
    FIELD(AdvPreferenceCapability, ADVDenoise),
    FIELD(AdvPreferenceCapability, ADVDenoiseSensitivity),
    FIELD(AdvPreferenceCapability, ADVIRCutFilter),
    FIELD(AdvPreferenceCapability, ADVNightModePriority),
};

// The two shutter Items have a dot in their names, which a C++ member cannot, so their rows spell
// the name out. The NTSC_ and PAL_ rows seek their Items with the underscore, since FIELD takes
// the name unchanged.
constexpr CapabilityField kExposure[] = {
    FIELD(AdvExposureCapability, ExposureAbility),
    FIELD(AdvExposureCapability, ExposureArea),
    FIELD(AdvExposureCapability, VisualRangeMode),
    FIELD(AdvExposureCapability, NTSC_VisualRangeWidth),
    FIELD(AdvExposureCapability, NTSC_VisualRangeHeight),
    FIELD(AdvExposureCapability, PAL_VisualRangeWidth),
    FIELD(AdvExposureCapability, PAL_VisualRangeHeight),
    FIELD(AdvExposureCapability, ExposureMode),
    FIELD(AdvExposureCapability, ExposureLevel),
    FIELD(AdvExposureCapability, Flicker),
    NAMED_FIELD(AdvExposureCapability, Flicker1_MaxShutter, "Flicker1.MaxShutter"),
    NAMED_FIELD(AdvExposureCapability, Flicker2_MaxShutter, "Flicker2.MaxShutter"),
    FIELD(AdvExposureCapability, GainControl),
};

// The VisualRange rows recur in several tables, but each row's offset belongs to its own Record. A
// row copied to another table must have its Record changed too, or the value would land at the
// wrong offset.
constexpr CapabilityField kPrivacyMask[] = {
    FIELD(AdvPrivacyMaskCapability, PrivacyMaskSupport),
    FIELD(AdvPrivacyMaskCapability, PrivacyMaskNum),
    FIELD(AdvPrivacyMaskCapability, VisualRangeMode),
    FIELD(AdvPrivacyMaskCapability, NTSC_VisualRangeWidth),
    FIELD(AdvPrivacyMaskCapability, NTSC_VisualRangeHeight),
    FIELD(AdvPrivacyMaskCapability, PAL_VisualRangeWidth),
    FIELD(AdvPrivacyMaskCapability, PAL_VisualRangeHeight),
};

constexpr CapabilityField kMotionDetection[] = {
    FIELD(AdvMotionDetectionCapability, MotionDetectionSupport),
    FIELD(AdvMotionDetectionCapability, MotionWindowType),
    FIELD(AdvMotionDetectionCapability, MotionWindowNum),
    FIELD(AdvMotionDetectionCapability, VisualRangeMode),
    FIELD(AdvMotionDetectionCapability, NTSC_VisualRangeWidth),
    FIELD(AdvMotionDetectionCapability, NTSC_VisualRangeHeight),
    FIELD(AdvMotionDetectionCapability, PAL_VisualRangeWidth),
    FIELD(AdvMotionDetectionCapability, PAL_VisualRangeHeight),
    FIELD(AdvMotionDetectionCapability, Sensitivity),
    FIELD(AdvMotionDetectionCapability, Percentage),
    FIELD(AdvMotionDetectionCapability, MonitorEnable),
};

constexpr CapabilityField kAudio[] = {
    FIELD(AdvAudioCapability, AudioAbility),
};

constexpr CapabilityField kMfz[] = {
    FIELD(AdvMfzCapability, MFZAbility),
    FIELD(AdvMfzCapability, VisualRangeMode),
    FIELD(AdvMfzCapability, NTSC_VisualRangeWidth),
    FIELD(AdvMfzCapability, NTSC_VisualRangeHeight),
    FIELD(AdvMfzCapability, PAL_VisualRangeWidth),
    FIELD(AdvMfzCapability, PAL_VisualRangeHeight),
};

// The spellings MOSensivity and SOSensivity are the Item names sought in the file, so respelling
// the members would make these rows look for other Items.
constexpr CapabilityField kIva[] = {
    FIELD(AdvIvaCapability, IVAAbility),
    FIELD(AdvIvaCapability, IVAMode),
    FIELD(AdvIvaCapability, VisualRangeMode),
    FIELD(AdvIvaCapability, NTSC_VisualRangeWidth),
    FIELD(AdvIvaCapability, NTSC_VisualRangeHeight),
    FIELD(AdvIvaCapability, PAL_VisualRangeWidth),
    FIELD(AdvIvaCapability, PAL_VisualRangeHeight),
    FIELD(AdvIvaCapability, TPAbility),
    FIELD(AdvIvaCapability, CDAbility),
    FIELD(AdvIvaCapability, CDLineNum),
    FIELD(AdvIvaCapability, CDBlockSize),
    FIELD(AdvIvaCapability, CDDisplayMode),
    FIELD(AdvIvaCapability, MOAbility),
    FIELD(AdvIvaCapability, MOSensivity),
    FIELD(AdvIvaCapability, MODetectionDuration),
    FIELD(AdvIvaCapability, MOAlarmDuration),
    FIELD(AdvIvaCapability, SOAbility),
    FIELD(AdvIvaCapability, SOSensivity),
    FIELD(AdvIvaCapability, SODetectionDuration),
    FIELD(AdvIvaCapability, SOAlarmDuration),
};

constexpr CapabilityField kSmartStream[] = {
    NAMED_FIELD(AdvSmartStreamCapability, SmartStream_Codec, "SmartStream.Codec"),
    FIELD(AdvSmartStreamCapability, VisualRangeMode),
    FIELD(AdvSmartStreamCapability, NTSC_VisualRangeWidth),
    FIELD(AdvSmartStreamCapability, NTSC_VisualRangeHeight),
    FIELD(AdvSmartStreamCapability, PAL_VisualRangeWidth),
    FIELD(AdvSmartStreamCapability, PAL_VisualRangeHeight),
    FIELD(AdvSmartStreamCapability, SmartStreamSupport),
    FIELD(AdvSmartStreamCapability, SmartStream),
    NAMED_FIELD(AdvSmartStreamCapability, SmartStream1_RegionNum, "SmartStream1.RegionNum"),
    NAMED_FIELD(AdvSmartStreamCapability, SmartStream2_RegionNum, "SmartStream2.RegionNum"),
    NAMED_FIELD(AdvSmartStreamCapability, SmartStream3_RegionNum, "SmartStream3.RegionNum"),
};

// Gives one quality per read: the Item depends on the record's stream and region numbers, so each
// region needs a read with its own numbers.
constexpr CapabilityField kSmartStreamRegion[] = {
    INPUT_NAMED_FIELD(AdvSmartStreamRegionCapability, regionQuality, regionQualityItem),
};

constexpr CapabilityField kBitrateModeRef[] = {
    FIELD(AdvBitrateModeRefCapability, BitrateModeRef),
};

constexpr CapabilityField kBitrateMode[] = {
    FIELD(AdvBitrateModeCapability, BitrateMode),
    FIELD(AdvBitrateModeCapability, Bitrate),
    FIELD(AdvBitrateModeCapability, Quality),
};

constexpr CapabilityField kStreamRef[] = {
    FIELD(AdvStreamRefCapability, CameraAbilityRef),
    FIELD(AdvStreamRefCapability, BitrateModeRef),
};

constexpr CapabilityField kSensor[] = {
    FIELD(AdvSensorCapability, CameraAbility),
    FIELD(AdvSensorCapability, Sensor),
};

// One Item gives the reference text and its range.
constexpr CapabilityField kSensorRef[] = {
    INPUT_NAMED_FIELD(AdvSensorRefCapability, refText, sensorRefItem),
    withForm(INPUT_NAMED_FIELD(AdvSensorRefCapability, max, sensorRefItem), CapabilityForm::Maximum),
    withForm(INPUT_NAMED_FIELD(AdvSensorRefCapability, min, sensorRefItem), CapabilityForm::Minimum),
};

constexpr CapabilityField kNamedList[] = {
    INPUT_NAMED_FIELD(AdvNamedListCapability, namedList, namedListItem),
};

#undef FIELD
#undef NAMED_FIELD
#undef INPUT_NAMED_FIELD

// Designated initialisers must follow the member order of CapabilityRecordReader, so nameSession
// stands before fields. None of the readers in this file sets listSlots, so each entry table that
// a caller links to a list item needs room for KYVCST_LIST_SLOTS entries.
constexpr CapabilityRecordReader kCodecRefReader = {.nameSession = codecSession<AdvCodecRefCapability>,
                                                    .fields = kCodecRef};
constexpr CapabilityRecordReader kCodecListReader = {.nameSession = codecSession<AdvCodecListCapability>,
                                                     .fields = kCodecList};
constexpr CapabilityRecordReader kPreferenceReader = {.sessionName = "PREFERENCE", .fields = kPreference};
constexpr CapabilityRecordReader kExposureReader = {.sessionName = "EXPOSURE", .fields = kExposure};
constexpr CapabilityRecordReader kPrivacyMaskReader = {.sessionName = "PRIVACYMASK", .fields = kPrivacyMask};
constexpr CapabilityRecordReader kMotionDetectionReader = {.sessionName = "MOTIONDETECTION",
                                                           .fields = kMotionDetection};
constexpr CapabilityRecordReader kAudioReader = {.sessionName = "AUDIO", .fields = kAudio};
constexpr CapabilityRecordReader kMfzReader = {.sessionName = "MFZ", .fields = kMfz};
constexpr CapabilityRecordReader kIvaReader = {.sessionName = "IVA", .fields = kIva};
constexpr CapabilityRecordReader kSmartStreamReader = {.sessionName = "SMARTSTREAM", .fields = kSmartStream};
constexpr CapabilityRecordReader kSmartStreamRegionReader = {.sessionName = "SMARTSTREAM",
                                                             .fields = kSmartStreamRegion};
constexpr CapabilityRecordReader kBitrateModeRefReader = {.nameSession = bitrateModeRefSession,
                                                          .fields = kBitrateModeRef};
constexpr CapabilityRecordReader kBitrateModeReader = {.nameSession = recordSession<AdvBitrateModeCapability>,
                                                       .fields = kBitrateMode};
constexpr CapabilityRecordReader kStreamRefReader = {.nameSession = streamRefSession, .fields = kStreamRef};
constexpr CapabilityRecordReader kSensorReader = {.nameSession = recordSession<AdvSensorCapability>,
                                                  .fields = kSensor};
// sessionName picks the Session and the sensor, ROI and resolution numbers pick the Item, so all
// of them are inputs to set before the read.
constexpr CapabilityRecordReader kSensorRefReader = {.nameSession = recordSession<AdvSensorRefCapability>,
                                                     .fields = kSensorRef};
constexpr CapabilityRecordReader kNamedListReader = {.nameSession = recordSession<AdvNamedListCapability>,
                                                     .fields = kNamedList};

// findEntry answers with the first match and looks through this catalogue last, so an id already
// used in another catalogue would not reach its row here. kAlone takes the reader by reference as
// a template argument, which requires static storage, and places its record at offset 0. The first
// four ids go to ipCam readers instead of the tables above.
constexpr CapabilityCatalogueEntry kAdvancedCatalogue[] = {
    {KYVCST_SESSION_IPCAM_ADVANCED_STREAM_COUNT, kAlone<ipCamStreamCountReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_SETTING, kAlone<ipCamSettingReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_IO, kAlone<ipCamIoReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_VIDEO_ADJUST, kAlone<ipCamVideoAdjustReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_CODEC_REFERENCE, kAlone<kCodecRefReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_CODEC_LIST, kAlone<kCodecListReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_PREFERENCE, kAlone<kPreferenceReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_EXPOSURE, kAlone<kExposureReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_PRIVACY_MASK, kAlone<kPrivacyMaskReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_MOTION_DETECTION, kAlone<kMotionDetectionReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_AUDIO, kAlone<kAudioReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_MFZ, kAlone<kMfzReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_IVA, kAlone<kIvaReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_SMART_STREAM, kAlone<kSmartStreamReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_SMART_STREAM_REGION, kAlone<kSmartStreamRegionReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE_REFERENCE, kAlone<kBitrateModeRefReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE, kAlone<kBitrateModeReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_STREAM_REFERENCE, kAlone<kStreamRefReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_SENSOR, kAlone<kSensorReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_SENSOR_REFERENCE, kAlone<kSensorRefReader>},
    {KYVCST_SESSION_IPCAM_ADVANCED_NAMED_LIST, kAlone<kNamedListReader>},
};

} // namespace

std::span<const CapabilityCatalogueEntry> advancedCapabilityCatalogue() {
    return kAdvancedCatalogue;
}

} // namespace Quor
