// The hand-written IP-camera model file read by the library and by xmllint: every field of the standard and
// advanced records equals what xmllint's XPath gives for its Item, so no field of a record's table is missed.
#include <gtest/gtest.h>

#include <cstring>

#include "CapabilityTestFiles.h"
#include "XmlOracle.h"

namespace {

using captest::EntryTables;
using captest::fixture;
using captest::XmlOracle;

// GoogleTest builds a new fixture object for each test, so the tables start afresh every time
// while the file stays the same.
class CapabilityIpCamFixture : public ::testing::Test {
protected:
    // A template because each type ID has a record type of its own. The compiler can't check that
    // the two belong together, so the caller has to pair them correctly.
    template <typename Record> void read(int typeId, Record& record) {
        // ASSERT inside a helper leaves the helper only. After a failed read the test goes on with
        // its zeroed record, and the comparisons that follow may fail as well.
        ASSERT_EQ(1, kyvReadCapabilityFromFile(typeId, &record, path_.c_str()));
    }

    // The visual range of the advanced Sessions.
    template <typename Record>
    void expectVisualRange(const std::string& session, const Record& record) const {
        // Works for any record that has these five members under the same names. The mode is
        // compared as text, the four sizes as plain values, and the Session is passed in because
        // several Sessions carry the same Items.
        oracle_.expectTextValue(session, "VisualRangeMode", record.VisualRangeMode);
        oracle_.expectValue(session, "NTSC_VisualRangeWidth", record.NTSC_VisualRangeWidth);
        oracle_.expectValue(session, "NTSC_VisualRangeHeight", record.NTSC_VisualRangeHeight);
        oracle_.expectValue(session, "PAL_VisualRangeWidth", record.PAL_VisualRangeWidth);
        oracle_.expectValue(session, "PAL_VisualRangeHeight", record.PAL_VisualRangeHeight);
    }

