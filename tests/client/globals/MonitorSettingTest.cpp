// Monitor roles: the role names in both directions, loading the "CMSMonitor" file for a screen count (six
// screens given by the test) and saving the monitors the count covers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "CapturedProgram.h"
#include "ScopedDataFolder.h"
#include "core/AppType.h"
#include "core/IfMonitorSetting.h"

namespace {

using testsupport::CapturedProgram;
using testsupport::ScopedDataFolder;

// Checks the table of role names and then the monitor settings against an INI file in a data
// folder. The monitor record is reached through a static getter and shared by all setting objects,
// so tests fill it by hand and see which entries a load replaces. Constructing a setting already
// reads the file, so a test that needs one writes it first. A later load takes the screen count as
// its argument, and save writes groups for the monitors covered by that count, four groups for six
// screens.
TEST(AppType, NamesAndNumbersMatchBothWays) {
    const char* names[] = {"DISABLE", "PREVIEW", "PLAYBACK", "EMAP", "EVENTLOG", "POS", "ALARM", "SETUP"};
    for (int appType = 0; appType < 8; ++appType) {
        EXPECT_EQ(getAppTypeName(appType), QString::fromLatin1(names[appType]));
        EXPECT_EQ(getAppTypeByName(QString::fromLatin1(names[appType])), appType);
    }
    // Near misses: the match is exact in case and blanks, and anything else gives -1, the value
    // for no role.
    for (const char* name : {"preview", "", "PREVIEW ", "NONE"}) {
        EXPECT_EQ(getAppTypeByName(QString::fromLatin1(name)), -1) << name;
    }
    // Numbers just outside 0 to 7 and far beyond it give an empty name.
    for (int appType : {-1, 8, 100}) {
        EXPECT_TRUE(getAppTypeName(appType).isEmpty()) << appType;
    }
}

// Copies the first four roles into an array, so that one comparison covers them all and prints
// them on failure.
std::array<int, 4> roles() {
    const auto& info = IfMonitorSetting::getMonitorInfo();
    return {info.appTypes[0], info.appTypes[1], info.appTypes[2], info.appTypes[3]};
}

// A data folder with a "CMSMonitor" file written as the test says.
class MonitorFile : public ::testing::Test {
protected:
    QString path() const { return QString::fromStdString(data_.dataFile("CMSMonitor.ini")); }
    void write(const std::string& text) const {
        // An ofstream creates no folders, so the parent of the file has to exist first.
        QDir().mkpath(QFileInfo(path()).absolutePath());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // setting reads it.
        std::ofstream(data_.dataFile("CMSMonitor.ini")) << text;
    }

private:
    ScopedDataFolder data_;
};

TEST_F(MonitorFile, TwoGroupsGiveTheFirstTwoRolesAndSixScreensSaveFourGroups) {
    write("[Monitor0]\nAPPTYPE=PREVIEW\n[Monitor1]\nAPPTYPE=EMAP\n");
    IfMonitorSetting setting;
    // PREVIEW is role 1 and EMAP role 3; a monitor without a group in the file gets -1.
    EXPECT_EQ(roles(), (std::array<int, 4>{1, 3, -1, -1}));
    EXPECT_EQ(IfMonitorSetting::getMonitorInfo().screenCount, static_cast<int>(QGuiApplication::screens().size()));

    setting.load(6);
    setting.save();

    EXPECT_EQ(IfMonitorSetting::getMonitorInfo().screenCount, 6);
    EXPECT_EQ(roles(), (std::array<int, 4>{1, 3, -1, -1}));
    // Prints the sections in file order, with an empty value for a monitor without a role, so the
    // order, number and content of the groups are checked in one line.
    const std::string script = "import configparser, sys\n"
                               "c = configparser.ConfigParser()\n"
                               "c.read(sys.argv[1], encoding='utf-8')\n"
                               "print(' '.join(s + '=' + c[s]['APPTYPE'] for s in c.sections()))\n";
    const auto sections = CapturedProgram::run({"python3", "-c", script, path().toStdString()});
    ASSERT_TRUE(sections);
    EXPECT_EQ(std::string(sections->begin(), sections->end()),
              "Monitor0=PREVIEW Monitor1=EMAP Monitor2= Monitor3=\n");
}

TEST_F(MonitorFile, ANoRoleIsSavedEmptyAndReadBackAsNoRole) {
    IfMonitorSetting setting;
    auto& info = IfMonitorSetting::getMonitorInfo();
    setting.load(2);
    info.appTypes[0] = APPTYPE_SETUP;
    info.appTypes[1] = -1;

    setting.save();
    // Overwrites both entries in memory, so that the roles seen after the second load can only
    // come from the file.
    info.appTypes[0] = info.appTypes[1] = APPTYPE_POS;
    setting.load(2);

    EXPECT_EQ(QSettings(path(), QSettings::IniFormat).value("Monitor1/APPTYPE").toString(), QString());
    // A count of two writes two groups and no more.
    EXPECT_EQ(QSettings(path(), QSettings::IniFormat).childGroups(), (QStringList{"Monitor0", "Monitor1"}));
    EXPECT_EQ(roles(), (std::array<int, 4>{APPTYPE_SETUP, -1, -1, -1}));
}

TEST_F(MonitorFile, ALowerCaseNameIsNoRole) {
    write("[Monitor0]\nAPPTYPE=preview\n[Monitor1]\nAPPTYPE=PLAYBACK\n");

    IfMonitorSetting setting;

    // The unknown name costs only its own monitor the role; the second group of the same file is
    // still read as 2, PLAYBACK.
    EXPECT_EQ(roles(), (std::array<int, 4>{-1, 2, -1, -1}));
}

TEST_F(MonitorFile, WithoutAFileTheCoveredMonitorsHaveNoRole) {
    IfMonitorSetting setting;
    auto& info = IfMonitorSetting::getMonitorInfo();
    // A value that a load without a file would not give, so each entry that the load touches
    // becomes visible.
    std::fill(std::begin(info.appTypes), std::end(info.appTypes), APPTYPE_ALARM);

    setting.load(2);

    // The count of two clears entries 0 and 1, while the two beyond it keep what they had.
    EXPECT_EQ(roles(), (std::array<int, 4>{-1, -1, APPTYPE_ALARM, APPTYPE_ALARM}));
}

} // namespace
