/*
 * Brings the clip export dialog to the point where a test can use it, and gives the tests helpers
 * to press its controls and to read back the emulator's record and the exported files. The
 * emulator is started while the fixture is constructed; SetUp then stores its port, waits for the
 * login and the camera rights, builds the camera tree and shows the dialog. No clip source is set
 * here, so a test can script the emulator's answers first.
 */
#include "ClipDialogFixture.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "LoadErrorTexts.h"
#include "ScriptCameraRights.h"
#include "export/UiOutputVideoClipAdvancedDialog.h"
#include "export/UiOutputVideoClipProgressBar.h"

namespace exporttest {

namespace {

constexpr int kClipCameraCount = 4;

} // namespace

// Runs in the initialiser of emulatorA, before the members declared after it exist: it must not
// use a or saveFolder.
std::vector<std::string> ClipDialogFixture::emulatorOptions() {
    std::vector<std::string> options = acceptingOptions(recordPath("a"));
    options.insert(options.end(), {"--cameras", std::to_string(kClipCameraCount), "--codec", "0=h264", "--video",
                                   "320x240@25", "--recording-start", std::to_string(kClipStart - 60), "--delay",
                                   "/Quor/PB/G/*=150"});
    return options;
}

void ClipDialogFixture::SetUp() {
    loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
    ASSERT_TRUE(emulatorA.started());
    // The login user "ops" may see cameras 0, 1 and 3.
    testsupport::scriptCameraRights(settings, "ops", kClipCameraCount, {0, 1, 3});
    a.port = emulatorA.port();
    // The order gives the rows: C becomes row 0 and A row 1, which is kRowA. The camera tree below
    // lists its camera counts in the same order.
    store({&c, &a});
    ASSERT_NE(start(managertest::kCheckInterval), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    // The rights may arrive after the connection is reported, and the advanced window depends on
    // them.
    ASSERT_TRUE(waitProcessing([this] { return entry(a.dvrId).userCameraRight[0] != 0; }));
    cameraTree = std::make_unique<testsupport::RecorderCameraTree>(QList<int>{0, kClipCameraCount});
    frameDialog(QStringLiteral("  Output Video Clip"), 0);
    panel->setFrameWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QObject::connect(manager, &DVRConnectManager::deviceDisconnecting, dialog,
                     &UiOutputVideoClipDialog::onReceiveDvrDisconnected, Qt::QueuedConnection);
    ASSERT_TRUE(showPanel());
    // Replaces the working folder the dialog starts with, so that exports land in the scratch
    // folder.
    setSavePath(QString::fromStdString(saveFolder.path()));
}

void ClipDialogFixture::showCameraZero() {
    dialog->setClipSource(a.dvrId, kRowA, 0, wallClock(kClipStart), wallClock(kClipStart + kClipSeconds));
}

void ClipDialogFixture::answerSize(uint32_t size, uint32_t unit) {
    ASSERT_EQ(200, emulatorA.control("POST", "/emulator/backup?size=" + std::to_string(size) +
                                                 "&unit=" + std::to_string(unit), ""));
}

// A request without a camera list is entered as "none" and not skipped, so the entries stay in
// step with the requests.
std::vector<std::string> ClipDialogFixture::sizeRequestCameras() const {
    static const std::regex cameraList("<Item name=\"17\">([^<]*)</Item>");
    std::vector<std::string> lists;
    for (const std::string& body :
         testsupport::RecorderEmulatorProcess::postedBodies(recordPath("a"), "/Quor/BackupService")) {
        std::smatch found;
        lists.push_back(std::regex_search(body, found, cameraList) ? found[1].str() : std::string("none"));
    }
    return lists;
}

void ClipDialogFixture::setSavePath(const QString& path) {
    child<QLineEdit>(QStringLiteral("storagePathLineEdit"))->setText(path);
}

UiOutputVideoClipAdvancedDialog* ClipDialogFixture::advancedDialog() const {
    return dialog->findChild<UiOutputVideoClipAdvancedDialog*>();
}

UiOutputVideoClipProgressBar* ClipDialogFixture::progressBar() const {
    return dialog->findChild<UiOutputVideoClipProgressBar*>();
}

// The panel around the bar is what gets shown and hidden. isHidden reads the panel's own state,
// whatever its parents' state is.
bool ClipDialogFixture::progressShown() const {
    return !progressBar()->parentWidget()->isHidden();
}

// A click toggles a box, so a camera that is already ticked would be unticked. The box names count
// from 1: camera 3 is "checkBox_4".
void ClipDialogFixture::chooseCameras(const std::vector<int>& cameras) {
    click(button("advancedButton"));
    UiOutputVideoClipAdvancedDialog* advanced = advancedDialog();
    ASSERT_NE(advanced, nullptr);
    for (int camera : cameras) {
        click(advanced->findChild<QAbstractButton*>(QStringLiteral("checkBox_%1").arg(camera + 1)));
    }
    click(advanced->findChild<QAbstractButton*>(QStringLiteral("okButton")));
}

std::vector<std::string> ClipDialogFixture::clipFiles(const std::string& folder) {
    std::vector<std::string> files;
    // With an error code, a folder that is missing or cannot be opened gives an empty list and no
    // exception.
    std::error_code error;
    for (const auto& found : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (found.is_regular_file() && found.path().extension() == ".avi") {
            files.push_back(found.path().string());
        }
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace exporttest
