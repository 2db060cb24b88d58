// The client identity record: defaults written when its file is missing (read back by Python's configparser),
// the language of the system locale, the version file, and saving the language.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <fstream>
#include <string>

#include "CapturedProgram.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "core/CmsInfo.h"
#include "core/VersionFile.h"

namespace {

using testsupport::CapturedProgram;
using testsupport::ScopedDataFolder;
using testsupport::ScratchFolder;

// A value as Python's configparser reads it, or "<unreadable>".
std::string readWithConfigParser(const std::string& path, const std::string& group, const std::string& key) {
    // A second INI reader shows that the file does not depend on Qt's own reading of it.
    // ConfigParser.read passes over a file it cannot open, so a missing file, group or key ends in
    // a KeyError at the lookup. Writing bytes to stdout.buffer keeps the value free of the
    // locale's encoding and of an added line end.
    const std::string script = "import configparser, sys\n"
                               "c = configparser.ConfigParser()\n"
                               "c.read(sys.argv[1], encoding='utf-8')\n"
                               "sys.stdout.buffer.write(c[sys.argv[2]][sys.argv[3]].encode('utf-8'))\n";
    // Path, group and key travel as arguments, sys.argv[1] to [3], so they need no quoting inside
    // the script.
    const auto output = CapturedProgram::run({"python3", "-c", script, path, group, key});
    return output ? std::string(output->begin(), output->end()) : std::string("<unreadable>");
}

QString cmsInfoFile(const ScopedDataFolder& data) {
    return QString::fromStdString(data.dataFile("cms_info.ini"));
}

TEST(CmsInfo, LoadWithoutAFileWritesTheDefaultsAndReadsThem) {
    // Stands before the first CmsInfo call because those calls are given no data path: the folder
    // has to be set up for them to write into it.
    const ScopedDataFolder data;
    const ScratchFolder programFolder;
    CmsInfo info;

    info.load(QString::fromStdString(programFolder.path()));

    ASSERT_TRUE(QFileInfo::exists(cmsInfoFile(data)));
    EXPECT_EQ(readWithConfigParser(data.dataFile("cms_info.ini"), "GENERAL_INFO", "name"), "QV7100");
    // The expected language is asked from CmsInfo itself, since the locale of the machine running
    // the test is not fixed. The SystemLanguage tests check the names.
    EXPECT_EQ(readWithConfigParser(data.dataFile("cms_info.ini"), "GENERAL_INFO", "language"),
              CmsInfo::getSystemLanguage().toStdString());
    EXPECT_EQ(info.getName(), QStringLiteral("QV7100"));
    EXPECT_EQ(info.getLanguage(), CmsInfo::getSystemLanguage());
    // The four letters NULL are the value for an unknown version; the program folder here holds no
    // Version.ini.
    EXPECT_EQ(info.getVersion(), QStringLiteral("NULL"));
}

TEST(CmsInfo, LoadKeepsAnExistingFileAndTakesTheVersionFromTheVersionFile) {
    const ScopedDataFolder data;
    const ScratchFolder programFolder;
    // Only UI_TAG_STRING is expected as the version; the build string beside it must not show up.
    programFolder.write("Version.ini", "[VERSION]\nUI_TAG_STRING=2.4.1-r7\nBUILD_STRING=2026-12-01\n");
    {
        // QSettings writes its values at the latest in its destructor, so the block ends this
        // object before load reads the file.
        QSettings file(cmsInfoFile(data), QSettings::IniFormat);
        file.setValue("GENERAL_INFO/name", "Front desk");
        file.setValue("GENERAL_INFO/language", "Thai");
    }
    CmsInfo info;

    info.load(QString::fromStdString(programFolder.path()));

    // Neither value is a default that load would write for the name, so the file was read and not
    // replaced.
    EXPECT_EQ(info.getName(), QStringLiteral("Front desk"));
    EXPECT_EQ(info.getLanguage(), QStringLiteral("Thai"));
    EXPECT_EQ(info.getVersion(), QStringLiteral("2.4.1-r7"));
}

TEST(CmsInfo, WriteDefaultsClearsTheWholeFile) {
    const ScopedDataFolder data;
    {
        QSettings file(cmsInfoFile(data), QSettings::IniFormat);
        file.setValue("GENERAL_INFO/name", "Front desk");
        // A key of a foreign group, there to show that writeDefaults removes more than its own
        // group.
        file.setValue("LOGIN/user", "operator");
    }

    CmsInfo::writeDefaults();

    const QSettings file(cmsInfoFile(data), QSettings::IniFormat);
    // Comparing the complete key list is what proves that LOGIN/user is gone.
    EXPECT_EQ(file.allKeys(), (QStringList{"GENERAL_INFO/language", "GENERAL_INFO/name"}));
    EXPECT_EQ(file.value("GENERAL_INFO/name").toString(), QStringLiteral("QV7100"));
}

TEST(CmsInfo, SaveLanguageWritesOnlyIntoAnExistingFile) {
    const ScopedDataFolder data;
    CmsInfo info;
    // Changes the object only; the check after the first save shows that no file comes from it.
    info.setLanguage(QStringLiteral("Hebrew"));

    info.saveLanguage();
    EXPECT_FALSE(QFileInfo::exists(cmsInfoFile(data)));

    CmsInfo::writeDefaults();
    // The object still holds Hebrew, because writeDefaults is static and changes the file, not
    // this record. The save then replaces the language and leaves the default name alone.
    info.saveLanguage();
    EXPECT_EQ(readWithConfigParser(data.dataFile("cms_info.ini"), "GENERAL_INFO", "language"), "Hebrew");
    EXPECT_EQ(readWithConfigParser(data.dataFile("cms_info.ini"), "GENERAL_INFO", "name"), "QV7100");
}

TEST(VersionFile, EveryValueIsNullWithoutTheFileOrTheKey) {
    const ScratchFolder programFolder;
    const QString folder = QString::fromStdString(programFolder.path());
    EXPECT_EQ(readUiTag(folder), QStringLiteral("NULL"));

    // The same folder gave NULL a moment ago, so the file is looked up at each call and no earlier
    // answer is kept.
    programFolder.write("Version.ini", "[QV7100]\nUI_VERSION_STRING=7.1\n");
    EXPECT_EQ(readVersionFileValue(QStringLiteral("QV7100/UI_VERSION_STRING"), folder), QStringLiteral("7.1"));
    // The file exists now, but has neither this group nor the key that readUiTag looks for; both
    // cases give the same NULL as a missing file.
    EXPECT_EQ(readVersionFileValue(QStringLiteral("SDK/SDK_DATE_STRING"), folder), QStringLiteral("NULL"));
    EXPECT_EQ(readUiTag(folder), QStringLiteral("NULL"));
}

// One table serves both parameterized tests: the locale goes once into the environment of a new
// process and once straight into a QLocale.
struct LocaleCase {
    const char* locale;
    const char* language;
};

class SystemLanguage : public ::testing::TestWithParam<LocaleCase> {};

// The system locale is read once per process, so each locale gets a process of its own.
TEST_P(SystemLanguage, NamesTheLanguageOfTheLocaleEnvironment) {
    QProcess probe;
    // Starts from a copy of the current environment so that the probe keeps variables such as the
    // library search path.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the machine's own settings
    // of those do not decide the result.
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(GetParam().locale));
    probe.setProcessEnvironment(environment);
    probe.start(QString::fromStdString(testsupport::programFolder() + "/system-language-probe"), {});
    // Also false when the probe could not be started, so exit code and output are looked at only
    // after a real run.
    ASSERT_TRUE(probe.waitForFinished(30000));

    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()), QString::fromUtf8(GetParam().language));
}

