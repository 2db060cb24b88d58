// The advanced IP-camera records: Session and Item names built from inputs, and the chains in which one read
// names the Session or Item of the next.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "CapabilityTestFiles.h"

namespace {

using captest::CapabilityFiles;
using captest::entry;
using captest::EntryTables;
using captest::listItemXml;
using captest::listXml;
using captest::valueItemXml;

// A model file of the advanced profile: codecs of one, two and three streams, stream references, bitrate
// modes, sensors and their references.
const char* const kAdvancedModel = R"(
<Session name="CODEC.SINGLE"><Item name="S0.CodecRef">Single0</Item></Session>
<Session name="CODEC.DUAL"><Item name="S0.CodecRef">Dual0</Item> <Item name="S1.CodecRef">Dual1</Item>
  <Item name="Dual1" uitype="ComboBox" status="1" listvalue="Dual1Codecs" default="0"/></Session>
<ListValue name="Dual1Codecs" number="2" length="512"><Item name="C1" index="1">H264</Item>
  <Item name="C2" index="2">MJPEG</Item></ListValue>
<Session name="CODEC.TRIPLE"><Item name="S2.CodecRef">Triple2</Item></Session>
<Session name="NTSC.DUAL.S1.H264"><Item name="CameraAbilityRef">SENSOR.A</Item>
  <Item name="BitrateModeRef">MODES.H264</Item></Session>
<Session name="NTSC.SINGLE.S0.H264"><Item name="CameraAbilityRef">SENSOR.SINGLE</Item></Session>
<Session name="SENSOR.A"><Item name="CameraAbility">6</Item>
  <Item name="Sensor" uitype="ComboBox" status="1" listvalue="Sensors" default="1"/>
  <Item name="Sensor1.ROIRef" max="4" min="1">ROI.LIST</Item>
  <Item name="Sensor1.ROI2.ResRef" max="8" min="2">RES.LIST</Item>
  <Item name="Sensor1.ROI2.Res3.FpsRef" max="30" min="5">FPS.LIST</Item>
  <Item name="RES.LIST" uitype="ComboBox" status="1" listvalue="Resolutions" default="0"/></Session>
<ListValue name="Sensors" number="2" length="512"><Item name="S1" index="1">Wide</Item>
  <Item name="S2" index="2">Tele</Item></ListValue>
<ListValue name="Resolutions" number="1" length="512"><Item name="R1" index="1">2560x1440</Item></ListValue>
<Session name="BITRATEMODE.VBR"><Item name="BitrateModeRef">MODES.VBR</Item></Session>
<Session name="MODES.VBR"><Item name="BitrateMode">1</Item>
  <Item name="Bitrate" uitype="ComboBox" status="1" listvalue="Bitrates" default="0"/>
  <Item name="Quality" uitype="ComboBox" status="1" listvalue="Qualities" default="2"/></Session>
<ListValue name="Bitrates" number="1" length="512"><Item name="B1" index="1">8192</Item></ListValue>
<ListValue name="Qualities" number="2" length="512"><Item name="Q1" index="1">Low</Item>
  <Item name="Q2" index="2">High</Item></ListValue>
<Session name="SMARTSTREAM">
  <Item name="SmartStream.Codec" uitype="ComboBox" status="1" listvalue="SSCodecs" default="0"/>
  <Item name="SmartStream1.RegionNum">3</Item> <Item name="SmartStream3.RegionNum">1</Item>
  <Item name="SmartStream2.Region1.Quality" uitype="ComboBox" status="1" listvalue="RegionQ" default="0"/>
</Session>
<ListValue name="SSCodecs" number="1" length="512"><Item name="C1" index="1">H265</Item></ListValue>
<ListValue name="RegionQ" number="1" length="512"><Item name="Q1" index="1">Best</Item></ListValue>
<Session name="EXPOSURE"><Item name="ExposureAbility">1</Item>
  <Item name="Flicker2.MaxShutter" uitype="ComboBox" status="1" listvalue="Shutters" default="0"/>
  <Item name="GainControl" uitype="SliderBar" status="1" max="100" min="0" default="50"/></Session>
<ListValue name="Shutters" number="1" length="512"><Item name="T1" index="1">1/60</Item></ListValue>
)";

