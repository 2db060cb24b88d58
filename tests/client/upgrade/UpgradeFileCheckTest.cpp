// The checks of a chosen upgrade or configuration file against the recorder emulator: what the information
// box would show, whether the job may start, what the recorder was sent, and that nothing stays behind in
// the temporary folder.
#include "UpgradeFixture.h"

#include <QCoreApplication>
#include <QDir>

#include "interface/setup/common/IfSetupTreeView.h"
#include "interface/setup/user/IfSystemVersion.h"

using upgradetest::parseUploadLine;
using upgradetest::UpgradeFixture;

namespace {

// It has no line break of its own and follows straight after header text that ends in one, so a
// header "Model=NV16\n" gives the message "Model=NV16\nFile format error!".
const QString kFormatError = QStringLiteral("File format error!");
const QString kFirmwareHeader = QString::fromLatin1(UpgradeFixture::kFirmwareHeader);
const QString kIpCamHeader = QStringLiteral("File Type=IPCAM\nVersion=4.5\n");
const QString kImportHeader = QStringLiteral("File Type=IMPORT\nModel=NV16\n");

// One row of the package table. The arguments go to the script that builds the file, and type goes
// to checkUpgradeFile. The message is the whole expected text, and for a row that passes it is
// also the expected content of the uploaded header.ini.
struct PackageCase {
    const char* label;
    QStringList arguments;
    int type;
    QString message;
    bool passes;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// PackageCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const PackageCase& value, std::ostream* out) {
    *out << value.label;
}

class PackageCheckTest : public UpgradeFixture, public ::testing::WithParamInterface<PackageCase> {};

// The CheckIni upload of a passed check holds exactly the header.ini.
void expectHeaderSent(const std::vector<std::string>& uploads, const std::string& body,
                      const QString& header) {
    // The fatal check guards uploads.front(), which must not be called on an empty vector. It
    // leaves only this helper, and it compiles only because the helper returns void.
    ASSERT_EQ(uploads.size(), 1u);
    const upgradetest::UploadLine line = parseUploadLine(uploads.front());
    EXPECT_EQ(line.form, "CheckIni");
    EXPECT_EQ(line.file, "header.ini");
    // The size is counted in UTF-8 bytes, line breaks included: kIpCamHeader gives 15 + 1 + 11 + 1
    // = 28.
    EXPECT_EQ(line.size, header.toUtf8().size());
    // Searching instead of comparing lets the posted body hold form framing around the header
    // text.
    EXPECT_NE(body.find(header.toStdString()), std::string::npos);
}

} // namespace

// Each row builds its file, runs one check against the emulator and then looks at four traces: the
// message, the temporary folder, the working directory and the recorded uploads. The version
// object is still alive during these looks, so checkUpgradeFile itself has to clean up; work left
// to the destructor would fail the test.
TEST_P(PackageCheckTest, ShowsTheHeaderAndTheErrorLinesAndLeavesNothingBehind) {
    const PackageCase& check = GetParam();
    const std::string path = makeFile("package.bin", check.arguments);
    IfSystemVersion version;

    QString message;
    const bool passed =
        version.checkUpgradeFile(QString::fromStdString(path), message, check.type, session.recorder);

    EXPECT_EQ(passed, check.passes);
    EXPECT_EQ(message, check.message);
    EXPECT_TRUE(temporaryEntries().isEmpty()) << temporaryEntries().join(' ').toStdString();
    // The working directory belongs to the whole process, so a check that leaves it elsewhere
    // would also affect the relative paths of later tests. It is tested for passing and failing
    // rows alike.
    EXPECT_EQ(QDir::currentPath(), QCoreApplication::applicationDirPath());
    const std::vector<std::string> sent = uploads();
    if (check.passes) {
        // With nothing sent, the empty uuid avoids calling front() on an empty vector, and the
        // size check in expectHeaderSent then reports the failure.
        const std::string uuid = sent.empty() ? std::string() : parseUploadLine(sent.front()).uuid;
        expectHeaderSent(sent, uploadBody(uuid), check.message);
    } else {
        // A package that fails its own checks must be turned down before the recorder hears of it.
        EXPECT_TRUE(sent.empty());
    }
}

