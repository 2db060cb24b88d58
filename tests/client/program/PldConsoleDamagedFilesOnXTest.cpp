// Damaged data files under PLDConsole itself: the recorder list or the view pages garbled, empty or
// unreadable, and a recorder that reports more cameras than it lists. The program starts, says once what is
// wrong, keeps the damaged file aside and saves no page blanked for it; once the file is repaired and the
// program started again, the recorder plays on the page the seed wrote. The cameras a recorder lists play
// however many it reports.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>

#include "PldConsoleOnXFixture.h"

namespace {

const QString kListFile = QStringLiteral("NVR/NVRLIST.ini");
const QString kPagesFile = QStringLiteral("page_info.ini");

// Every key of the pages file with its value as another reader sees it.
QMap<QString, QString> pageLayout(const QString& path) {
    QSettings file(path, QSettings::IniFormat);
    QMap<QString, QString> layout;
    for (const QString& key : file.allKeys()) {
        layout.insert(key, file.value(key).toString());
    }
    return layout;
}

// The layout without the recorders' places in the list, which a missing recorder does not have.
QMap<QString, QString> withoutListPlaces(QMap<QString, QString> layout) {
    layout.removeIf([](const auto& entry) { return entry.key().endsWith(QStringLiteral("/NVR_ID")); });
    return layout;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool replaceFile(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class DamagedFilesOnX : public PldConsoleOnXFixture {
protected:
    explicit DamagedFilesOnX(std::vector<std::string> emulatorOptions = {})
        : PldConsoleOnXFixture(std::move(emulatorOptions)) {}

    void SetUp() override {
        PldConsoleOnXFixture::SetUp();
        seededLayout = pageLayout(client.dataFile(kPagesFile));
        ASSERT_FALSE(seededLayout.isEmpty());
    }

    // Started with a warning in the way of the login panel: it names `file`, and is answered.
    void startPastWarningAndLogIn(const QString& file) {
        ASSERT_TRUE(client.startProgram());
        ASSERT_TRUE(warningShown(kStartPatience)) << "no warning";
        EXPECT_TRUE(bytesOf(client.dataFile(QStringLiteral("PldLog/PldLog_1.txt")))
                        .contains(client.dataFile(file).toUtf8()));
        ASSERT_NO_FATAL_FAILURE(answerWarning());
        const std::optional<XWindow> panel = client.waitForWindowOfSize(kLoginPanel, kStartPatience);
        ASSERT_TRUE(panel) << "no login panel after the warning";
        ASSERT_TRUE(client.clickAt(panel->geometry.topLeft() + kUserField));
        ASSERT_TRUE(client.typeText(kUser));
        enterPassword(panel->geometry.topLeft());
        frame = waitForFullScreenFrame();
        ASSERT_TRUE(frame) << "no full-screen frame";
        EXPECT_FALSE(viewable(QStringLiteral("Warning"))) << "a second warning";
    }

    void exitCleanly() {
        ASSERT_NO_FATAL_FAILURE(exitByPower());
        ASSERT_NO_FATAL_FAILURE(expectCleanExit());
    }

    // Started again after the repair: no warning, the recorder's four cameras play, and the close writes the
    // pages as the seed wrote them.
    void expectAsBeforeTheDamage() {
        ASSERT_NO_FATAL_FAILURE(startAndLogIn());
        EXPECT_FALSE(viewable(QStringLiteral("Warning")));
        EXPECT_TRUE(waitForMovingPictures());
        ASSERT_NO_FATAL_FAILURE(exitCleanly());
        EXPECT_EQ(pageLayout(client.dataFile(kPagesFile)), seededLayout);
    }

    QMap<QString, QString> seededLayout;
};

// One damaged file: which, what it holds, or a folder in its place.
struct DamagedFileCase {
    const char* name;
    const QString* file;
    QByteArray bytes;
    bool folder;
};

class PldConsoleDamagedFilesOnXTest : public DamagedFilesOnX,
                                      public ::testing::WithParamInterface<DamagedFileCase> {};

TEST_P(PldConsoleDamagedFilesOnXTest, TheClientSaysSoOnceKeepsTheFileAsideAndLosesNothingOnceItIsRepaired) {
    const QString path = client.dataFile(*GetParam().file);
    const QByteArray good = bytesOf(path);
    ASSERT_TRUE(QFile::remove(path));
    if (GetParam().folder) {
        ASSERT_TRUE(QDir().mkpath(path));
    } else {
        ASSERT_TRUE(replaceFile(path, GetParam().bytes));
    }

    ASSERT_NO_FATAL_FAILURE(startPastWarningAndLogIn(*GetParam().file));
    ASSERT_NO_FATAL_FAILURE(exitCleanly());

    const bool listDamaged = GetParam().file == &kListFile;
    if (GetParam().folder) {
        EXPECT_TRUE(QFileInfo(path + QStringLiteral(".damaged")).isDir());
    } else if (listDamaged && GetParam().bytes.isEmpty()) {
        // An empty list holds nothing to keep; it is reported and left.
        EXPECT_EQ(bytesOf(path), QByteArray());
    } else {
        EXPECT_EQ(bytesOf(path + QStringLiteral(".damaged")), GetParam().bytes);
    }
    if (listDamaged) {
        // The pages kept the ports of the recorder that was missing.
        EXPECT_EQ(withoutListPlaces(pageLayout(client.dataFile(kPagesFile))), withoutListPlaces(seededLayout));
        EXPECT_EQ(pageLayout(client.dataFile(kPagesFile) + QStringLiteral(".bak")), seededLayout);
    }

    ASSERT_TRUE(replaceFile(path, good));
    ASSERT_NO_FATAL_FAILURE(expectAsBeforeTheDamage());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PldConsoleDamagedFilesOnXTest,
    ::testing::Values(
        DamagedFileCase{"ListOfRandomBytes", &kListFile, QByteArray("\x8f\x01\xff\0\x7fQ\x02\xe4\n\x90", 10), false},
        DamagedFileCase{"EmptyList", &kListFile, QByteArray(), false},
        DamagedFileCase{"UnreadableList", &kListFile, QByteArray(), true},
        DamagedFileCase{"PagesOfRandomBytes", &kPagesFile, QByteArray("\x8f\x01[\xff\0=\x7f\n\x90", 9), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The seed's recorder reports 99 999 cameras while it lists its four.
class PldConsoleCutCameraCountOnXTest : public DamagedFilesOnX {
protected:
    PldConsoleCutCameraCountOnXTest() : DamagedFilesOnX({"--setting", "2000001/-1/70:99999"}) {}
};

TEST_F(PldConsoleCutCameraCountOnXTest, NothingIsSavedFromTheCountAndTheRepairedRecorderPlaysAsBefore) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(client.waitForRequest("/Login", kPatience));
    EXPECT_FALSE(viewable(QStringLiteral("Warning")));
    ASSERT_NO_FATAL_FAILURE(exitCleanly());
    EXPECT_EQ(pageLayout(client.dataFile(kPagesFile)), seededLayout);

    ASSERT_EQ(client.emulator().control("POST", "/emulator/setting", "2000001/-1/70:4\n"), 200);
    ASSERT_NO_FATAL_FAILURE(expectAsBeforeTheDamage());
}

// The seed's recorder reports six cameras while it lists its four, as a recorder with two inputs not set up
// may: the four it lists play on the page the seed wrote, and the page is saved as it was.
class PldConsoleSixForFourOnXTest : public DamagedFilesOnX {
protected:
    PldConsoleSixForFourOnXTest() : DamagedFilesOnX({"--setting", "2000001/-1/70:6"}) {}
};

TEST_F(PldConsoleSixForFourOnXTest, TheListedCamerasPlayOnTheSavedPage) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    EXPECT_FALSE(viewable(QStringLiteral("Warning")));
    EXPECT_TRUE(waitForMovingPictures()) << "the ports of the four listed cameras do not play";
    ASSERT_NO_FATAL_FAILURE(exitCleanly());
    EXPECT_EQ(pageLayout(client.dataFile(kPagesFile)), seededLayout);
}

} // namespace