// Each test gets its own copy of kAdvancedModel in a scratch folder and reads records from it by
// type id. Records start zeroed, so a field that still holds zero or an empty text was not filled
// by the read.
class CapabilityAdvanced : public ::testing::Test {
protected:
    CapabilityAdvanced() : path_(files_.document("Cam_ADV.xml", kAdvancedModel)) {}

    // The read must return 1 even in the cases whose inputs select nothing; those are told apart
    // by the record alone. The ASSERT leaves only this helper, so after a failed read the calling
    // test still runs its own checks.
    template <typename Record> void read(int typeId, Record& record) {
        ASSERT_EQ(1, kyvReadCapabilityFromFile(typeId, &record, path_.c_str()));
    }

    // Must stay declared above path_: members are initialised in this order, and path_ is made by
    // a call on files_.
    CapabilityFiles files_;
    const std::string path_;
    // One table size serves all the list blocks of these tests. The tables live as long as the
    // fixture, so a linked record may be used up to the end of the test.
    EntryTables tables_{KYVCST_LIST_SLOTS};
};

// The two inputs of a codec reference read and the text expected in the record afterwards.
struct CodecRefCase {
    int32_t streamIndex;
    int32_t streamCount;
    const char* codecRef; // "caller": nothing was read
};

class AdvancedCodecReference : public CapabilityAdvanced,
                               public ::testing::WithParamInterface<CodecRefCase> {};

// The field is filled with "caller" before the read, so a field left untouched differs from one
// that was emptied.
TEST_P(AdvancedCodecReference, IsReadForStreamsWithinTheCount) {
    AdvCodecRefCapability record{};
    record.streamIndex = GetParam().streamIndex;
    record.streamCount = GetParam().streamCount;
    std::strcpy(record.codecRef, "caller");
    read(KYVCST_SESSION_IPCAM_ADVANCED_CODEC_REFERENCE, record);
    EXPECT_STREQ(GetParam().codecRef, record.codecRef);
}

// The count picks the Session and the index picks the Item: 0 of 1 is S0.CodecRef in CODEC.SINGLE,
// 1 of 2 is S1.CodecRef in CODEC.DUAL, 2 of 3 is S2.CodecRef in CODEC.TRIPLE. An index below 0 or
// not below the count, and a count of 0 or 4, must leave the field alone.
INSTANTIATE_TEST_SUITE_P(CapabilityAdvanced, AdvancedCodecReference,
                         ::testing::Values(CodecRefCase{0, 1, "Single0"}, CodecRefCase{1, 1, "caller"},
                                           CodecRefCase{1, 2, "Dual1"}, CodecRefCase{2, 3, "Triple2"},
                                           CodecRefCase{-1, 2, "caller"}, CodecRefCase{0, 4, "caller"},
                                           CodecRefCase{0, 0, "caller"}));

TEST_F(CapabilityAdvanced, CodecReferenceNamesTheCodecList) {
    AdvCodecRefCapability reference{};
    reference.streamIndex = 1;
    reference.streamCount = 2;
    read(KYVCST_SESSION_IPCAM_ADVANCED_CODEC_REFERENCE, reference);

    AdvCodecListCapability codecs{};
    codecs.streamIndex = 1;
    codecs.streamCount = 2;
    // Copies the whole field, terminator included; the size is the target's, so the source field
    // must be at least as large.
    std::memcpy(codecs.codecRef, reference.codecRef, sizeof codecs.codecRef);
    tables_.link(codecs.codecList.listValue);
    read(KYVCST_SESSION_IPCAM_ADVANCED_CODEC_LIST, codecs);
    EXPECT_EQ(2, codecs.codecList.listValue.count);
    // Entries are indexed from 1 in the file and from 0 in the table, so slot 1 holds the entry
    // with index 2.
    EXPECT_EQ("MJPEG", entry(codecs.codecList.listValue, 1));

    // Index 2 is outside a count of 2. The reference is a valid one, so only the index can be the
    // reason that the list name stays empty.
    AdvCodecListCapability outside{};
    outside.streamIndex = 2;
    outside.streamCount = 2;
    std::strcpy(outside.codecRef, "Dual1");
    tables_.link(outside.codecList.listValue);
    read(KYVCST_SESSION_IPCAM_ADVANCED_CODEC_LIST, outside);
    EXPECT_STREQ("", outside.codecList.listName);
}