// Labels become part of the test names, so they must be unique and use only letters, digits and
// underscores. The expected message shows how far a check came: kFormatError alone means that no
// header text was shown, while header text followed by kFormatError means that the header was read
// and then rejected. The rows with 1 and 100 extra bytes both fail, which pins the length limit to
// the exact end of the file. FIRMWARE2 passes, so text after the expected type is tolerated.
INSTANTIATE_TEST_SUITE_P(
    Packages, PackageCheckTest,
    ::testing::Values(
        PackageCase{"TwentyByteFile", {"--kind", "raw", "--raw-size", "20"}, 0, kFormatError, false},
        PackageCase{
            "HeaderValueFive", {"--value", "5", "--header-text", kFirmwareHeader}, 0, kFormatError, false},
        PackageCase{"IpCamImageWithAnotherMagic",
                    {"--magic", "ABCDEF", "--header-text", kIpCamHeader},
                    1,
                    kFormatError + "-Type error ABCDEF",
                    false},
        PackageCase{"ArchiveReachingPastTheEnd",
                    {"--extra-length", "100", "--header-text", kFirmwareHeader},
                    0,
                    kFormatError,
                    false},
        PackageCase{"ArchiveOneBytePastTheEnd",
                    {"--extra-length", "1", "--header-text", kFirmwareHeader},
                    0,
                    kFormatError,
                    false},
        PackageCase{"AbsoluteArchiveName",
                    {"--name", "/tmp/pkg.7z", "--header-text", kFirmwareHeader},
                    0,
                    kFormatError,
                    false},
        PackageCase{"ArchiveNameWithABackslash",
                    {"--name", "..\\pkg.7z", "--header-text", kFirmwareHeader},
                    0,
                    kFormatError,
                    false},
        PackageCase{"ArchiveNameInASubFolder",
                    {"--name", "./a/./b.7z", "--header-text", kFirmwareHeader},
                    0,
                    kFormatError,
                    false},
        PackageCase{"ArchiveWithoutHeader", {}, 0, kFormatError, false},
        PackageCase{"HeaderThatIsALink",
                    {"--archiver", "tar", "--name", "pkg.tar", "--header-link", "/etc/hostname"},
                    0,
                    kFormatError,
                    false},
        PackageCase{"HeaderWithoutTypeLine",
                    {"--header-text", "Model=NV16\n"},
                    0,
                    "Model=NV16\n" + kFormatError,
                    false},
        PackageCase{"TypeLineInLowerCase",
                    {"--header-text", "file type=firmware\n"},
                    0,
                    "file type=firmware\n" + kFormatError,
                    false},
        PackageCase{"FirmwareHeaderForAnIpCamImage",
                    {"--magic", "MVIPCAMIMG", "--header-text", kFirmwareHeader},
                    1,
                    kFirmwareHeader + kFormatError,
                    false},
        PackageCase{"FirmwarePackage", {"--header-text", kFirmwareHeader}, 0, kFirmwareHeader, true},
        // Without its "./" the name is ".pkg.7z", inside the work folder.
        PackageCase{"ArchiveNameStartingWithTheParentFolder",
                    {"--name", "../pkg.7z", "--header-text", kFirmwareHeader},
                    0,
                    kFirmwareHeader,
                    true},
        PackageCase{"FirmwareWithTheIpCamMagic",
                    {"--magic", "MVIPCAMIMG", "--header-text", kFirmwareHeader},
                    0,
                    kFirmwareHeader,
                    true},
        PackageCase{"TypeLineWithMoreText",
                    {"--header-text", "File Type=FIRMWARE2\n"},
                    0,
                    "File Type=FIRMWARE2\n",
                    true},
        PackageCase{"FirmwareInATarArchive",
                    {"--archiver", "tar", "--name", "./pkg.tar", "--header-text", kFirmwareHeader},
                    0,
                    kFirmwareHeader,
                    true},
        PackageCase{
            "IpCamImage", {"--magic", "MVIPCAMIMG", "--header-text", kIpCamHeader}, 1, kIpCamHeader, true}),
    [](const ::testing::TestParamInfo<PackageCase>& info) { return std::string(info.param.label); });

