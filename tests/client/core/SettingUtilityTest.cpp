// The data folder and the INI settings utilities, against files that Python's configparser writes and reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "CapturedProgram.h"
#include "ScopedDataFolder.h"
#include "ScopedEnvironment.h"
#include "core/SettingUtility.h"

namespace {

using testsupport::CapturedProgram;
using testsupport::ScopedDataFolder;
using testsupport::ScopedEnvironment;

// Writes one INI file with Python's configparser: group, then key and value pairs.
bool writeWithConfigParser(const std::string& path, const std::string& group,
                           const std::map<std::string, std::string>& values) {
    // Group, keys and values are pasted into Python source between single quotes, so callers must
    // pass text without quotes, backslashes or line breaks. The map hands the keys over in sorted
    // order.
    std::string assignments;
    for (const auto& [key, value] : values) {
        assignments += "c['" + group + "']['" + key + "'] = '" + value + "'\n";
    }
    // makedirs creates the folder above the file when it is absent and accepts one that is already
    // there. The empty group is assigned before its keys, because configparser raises KeyError for
    // a key set in an unknown section.
    const std::string script = "import configparser, os, sys\n"
                               "os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)\n"
                               "c = configparser.ConfigParser()\n"
                               "c['" + group + "'] = {}\n" + assignments +
                               "with open(sys.argv[1], 'w', encoding='utf-8') as f:\n"
                               "    c.write(f)\n";
    // With "-c" Python keeps that word as argv[0], so the path arrives as argv[1].
    return CapturedProgram::run({"python3", "-c", script, path}).has_value();
}

// A value as Python's configparser reads it, or nothing when it cannot.
std::optional<std::string> readWithConfigParser(const std::string& path, const std::string& group,
                                                const std::string& key) {
    // The value goes out as raw UTF-8 bytes, so neither the locale's encoding nor a line end added
    // by print can alter what the caller compares.
    const std::string script = "import configparser, sys\n"
                               "c = configparser.ConfigParser()\n"
                               "c.read(sys.argv[1], encoding='utf-8')\n"
                               "sys.stdout.buffer.write(c[sys.argv[2]][sys.argv[3]].encode('utf-8'))\n";
    auto output = CapturedProgram::run({"python3", "-c", script, path, group, key});
    if (!output) {
        return std::nullopt;
    }
    return std::string(output->begin(), output->end());
}

// One environment and the folder it must lead to. An empty optional means that the variable is not
// set, which is a different case from one set to an empty text.
struct DataFolderCase {
    const char* name;
    std::optional<std::string> dataDir;
    std::optional<std::string> xdgDataHome;
    std::string home;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const DataFolderCase& value, std::ostream* out) {
    *out << value.name;
}

class DataFolderChoice : public ::testing::TestWithParam<DataFolderCase> {};

TEST_P(DataFolderChoice, GivesTheOrganisationFolderWithItsSlash) {
    const DataFolderCase& choice = GetParam();
    // The variables hold only while this object lives, so it must be a named local that outlasts
    // both calls below.
    ScopedEnvironment environment(
        {{"QUORPLD_DATA_DIR", choice.dataDir}, {"XDG_DATA_HOME", choice.xdgDataHome}, {"HOME", choice.home}});

    EXPECT_EQ(getDataPath().toStdString(), choice.expected);
    // The second call must give the same answer, so that nothing, such as the organisation folder,
    // is added again on each call.
    EXPECT_EQ(getDataPath().toStdString(), choice.expected);
}

// The cases fix the order of choice: the data directory first, then the XDG folder, then
// ".local/share" under the home folder. "/srv/t" and "/srv/t/" both give "/srv/t/QuorPld/", with
// no doubled slash. An empty data directory counts as unset and falls through to "/srv/x".
INSTANTIATE_TEST_SUITE_P(
    Environments, DataFolderChoice,
    ::testing::Values(DataFolderCase{"DataDir", "/srv/t", "/srv/x", "/home/h", "/srv/t/QuorPld/"},
                      DataFolderCase{"DataDirWithSlash", "/srv/t/", std::nullopt, "/home/h", "/srv/t/QuorPld/"},
                      DataFolderCase{"XdgDataHome", std::nullopt, "/srv/x", "/home/h", "/srv/x/QuorPld/"},
                      DataFolderCase{"EmptyDataDir", "", "/srv/x", "/home/h", "/srv/x/QuorPld/"},
                      DataFolderCase{"Home", std::nullopt, std::nullopt, "/home/h",
                                     "/home/h/.local/share/QuorPld/"}),
    [](const auto& info) { return std::string(info.param.name); });

class SettingFiles : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no INI file of one test is there for the
    // next.
    ScopedDataFolder data;
};