// The Session name is put together from the inputs: NTSC, two streams, stream 1 and H264 give
// NTSC.DUAL.S1.H264. Its CameraAbilityRef text is in turn the name of the Session that the sensor
// read takes.
TEST_F(CapabilityAdvanced, StreamReferenceNamesTheSensorSession) {
    AdvStreamRefCapability stream{};
    std::strcpy(stream.prefix, "NTSC");
    stream.streamCount = 2;
    stream.streamIndex = 1;
    std::strcpy(stream.suffix, "H264");
    read(KYVCST_SESSION_IPCAM_ADVANCED_STREAM_REFERENCE, stream);
    EXPECT_STREQ("SENSOR.A", stream.CameraAbilityRef);
    EXPECT_STREQ("MODES.H264", stream.BitrateModeRef);

    AdvSensorCapability sensor{};
    std::memcpy(sensor.sessionName, stream.CameraAbilityRef, sizeof sensor.sessionName);
    tables_.link(sensor.Sensor.listValue);
    read(KYVCST_SESSION_IPCAM_ADVANCED_SENSOR, sensor);
    EXPECT_EQ(6, sensor.CameraAbility);
    // The default is the number from the file, taken as it stands.
    EXPECT_EQ(1, sensor.Sensor.defaultIndex);
    EXPECT_EQ("Wide", entry(sensor.Sensor.listValue, 0));
    EXPECT_EQ("Tele", entry(sensor.Sensor.listValue, 1));

    // A single stream always reads stream 0, whatever the index.
    AdvStreamRefCapability single{};
    std::strcpy(single.prefix, "NTSC");
    single.streamCount = 1;
    single.streamIndex = 2;
    std::strcpy(single.suffix, "H264");
    read(KYVCST_SESSION_IPCAM_ADVANCED_STREAM_REFERENCE, single);
    EXPECT_STREQ("SENSOR.SINGLE", single.CameraAbilityRef);
}

// The three numbers are the inputs of a sensor reference read; the text and the two limits are
// what the record must hold after it. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct SensorRefCase {
    const char* name;
    int32_t sensor;
    int32_t roi;
    int32_t resolution;
    const char* refText;
    int32_t max;
    int32_t min;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const SensorRefCase& sensor, std::ostream* out) {
    *out << sensor.name;
}

class AdvancedSensorReference : public CapabilityAdvanced,
                                public ::testing::WithParamInterface<SensorRefCase> {};

// The text and the limits come from one Item: its element text and its max and min attributes.
// Where no Item fits, all three keep the zeroes of the fresh record.
TEST_P(AdvancedSensorReference, WantsTheItemOfItsInputs) {
    const SensorRefCase& sensor = GetParam();
    AdvSensorRefCapability record{};
    std::strcpy(record.sessionName, "SENSOR.A");
    record.sensorNumber = sensor.sensor;
    record.roiNumber = sensor.roi;
    record.resolutionNumber = sensor.resolution;
    read(KYVCST_SESSION_IPCAM_ADVANCED_SENSOR_REFERENCE, record);
    EXPECT_STREQ(sensor.refText, record.refText);
    EXPECT_EQ(sensor.max, record.max);
    EXPECT_EQ(sensor.min, record.min);
}