// A fresh random id matches no connected recorder. The package itself is good, so the result is
// false although the message holds the header without kFormatError; callers can't tell this
// failure from the text alone.
TEST_F(UpgradeFixture, AFirmwareCheckForARecorderOutsideTheListShowsOnlyTheHeaderAndSendsNothing) {
    const std::string path = makeFirmwarePackage("package.bin");
    IfSystemVersion version;

    QString message;
    EXPECT_FALSE(version.checkUpgradeFile(QString::fromStdString(path), message, 0, QUuid::createUuid()));

    EXPECT_EQ(message, kFirmwareHeader);
    EXPECT_TRUE(uploads().empty());
    EXPECT_TRUE(temporaryEntries().isEmpty());
}

// Configuration files are the archive itself.
struct ConfigurationCase {
    const char* label;
    // Serves twice: it is written into the archive and is also the start of the expected message.
    const char* headerText;
    // The rows use 2 for an import and 3 for an export.
    int type;
    bool expectedPass;
    // True if kFormatError is expected after the header text, as in "File Type=EXPORT\nFile format
    // error!".
    bool suffixError;
};

void PrintTo(const ConfigurationCase& value, std::ostream* out) {
    *out << value.label;
}

class ConfigurationCheckTest : public UpgradeFixture,
                               public ::testing::WithParamInterface<ConfigurationCase> {};

