// The IP-camera protocol and model lists and the standard IP-camera records: model columns, Session names
// built from inputs, the frame-rate Item and the list order of a stream profile, and the standard group.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CapabilityTestFiles.h"

namespace {

using captest::CapabilityFiles;
using captest::entry;
using captest::EntryTables;
using captest::listItemXml;
using captest::listXml;
using captest::valueItemXml;

// The model list read into one record, then the three columns.
class CapabilityModelList : public ::testing::Test {
protected:
    // The pointer fields of the record start null, so the model list and each column need a table
    // before the first read. The members are built before this body runs, which makes tables_
    // ready here.
    CapabilityModelList() {
        tables_.link(record_.MODEL.listValue);
        // Each call hands out a separate table, so a value written to the wrong column shows up in
        // the checks instead of being hidden by shared storage.
        record_.multiStreamColumn = column();
        record_.advSettingColumn = column();
        record_.analogColumn = column();
    }

    // Runs four reads over one file into the same record. The model list goes first because the
    // columns are placed by its rows; read earlier, a column would find no model to match.
    void readAll(const std::string& body) {
        const std::string path = files_.document("Protocol_List.xml", body);
        for (int typeId : {KYVCST_SESSION_IPCAM_MODEL_LIST, KYVCST_SESSION_IPCAM_MULTI_STREAM,
                           KYVCST_SESSION_IPCAM_ADV_SETTING, KYVCST_SESSION_IPCAM_ANALOG}) {
            // Success is 1 even when the file has no Session for the id, as the test without a
            // MODEL Session relies on. A failed assertion leaves only this helper, and the test
            // body still goes on to its own checks.
            ASSERT_EQ(1, kyvReadCapabilityFromFile(typeId, &record_, path.c_str()));
        }
    }

    // Borrows a table through a temporary block: link() sets block.entries, and that pointer is
    // all a column needs. The block itself ends with the call, while the table is used for the
    // rest of the test.
    CapabilityListEntry* column() {
        CapabilityListValue block{};
        tables_.link(block);
        return block.entries;
    }

    // Reads one row as text. The length is capped at the entry size, so a row filled to its last
    // byte without a terminator is not read past its end.
    static std::string slot(const CapabilityListEntry* column, int row) {
        return std::string(column[row], strnlen(column[row], sizeof(CapabilityListEntry)));
    }

