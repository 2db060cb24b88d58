// The INI-to-XML conversion through its export: xmllint reads what it writes, and the ONVIF records read it
// back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "CapabilityTestFiles.h"
#include "CapturedProgram.h"
#include "OnvifIni.h"
#include "ScratchFolder.h"
#include "XmlOracle.h"

namespace {

using captest::EntryTables;
using captest::XmlOracle;

// A channel's INI file in the folder T/dir, as the client stores it.
class CapabilityConversion : public ::testing::Test {
protected:
    // The folder is made here because convert() only writes a file into it. The body runs after
    // both members are ready, so dir_ already holds its path.
    CapabilityConversion() : dir_(folder_.file("dir")) { std::filesystem::create_directory(dir_); }

    // Converts T/dir/<name> written with `ini`; the output path.
    std::string convert(const std::string& ini, const std::string& name = "3.ini") {
        // `name` may hold more than a base name: "sub\\3.ini" is joined to dir_ in the same way
        // and reaches the export with its backslash.
        const std::string source = dir_ + "/" + name;
        captest::writeText(source, ini);
        // Zero-filled, so that a conversion that writes nothing makes convert() return an empty
        // string instead of reading stray bytes up to some later zero.
        char output[256] = {};
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so
        // compile only in void functions. After a failure here the caller still runs on with
        // whatever path came back.
        EXPECT_EQ(1, kyvConvertToXmlFile(source.c_str(), output));
        return output;
    }

