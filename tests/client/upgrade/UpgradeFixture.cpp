/*
 * Gives each upgrade test its own recorder emulator process, a session connected to it and a
 * private temporary folder. Input files come from a Python script, and what the recorder received
 * is read back in two ways: the list of uploads through the emulator's control address, and the
 * posted bodies from its record file. Subclasses shape the emulator through emulatorOptions(),
 * which is read once, before the process starts.
 */
#include "UpgradeFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <sstream>

#include "LoadErrorTexts.h"
#include "WaitUntil.h"
#include "interface/shell/UiGlobalHolder.h"

namespace upgradetest {

void UpgradeFixture::SetUp() {
    ASSERT_NO_FATAL_FAILURE(loadErrorTexts(ENGLISH_TRANSLATION_FILE));
    std::vector<std::string> options{"--user", "ops:s3cret", "--record", files.file("record")};
    if (confirmsUploads()) {
        options.insert(options.end(), {"--upload-progress", "0,50,100,150,200"});
    }
    // Added after the common options and before the process is created, since the emulator
    // receives its options only at construction.
    for (const std::string& option : emulatorOptions()) {
        options.push_back(option);
    }
    emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(options);
    ASSERT_TRUE(emulator->started());
    ASSERT_NO_FATAL_FAILURE(session.open(emulator->port()));
    UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
    // Comes last, so the emulator has already started with the former TMPDIR and files made during
    // setup don't land in the folder that temporaryEntries() expects to be empty.
    temporaryVariable = std::make_unique<testsupport::ScopedEnvironment>(
        std::map<std::string, std::optional<std::string>>{{"TMPDIR", temporary.path()}});
}

// GoogleTest also runs this after a fatal failure in SetUp, when temporaryVariable may still be
// null; reset() accepts that.
void UpgradeFixture::TearDown() {
    temporaryVariable.reset();
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    session.close();
}

std::string UpgradeFixture::makeFile(const std::string& name, const QStringList& arguments) const {
    const std::string path = files.file(name);
    QProcess script;
    script.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral(UPGRADE_FILE_SCRIPT), QStringLiteral("--out"),
                             QString::fromStdString(path)} +
                     arguments);
    // A function that returns a value can't use ASSERT, so a failed script marks the test as
    // failed but the path is still returned.
    EXPECT_TRUE(script.waitForFinished(60000));
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    return path;
}

std::string UpgradeFixture::makeFirmwarePackage(const std::string& name,
                                                const std::string& headerText) const {
    return makeFile(name, {QStringLiteral("--header-text"), QString::fromStdString(headerText)});
}

std::vector<std::string> UpgradeFixture::uploads() const {
    std::string body;
    // If the request fails, the list may be empty and look like "nothing sent"; this check keeps
    // such a test from passing.
    EXPECT_EQ(emulator->control("GET", "/emulator/uploads", "", &body), 200);
    std::vector<std::string> lines;
    std::istringstream stream(body);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string UpgradeFixture::uploadBody(const std::string& uuid) const {
    const std::vector<std::string> bodies = testsupport::RecorderEmulatorProcess::postedBodies(
        files.file("record"), "/Quor/ToolService/Upload?uuid=" + uuid);
    // The latest body wins if several were posted under one uuid.
    return bodies.empty() ? std::string() : bodies.back();
}

QStringList UpgradeFixture::temporaryEntries() const {
    // Hidden and System bring in dot files and broken links, which would otherwise go unnoticed.
    return QDir(QString::fromStdString(temporary.path()))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QPushButton* buttonWithText(const QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

bool waitWithEvents(const std::function<bool()>& condition) {
    return testsupport::waitUntil(
        [&] {
            // The wait blocks this thread's event loop, so queued signals and timers run only
            // through this call.
            QCoreApplication::processEvents();
            return condition();
        },
        std::chrono::seconds(60), std::chrono::milliseconds(5));
}

UploadLine parseUploadLine(const std::string& line) {
    UploadLine fields;
    std::istringstream stream(line);
    // Fields are split at white space; on a short line the remaining ones keep their initial
    // values.
    stream >> fields.uuid >> fields.form >> fields.file >> fields.size;
    return fields;
}

} // namespace upgradetest