    CapabilityFiles files_;
    IpCamModelListCapability record_{};
    // The same constant is the count expected of an overfull list, so the tables are filled
    // exactly to their last row and a write one row further would reach the guards.
    EntryTables tables_{KYVCST_IPCAM_LIST_SLOTS};
};

// The MODEL Session names two lists, and only the first, Models, is followed, although the list
// Other stands earlier in the file. CamA becomes row 0 and CamB row 1, and the column values are
// matched to these rows by Item name.
TEST_F(CapabilityModelList, ColumnsFollowTheModelRows) {
    readAll(R"(<Session name="MODEL">)" + listItemXml("MODEL", "Models") + listItemXml("MODEL", "Other") +
            "</Session>\n" + listXml("Other", {"Wrong"}) + listXml("Models", {"CamA", "CamB"}) +
            R"(<Session name="MULTI_STREAM">)" + valueItemXml("CamA", "YES") + "</Session>\n" +
            R"(<Session name="ADV_SETTING">)" + valueItemXml("CamB", "YES") + valueItemXml("CamZ", "YES") +
            "</Session>\n" + R"(<Session name="ANALOG">)" + valueItemXml("CamA", "NO") + "</Session>\n");
    EXPECT_STREQ("Models", record_.MODEL.listName);
    EXPECT_EQ(2, record_.MODEL.listValue.count);
    EXPECT_EQ("CamA", entry(record_.MODEL.listValue, 0));
    EXPECT_EQ("CamB", entry(record_.MODEL.listValue, 1));
    // ADV_SETTING says nothing about CamA, so row 0 stays empty; its first Item, for CamB, goes to
    // row 1. Filling by Item order would put that YES in row 0.
    EXPECT_EQ("", slot(record_.advSettingColumn, 0));
    EXPECT_EQ("YES", slot(record_.advSettingColumn, 1));
    // CamZ is not in the model list, so its value is dropped and not appended as a third row.
    EXPECT_EQ("", slot(record_.advSettingColumn, 2));
    EXPECT_EQ("YES", slot(record_.multiStreamColumn, 0));
    EXPECT_EQ("", slot(record_.multiStreamColumn, 1));
    // The column holds the text of the Item as it stands, so a NO is stored as such and remains
    // distinct from the empty row of a model that has no Item.
    EXPECT_EQ("NO", slot(record_.analogColumn, 0));
    EXPECT_TRUE(tables_.guardsIntact());
}

// With no model rows there is nothing to match CamA against. The reads still succeed, the count
// stays 0 and the column's first row stays empty.
TEST_F(CapabilityModelList, ColumnsWithoutModelsStoreNothing) {
    readAll(R"(<Session name="ADV_SETTING">)" + valueItemXml("CamA", "YES") + "</Session>\n");
    EXPECT_EQ(0, record_.MODEL.listValue.count);
    EXPECT_EQ("", slot(record_.advSettingColumn, 0));
    EXPECT_TRUE(tables_.guardsIntact());
}

// 250 models and a column Item for each: the list and every column hold 200 rows, the rest is dropped.
TEST_F(CapabilityModelList, TwoHundredFiftyModelsFillTwoHundredRows) {
    std::vector<std::string> models;
    std::string columnItems;
    // The numbering starts at 1, so model n belongs in row n - 1: Model200 with YES200 is the last
    // pair to fit, in row 199, and Model201 is the first to be dropped.
    for (int model = 1; model <= 250; ++model) {
        models.push_back("Model" + std::to_string(model));
        columnItems += valueItemXml(models.back(), "YES" + std::to_string(model));
    }
    std::string body = R"(<Session name="MODEL">)" + listItemXml("MODEL", "Models") + "</Session>\n" +
                       listXml("Models", models);
    // All three columns get the same Items, so one pair of expected values serves for each of
    // them.
    for (const char* column : {"MULTI_STREAM", "ADV_SETTING", "ANALOG"}) {
        body += std::string("<Session name=\"") + column + "\">" + columnItems + "</Session>\n";
    }
    readAll(body);
    EXPECT_EQ(KYVCST_IPCAM_LIST_SLOTS, record_.MODEL.listValue.count);
    EXPECT_EQ("Model200", entry(record_.MODEL.listValue, 199));
    for (const CapabilityListEntry* column :
         {record_.multiStreamColumn, record_.advSettingColumn, record_.analogColumn}) {
        // Checking the first and the last row shows that names and values stay in step over the
        // whole table, not just at its start.
        EXPECT_EQ("YES1", slot(column, 0));
        EXPECT_EQ("YES200", slot(column, 199));
    }
    // Fifty models and fifty values per column are left over; a reader that went on storing them
    // would overwrite the guards.
    EXPECT_TRUE(tables_.guardsIntact());
}

// Two Items share the name IP_CAMERA, and the first decides which list is read. This differs from
// plain value Items, where a repeated name leaves the later value in the record.
TEST(CapabilityIpCam, ProtocolListTakesTheFirstItemOnly) {
    CapabilityFiles files;
    std::vector<std::string> protocols;
    for (int protocol = 1; protocol <= 250; ++protocol) {
        protocols.push_back("P" + std::to_string(protocol));
    }
    const std::string path = files.document(
        "IPCamera_List.xml", R"(<Session name="IP_CAMERA">)" + listItemXml("IP_CAMERA", "Protocols") +
                                 listItemXml("IP_CAMERA", "Later") + "</Session>\n" +
                                 listXml("Protocols", protocols));
    IpCamProtocolListCapability record{};
    EntryTables tables(KYVCST_IPCAM_LIST_SLOTS);
    // The caller supplies the memory for the entries, so the list must be linked before the read.
    tables.link(record.IP_CAMERA.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_PROTOCOL_LIST, &record, path.c_str()));
    EXPECT_STREQ("Protocols", record.IP_CAMERA.listName);
    // The list offers 250 protocols; the count is the number stored, 200, and not the number
    // offered, so a loop up to count stays inside the table.
    EXPECT_EQ(KYVCST_IPCAM_LIST_SLOTS, record.IP_CAMERA.listValue.count);
    EXPECT_EQ("P200", entry(record.IP_CAMERA.listValue, 199));
    EXPECT_TRUE(tables.guardsIntact());
}

