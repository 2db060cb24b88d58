// The player package's unpack with the real 7-Zip, downloaded from the recorder emulator: a folder name full
// of shell signs is only a name, and a package that is no archive, that would leave its folder or make a
// link, or that finds no 7-Zip fails without extracting anything and stays for another try.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "BackupAgainstEmulator.h"
#include "PlayerPackages.h"
#include "ScopedEnvironment.h"

namespace exporttest {
namespace {

using Signals = std::vector<std::string>;

struct UnpackCase {
    const char* name;
    // The package's bytes.
    std::function<std::string(PlayerPackages&)> package;
    // The folder below the scratch folder T.
    std::function<std::string(const std::string& scratch)> folder;
    bool withoutSevenZip;
    bool unpacks;
};

std::string plainFolder(const std::string&) {
    return "p";
}

void PrintTo(const UnpackCase& unpackCase, std::ostream* out) {
    *out << unpackCase.name;
}

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(all, QDir::Name)) {
        names.push_back(name.toStdString());
    }
    return names;
}

class PlayerUnpack : public BackupAgainstEmulator, public ::testing::WithParamInterface<UnpackCase> {
protected:
    // Nothing but the package in the folder, nothing beside it.
    void expectNothingExtracted(const std::string& folder) {
        EXPECT_EQ(entries(folder), std::vector<std::string>{"Tivreel.tar.gz"});
        EXPECT_EQ(entries(scratch.path()), std::vector<std::string>{GetParam().folder(scratch.path())});
    }
};

TEST_P(PlayerUnpack, UnpacksOnlyASafePackageWithSevenZip) {
    const UnpackCase& unpackCase = GetParam();
    PlayerPackages packages;
    const std::string package = unpackCase.package(packages);
    ASSERT_FALSE(package.empty());
    servePlayerPackage(package);
    const std::string folder = scratch.path() + "/" + unpackCase.folder(scratch.path());
    std::optional<testsupport::ScopedEnvironment> path;
    QTemporaryDir emptyFolder;
    if (unpackCase.withoutSevenZip) {
        ASSERT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/7z/7z"));
        path.emplace(std::map<std::string, std::optional<std::string>>{{"PATH", emptyFolder.path().toStdString()}});
    }
    downloadAndUnpack(QString::fromStdString(folder));
    path.reset();

    const std::string completion = unpackCase.unpacks ? "completeBackup(true)" : "completeBackup(false)";
    EXPECT_EQ(signalsSeen(), (Signals{completion, "updateProgress(0)"}));
    EXPECT_NE(existsOrLinks(folder + "/Tivreel.tar.gz"), unpackCase.unpacks);
    EXPECT_FALSE(existsOrLinks(scratch.file("pwned")));
    if (unpackCase.unpacks) {
        EXPECT_TRUE(sameBytes(folder + "/player/a.txt", packages.source("player/a.txt")));
        EXPECT_TRUE(sameBytes(folder + "/player/sub/b.bin", packages.source("player/sub/b.bin")));
    } else {
        expectNothingExtracted(folder);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Packages, PlayerUnpack,
    ::testing::Values(
        UnpackCase{"ShellSignsInTheFolderName", [](PlayerPackages& p) { return p.tarPackage(); },
                   [](const std::string& scratch) { return "a b\"c;d&e$(touch " + scratch + "/pwned)"; }, false,
                   true},
        UnpackCase{"NoArchive", [](PlayerPackages&) { return PlayerPackages::noArchive(); }, plainFolder, false, false},
        UnpackCase{"ParentPathAndLink", [](PlayerPackages& p) { return p.linkAndParentPackage(); }, plainFolder, false,
                   false},
        UnpackCase{"NoSevenZip", [](PlayerPackages& p) { return p.tarPackage(); }, plainFolder, true, false}),
    [](const ::testing::TestParamInfo<UnpackCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace exporttest