INSTANTIATE_TEST_SUITE_P(CapabilityAdvanced, AdvancedSensorReference,
                         ::testing::Values(SensorRefCase{"RegionsOfTheSensor", 1, 0, 7, "ROI.LIST", 4, 1},
                                           SensorRefCase{"ResolutionsOfTheRegion", 1, 2, 0, "RES.LIST", 8, 2},
                                           SensorRefCase{"FrameRatesOfTheResolution", 1, 2, 3, "FPS.LIST", 30,
                                                         5},
                                           SensorRefCase{"NoSensor", 0, 2, 3, "", 0, 0},
                                           SensorRefCase{"SensorNotInTheFile", 2, 0, 0, "", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The resolution number stays 0, so the read gives the resolutions of region 2, "RES.LIST". That
// text names an Item and not a Session, which is why the next read takes the Session name from the
// first record unchanged.
TEST_F(CapabilityAdvanced, SensorReferenceNamesTheListOfItsSession) {
    AdvSensorRefCapability reference{};
    std::strcpy(reference.sessionName, "SENSOR.A");
    reference.sensorNumber = 1;
    reference.roiNumber = 2;
    read(KYVCST_SESSION_IPCAM_ADVANCED_SENSOR_REFERENCE, reference);

    AdvNamedListCapability list{};
    std::memcpy(list.sessionName, reference.sessionName, sizeof list.sessionName);
    std::memcpy(list.itemName, reference.refText, sizeof list.itemName);
    tables_.link(list.namedList.listValue);
    read(KYVCST_SESSION_IPCAM_ADVANCED_NAMED_LIST, list);
    EXPECT_EQ(1, list.namedList.listValue.count);
    EXPECT_EQ("2560x1440", entry(list.namedList.listValue, 0));
}

// The mode is appended to a fixed Session name: "VBR" reads BITRATEMODE.VBR, whose reference leads
// to the Session MODES.VBR with the actual values.
TEST_F(CapabilityAdvanced, BitrateModeReferenceNamesTheModesSession) {
    AdvBitrateModeRefCapability reference{};
    std::strcpy(reference.mode, "VBR");
    read(KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE_REFERENCE, reference);
    EXPECT_STREQ("MODES.VBR", reference.BitrateModeRef);

    AdvBitrateModeCapability modes{};
    std::memcpy(modes.sessionName, reference.BitrateModeRef, sizeof modes.sessionName);
    // Each list block needs a table of its own before the read; with one shared table the second
    // list would overwrite the first.
    tables_.link(modes.Bitrate.listValue);
    tables_.link(modes.Quality.listValue);
    read(KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE, modes);
    EXPECT_EQ(1, modes.BitrateMode);
    EXPECT_EQ("8192", entry(modes.Bitrate.listValue, 0));
    EXPECT_EQ(2, modes.Quality.defaultIndex);
    EXPECT_EQ("High", entry(modes.Quality.listValue, 1));
    // Covers the tables of both lists, since the fixture keeps each one it has linked.
    EXPECT_TRUE(tables_.guardsIntact());
}

// The model gives region numbers for streams 1 and 3 only, so the one for stream 2 must stay 0. A
// dot in an Item name is an underscore in the field name.
TEST_F(CapabilityAdvanced, SmartStreamAndItsRegionQuality) {
    AdvSmartStreamCapability smart{};
    tables_.link(smart.SmartStream_Codec.listValue);
    tables_.link(smart.SmartStream.listValue);
    read(KYVCST_SESSION_IPCAM_ADVANCED_SMART_STREAM, smart);
    EXPECT_EQ("H265", entry(smart.SmartStream_Codec.listValue, 0));
    EXPECT_EQ(3, smart.SmartStream1_RegionNum);
    EXPECT_EQ(0, smart.SmartStream2_RegionNum);
    EXPECT_EQ(1, smart.SmartStream3_RegionNum);

    // Only stream 2 with region 1 names an Item of the model, SmartStream2.Region1.Quality. A
    // stream of 0 and a region of -1 are no valid numbers, and 1, 1 is valid but has no Item. The
    // record and its table are new in each turn, so "Best" cannot carry over, and an unfilled
    // table reads as an empty text.
    for (const auto& [stream, region, quality] :
         {std::tuple{2, 1, "Best"}, std::tuple{0, 1, ""}, std::tuple{2, -1, ""}, std::tuple{1, 1, ""}}) {
        AdvSmartStreamRegionCapability record{};
        record.streamNumber = stream;
        record.regionNumber = region;
        tables_.link(record.regionQuality.listValue);
        read(KYVCST_SESSION_IPCAM_ADVANCED_SMART_STREAM_REGION, record);
        EXPECT_EQ(quality, entry(record.regionQuality.listValue, 0)) << stream << " " << region;
    }
}

// Reads three forms from one Session: a plain value, a list and a slider. The slider has no table
// to link; its limits and its default are stored in the record itself.
TEST_F(CapabilityAdvanced, ExposureItemsWithDottedNames) {
    AdvExposureCapability exposure{};
    tables_.link(exposure.Flicker2_MaxShutter.listValue);
    read(KYVCST_SESSION_IPCAM_ADVANCED_EXPOSURE, exposure);
    EXPECT_EQ(1, exposure.ExposureAbility);
    EXPECT_EQ("1/60", entry(exposure.Flicker2_MaxShutter.listValue, 0));
    EXPECT_EQ(100, exposure.GainControl.max);
    EXPECT_EQ(50, exposure.GainControl.defaultValue);
}

} // namespace