TEST_F(SettingFiles, ReadsAValueThatConfigParserWrote) {
    ASSERT_TRUE(writeWithConfigParser(data.dataFile("dvr_info.ini"), "DVR_INFO", {{"count", "3"}}));

    EXPECT_EQ(readSettingValue("dvr_info", "DVR_INFO", "count", 0, "QuorPld").toInt(), 3);
    // Without the last argument the same file must be found, so the default organisation has to be
    // the one that dataFile() points to.
    EXPECT_EQ(readSettingValue("dvr_info", "DVR_INFO", "count", 0).toInt(), 3);
}

TEST_F(SettingFiles, AMissingKeyOrFileGivesTheDefault) {
    ASSERT_TRUE(writeWithConfigParser(data.dataFile("dvr_info.ini"), "DVR_INFO", {{"count", "3"}}));

    // The four reads miss one thing each: the key, the group, the file and the organisation
    // folder. 42 differs both from the stored 3 and from the 0 that toInt() gives for an invalid
    // value, so only the default can pass.
    EXPECT_EQ(readSettingValue("dvr_info", "DVR_INFO", "dvr_list", 42, "QuorPld").toInt(), 42);
    EXPECT_EQ(readSettingValue("dvr_info", "OTHER", "count", 42, "QuorPld").toInt(), 42);
    EXPECT_EQ(readSettingValue("absent", "DVR_INFO", "count", 42, "QuorPld").toInt(), 42);
    EXPECT_EQ(readSettingValue("dvr_info", "DVR_INFO", "count", 42, "Elsewhere").toInt(), 42);
    // Asking for a value must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(data.dataFile("absent.ini")));
}

TEST_F(SettingFiles, ContainsOnlyKeysThatExist) {
    ASSERT_TRUE(writeWithConfigParser(data.dataFile("CMSMonitor.ini"), "Monitor0", {{"apptype", "PREVIEW"}}));

    EXPECT_TRUE(containsSettingKey("CMSMonitor", "Monitor0", "apptype"));
    EXPECT_FALSE(containsSettingKey("CMSMonitor", "Monitor0", "other"));
    EXPECT_FALSE(containsSettingKey("CMSMonitor", "Monitor1", "apptype"));
    EXPECT_FALSE(containsSettingKey("absent", "Monitor0", "apptype"));
}

TEST_F(SettingFiles, OpenedSettingsLieInTheOrganisationFolderAsUtf8) {
    // Accented Latin and Japanese letters show the encoding: a value written as escape sequences
    // would come back from configparser as those literal characters and not match.
    const QString name = QString::fromUtf8("Caméra Süd 倉庫");
    // The slash in the key separates the section from the key name. QSettings writes its pending
    // changes when it is destroyed, and the readers below need them on disk.
    openSettings("QuorPld", "cms_info")->setValue("GENERAL_INFO/name", name);
    // With an empty application name the file takes the organisation's name and lies directly in
    // the data folder, as "Other.ini", not in a folder of its own.
    openSettings("Other", "")->setValue("GENERAL_INFO/name", "o");

    EXPECT_EQ(readWithConfigParser(data.dataFile("cms_info.ini"), "GENERAL_INFO", "name"), name.toStdString());
    EXPECT_EQ(readWithConfigParser(data.path() + "/Other.ini", "GENERAL_INFO", "name"), "o");
    EXPECT_EQ(readSettingValue("cms_info", "GENERAL_INFO", "name", QString()).toString(), name);
}

} // namespace
