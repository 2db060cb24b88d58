// The clip export dialog driven offscreen against the connection manager and the recorder emulator: the
// form, the clip source and its estimate, the advanced window and its selection, and the save path. Also
// the recorder folder's name and the camera count read from the camera tree.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <ostream>
#include <string>
#include <vector>

#include "ClipDialogFixture.h"
#include "FileDialogAnswerer.h"
#include "ModalBoxAnswerer.h"
#include "emap/DeviceChannelCount.h"
#include "export/ClipFolderName.h"
#include "export/UiOutputVideoClipAdvancedDialog.h"
#include "export/UiOutputVideoClipProgressBar.h"
#include "widgets/UiTitleWidget.h"

namespace exporttest {
namespace {

// 100 x 1048576 bytes: a scripted size of 3 with this unit is shown as "300" MB.
constexpr uint32_t kHundredMiB = 104857600;

// Counted in characters: a path of exactly 128 still fits, one of 129 does not. It has to agree
// with the limit of the dialog's own field.
constexpr int kSavePathField = 128;

// The save path the dialog starts with: the working folder, unless it is too long for the field.
QString workingFolderShown() {
    const QString working = QDir::currentPath();
    return working.size() <= kSavePathField ? working : QString();
}

// A folder below `base` whose path is longer than the save-path field, made.
QString madeFolderTooLongForTheField(const std::string& base) {
    QString folder = QString::fromStdString(base);
    // Each round adds 7 characters, so a base that fits ends up 129 to 135 characters long: just
    // over the limit. A base that is too long already is used as it is.
    while (folder.size() <= kSavePathField) {
        folder += QStringLiteral("/folder");
    }
    // mkpath makes the missing parents too. A failure comes back as an empty string, which the
    // callers assert on.
    return QDir().mkpath(folder) ? folder : QString();
}

class ClipDialog : public ClipDialogFixture {
protected:
    // Needs the advanced window to have been built. The box names count from 1, so camera 0 is
    // "checkBox_1".
    QCheckBox* cameraBox(int camera) const {
        return advancedDialog()->findChild<QCheckBox*>(QStringLiteral("checkBox_%1").arg(camera + 1));
    }
    // The cameras ticked in the advanced window.
    std::vector<int> tickedCameras() const {
        std::vector<int> cameras;
        // Goes through all the boxes of the window and not just the recorder's four, so that a
        // wrong tick beyond them shows up as well.
        for (int camera = 0; camera < UiOutputVideoClipAdvancedDialog::kCameraBoxCount; ++camera) {
            if (cameraBox(camera)->isChecked()) {
                cameras.push_back(camera);
            }
        }
        return cameras;
    }
    // The frame around the advanced window is its parent widget; title, position and modality
    // belong to the frame.
    UiBaseWidget* advancedPanel() const { return qobject_cast<UiBaseWidget*>(advancedDialog()->parentWidget()); }
};

TEST_F(ClipDialog, OpensWithTheWorkingFolderNothingToExportAndAHiddenProgressWindow) {
    // Equal minimum, maximum and actual heights mean that the dialog cannot be resized vertically.
    EXPECT_EQ(dialog->height(), 275);
    EXPECT_EQ(dialog->minimumHeight(), 275);
    EXPECT_EQ(dialog->maximumHeight(), 275);
    EXPECT_EQ(dialog->objectName(), "UiOutputVideoClipDialog");
    // The fixture has already put the scratch folder into its dialog's path field, so the initial
    // path has to be read from a new one.
    UiOutputVideoClipDialog fresh;
    EXPECT_EQ(fresh.findChild<QLineEdit*>("storagePathLineEdit")->text(), workingFolderShown());
    EXPECT_FALSE(fresh.findChild<QAbstractButton*>("exportButton")->isEnabled());
    EXPECT_FALSE(button("storagePathToolButton")->icon().isNull());
    EXPECT_FALSE(button("keyboardButton")->icon().isNull());
    EXPECT_EQ(button("exportButton")->text(), "Export");
    EXPECT_EQ(button("advancedButton")->text(), "Advanced");
    EXPECT_EQ(advancedDialog(), nullptr) << "the advanced window is built on first use";
    UiOutputVideoClipProgressBar* bar = progressBar();
    ASSERT_NE(bar, nullptr);
    auto* progressPanel = qobject_cast<UiBaseWidget*>(bar->parentWidget());
    ASSERT_NE(progressPanel, nullptr);
    EXPECT_EQ(progressPanel->parentWidget(), dialog);
    EXPECT_EQ(progressPanel->getTitleWidget()->getTitle(), " Progress");
    EXPECT_TRUE(progressPanel->isWindow());
    EXPECT_TRUE(progressPanel->isHidden());
    EXPECT_EQ(progressPanel->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(progressPanel->isResizable());
}

TEST_F(ClipDialog, TheKeyboardButtonAsksForTheSoftKeyboard) {
    QSignalSpy keyboard(dialog, &UiOutputVideoClipDialog::openSoftKeyboard);
    click(button("keyboardButton"));
    EXPECT_EQ(keyboard.count(), 1);
}

// One scripted answer of the recorder and what the dialog must make of it: size times unit is the
// number of bytes, shown and shownUnit are the text and its label.
struct EstimateCase {
    const char* name;
    uint32_t size;
    uint32_t unit;
    const char* shown;
    const char* shownUnit;
    bool exportable;
};

// googletest finds this overload through the type's namespace and prints the name in place of the
// struct's raw bytes.
void PrintTo(const EstimateCase& estimate, std::ostream* out) {
    *out << estimate.name;
}

// ClipDialog already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class ClipSourceEstimate : public ClipDialog, public ::testing::WithParamInterface<EstimateCase> {};

TEST_P(ClipSourceEstimate, ShowsTheRecorderTheRangeAndTheRequiredSpace) {
    // Scripted before the source is set, because showCameraZero sends the request that this
    // answers.
    ASSERT_NO_FATAL_FAILURE(answerSize(GetParam().size, GetParam().unit));
    showCameraZero();
    EXPECT_EQ(text("serverLineEdit"), "DVR 2");
    const QDateTime start = wallClock(kClipStart);
    const QDateTime end = wallClock(kClipStart + kClipSeconds);
    EXPECT_EQ(child<QDateEdit>("startDateEdit")->date(), start.date());
    EXPECT_EQ(child<QTimeEdit>("startTimeEdit")->time(), start.time());
    EXPECT_EQ(child<QDateEdit>("endDateEdit")->date(), end.date());
    EXPECT_EQ(child<QTimeEdit>("endTimeEdit")->time(), end.time());
    // Compares the text as well as the value, since the value would be right even if the field
    // left out the seconds.
    EXPECT_EQ(child<QTimeEdit>("endTimeEdit")->text(), end.time().toString("hh:mm:ss"));
    EXPECT_EQ(text("requiredSpaceLineEdit"), GetParam().shown);
    EXPECT_EQ(child<QLabel>("requiredSpaceLabel2")->text(), GetParam().shownUnit);
    EXPECT_EQ(button("exportButton")->isEnabled(), GetParam().exportable);
    // Setting the source asks for the size once, for the clip's own camera alone.
    EXPECT_EQ(sizeRequestCameras(), std::vector<std::string>{"0"});
    // The wall-clock digits travel as they stand.
    const auto bodies = testsupport::RecorderEmulatorProcess::postedBodies(recordPath("a"), "/Quor/BackupService");
    ASSERT_EQ(bodies.size(), 1u);
    // The request must hold 1709542800 and 1709542820 unchanged; a conversion through the local
    // time zone would shift both.
    EXPECT_NE(bodies[0].find("LINUX-" + std::to_string(kClipStart) + "-0"), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[0].find("LINUX-" + std::to_string(kClipStart + kClipSeconds) + "-0"), std::string::npos);
}

// The cases sit on the edges of the display: 5 x 65536 = 327680 bytes are 320 KB, a single byte is
// rounded up to 1 KB, and 1024 x 1024 bytes are the first amount shown in MB. Zero bytes show "0"
// MB and leave the export button disabled.
INSTANTIATE_TEST_SUITE_P(Answers, ClipSourceEstimate,
                         ::testing::Values(EstimateCase{"ThreeHundredMiB", 3, kHundredMiB, "300", "MB", true},
                                           EstimateCase{"Nothing", 0, kHundredMiB, "0", "MB", false},
                                           // Five seconds of the emulator's recording.
                                           EstimateCase{"UnderAMebibyteInKibibytes", 5, 65536, "320", "KB", true},
                                           EstimateCase{"APartKibibyteCounts", 1, 1, "1", "KB", true},
                                           EstimateCase{"OneMebibyte", 1024, 1024, "1", "MB", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipDialog, AFailedEstimateShowsNothingToExport) {
    // A size of 300 MiB is scripted first, so the "0" below can come from nothing but the failed
    // request.
    ASSERT_NO_FATAL_FAILURE(answerSize(3, kHundredMiB));
    ASSERT_EQ(200, emulatorA.control("POST", "/emulator/request-answer?path=/Quor/BackupService&request=43&status=500",
                                     ""));
    showCameraZero();
    EXPECT_EQ(text("requiredSpaceLineEdit"), "0");
    EXPECT_FALSE(button("exportButton")->isEnabled());
}

TEST_F(ClipDialog, TheFirstAdvancedBuildsTheWindowForTheRecordersCamerasAndTheUsersRights) {
    showCameraZero();
    // Taken before the click: the advanced window is expected 45 pixels right of and 30 below the
    // dialog's top left corner, in screen coordinates.
    const QPoint place = dialog->mapToGlobal(QPoint(45, 30));
    click(button("advancedButton"));
    ASSERT_NE(advancedDialog(), nullptr);
    UiBaseWidget* advanced = advancedPanel();
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(advanced->getTitleWidget()->getTitle(), "  Advanced");
    EXPECT_TRUE(advanced->isVisible());
    EXPECT_TRUE(advanced->isWindow());
    EXPECT_EQ(advanced->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(advanced->isResizable());
    EXPECT_EQ(advanced->pos(), place);
    EXPECT_EQ(advancedDialog()->findChild<QLineEdit*>("NVRLineEdit")->text(), "DVR 2");
    // Four reasons decide the boxes: camera 0 is ticked and locked as the clip's own, 1 and 3 are
    // free to choose, 2 is barred by the user's rights, and 4 lies beyond the recorder's last
    // camera.
    EXPECT_EQ(tickedCameras(), std::vector<int>{0});
    EXPECT_FALSE(cameraBox(0)->isEnabled()) << "the clip's own camera stays ticked";
    EXPECT_TRUE(cameraBox(1)->isEnabled());
    EXPECT_FALSE(cameraBox(2)->isEnabled()) << "the user may not see camera 2";
    EXPECT_TRUE(cameraBox(3)->isEnabled());
    EXPECT_FALSE(cameraBox(4)->isEnabled()) << "the recorder has four cameras";
    EXPECT_EQ(advancedDialog()->findChild<QDateEdit*>("startDateEdit")->date(), wallClock(kClipStart).date());
}

TEST_F(ClipDialog, TheAdvancedSelectionIsEstimatedKeptAndDiscardedWithANewSource) {
    ASSERT_NO_FATAL_FAILURE(answerSize(3, kHundredMiB));
    showCameraZero();
    // OK with nothing added still sends a new estimate, which is the second "0" in the list below.
    ASSERT_NO_FATAL_FAILURE(chooseCameras({}));
    EXPECT_TRUE(advancedPanel()->isHidden());
    ASSERT_NO_FATAL_FAILURE(chooseCameras({3}));
    // One entry for each step so far: setting the source, OK without a change, and OK with camera
    // 3 added.
    EXPECT_EQ(sizeRequestCameras(), (std::vector<std::string>{"0", "0", "0|3"}));
    EXPECT_EQ(text("requiredSpaceLineEdit"), "300");

    // The pointer is kept to tell the same window from a rebuilt one: the ticks survive because
    // the window is hidden after OK and not deleted.
    UiOutputVideoClipAdvancedDialog* first = advancedDialog();
    click(button("advancedButton"));
    EXPECT_EQ(advancedDialog(), first) << "the same window again";
    EXPECT_TRUE(advancedPanel()->isVisible());
    EXPECT_EQ(tickedCameras(), (std::vector<int>{0, 3}));
    click(first->findChild<QAbstractButton*>("cancelButton"));
    EXPECT_EQ(sizeRequestCameras().back(), "0") << "Cancel estimates the clip's camera alone";

    // Clearing the source removes the window together with its selection, so the one built for the
    // next source starts with camera 0 alone and without camera 3.
    dialog->clearClipSource();
    EXPECT_EQ(advancedDialog(), nullptr);
    showCameraZero();
    click(button("advancedButton"));
    EXPECT_EQ(tickedCameras(), std::vector<int>{0});
}

TEST_F(ClipDialog, EscapeInTheAdvancedWindowEstimatesTheClipsCameraAndItOpensAgain) {
    showCameraZero();
    click(button("advancedButton"));
    // Escape closes the window without either of its buttons, yet it must hide the frame too and
    // not just the content, or the window could not be opened properly again.
    QTest::keyClick(advancedDialog(), Qt::Key_Escape);
    EXPECT_TRUE(advancedPanel()->isHidden());
    EXPECT_EQ(sizeRequestCameras().back(), "0");
    click(button("advancedButton"));
    EXPECT_TRUE(advancedDialog()->isVisible());
}

TEST_F(ClipDialog, CancelClosesTheDialogWithItsWindows) {
    showCameraZero();
    click(button("advancedButton"));
    // OK hides the advanced window but keeps it, so there is still one for the dialog's Cancel to
    // remove.
    click(advancedDialog()->findChild<QAbstractButton*>("okButton"));
    QSignalSpy done(dialog, &UiOutputVideoClipDialog::deleteOutputVideoClip);
    QSignalSpy cancels(dialog, &UiOutputVideoClipDialog::cancelExport);
    // The advanced and the progress window lie below the dialog and have a "cancelButton" each; a
    // recursive search could return one of those.
    click(dialog->findChild<QAbstractButton*>("cancelButton", Qt::FindDirectChildrenOnly));
    EXPECT_EQ(done.count(), 1);
    // No export was running, so closing the dialog must not report a cancelled one.
    EXPECT_EQ(cancels.count(), 0);
    EXPECT_EQ(advancedDialog(), nullptr);
    EXPECT_FALSE(progressShown());
}

struct BlankPath {
    const char* name;
    const char* path;
};

void PrintTo(const BlankPath& blank, std::ostream* out) {
    *out << blank.name;
}

class ClipSavePathRefused : public ClipDialog, public ::testing::WithParamInterface<BlankPath> {};

TEST_P(ClipSavePathRefused, WithTheInvalidFolderWarningAndNoExport) {
    // The estimate enables the export button, so the path is the one thing left to stop the
    // export.
    ASSERT_NO_FATAL_FAILURE(answerSize(3, kHundredMiB));
    showCameraZero();
    setSavePath(QString::fromLatin1(GetParam().path));
    ModalBoxAnswerer answerer;
    click(button("exportButton"));
    // Checked without a wait: the warning has been shown and answered by the time the click
    // returns.
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, "Warning");
    EXPECT_EQ(answerer.boxes()[0].text, "Invalid Folder Name !!!");
    EXPECT_FALSE(progressShown());
    EXPECT_FALSE(dialog->exportLogic()->holdsUnit());
}

// Blanks alone count as no path, just like an empty field.
INSTANTIATE_TEST_SUITE_P(Paths, ClipSavePathRefused,
                         ::testing::Values(BlankPath{"Empty", ""}, BlankPath{"Blanks", "   "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipDialog, AMissingSavePathStartsNothingAndSaysNothing) {
    ASSERT_NO_FATAL_FAILURE(answerSize(3, kHundredMiB));
    showCameraZero();
    const std::string missing = saveFolder.file("missing");
    setSavePath(QString::fromStdString(missing));
    ModalBoxAnswerer answerer;
    click(button("exportButton"));
    // Gives a queued warning the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(progressShown());
    // The dialog must not make the missing save folder itself.
    EXPECT_FALSE(QDir(QString::fromStdString(missing)).exists());
    EXPECT_TRUE(clipFiles(saveFolder.path()).empty());
}

TEST_F(ClipDialog, TheFolderChooserFillsTheSavePathAndItsCancelPutsTheWorkingFolderBack) {
    const QString chosen = QString::fromStdString(saveFolder.file("chosen"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    {
        // The block ends this answerer before the next one is made, so that one at a time deals
        // with the folder chooser.
        FileDialogAnswerer answer(chosen);
        click(button("storagePathToolButton"));
        ASSERT_EQ(answer.opened(), 1);
        EXPECT_EQ(answer.dialogs()[0].title, "Save path:");
        // The chooser opens in the working folder even though the field shows the scratch folder.
        EXPECT_EQ(answer.dialogs()[0].folder, QDir::currentPath());
    }
    EXPECT_EQ(text("storagePathLineEdit"), chosen);
    // Made without a folder, the answerer cancels the chooser.
    FileDialogAnswerer cancel;
    click(button("storagePathToolButton"));
    ASSERT_EQ(cancel.opened(), 1);
    // The cancel does not keep the folder chosen before: the field returns to the state of a new
    // dialog.
    EXPECT_EQ(text("storagePathLineEdit"), workingFolderShown());
}

// The field holds 128 characters: a longer folder is refused rather than cut to another one's name.
TEST_F(ClipDialog, AChosenFolderTooLongForTheFieldIsRefused) {
    const QString chosen = madeFolderTooLongForTheField(saveFolder.path());
    ASSERT_FALSE(chosen.isEmpty());
    FileDialogAnswerer answer(chosen);
    // Two windows follow one click, the folder chooser and then the warning, and each needs its
    // own answerer in place beforehand.
    ModalBoxAnswerer answerer;
    click(button("storagePathToolButton"));
    ASSERT_EQ(answer.opened(), 1);
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].text, "Invalid Folder Name !!!");
    // The refusal puts the working folder into the field; the scratch folder that stood there is
    // not kept.
    EXPECT_EQ(text("storagePathLineEdit"), workingFolderShown());
}

// Nor is a working folder too long for the field cut to another folder's name: the field starts empty.
TEST_F(ClipDialog, AWorkingFolderTooLongForTheFieldLeavesItEmpty) {
    const QString working = madeFolderTooLongForTheField(saveFolder.path());
    ASSERT_FALSE(working.isEmpty());
    // The working folder belongs to the whole process, so it is remembered here and put back
    // before the result is checked; otherwise later tests would run in the long folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working));
    // The temporary dialog lives until the end of this statement, and its text is copied out
    // before it goes.
    const QString shown = UiOutputVideoClipDialog().findChild<QLineEdit*>("storagePathLineEdit")->text();
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_EQ(shown, QString());
}

struct FolderNameCase {
    const char* address;
    const char* folder;
};

void PrintTo(const FolderNameCase& name, std::ostream* out) {
    *out << '"' << name.address << '"';
}

// Tests a plain function, so it needs neither the emulator nor the dialog.
class ClipRecorderFolder : public ::testing::TestWithParam<FolderNameCase> {};

TEST_P(ClipRecorderFolder, IsOneNameInsideTheSavePath) {
    EXPECT_EQ(clipFolderName(QString::fromLatin1(GetParam().address)), QString::fromLatin1(GetParam().folder));
}

INSTANTIATE_TEST_SUITE_P(Addresses, ClipRecorderFolder,
                         ::testing::Values(FolderNameCase{"127.0.0.1", "127.0.0.1"},
                                           FolderNameCase{"nvr.example", "nvr.example"},
                                           FolderNameCase{"..", "_"}, FolderNameCase{".", "_"},
                                           FolderNameCase{"../../etc", "____etc"},
                                           FolderNameCase{"a\\b/c", "a_b_c"}, FolderNameCase{"1..2", "1_2"}));

TEST_F(ClipDialog, TheChannelCountIsTheCameraTreesRowOfTheRecorder) {
    EXPECT_EQ(getDeviceChannelCount(kRowA), 4);
    // Row 0 is recorder C, which has no cameras; row 7 lies beyond the tree's two rows. Both give
    // 0.
    EXPECT_EQ(getDeviceChannelCount(0), 0);
    EXPECT_EQ(getDeviceChannelCount(7), 0);
    // Destroys the tree first: the count must then be 0 and not that of the tree just removed.
    cameraTree.reset();
    EXPECT_EQ(getDeviceChannelCount(kRowA), 0) << "no tree";
}

} // namespace
} // namespace exporttest