    // Must stay declared above dir_: members are initialised in the order of their declaration,
    // and dir_ asks this one for its path.
    testsupport::ScratchFolder folder_;
    const std::string dir_;
};

// Checks one conversion in two ways: XPath for the structure, then the raw text for what a parser
// hides, such as attribute order, the declaration and line ends.
TEST_F(CapabilityConversion, ChannelFileAsXmllintReadsIt) {
    const std::string output = convert(captest::onvifChannelIni());
    EXPECT_EQ(dir_ + "/3.xml", output);
    // Comes before the XPath checks and stops the test, since a query on a file that does not
    // parse would only add failures that say nothing new.
    ASSERT_TRUE(testsupport::CapturedProgram::run({"xmllint", "--noout", output})) << "not well-formed";
    const XmlOracle oracle(output);
    // The root's name is "ONVIF_" and the base name of the source, so 3.ini gives ONVIF_3.
    EXPECT_EQ("ONVIF_3", oracle.evaluate("string(/Capability/@name)"));
    EXPECT_EQ("2", oracle.evaluate("count(//ListValue[@name=\"Profile1_CodecType\"]/Item)"));
    // Counts the lists whose length is another number than 512. A list with no length attribute at
    // all is not counted, because XPath finds a comparison with an empty node set false; the raw
    // text below shows the attribute itself on one list.
    EXPECT_EQ("0", oracle.evaluate("count(//ListValue[@length!=\"512\"])"));
    // The dot belongs to the Item's name and is no path step: Resolution1 is the first resolution,
    // and the frame rate hangs on it.
    const std::string frameRate = "//Session[@name=\"Profile1.H264\"]/Item[@name=\"Resolution1.Framerate\"]";
    EXPECT_EQ("SliderBar", oracle.evaluate("string(" + frameRate + "/@uitype)"));
    EXPECT_EQ("1", oracle.evaluate("string(" + frameRate + "/@min)"));
    EXPECT_EQ("30", oracle.evaluate("string(" + frameRate + "/@max)"));
    // following-sibling::*[1] is the nearest element after the Session, so this fixes both the
    // list's name, section and key joined by an underscore, and its place directly behind its
    // Session.
    EXPECT_EQ("Profile1.H264_ResolutionType",
              oracle.evaluate("string(//Session[@name=\"Profile1.H264\"]/following-sibling::*[1]/@name)"));
    EXPECT_EQ("TestBrand", oracle.evaluate("string(//Session[@name=\"SETTING\"]/Item[@name=\"Brand\"])"));

    // From here on the exact bytes count. A change of attribute order or spacing keeps the XPath
    // results above and fails only here.
    const std::string raw = captest::readText(output);
    // Position 0 means that the declaration opens the file, with no byte order mark or blank line
    // in front of it.
    EXPECT_EQ(0u, raw.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_NE(std::string::npos,
              raw.find("<Item name=\"CodecType\" default=\"0\" listvalue=\"Profile1_CodecType\" "
                       "status=\"1\" uitype=\"ComboBox\"/>"));
    // A SliderBar Item puts uitype ahead of default, while the ComboBox Item above has it last;
    // the two kinds do not share one attribute order.
    EXPECT_NE(std::string::npos,
              raw.find("<Item name=\"Resolution1.Framerate\" uitype=\"SliderBar\" default=\"0\" "
                       "min=\"1\" max=\"30\" status=\"1\"/>"));
    // The first Item follows its list's start tag with no white space between them, and its index
    // counts from 1.
    EXPECT_NE(std::string::npos,
              raw.find("<ListValue name=\"Profile_Number_ProfileType\" length=\"512\" "
                       "number=\"2\"><Item name=\"Profile1\" index=\"1\">MainStream</Item>"));
    // Only the raw text can show this: an XML parser turns a carriage return with line feed into a
    // line feed before XPath sees it.
    EXPECT_EQ(std::string::npos, raw.find('\r'));
    // Source and output are all that is left in the folder, so a helper file used during the
    // conversion would fail the test.
    EXPECT_EQ("3.ini 3.xml ", captest::folderListing(dir_));
}

// Reads the converted file back through five type IDs, so that the names the conversion writes and
// the names the reader looks up are held to each other.
TEST_F(CapabilityConversion, OnvifRecordsReadTheConvertedFile) {
    const std::string output = convert(captest::onvifChannelIni());
    const char* path = output.c_str();

    OnvifCapability onvif{};
    // A marker for the group read below. That read fills the setting, number and mapping parts but
    // must leave liveProfile to its own type ID, which is read further down.
    std::strcpy(onvif.liveProfile.LiveProfile_0, "caller");
    // One object serves the lists of all the records in this test, so the guard check at the end
    // comes after the last read.
    EntryTables tables(KYVCST_LIST_SLOTS);
    tables.link(onvif.profileNumber.ProfileType.listValue);
    tables.link(onvif.profileMapping.ProfileType.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_ONVIF, &onvif, path));
    EXPECT_STREQ("TestBrand", onvif.setting.Brand);
    EXPECT_STREQ("2.1.7", onvif.setting.FirmwareVersion);
    EXPECT_EQ(3, onvif.setting.MetadataVersion);
    EXPECT_EQ(5, onvif.setting.CameraAbility);
    EXPECT_EQ(7, onvif.setting.CameraAbility_2);
    EXPECT_EQ(9, onvif.setting.CameraAbility_3);
    EXPECT_STREQ("caller", onvif.liveProfile.LiveProfile_0);
    EXPECT_EQ(2, onvif.profileNumber.ProfileType.listValue.count);
    EXPECT_EQ("MainStream", captest::entry(onvif.profileNumber.ProfileType.listValue, 0));
    EXPECT_EQ("SubStream", captest::entry(onvif.profileNumber.ProfileType.listValue, 1));
    EXPECT_EQ("1", captest::entry(onvif.profileMapping.ProfileType.listValue, 0));
    EXPECT_EQ("2", captest::entry(onvif.profileMapping.ProfileType.listValue, 1));

    // The same Session that the group read left alone, now asked for by its own type ID; this time
    // the value arrives.
    OnvifLiveProfileCapability live{};
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_ONVIF_LIVE_PROFILE, &live, path));
    EXPECT_STREQ("MainStream", live.LiveProfile_0);

    OnvifCodecTypeCapability codecs{};
    tables.link(codecs.CodecType.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_ONVIF_CODEC_TYPE, &codecs, path));
    EXPECT_EQ(2, codecs.CodecType.listValue.count);
    EXPECT_EQ("H264", captest::entry(codecs.CodecType.listValue, 0));
    EXPECT_EQ("MJPEG", captest::entry(codecs.CodecType.listValue, 1));

    OnvifVideoSourceCapability sources{};
    tables.link(sources.VideoSourceType.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_ONVIF_VIDEO_SOURCE, &sources, path));
    EXPECT_EQ("VS1", captest::entry(sources.VideoSourceType.listValue, 0));

    // Holds number items and no list that would have to be linked, so the zeroed record can go
    // straight to the read.
    VideoAdjustCapability adjust{};
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_ONVIF_VIDEO_ADJUST, &adjust, path));
    EXPECT_EQ(0, adjust.Brightness.min);
    EXPECT_EQ(100, adjust.Brightness.max);
    EXPECT_EQ(15, adjust.Sharpness.max);
    EXPECT_STREQ("", adjust.Hue.uitype);
    EXPECT_TRUE(tables.guardsIntact());
}