    // Must stay above oracle_, which is built from it: members are initialised in the order of
    // their declaration.
    const std::string path_ = fixture("Camera_ADV.xml");
    const XmlOracle oracle_{path_};
    // Shared by all the records of one test; a test without lists simply leaves it unused.
    EntryTables tables_{KYVCST_LIST_SLOTS};
};

// Every list is named twice, once for linking and once for comparing. A new list field needs both
// lines, and a plain or number field just the second.
TEST_F(CapabilityIpCamFixture, Preference) {
    AdvPreferenceCapability r{};
    // Pointers, so that the fields of `r` itself are linked and not copies of them.
    for (CapabilityListItem* item : {&r.WBMode, &r.CSColor, &r.CSBWNight, &r.ADVAEProfile, &r.ADVFlicker,
                                     &r.ADVWDR, &r.ADVDenoise, &r.ADVIRCutFilter, &r.ADVNightModePriority}) {
        tables_.link(item->listValue);
    }
    // Has to follow the loop above, since this call fills the nine lists linked there.
    read(KYVCST_SESSION_IPCAM_ADVANCED_PREFERENCE, r);
    const std::string s = "PREFERENCE";
    oracle_.expectValue(s, "WBAbility", r.WBAbility);
    oracle_.expectList(s, "WBMode", r.WBMode);
    // A number item carries a range besides its value, which is why it has its own comparison next
    // to expectValue for plain fields.
    oracle_.expectNumber(s, "WBRedGain", r.WBRedGain);
    oracle_.expectNumber(s, "WBBlueGain", r.WBBlueGain);
    oracle_.expectValue(s, "CSAbility", r.CSAbility);
    oracle_.expectList(s, "CSColor", r.CSColor);
    oracle_.expectList(s, "CSBWNight", r.CSBWNight);
    oracle_.expectValue(s, "ADVAbility", r.ADVAbility);
    oracle_.expectList(s, "ADVAEProfile", r.ADVAEProfile);
    oracle_.expectList(s, "ADVFlicker", r.ADVFlicker);
    oracle_.expectList(s, "ADVWDR", r.ADVWDR);
    oracle_.expectList(s, "ADVDenoise", r.ADVDenoise);
    oracle_.expectNumber(s, "ADVDenoiseSensitivity", r.ADVDenoiseSensitivity);
    oracle_.expectList(s, "ADVIRCutFilter", r.ADVIRCutFilter);
    oracle_.expectList(s, "ADVNightModePriority", r.ADVNightModePriority);
    EXPECT_TRUE(tables_.guardsIntact());
}

// Like the preference test, with the visual range in the middle of the record checked by the
// shared helper.
TEST_F(CapabilityIpCamFixture, Exposure) {
    AdvExposureCapability r{};
    for (CapabilityListItem* item : {&r.ExposureArea, &r.ExposureMode, &r.ExposureLevel, &r.Flicker,
                                     &r.Flicker1_MaxShutter, &r.Flicker2_MaxShutter}) {
        tables_.link(item->listValue);
    }
    read(KYVCST_SESSION_IPCAM_ADVANCED_EXPOSURE, r);
    const std::string s = "EXPOSURE";
    oracle_.expectValue(s, "ExposureAbility", r.ExposureAbility);
    oracle_.expectList(s, "ExposureArea", r.ExposureArea);
    expectVisualRange(s, r);
    oracle_.expectList(s, "ExposureMode", r.ExposureMode);
    oracle_.expectList(s, "ExposureLevel", r.ExposureLevel);
    oracle_.expectList(s, "Flicker", r.Flicker);
    // A dot can't stand in a C++ name, so the field has an underscore where the Item has the dot.
    // The string must keep the dot, or the query would find nothing.
    oracle_.expectList(s, "Flicker1.MaxShutter", r.Flicker1_MaxShutter);
    oracle_.expectList(s, "Flicker2.MaxShutter", r.Flicker2_MaxShutter);
    oracle_.expectNumber(s, "GainControl", r.GainControl);
}

// Four small Sessions in one test. None of the fields compared here is a list, so nothing is
// linked before the reads.
TEST_F(CapabilityIpCamFixture, PrivacyMaskMotionDetectionAudioAndFocus) {
    AdvPrivacyMaskCapability privacy{};
    read(KYVCST_SESSION_IPCAM_ADVANCED_PRIVACY_MASK, privacy);
    oracle_.expectValue("PRIVACYMASK", "PrivacyMaskSupport", privacy.PrivacyMaskSupport);
    oracle_.expectValue("PRIVACYMASK", "PrivacyMaskNum", privacy.PrivacyMaskNum);
    // The helper deduces the record type, so the same call serves this record, the motion record
    // and the focus record below.
    expectVisualRange("PRIVACYMASK", privacy);

    AdvMotionDetectionCapability motion{};
    read(KYVCST_SESSION_IPCAM_ADVANCED_MOTION_DETECTION, motion);
    const std::string s = "MOTIONDETECTION";
    oracle_.expectValue(s, "MotionDetectionSupport", motion.MotionDetectionSupport);
    // Text among plain numbers: it takes the text comparison, while the count after it takes the
    // value comparison.
    oracle_.expectTextValue(s, "MotionWindowType", motion.MotionWindowType);
    oracle_.expectValue(s, "MotionWindowNum", motion.MotionWindowNum);
    expectVisualRange(s, motion);
    oracle_.expectNumber(s, "Sensitivity", motion.Sensitivity);
    oracle_.expectNumber(s, "Percentage", motion.Percentage);
    oracle_.expectValue(s, "MonitorEnable", motion.MonitorEnable);

    AdvAudioCapability audio{};
    read(KYVCST_SESSION_IPCAM_ADVANCED_AUDIO, audio);
    oracle_.expectValue("AUDIO", "AudioAbility", audio.AudioAbility);

    AdvMfzCapability focus{};
    read(KYVCST_SESSION_IPCAM_ADVANCED_MFZ, focus);
    oracle_.expectValue("MFZ", "MFZAbility", focus.MFZAbility);
    expectVisualRange("MFZ", focus);
}

// The largest of the advanced records here: one Session whose Items fall into groups by their
// prefix, several of which have an ability value, a sensitivity and durations.
TEST_F(CapabilityIpCamFixture, Iva) {
    AdvIvaCapability r{};
    // Six lists from three groups. Both durations of a group are lists, while its sensitivity is a
    // number item and needs no link.
    for (CapabilityListItem* item : {&r.IVAMode, &r.CDDisplayMode, &r.MODetectionDuration, &r.MOAlarmDuration,
                                     &r.SODetectionDuration, &r.SOAlarmDuration}) {
        tables_.link(item->listValue);
    }
    read(KYVCST_SESSION_IPCAM_ADVANCED_IVA, r);
    const std::string s = "IVA";
    oracle_.expectValue(s, "IVAAbility", r.IVAAbility);
    oracle_.expectList(s, "IVAMode", r.IVAMode);
    expectVisualRange(s, r);
    oracle_.expectValue(s, "TPAbility", r.TPAbility);
    oracle_.expectValue(s, "CDAbility", r.CDAbility);
    oracle_.expectValue(s, "CDLineNum", r.CDLineNum);
    oracle_.expectTextValue(s, "CDBlockSize", r.CDBlockSize);
    oracle_.expectList(s, "CDDisplayMode", r.CDDisplayMode);
    oracle_.expectValue(s, "MOAbility", r.MOAbility);
    // The Item is looked up by exactly this spelling. Field and string follow the file, so a
    // change to the string alone would make the query miss.
    oracle_.expectNumber(s, "MOSensivity", r.MOSensivity);
    oracle_.expectList(s, "MODetectionDuration", r.MODetectionDuration);
    oracle_.expectList(s, "MOAlarmDuration", r.MOAlarmDuration);
    oracle_.expectValue(s, "SOAbility", r.SOAbility);
    oracle_.expectNumber(s, "SOSensivity", r.SOSensivity);
    oracle_.expectList(s, "SODetectionDuration", r.SODetectionDuration);
    oracle_.expectList(s, "SOAlarmDuration", r.SOAlarmDuration);
}

// The Session and one of its Items differ only in letter case, SMARTSTREAM and SmartStream. XPath
// tells them apart, so the case of both strings matters.
TEST_F(CapabilityIpCamFixture, SmartStream) {
    AdvSmartStreamCapability r{};
    tables_.link(r.SmartStream_Codec.listValue);
    tables_.link(r.SmartStream.listValue);
    read(KYVCST_SESSION_IPCAM_ADVANCED_SMART_STREAM, r);
    const std::string s = "SMARTSTREAM";
    oracle_.expectList(s, "SmartStream.Codec", r.SmartStream_Codec);
    expectVisualRange(s, r);
    oracle_.expectValue(s, "SmartStreamSupport", r.SmartStreamSupport);
    oracle_.expectList(s, "SmartStream", r.SmartStream);
    // As with the shutters, the dot of the Item's name is an underscore in the field. The three
    // region counts are plain values and not lists.
    oracle_.expectValue(s, "SmartStream1.RegionNum", r.SmartStream1_RegionNum);
    oracle_.expectValue(s, "SmartStream2.RegionNum", r.SmartStream2_RegionNum);
    oracle_.expectValue(s, "SmartStream3.RegionNum", r.SmartStream3_RegionNum);
}

// One call fills a record of nested structs from ten Sessions. Each struct is compared under the
// name of its own Session, so a part read from the wrong Session shows up where the values differ.
TEST_F(CapabilityIpCamFixture, StandardGroup) {
    IpCamStandardCapability r{};
    read(KYVCST_SESSION_IPCAM_STANDARD, r);
    oracle_.expectValue("VIDEO_TYPE", "VideoNum", r.videoType.VideoNum);
    oracle_.expectTextValue("VIDEO_TYPE", "Video1", r.videoType.Video1);
    oracle_.expectTextValue("VIDEO_TYPE", "Video2", r.videoType.Video2);
    oracle_.expectTextValue("VIDEO_TYPE", "Video3", r.videoType.Video3);
    oracle_.expectValue("VIDEO_TYPE", "beta", r.videoType.beta);
    oracle_.expectTextValue("VIDEO_TYPE", "VERSION", r.videoType.VERSION);
    oracle_.expectValue("CHANNEL", "ChannelNum", r.channel.ChannelNum);
    oracle_.expectValue("CHANNEL", "EnableNativeRecord", r.channel.EnableNativeRecord);
    oracle_.expectValue("CHANNEL", "EnableOnlyDecodeKey", r.channel.EnableOnlyDecodeKey);
    oracle_.expectValue("CHANNEL", "DirectIELink", r.channel.DirectIELink);
    // Not the AUDIO Session of the advanced record: XPath compares names with their letter case,
    // so these are two Sessions.
    oracle_.expectValue("Audio", "AudioSupport", r.audio.AudioSupport);
    oracle_.expectValue("Audio", "TalkSupport", r.audio.TalkSupport);
    oracle_.expectValue("MOTION", "MotionSupport", r.motion.MotionSupport);
    // UseOnvif stands in several Sessions of this file, here and again under PTZ and SETTING. The
    // Session name in the query is what keeps these fields apart.
    oracle_.expectValue("MOTION", "UseOnvif", r.motion.UseOnvif);
    oracle_.expectValue("PTZ", "PTZSupport", r.ptz.PTZSupport);
    oracle_.expectValue("PTZ", "TotalPresetNum", r.ptz.TotalPresetNum);
    oracle_.expectValue("PTZ", "PTZSpeedNum", r.ptz.PTZSpeedNum);
    // A C++ name can't begin with a digit, hence the underscore in the field; the Item's name has
    // none.
    oracle_.expectValue("PTZ", "8DSupport", r.ptz._8DSupport);
    oracle_.expectTextValue("PTZ", "PtzFile", r.ptz.PtzFile);
    oracle_.expectValue("PTZ", "Continuous", r.ptz.Continuous);
    oracle_.expectValue("PTZ", "TiltPan", r.ptz.TiltPan);
    oracle_.expectValue("PTZ", "KeepMove", r.ptz.KeepMove);
    oracle_.expectValue("PTZ", "SpeedType", r.ptz.SpeedType);
    oracle_.expectValue("PTZ", "UseOnvif", r.ptz.UseOnvif);
    oracle_.expectValue("PTZ", "TYPE2_MovePeriod", r.ptz.TYPE2_MovePeriod);
    oracle_.expectValue("SETTING", "CameraAbility", r.setting.CameraAbility);
    oracle_.expectValue("SETTING", "UseOnvif", r.setting.UseOnvif);
    oracle_.expectTextValue("SETTING", "BrandMode", r.setting.BrandMode);
    // A Session of its own and not an Item below SETTING: the dot is part of the name, as in
    // SETTING.BCHS further down.
    oracle_.expectValue("SETTING.IO", "SensorNum", r.io.SensorNum);
    oracle_.expectValue("SETTING.IO", "RelayNum", r.io.RelayNum);
    oracle_.expectNumber("SETTING.BCHS", "Brightness", r.videoAdjust.Brightness);
    oracle_.expectNumber("SETTING.BCHS", "Contrast", r.videoAdjust.Contrast);
    oracle_.expectNumber("SETTING.BCHS", "Hue", r.videoAdjust.Hue);
    oracle_.expectNumber("SETTING.BCHS", "Saturation", r.videoAdjust.Saturation);
    oracle_.expectNumber("SETTING.BCHS", "Sharpness", r.videoAdjust.Sharpness);
    oracle_.expectValue("VideoStream", "NumofStream", r.streamCount.NumofStream);
    // Matched letter by letter against the file, so it has to stay as it is spelled here.
    const std::string u = "STREAM.Deault.Utility";
    oracle_.expectValue(u, "PreviewSingle", r.streamUtility.PreviewSingle);
    oracle_.expectValue(u, "PreviewMulti", r.streamUtility.PreviewMulti);
    oracle_.expectValue(u, "RemoteMode1", r.streamUtility.RemoteMode1);
    oracle_.expectValue(u, "RemoteMode2", r.streamUtility.RemoteMode2);
    oracle_.expectValue(u, "RemoteMode3", r.streamUtility.RemoteMode3);
    oracle_.expectValue(u, "Record", r.streamUtility.Record);
}

// Reads four records from one file. Only the model record is given an input before its read.
TEST_F(CapabilityIpCamFixture, ModuleModelAndStreamCodecs) {
    IpCamModuleCapability module{};
    read(KYVCST_SESSION_IPCAM_MODULE, module);
    oracle_.expectTextValue("IPCAM_MODULE", "Enable_MultiStream", module.Enable_MultiStream);
    oracle_.expectTextValue("IPCAM_MODULE", "Version", module.Version);
    oracle_.expectTextValue("IPCAM_MODULE", "RCVersion", module.RCVersion);
    oracle_.expectTextValue("IPCAM_MODULE", "Date", module.Date);

    IpCamModelCapability model{};
    // An input: this record has no fixed Session, and the name given here decides which one is
    // read. It has to be set before the call; the comparisons below then use the same name.
    std::strcpy(model.sessionName, "CamA");
    read(KYVCST_SESSION_IPCAM_MODEL, model);
    oracle_.expectTextValue("CamA", "IPCameraType", model.IPCameraType);
    oracle_.expectValue("CamA", "UseOnvif", model.UseOnvif);
    oracle_.expectTextValue("CamA", "EntryPointString", model.EntryPointString);

    // Passed in zeroed, which leads to the Session STREAM0.CODEC.
    IpCamStreamCodecCapability codecs{};
    read(KYVCST_SESSION_IPCAM_STREAM_CODEC, codecs);
    oracle_.expectValue("STREAM0.CODEC", "CodecNum", codecs.CodecNum);
    oracle_.expectValue("STREAM0.CODEC", "CodecDefault", codecs.CodecDefault);
    oracle_.expectTextValue("STREAM0.CODEC", "Codec0", codecs.Codec0);
    oracle_.expectTextValue("STREAM0.CODEC", "Codec1", codecs.Codec1);
    oracle_.expectTextValue("STREAM0.CODEC", "Codec2", codecs.Codec2);

    // The live profile record of the converted ONVIF file reads this model file too, as it only
    // needs a LiveProfile Session with the same Item names.
    OnvifLiveProfileCapability live{};
    read(KYVCST_SESSION_ONVIF_LIVE_PROFILE, live);
    oracle_.expectTextValue("LiveProfile", "LiveProfile_0", live.LiveProfile_0);
    oracle_.expectTextValue("LiveProfile", "LiveProfile_1", live.LiveProfile_1);
    oracle_.expectTextValue("LiveProfile", "LiveProfile_2", live.LiveProfile_2);
}

// The same record type read twice with different inputs. Together they cover two forms of Session
// name, the frame rate as number and as list, and both settings of bitrateControl.
TEST_F(CapabilityIpCamFixture, StreamProfiles) {
    // Starting from zeros also sets inputs: streamIndex 0 and resolutionIndex 0 are not written
    // out below but take part in the choice.
    StreamProfileCapability pal{};
    // With stream 0 and codec H264 the standard 1 leads to the Session STREAM0.PAL.H264.
    pal.videoStandard = 1;
    std::strcpy(pal.codecName, "H264");
    // With 1 the quality fields are compared, with 0 in the second half the bitrate list.
    pal.bitrateControl = 1;
    tables_.link(pal.ResolutionType.listValue);
    tables_.link(pal.QualityType.listValue);
    read(KYVCST_SESSION_IPCAM_STREAM_PROFILE, pal);
    const std::string s = "STREAM0.PAL.H264";
    oracle_.expectList(s, "ResolutionType", pal.ResolutionType);
    oracle_.expectValue(s, "CameraAbility", pal.CameraAbility);
    // resolutionIndex 0 stands for Resolution1, since the index counts from 0 and the Items from
    // 1. Here the frame rate is a number item, so frameRateList is neither linked nor compared.
    oracle_.expectNumber(s, "Resolution1.FramerateType", pal.frameRateNumber);
    oracle_.expectValue(s, "BitrateMode", pal.BitrateMode);
    oracle_.expectNumber(s, "Quality", pal.Quality);
    oracle_.expectList(s, "QualityType", pal.QualityType);

    StreamProfileCapability ntsc{};
    // A stream of -1 leads to a Session without a stream number: SETTING.H264. The standard 2 set
    // below does not appear in that name either, so only the codec is left to tell such Sessions
    // apart.
    ntsc.streamIndex = -1;
    ntsc.videoStandard = 2;
    std::strcpy(ntsc.codecName, "H264");
    // Index 1 leads to Resolution2.FramerateType. That Item is a list, so this time frameRateList
    // is the field to link and compare.
    ntsc.resolutionIndex = 1;
    ntsc.bitrateControl = 0;
    tables_.link(ntsc.ResolutionType.listValue);
    tables_.link(ntsc.frameRateList.listValue);
    tables_.link(ntsc.BitrateType.listValue);
    read(KYVCST_SESSION_IPCAM_STREAM_PROFILE, ntsc);
    oracle_.expectList("SETTING.H264", "ResolutionType", ntsc.ResolutionType);
    oracle_.expectList("SETTING.H264", "Resolution2.FramerateType", ntsc.frameRateList);
    oracle_.expectList("SETTING.H264", "BitrateType", ntsc.BitrateType);
    // Checked once at the end, for the lists of both records.
    EXPECT_TRUE(tables_.guardsIntact());
}

} // namespace
