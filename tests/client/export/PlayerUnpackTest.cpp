// The player package's unpack with the real 7-Zip, downloaded from the recorder emulator: a folder name full
// of shell signs or 7-Zip's wildcards is only a name, and a package that is no archive, that would leave its
// folder or make a link, or that finds no 7-Zip fails without extracting anything and stays for another try.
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

using Member = PlayerPackages::Member;

// One package and folder with the expected outcome. Both are functions because some of them need
// the scratch folder's path, which is known only once the test runs.
struct UnpackCase {
    const char* name;
    // The package's bytes; `scratch` is the scratch folder T.
    std::function<std::string(PlayerPackages&, const std::string& scratch)> package;
    // The folder below T.
    std::function<std::string(const std::string& scratch)> folder;
    // The run gets a PATH that holds only an empty folder.
    bool withoutSevenZip;
    bool unpacks;
};

std::string plainFolder(const std::string&) {
    return "p";
}

// Fits the member function to the signature of UnpackCase::package.
std::string goodPackage(PlayerPackages& packages, const std::string&) {
    return packages.tarPackage();
}

// A package that holds these members beside a harmless file.
std::function<std::string(PlayerPackages&, const std::string&)> withMembers(std::vector<Member> members) {
    // The members are captured by value, since the returned function is called long after
    // withMembers has ended. The harmless file comes first, so an unpack that only stopped at the
    // bad member would leave player/a.txt behind and be noticed.
    return [members](PlayerPackages& packages, const std::string&) {
        std::vector<Member> all{{Member::File, "player/a.txt", "fine"}};
        all.insert(all.end(), members.begin(), members.end());
        return packages.tarfilePackage(all);
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const UnpackCase& unpackCase, std::ostream* out) {
    *out << unpackCase.name;
}

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    // Hidden and System bring in dot files and broken links, which a plain listing would leave out
    // and the test would then miss.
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
        // A package that climbs out would show in the second list: "../x.txt" unpacked in T/p
        // lands in T/x.txt, beside the folder. The comparison works for a folder name of one
        // component, as plainFolder gives.
        EXPECT_EQ(entries(folder), std::vector<std::string>{"Tivreel.tar.gz"});
        EXPECT_EQ(entries(scratch.path()), std::vector<std::string>{GetParam().folder(scratch.path())});
    }
};

// Each case builds its package, serves it from the emulator, has it downloaded and unpacked into a
// folder below T, and then checks the signals and what is on disk.
TEST_P(PlayerUnpack, UnpacksOnlyASafePackageWithSevenZip) {
    const UnpackCase& unpackCase = GetParam();
    PlayerPackages packages;
    const std::string package = unpackCase.package(packages, scratch.path());
    // Empty bytes mean that tar or python3 failed, so the case would prove nothing.
    ASSERT_FALSE(package.empty());
    servePlayerPackage(package);
    const std::string folder = scratch.path() + "/" + unpackCase.folder(scratch.path());
    std::optional<testsupport::ScopedEnvironment> path;
    QTemporaryDir emptyFolder;
    if (unpackCase.withoutSevenZip) {
        // A 7z beside the test program could be found without the PATH, and the case would no
        // longer test a missing one.
        ASSERT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/7z/7z"));
        path.emplace(std::map<std::string, std::optional<std::string>>{{"PATH", emptyFolder.path().toStdString()}});
    }
    downloadAndUnpack(QString::fromStdString(folder));
    // Ends the changed PATH before the checks begin.
    path.reset();

    const std::string completion = unpackCase.unpacks ? "completeBackup(true)" : "completeBackup(false)";
    EXPECT_EQ(signalsSeen(), (Signals{completion, "updateProgress(0)"}));
    // The package must be there exactly when the unpack failed: it is gone after a success and
    // kept for another try after a failure.
    EXPECT_NE(existsOrLinks(folder + "/Tivreel.tar.gz"), unpackCase.unpacks);
    // The folder name of the first case holds a touch command for this file; it would exist if a
    // shell had ever read the name.
    EXPECT_FALSE(existsOrLinks(scratch.file("pwned")));
    if (unpackCase.unpacks) {
        EXPECT_TRUE(sameBytes(folder + "/player/a.txt", packages.source("player/a.txt")));
        EXPECT_TRUE(sameBytes(folder + "/player/sub/b.bin", packages.source("player/sub/b.bin")));
    } else {
        expectNothingExtracted(folder);
    }
}

// The last argument names each test after its case, so the case names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Packages, PlayerUnpack,
    ::testing::Values(
        UnpackCase{"ShellSignsInTheFolderName", goodPackage,
                   [](const std::string& scratch) { return "a b\"c;d&e$(touch " + scratch + "/pwned)"; }, false,
                   true},
        UnpackCase{"WildcardsInTheFolderName", goodPackage, [](const std::string&) { return "p*?[1]"; }, false,
                   true},
        UnpackCase{"NoArchive", [](PlayerPackages&, const std::string&) { return PlayerPackages::noArchive(); },
                   plainFolder, false, false},
        UnpackCase{"ParentPathAndLink",
                   [](PlayerPackages& packages, const std::string&) {
                       // Two reasons to refuse in one package; the cases below take each of them
                       // alone, so neither can hide behind the other.
                       return packages.tarfilePackage(
                           {{Member::File, "../x.txt", "outside"}, {Member::SymbolicLink, "l", "/etc"}});
                   },
                   plainFolder, false, false},
        UnpackCase{"ParentPathInsideAName", withMembers({{Member::File, "player/../../x.txt", "outside"}}),
                   plainFolder, false, false},
        UnpackCase{"SymbolicLinkAlone", withMembers({{Member::SymbolicLink, "player/l", "/etc"}}), plainFolder,
                   false, false},
        UnpackCase{"HardLink", withMembers({{Member::HardLink, "player/h", "player/a.txt"}}), plainFolder, false,
                   false},
        UnpackCase{"AbsolutePath",
                   [](PlayerPackages& packages, const std::string& scratch) {
                       // The absolute path points into the scratch folder, so a file extracted
                       // there would show up in the listing of T.
                       return packages.tarfilePackage({{Member::File, scratch + "/x.txt", "outside"}});
                   },
                   plainFolder, false, false},
        UnpackCase{"NoSevenZip", goodPackage, plainFolder, true, false}),
    [](const ::testing::TestParamInfo<UnpackCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace exporttest