// The caller's choices go in through the same record that takes the results: stream, codec,
// resolution and bitrate control have to be set before the read, as they decide which Items it
// looks up.
TEST_F(CapabilityConversion, StreamProfileOfTheConvertedFile) {
    const std::string output = convert(captest::onvifChannelIni());
    for (int32_t resolution : {0, 1}) {
        SCOPED_TRACE(resolution);
        // Made anew in each pass. With a shared record the 1 and 30 of the first resolution would
        // still stand there in the second pass, where 0 and 0 are expected.
        StreamProfileCapability profile{};
        profile.streamIndex = 0;
        std::strcpy(profile.codecName, "H264");
        profile.resolutionIndex = resolution;
        profile.bitrateControl = 1;
        EntryTables tables(KYVCST_LIST_SLOTS);
        tables.link(profile.ResolutionType.listValue);
        tables.link(profile.frameRateList.listValue);
        // A failure leaves the whole test and not just this pass; the trace above tells which
        // resolution it was.
        ASSERT_EQ(1,
                  kyvReadCapabilityFromFile(KYVCST_SESSION_ONVIF_STREAM_PROFILE, &profile, output.c_str()));
        EXPECT_EQ(2, profile.ResolutionType.listValue.count);
        EXPECT_EQ("1920x1080", captest::entry(profile.ResolutionType.listValue, 0));
        EXPECT_EQ("1280x720", captest::entry(profile.ResolutionType.listValue, 1));
        // Index 0 gives the range 1 to 30 that the first test finds at Resolution1.Framerate, so
        // the index counts from 0 and the key from 1. For index 1 the numbers keep the zeros they
        // started with.
        EXPECT_EQ(resolution == 0 ? 1 : 0, profile.frameRateNumber.min);
        EXPECT_EQ(resolution == 0 ? 30 : 0, profile.frameRateNumber.max);
        EXPECT_EQ(0, profile.frameRateList.listValue.count);
        EXPECT_EQ(2, profile.BitrateMode);
        EXPECT_EQ(1, profile.Quality.min);
        EXPECT_EQ(6, profile.Quality.max);
    }
}

// One path that the export must turn down because of its form. The files are never created, which
// does not matter: a well-formed path to a missing source gives 1, as a later test shows, so a 0
// can't come from the missing file.
struct RefusedPath {
    // Also becomes the last part of the test's name, so it must be unique among the cases and
    // consist of letters and digits.
    const char* name;
    std::string source; // below the scratch folder unless it names none
};

// GoogleTest finds this through the argument's namespace and prints the case's name in its
// messages instead of the bytes of the struct. It has to stay in the namespace of RefusedPath.
void PrintTo(const RefusedPath& path, std::ostream* out) {
    *out << path.name;
}

class CapabilityConversionPaths : public CapabilityConversion,
                                  public ::testing::WithParamInterface<RefusedPath> {};

// The output buffer stays as the caller left it.
TEST_P(CapabilityConversionPaths, AreRefused) {
    // find() == 0 means "starts with a slash". "/dir/..." is put below the scratch folder, while
    // "dir.d/file" has its slash at position 5 and goes to the export unchanged, as a relative
    // path.
    const std::string source =
        GetParam().source.find('/') == 0 ? folder_.path() + GetParam().source : GetParam().source;
    char output[256];
    std::memset(output, 'x', sizeof output);
    EXPECT_EQ(0, kyvConvertToXmlFile(source.c_str(), output));
    // Looks at all 256 bytes, so even a lone terminating zero or the start of a path written
    // before the refusal is noticed.
    EXPECT_TRUE(std::all_of(output, output + sizeof output, [](char c) { return c == 'x'; }));
}