TEST_P(SystemLanguage, NamesTheLanguageOfALocale) {
    // QLocale ignores the codeset, so "de_DE.UTF-8" is taken as de_DE.
    EXPECT_EQ(CmsInfo::getSystemLanguage(QLocale(QString::fromLatin1(GetParam().locale))),
              QString::fromUtf8(GetParam().language));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, SystemLanguage,
    ::testing::Values(LocaleCase{"zh_TW.UTF-8", "Traditional Chinese"},
                      LocaleCase{"zh_HK.UTF-8", "Traditional Chinese"},
                      LocaleCase{"zh_CN.UTF-8", "Simplified Chinese"}, LocaleCase{"zh_SG.UTF-8", "Simplified Chinese"},
                      LocaleCase{"ca_ES.UTF-8", "Catalonian"}, LocaleCase{"de_DE.UTF-8", "German"},
                      LocaleCase{"th_TH.UTF-8", "Thai"}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) {
        // Keeps "zh_TW" of "zh_TW.UTF-8": the dot and the hyphen are not allowed in GoogleTest
        // names.
        return std::string(info.param.locale, 5);
    });

// Built from Qt's enumerators, so this check does not depend on how a locale name is parsed.
TEST(SystemLanguage, MacaoIsTraditionalChinese) {
    EXPECT_EQ(CmsInfo::getSystemLanguage(QLocale(QLocale::Chinese, QLocale::Macao)),
              QStringLiteral("Traditional Chinese"));
}

} // namespace