TEST(CapabilityIpCam, ModuleAndModelTexts) {
    CapabilityFiles files;
    // 127 characters is the longest text kept whole, since the entry point below is cut at that
    // length. The date must therefore come back unshortened, with its terminator behind it.
    const std::string date(127, '7');
    // Thirteen characters over the limit, to show that a long text is cut rather than refused: the
    // read still returns 1.
    const std::string entryPoint(140, 'e');
    const std::string path = files.document(
        "Module.xml", R"(<Session name="IPCAM_MODULE">)" + valueItemXml("Enable_MultiStream", "YES") +
                          valueItemXml("Version", "1.0.4") + valueItemXml("RCVersion", "rc2") +
                          valueItemXml("Date", date) + "</Session>\n" + R"(<Session name="CamA">)" +
                          valueItemXml("IPCameraType", "Box") + valueItemXml("UseOnvif", "1") +
                          valueItemXml("EntryPointString", entryPoint) + "</Session>\n");
    IpCamModuleCapability module{};
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_MODULE, &module, path.c_str()));
    EXPECT_STREQ("YES", module.Enable_MultiStream);
    EXPECT_STREQ("rc2", module.RCVersion);
    EXPECT_EQ(date, module.Date);

    IpCamModelCapability model{};
    // sessionName is an input: the Session of a camera model bears the model's own name, so it has
    // to be filled in before the read. The same file also holds the IPCAM_MODULE Session read
    // above.
    std::strcpy(model.sessionName, "CamA");
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_MODEL, &model, path.c_str()));
    EXPECT_STREQ("Box", model.IPCameraType);
    EXPECT_EQ(1, model.UseOnvif);
    // Of the 140 characters the first 127 remain, and the result still ends with a terminator, or
    // this comparison would run on into the next bytes.
    EXPECT_EQ(entryPoint.substr(0, 127), model.EntryPointString);
}

// Stream 1 is read from STREAM1.CODEC. Index 3 is outside the accepted range, so the read changes
// nothing, although the file does hold a STREAM3.CODEC Session with a CodecNum of 9.
TEST(CapabilityIpCam, StreamCodecOnlyForStreamsZeroToTwo) {
    CapabilityFiles files;
    const std::string path = files.document(
        "CamA.xml", R"(<Session name="STREAM1.CODEC">)" + valueItemXml("CodecNum", "2") +
                        valueItemXml("CodecDefault", "1") + valueItemXml("Codec0", "H264") +
                        valueItemXml("Codec1", "MJPEG") + "</Session>\n" +
                        R"(<Session name="STREAM3.CODEC">)" + valueItemXml("CodecNum", "9") + "</Session>\n");
    IpCamStreamCodecCapability codecs{};
    codecs.streamIndex = 1;
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_STREAM_CODEC, &codecs, path.c_str()));
    EXPECT_EQ(2, codecs.CodecNum);
    EXPECT_EQ(1, codecs.CodecDefault);
    EXPECT_STREQ("MJPEG", codecs.Codec1);

    IpCamStreamCodecCapability untouched;
    // A record of zeros would hide a reader that clears its fields. With this pattern in every
    // byte, any field that is set or zeroed shows in the comparison below.
    std::memset(&untouched, 0x5A, sizeof untouched);
    untouched.streamIndex = 3;
    // The copy is taken after streamIndex is set; taken earlier, it would differ from the record
    // by the test's own change.
    const IpCamStreamCodecCapability before = untouched;
    // An index out of range is not reported as an error: the result is 1, and only the unchanged
    // record tells the caller that nothing was read.
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_STREAM_CODEC, &untouched, path.c_str()));
    EXPECT_EQ(0, std::memcmp(&before, &untouched, sizeof untouched));
}