// Two cases sit on limits. A base name of 32 characters is one more than the 31 accepted by the
// next test. The long source has 1 + 250 + 6 = 257 characters before the scratch folder's path is
// added, so it is too long wherever that folder lies.
INSTANTIATE_TEST_SUITE_P(
    CapabilityConversion, CapabilityConversionPaths,
    ::testing::Values(RefusedPath{"NoExtension", "noext"}, RefusedPath{"NoSeparator", "a.ini"},
                      RefusedPath{"DotOnlyBeforeTheFirstSeparator", "dir.d/file"},
                      RefusedPath{"BaseNameOf32", "/dir/" + std::string(32, 'b') + ".ini"},
                      RefusedPath{"BaseNameOf40", "/dir/" + std::string(40, 'b') + ".ini"},
                      RefusedPath{"SourceOf256", "/" + std::string(250, 'd') + "/3.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

// The accepting side of the limit: 31 characters pass and reach the root's name uncut, which makes
// 6 + 31 = 37 characters with "ONVIF_" in front.
TEST_F(CapabilityConversion, BaseNameOf31IsAccepted) {
    const std::string base(31, 'b');
    const std::string output = convert("[SETTING]\nBrand=B\n", base + ".ini");
    EXPECT_EQ(dir_ + "/" + base + ".xml", output);
    EXPECT_EQ("ONVIF_" + base, XmlOracle(output).evaluate("string(/Capability/@name)"));
}

// ".i" becomes ".xml": a source of 253 characters gives an output path of 255, one of 254 a path of 256,
// which does not fit the caller's 256 bytes with its zero.
TEST_F(CapabilityConversion, OutputPathMustFitTheCallersBuffer) {
    for (size_t length : {253u, 254u}) {
        SCOPED_TRACE(length);
        // Fills the path up to the wanted length: 4 characters go to "/3.i" and 1 to the slash
        // after dir_. With a dir_ of 20 characters, 253 needs 228 letters, as 20 + 1 + 228 + 4 =
        // 253. The sum is unsigned, so a dir_ of more than 248 characters would wrap round.
        const std::string folder = dir_ + "/" + std::string(length - 4 - dir_.size() - 1, 'f');
        std::filesystem::create_directory(folder);
        const std::string source = folder + "/3.i";
        // Guards the sum above: with a length off by one, both passes could fall on the same side
        // of the limit.
        ASSERT_EQ(length, source.size());
        captest::writeText(source, "[SETTING]\nBrand=B\n");
        char output[256];
        std::memset(output, 'x', sizeof output);
        const int result = kyvConvertToXmlFile(source.c_str(), output);
        if (length == 253) {
            EXPECT_EQ(1, result);
            EXPECT_EQ(folder + "/3.xml", output);
            // Needed besides the result, because 1 and a path also come back when no file was
            // written.
            EXPECT_TRUE(captest::exists(folder + "/3.xml"));
        } else {
            EXPECT_EQ(0, result);
            EXPECT_EQ('x', output[0]);
        }
    }
}

// Each pointer is refused by itself. The second call names a file that does not exist, yet its 0
// comes from the null output, since a missing source alone gives 1.
TEST_F(CapabilityConversion, NullPathsAreRefused) {
    char output[256] = {};
    EXPECT_EQ(0, kyvConvertToXmlFile(nullptr, output));
    EXPECT_EQ(0, kyvConvertToXmlFile((dir_ + "/3.ini").c_str(), nullptr));
}

// A missing source is no refusal: the caller gets 1 and the path the output would have had.
// Callers therefore can't take the result as proof that there is a file to read.
TEST_F(CapabilityConversion, MissingSourceGivesThePathAndNoFile) {
    char output[256] = {};
    EXPECT_EQ(1, kyvConvertToXmlFile((dir_ + "/9.ini").c_str(), output));
    EXPECT_EQ(dir_ + "/9.xml", output);
    EXPECT_EQ("", captest::folderListing(dir_));
}

// A backslash path keeps its separator; the folder before the last backslash is made (here one folder whose
// name holds a backslash, the only kind such a path names on this system).
TEST_F(CapabilityConversion, BackslashPathMakesItsFolder) {
    // The literal holds a single backslash. This system takes it as an ordinary character, so the
    // source is one file in dir_ with the name sub\3.ini.
    const std::string output = convert("[SETTING]\nBrand=B\n", "sub\\3.ini");
    EXPECT_EQ(dir_ + "/sub\\3.xml", output);
    // The folder is made although the output does not land in it: the XML file lies beside it
    // under a name that contains the backslash.
    EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/sub"));
    EXPECT_EQ("B", XmlOracle(output).evaluate("string(//Item[@name=\"Brand\"])"));
}

TEST_F(CapabilityConversion, SecondConversionReplacesTheOlderFileWhole) {
    const std::string output = dir_ + "/3.xml";
    // The old file is far longer than the new one and its root is never closed. Were it
    // overwritten without being cut, the blanks and the old Session would remain behind the new
    // root, and xmllint would reject the result.
    captest::writeText(output,
                       "<Capability name=\"old\">" + std::string(100000, ' ') + "<Session name=\"old\"/>");
    convert("[SETTING]\nBrand=New\n");
    ASSERT_TRUE(testsupport::CapturedProgram::run({"xmllint", "--noout", output}));
    const XmlOracle oracle(output);
    EXPECT_EQ("ONVIF_3", oracle.evaluate("string(/Capability/@name)"));
    EXPECT_EQ("0", oracle.evaluate("count(//Session[@name=\"old\"])"));
    EXPECT_EQ("3.ini 3.xml ", captest::folderListing(dir_));
}

// One INI text with the queries its conversion must answer; the fixture below runs the same steps
// for each case.
struct IniCase {
    const char* name;
    // Keys are matched whole. With BitrateMode2=9 ahead of "BitrateMode \t= \t3 " the answer is "3
    // ": the longer key does not count, the blanks around the equals sign go, and the one at the
    // line's end stays.
    std::string ini;
    // Counts are compared as text too, hence "1" and not 1. A list's number attribute repeats the
    // INI's count and not the Items written: CodecNum=2 with only Codec1 present gives number "2"
    // and one Item.
    std::vector<std::pair<std::string, std::string>> expectations; // XPath, its string value
};

void PrintTo(const IniCase& ini, std::ostream* out) {
    *out << ini.name;
}

class CapabilityConversionOfIni : public CapabilityConversion,
                                  public ::testing::WithParamInterface<IniCase> {};

// convert() uses its default name, so each case becomes 3.ini in a scratch folder of its own. The
// expressions are checked with EXPECT, and a failing one is printed with its text, as one case may
// hold several.
TEST_P(CapabilityConversionOfIni, Writes) {
    const std::string output = convert(GetParam().ini);
    ASSERT_TRUE(testsupport::CapturedProgram::run({"xmllint", "--noout", output})) << "not well-formed";
    const XmlOracle oracle(output);
    for (const auto& [expression, expected] : GetParam().expectations) {
        EXPECT_EQ(expected, oracle.evaluate(expression)) << expression;
    }
}

// The stem of the queries on the codec's Session. The cases append an Item step and put string()
// or count() around the whole.
const std::string kCodecSection = "//Session[@name=\"Profile1.H264\"]";

// The literals with odd bytes are split because a hex escape takes in every hex digit after it:
// "\x01C" would be one escape. There, F4 without its following bytes, the control byte 01 and each
// of the three bytes ED A0 80 become one U+FFFD, five in all. In the last case the count
// 2147483647 is kept as number, yet just the two entries present are written, the last of them
// under its own index.
INSTANTIATE_TEST_SUITE_P(
    CapabilityConversion, CapabilityConversionOfIni,
    ::testing::Values(
        IniCase{"ProfileNumberWithoutProfileNum",
                "[Profile_Number]\nProfile1=A\n[Profile1]\nCodecType=ComboBox\nCodecNum=1\nCodec1=H264\n",
                {{"count(//Session[@name=\"Profile_Number\"]/Item[@name=\"ProfileType\"])", "1"},
                 {"count(//ListValue)", "0"},
                 {"count(//Session)", "1"}}},
        IniCase{"MissingCodecKeepsTheCount",
                "[Profile_Number]\nProfileNum=1\n[Profile1]\nCodecType=ComboBox\nCodecNum=2\nCodec1=H264\n",
                {{"string(//ListValue[@name=\"Profile1_CodecType\"]/@number)", "2"},
                 {"count(//ListValue[@name=\"Profile1_CodecType\"]/Item)", "1"},
                 {"string(//ListValue[@name=\"Profile_Number_ProfileType\"]/@number)", "1"}}},
        IniCase{"CodecTypeOtherThanComboBoxWritesNoItemAndNoList",
                "[Profile_Number]\nProfileNum=1\n[Profile1]\nCodecType=SliderBar\nCodecNum=1\nCodec1=H264\n",
                {{"count(//Session[@name=\"Profile1\"]/Item)", "0"},
                 {"count(//ListValue[@name=\"Profile1_CodecType\"])", "0"}}},
        IniCase{
            "SliderBarInAnyCaseAndAMissingMaximum",
            "[Profile_Number]\nProfileNum=1\n[Profile1]\nCodecType=combobox\nCodecNum=1\nCodec1=H264\n"
            "[Profile1.H264]\nResolutionType=ComboBox\nResolutionNum=2\nResolution1=A\nResolution2=B\n"
            "Resolution1.FramerateType=sliderbar\nResolution1.FramerateMin=1\nResolution1.FramerateMax=25\n"
            "Resolution2.FramerateType=SliderBar\nResolution2.FramerateMin=1\n",
            {{"string(" + kCodecSection + "/Item[@name=\"Resolution1.Framerate\"]/@uitype)", "SliderBar"},
             {"string(" + kCodecSection + "/Item[@name=\"Resolution1.Framerate\"]/@max)", "25"},
             {"count(" + kCodecSection + "/Item[@name=\"Resolution2.Framerate\"])", "0"},
             {"count(//Session[@name=\"Profile1\"]/Item[@name=\"CodecType\"])", "1"}}},
        IniCase{"BlanksAroundTheEqualsSignAndALongerKey",
                "[Profile_Number]\nProfileNum=1\n[Profile1]\nCodecType=ComboBox\nCodecNum=1\nCodec1=H264\n"
                "[Profile1.H264]\nBitrateMode2=9\nBitrateMode \t= \t3 \n",
                {{"string(" + kCodecSection + "/Item[@name=\"BitrateMode\"])", "3 "}}},
        IniCase{"LastLineWithoutLineFeed",
                "[Profile_Number]\nProfileNum=1\n[Profile1]\nCodecType=ComboBox\nCodecNum=1\nCodec1=H264\n"
                "[Profile1.H264]\nQualityType=SliderBar\nQualityMin=1\nBitrateMode=4",
                {{"count(" + kCodecSection + "/Item[@name=\"Quality\"])", "0"},
                 {"string(" + kCodecSection + "/Item[@name=\"BitrateMode\"])", "4"}}},
        IniCase{
            "LongerKeyBeforeTheShorterOne",
            "[SETTING]\nCameraAbility_2=7\nCameraAbility=5\n"
            "[Profile_Number]\nProfileNum=1\n[Profile1]\nCodecType=ComboBox\nCodecNum=1\nCodec1=H264\n"
            "[Profile1.H264]\nResolutionType=ComboBox\nResolutionNum=1\nResolution1.FramerateType=SliderBar\n"
            "Resolution1=1920x1080\n",
            {{"string(//Item[@name=\"CameraAbility\"])", "5"},
             {"string(//Item[@name=\"CameraAbility_2\"])", "7"},
             {"string(//ListValue[@name=\"Profile1.H264_ResolutionType\"]/Item[@index=\"1\"])",
              "1920x1080"}}},
        IniCase{"KeysAreLookedUpInTheirOwnSectionOnly",
                "[LiveProfile]\n[SETTING]\nBrand=B\n[Other]\nModel=M\n",
                {{"count(//Session[@name=\"LiveProfile\"]/Item)", "0"},
                 {"string(//Item[@name=\"Brand\"])", "B"},
                 {"count(//Item[@name=\"Model\"])", "0"}}},
        IniCase{"SectionTestIgnoresLetterCaseButLookupsDoNot",
                "[setting]\nBrand=B\n",
                {{"count(//Session[@name=\"SETTING\"])", "1"}, {"count(//Item)", "0"}}},
        IniCase{"MarkupInValuesIsEscaped",
                "[SETTING]\nBrand=A&B <C> \"D\"\n",
                {{"string(//Item[@name=\"Brand\"])", "A&B <C> \"D\""}}},
        IniCase{"BytesThatXmlCannotCarryAreReplaced",
                "[SETTING]\nBrand=A\xF4"
                "B\x01"
                "C\xED\xA0\x80\n"
                "Model=Kamera \xC3\xBC\n",
                {{"string(//Item[@name=\"Brand\"])", "A\xEF\xBF\xBD"
                                                     "B\xEF\xBF\xBD"
                                                     "C\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                 {"string(//Item[@name=\"Model\"])", "Kamera \xC3\xBC"}}},
        IniCase{"UiGettingSections",
                "[UI_Getting_2]\nCodec=1\nSharpness=0\n",
                {{"count(//Session[@name=\"UI_Getting_2\"]/Item)", "2"},
                 {"string(//Session[@name=\"UI_Getting_2\"]/Item[2]/@name)", "Sharpness"}}},
        IniCase{
            "HugeCountsEndSoon",
            "[Profile_Number]\nProfileNum=2147483647\nProfile1=A\nProfile2147483647=Z\n"
            "[VideoSource]\nVideoSourceNum=99999999999\n",
            {{"string(//ListValue[@name=\"Profile_Number_ProfileType\"]/@number)", "2147483647"},
             {"string(//ListValue[@name=\"Profile_Number_ProfileType\"]/Item[@index=\"2147483647\"])", "Z"},
             {"count(//ListValue[@name=\"Profile_Number_ProfileType\"]/Item)", "2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