// The two types follow different rules. Type 2 needs the import header and sends it to the
// recorder, while type 3 passes with an export header and sends nothing.
TEST_P(ConfigurationCheckTest, AcceptsOnlyAnImportHeaderTheRecorderTakes) {
    const ConfigurationCase& check = GetParam();
    const std::string path =
        makeFile("x.cfg", {"--kind", "config", "--archiver", "tar", "--header-text", check.headerText});
    IfSystemVersion version;

    QString message;
    EXPECT_EQ(
        version.checkConfigurationFile(QString::fromStdString(path), message, check.type, session.recorder),
        check.expectedPass);

    EXPECT_EQ(message,
              QString::fromLatin1(check.headerText) + (check.suffixError ? kFormatError : QString()));
    // A pass alone doesn't mean an upload: ImportHeader expects 1, ExportHeaderForAnImport 0
    // because it fails, and AnyHeaderForAnExport 0 although it passes.
    EXPECT_EQ(uploads().size(), check.expectedPass && check.type == 2 ? 1u : 0u);
    EXPECT_TRUE(temporaryEntries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, ConfigurationCheckTest,
    ::testing::Values(ConfigurationCase{"ImportHeader", "File Type=IMPORT\nModel=NV16\n", 2, true, false},
                      ConfigurationCase{"ExportHeaderForAnImport", "File Type=EXPORT\n", 2, false, true},
                      ConfigurationCase{"AnyHeaderForAnExport", "File Type=EXPORT\n", 3, true, false}),
    [](const ::testing::TestParamInfo<ConfigurationCase>& info) { return std::string(info.param.label); });

// files.file() only supplies a path here and nothing creates new.cfg. For type 3 a missing file is
// acceptable, and with no header to read the message stays empty.
TEST_F(UpgradeFixture, AnExportCheckOfAFileThatDoesNotExistPassesWithoutAMessage) {
    IfSystemVersion version;

    QString message;
    EXPECT_TRUE(version.checkConfigurationFile(QString::fromStdString(files.file("new.cfg")), message, 3,
                                               session.recorder));

    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(uploads().empty());
    EXPECT_TRUE(temporaryEntries().isEmpty());
}

// The recorder refuses the header.
struct RefusedCase {
    const char* label;
    // HTTP status that the emulator answers to uploads, kept as text because it is joined into a
    // command line option.
    const char* status;
    // Also selects the method under test: 0 and 1 go to checkUpgradeFile, 2 and above to
    // checkConfigurationFile.
    int type;
    QStringList arguments;
    QString message;
};

void PrintTo(const RefusedCase& value, std::ostream* out) {
    *out << value.label;
}

class RefusedHeaderTest : public UpgradeFixture, public ::testing::WithParamInterface<RefusedCase> {
protected:
    // SetUp calls this before it starts the emulator, and GoogleTest has set the parameter by
    // then, so GetParam() is valid. For the first row the option value becomes
    // "/Quor/ToolService/Upload=404".
    std::vector<std::string> emulatorOptions() const override {
        return {"--status", std::string("/Quor/ToolService/Upload=") + GetParam().status};
    }
};

TEST_P(RefusedHeaderTest, AppendsTheJobsLinesToTheHeader) {
    const RefusedCase& check = GetParam();
    const QString path = QString::fromStdString(makeFile("refused", check.arguments));
    IfSystemVersion version;

    QString message;
    const bool passed = check.type >= 2
                            ? version.checkConfigurationFile(path, message, check.type, session.recorder)
                            : version.checkUpgradeFile(path, message, check.type, session.recorder);

    EXPECT_FALSE(passed);
    EXPECT_EQ(message, check.message);
    // The refused upload is still counted. Exactly one shows that the header reached the recorder
    // and that the check did not try again.
    EXPECT_EQ(uploads().size(), 1u);
    EXPECT_TRUE(temporaryEntries().isEmpty());
}

// The text after the header depends on the type. Type 0 adds the job's two lines, type 1 adds
// those lines and kFormatError, and type 2 adds kFormatError alone.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedHeaderTest,
    ::testing::Values(RefusedCase{"Firmware",
                                  "404",
                                  0,
                                  {"--header-text", kFirmwareHeader},
                                  kFirmwareHeader + "Server test file header fail!\n404 Not Found\n"},
                      RefusedCase{"IpCamImage",
                                  "404",
                                  1,
                                  {"--magic", "MVIPCAMIMG", "--header-text", kIpCamHeader},
                                  kIpCamHeader + "Server test file header fail!\n404 Not Found\n" +
                                      kFormatError},
                      RefusedCase{"Import",
                                  "503",
                                  2,
                                  {"--kind", "config", "--archiver", "tar", "--header-text", kImportHeader},
                                  kImportHeader + kFormatError}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

// The version record.
class VersionRecordTest : public UpgradeFixture {
protected:
    std::vector<std::string> emulatorOptions() const override {
        // The type numbers in these keys are not byte offsets: the tests expect the type=32 text
        // at byte 0 and the type=44 text at byte 32.
        return {"--setting", "1000001/-1/125/type=32:3.1.4", "--setting", "1000001/-1/125/type=44:2.7.1"};
    }
};

// Both texts share one character buffer and each ends at its own null byte, so the second is
// reached by adding 32 to the pointer and not by searching past the first.
TEST_F(VersionRecordTest, TheFirmwareAndIpCamModuleTextsLieAtBytesZeroAndThirtyTwo) {
    IfSystemVersion version;

    version.readVersionInfo(session.recorder);

    EXPECT_STREQ(version.getVersionInfo(), "3.1.4");
    EXPECT_STREQ(version.getVersionInfo() + 32, "2.7.1");
}

TEST_F(VersionRecordTest, ARecorderThatIsNotConnectedLeavesBothTextsEmpty) {
    IfSystemVersion version;
    // Fills both texts first. Without this read, the empty texts below could simply be the initial
    // state and would not prove that the second read clears them.
    version.readVersionInfo(session.recorder);

    version.readVersionInfo(QUuid::createUuid());

    EXPECT_STREQ(version.getVersionInfo(), "");
    EXPECT_STREQ(version.getVersionInfo() + 32, "");
}

// Reads the same two emulator settings through the setup tree, which hands them back as separate
// strings, so the two ways of reading must stay in step.
TEST_F(VersionRecordTest, TheSetupTreeReadsTheSameTexts) {
    IfSetupTreeView tree(nullptr);
    QString firmware;
    QString ipCamModule;

    tree.getDeviceFirmwareVersion(session.recorder, firmware, ipCamModule);

    EXPECT_EQ(firmware, "3.1.4");
    EXPECT_EQ(ipCamModule, "2.7.1");
}

TEST_F(UpgradeFixture, TheLastResultOfARequestThatAnsweredOneIsOneAndOk) {
    const std::string path = makeFirmwarePackage("package.bin");
    ToolDownloadTarget record{};
    ASSERT_TRUE(IfSystemVersion::fillTransferRecord(record, QString::fromStdString(path)));
    // The last result is static and outlives any one object. Seeding it with another number and an
    // empty text shows that the upload replaces both.
    IfSystemVersion::setLastResult(QString(), 4120017);
    IfSystemVersion version;

    EXPECT_TRUE(version.uploadFirmware(&record, session.recorder));

    QString text;
    EXPECT_EQ(IfSystemVersion::getLastResult(text), 1);
    EXPECT_EQ(text, "OK");
}