struct ProfileSessionCase {
    // Also becomes the last part of the generated test name, so it may hold only letters, digits
    // and underscores and must be unique within the table.
    const char* name;
    int typeId;
    // Counts from 0 and appears in the Session name as STREAM0, STREAM1 and so on; -1 leaves that
    // part out. For the Onvif id it is raised by one, so 0 gives Profile1.
    int32_t streamIndex;
    // For the plain profile id 1 selects the PAL name and 2 the SETTING name, and the other values
    // tried here, 0 and 3, match no Session. The Onvif id gives its result without regard to it.
    int32_t videoStandard;
    int32_t cameraAbility; // of the Session read; 0 for none
};

// GoogleTest finds this by argument type, so it must stay in the namespace of the struct. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const ProfileSessionCase& profile, std::ostream* out) {
    *out << profile.name;
}

class StreamProfileSession : public ::testing::TestWithParam<ProfileSessionCase> {};

// Every Session of the file gives a CameraAbility of its own.
TEST_P(StreamProfileSession, IsBuiltFromTheInputs) {
    const ProfileSessionCase& profile = GetParam();
    CapabilityFiles files;
    std::string body;
    // Raised before each use, so the Sessions are numbered from 1 in the order of the list below
    // and 0 is left to mean that none was read. PAL.H264 gets 2, for example, and Profile3.H264
    // gets 7.
    int32_t ability = 0;
    for (const char* session : {"SETTING.H264", "PAL.H264", "STREAM0.PAL.H264", "STREAM0.SETTING.H264",
                                "STREAM2.PAL.H264", "Profile1.H264", "Profile3.H264", "PAL.H265"}) {
        body += std::string("<Session name=\"") + session + "\">" +
                valueItemXml("CameraAbility", std::to_string(++ability)) + "</Session>\n";
    }
    const std::string path = files.document("CamA.xml", body);
    StreamProfileCapability record{};
    record.streamIndex = profile.streamIndex;
    record.videoStandard = profile.videoStandard;
    // The codec name ends the Session name, so PAL.H265, with ability 8, is never the one
    // expected.
    std::strcpy(record.codecName, "H264");
    // Inputs that lead to no Session also return 1; those cases differ only in the CameraAbility,
    // which keeps its initial 0.
    ASSERT_EQ(1, kyvReadCapabilityFromFile(profile.typeId, &record, path.c_str()));
    EXPECT_EQ(profile.cameraAbility, record.CameraAbility);
}

// Example: stream 2 with standard 1 gives STREAM2.PAL.H264, the fifth Session, hence 5. Standard 3
// with stream 0 gives 0 even though two STREAM0 Sessions exist, so there is no fallback to another
// standard.
INSTANTIATE_TEST_SUITE_P(
    CapabilityIpCam, StreamProfileSession,
    ::testing::Values(ProfileSessionCase{"NtscSingleStream", KYVCST_SESSION_IPCAM_STREAM_PROFILE, -1, 2, 1},
                      ProfileSessionCase{"PalSingleStream", KYVCST_SESSION_IPCAM_STREAM_PROFILE, -1, 1, 2},
                      ProfileSessionCase{"PalStream0", KYVCST_SESSION_IPCAM_STREAM_PROFILE, 0, 1, 3},
                      ProfileSessionCase{"NtscStream0", KYVCST_SESSION_IPCAM_STREAM_PROFILE, 0, 2, 4},
                      ProfileSessionCase{"PalStream2", KYVCST_SESSION_IPCAM_STREAM_PROFILE, 2, 1, 5},
                      ProfileSessionCase{"NoVideoStandard", KYVCST_SESSION_IPCAM_STREAM_PROFILE, -1, 0, 0},
                      ProfileSessionCase{"OtherVideoStandard", KYVCST_SESSION_IPCAM_STREAM_PROFILE, 0, 3, 0},
                      ProfileSessionCase{"OnvifProfile1", KYVCST_SESSION_ONVIF_STREAM_PROFILE, 0, 0, 6},
                      ProfileSessionCase{"OnvifProfile3", KYVCST_SESSION_ONVIF_STREAM_PROFILE, 2, 1, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// A stream profile whose file offers a frame-rate Item and the ResolutionType, QualityType and BitrateType
// lists, read with the caller's choices.
class CapabilityStreamProfile : public ::testing::Test {
protected:
    // The caller sets the choices in record_ first, and session must be the name those choices
    // lead to, ending in .H264. The ListValue blocks stand in the same order as the Items naming
    // them, with the frame-rate list between resolution and quality.
    void read(int typeId, const std::string& session, const std::string& frameRateItem) {
        const std::string path = files_.document(
            "CamA.xml",
            "<Session name=\"" + session + "\">" + listItemXml("ResolutionType", "R") + frameRateItem +
                listItemXml("QualityType", "Q") + listItemXml("BitrateType", "B") +
                R"(<Item name="Quality" uitype="SliderBar" status="1" max="6" min="1" default="3"/>)" +
                "</Session>\n" + listXml("R", {"1920x1080"}) + listXml("FR", {"30", "15"}) +
                listXml("Q", {"High"}) + listXml("B", {"4096"}));
        tables_.link(record_.ResolutionType.listValue);
        // The frame-rate list is linked in every test, even where the Item should end up in the
        // number, so an unwanted fill would be seen as a count and not as a write through a null
        // pointer.
        tables_.link(record_.frameRateList.listValue);
        tables_.link(record_.QualityType.listValue);
        tables_.link(record_.BitrateType.listValue);
        std::strcpy(record_.codecName, "H264");
        ASSERT_EQ(1, kyvReadCapabilityFromFile(typeId, &record_, path.c_str()));
        EXPECT_TRUE(tables_.guardsIntact());
    }

    // The Item carries both a list name and a range, so it can be read either way and uitype alone
    // decides which field of the record is filled.
    static std::string frameRateItem(const std::string& name, const std::string& uitype) {
        return "<Item name=\"" + name + "\" uitype=\"" + uitype +
               "\" status=\"1\" listvalue=\"FR\" max=\"30\" min=\"1\" default=\"0\"/>";
    }

    CapabilityFiles files_;
    StreamProfileCapability record_{};
    EntryTables tables_{KYVCST_LIST_SLOTS};
};

// resolutionIndex stays 0, which asks for the Item of Resolution1: the name counts from one. The
// exact uitype ComboBox sends that Item to frameRateList, and its list FR is loaded with 30 and
// 15.
TEST_F(CapabilityStreamProfile, ComboBoxFrameRateFillsTheListAndReadsIt) {
    record_.videoStandard = 2;
    record_.streamIndex = -1;
    // The control value selects the lists to load: 1 loads the quality list, 0 the bitrate list
    // and 2 neither of them, as the tests below show.
    record_.bitrateControl = 1;
    read(KYVCST_SESSION_IPCAM_STREAM_PROFILE, "SETTING.H264",
         frameRateItem("Resolution1.FramerateType", "ComboBox"));
    EXPECT_STREQ("FR", record_.frameRateList.listName);
    EXPECT_EQ(2, record_.frameRateList.listValue.count);
    EXPECT_EQ("15", entry(record_.frameRateList.listValue, 1));
    // The number is the other target for the same Item and must stay empty, so a caller can tell
    // by uitype which of the two was filled.
    EXPECT_STREQ("", record_.frameRateNumber.uitype);
    EXPECT_EQ(1, record_.QualityType.listValue.count);
    EXPECT_EQ(3, record_.Quality.defaultValue);
}

// The comparison with ComboBox is case-sensitive. Any other spelling counts as a number field, so
// max 30 is taken and the list name FR is not stored.
TEST_F(CapabilityStreamProfile, ComboBoxInAnotherCaseFillsTheNumber) {
    record_.videoStandard = 2;
    record_.streamIndex = -1;
    record_.bitrateControl = 1;
    read(KYVCST_SESSION_IPCAM_STREAM_PROFILE, "SETTING.H264",
         frameRateItem("Resolution1.FramerateType", "combobox"));
    EXPECT_STREQ("combobox", record_.frameRateNumber.uitype);
    EXPECT_EQ(30, record_.frameRateNumber.max);
    EXPECT_STREQ("", record_.frameRateList.listName);
    EXPECT_EQ(0, record_.frameRateList.listValue.count);
    // The frame-rate list was passed over, and the quality list is still found after it.
    EXPECT_EQ("High", entry(record_.QualityType.listValue, 0));
}

// The Onvif Item is named Framerate without the Type ending used by the plain profile. Index 2
// gives Resolution3.Framerate, and stream index 0 gives the Session Profile1.H264.
TEST_F(CapabilityStreamProfile, OnvifWantsTheThirdResolutionsFrameRate) {
    record_.streamIndex = 0;
    record_.resolutionIndex = 2;
    record_.bitrateControl = 0;
    read(KYVCST_SESSION_ONVIF_STREAM_PROFILE, "Profile1.H264",
         frameRateItem("Resolution3.Framerate", "SliderBar"));
    EXPECT_STREQ("SliderBar", record_.frameRateNumber.uitype);
    EXPECT_EQ(1, record_.frameRateNumber.min);
    // Control 0 loads the bitrate list in place of the quality list, so the Q list present in the
    // file leaves no entries here.
    EXPECT_EQ(0, record_.QualityType.listValue.count);
    EXPECT_EQ("4096", entry(record_.BitrateType.listValue, 0));
}

// Adding one to index -1 would give Resolution0, and the file offers just that Item. It must still
// be ignored, because a negative index means that no frame rate is wanted.
TEST_F(CapabilityStreamProfile, NegativeResolutionWantsNoFrameRate) {
    record_.videoStandard = 2;
    record_.streamIndex = -1;
    record_.resolutionIndex = -1;
    record_.bitrateControl = 2;
    read(KYVCST_SESSION_IPCAM_STREAM_PROFILE, "SETTING.H264",
         frameRateItem("Resolution0.FramerateType", "SliderBar"));
    EXPECT_STREQ("", record_.frameRateNumber.uitype);
    EXPECT_EQ("1920x1080", entry(record_.ResolutionType.listValue, 0));
    // Control 2 still reads the QualityType Item with its list name; only the entries of the list
    // are not loaded.
    EXPECT_STREQ("Q", record_.QualityType.listName);
    EXPECT_EQ(0, record_.QualityType.listValue.count);
    EXPECT_EQ(0, record_.BitrateType.listValue.count);
}

// The group lays its members out in another order than it reads them; its Sessions take either name.
TEST(CapabilityIpCam, StandardGroupFillsEveryMemberInPlace) {
    CapabilityFiles files;
    // Some Sessions carry the prefix BASIC and others SETTING, and the settings appear under both
    // with different BrandMode texts so that the one taken can be recognised.
    const std::string path = files.document(
        "CamA.xml",
        R"(<Session name="VIDEO_TYPE">)" + valueItemXml("VideoNum", "2") + valueItemXml("Video2", "MJPEG") +
            valueItemXml("beta", "1") + valueItemXml("VERSION", "v9") + "</Session>\n" +
            R"(<Session name="CHANNEL">)" + valueItemXml("DirectIELink", "4") + "</Session>\n" +
            R"(<Session name="Audio">)" + valueItemXml("TalkSupport", "1") + "</Session>\n" +
            R"(<Session name="MOTION">)" + valueItemXml("UseOnvif", "1") + "</Session>\n" +
            R"(<Session name="PTZ">)" + valueItemXml("TotalPresetNum", "128") +
            valueItemXml("8DSupport", "1") + valueItemXml("PtzFile", "ptz/proto.xml") +
            valueItemXml("TYPE2_MovePeriod", "250") + "</Session>\n" + R"(<Session name="BASIC">)" +
            valueItemXml("BrandMode", "basic") + "</Session>\n" + R"(<Session name="SETTING">)" +
            valueItemXml("BrandMode", "setting") + "</Session>\n" + R"(<Session name="BASIC.IO">)" +
            valueItemXml("RelayNum", "2") + "</Session>\n" + R"(<Session name="SETTING.BCHS">)" +
            R"(<Item name="Hue" uitype="SliderBar" status="1" max="50" min="-50" default="0"/>)" +
            "</Session>\n" + R"(<Session name="VIDEOSTREAM">)" + valueItemXml("NumofStream", "3") +
            "</Session>\n" + R"(<Session name="STREAM.Deault.Utility">)" + valueItemXml("Record", "1") +
            "</Session>\n");
    IpCamStandardCapability record{};
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_STANDARD, &record, path.c_str()));
    EXPECT_EQ(2, record.videoType.VideoNum);
    EXPECT_STREQ("MJPEG", record.videoType.Video2);
    EXPECT_EQ(1, record.videoType.beta);
    EXPECT_STREQ("v9", record.videoType.VERSION);
    EXPECT_EQ(4, record.channel.DirectIELink);
    EXPECT_EQ(1, record.audio.TalkSupport);
    EXPECT_EQ(1, record.motion.UseOnvif);
    EXPECT_EQ(128, record.ptz.TotalPresetNum);
    // The Item is called 8DSupport, but a C++ name cannot begin with a digit, so the field has a
    // leading underscore. The two names have to be kept in step by hand.
    EXPECT_EQ(1, record.ptz._8DSupport);
    EXPECT_STREQ("ptz/proto.xml", record.ptz.PtzFile);
    EXPECT_EQ(250, record.ptz.TYPE2_MovePeriod);
    // Both BASIC and SETTING exist in the file, and the value of BASIC is the one expected.
    EXPECT_STREQ("basic", record.setting.BrandMode);
    EXPECT_EQ(2, record.io.RelayNum);
    // A negative lower limit comes through with its sign. It also shows that SETTING.BCHS is
    // accepted for the picture values, while the relay count came from BASIC.IO.
    EXPECT_EQ(-50, record.videoAdjust.Hue.min);
    EXPECT_EQ(3, record.streamCount.NumofStream);
    // The Session name in the file is spelled STREAM.Deault.Utility, and the reader matches that
    // spelling; changing it on one side alone would leave Record at 0.
    EXPECT_EQ(1, record.streamUtility.Record);

    // The same Sessions through the ids of an advanced file.
    IpCamStreamCountCapability streams{};
    // These ids fill one member's record on its own, so the values must equal those of the group
    // read: 3 streams, 2 relays, the same Hue range and the BrandMode of BASIC.
    ASSERT_EQ(1,
              kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_ADVANCED_STREAM_COUNT, &streams, path.c_str()));
    EXPECT_EQ(3, streams.NumofStream);
    IpCamIoCapability io{};
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_ADVANCED_IO, &io, path.c_str()));
    EXPECT_EQ(2, io.RelayNum);
    VideoAdjustCapability adjust{};
    ASSERT_EQ(1,
              kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_ADVANCED_VIDEO_ADJUST, &adjust, path.c_str()));
    EXPECT_EQ(50, adjust.Hue.max);
    IpCamSettingCapability setting{};
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_ADVANCED_SETTING, &setting, path.c_str()));
    EXPECT_STREQ("basic", setting.BrandMode);
}

} // namespace
