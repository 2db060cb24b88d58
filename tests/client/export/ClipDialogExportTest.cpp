// The clip export dialog exporting the emulator's recording: the whole export read back with ffprobe and the
// progress window's end, a cancel before the end, a clip file that cannot be made, and the recorder's
// disconnection during an export.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "ClipDialogFixture.h"
#include "ExportProgress.h"
#include "ModalBoxAnswerer.h"
#include "ProbedClip.h"
#include "export/UiOutputVideoClipAdvancedDialog.h"
#include "export/UiOutputVideoClipProgressBar.h"

namespace exporttest {
namespace {

// The unit of the scripted size: 12 of it make an estimate of 12 MiB, so the dialog has something
// to export.
constexpr uint32_t kOneMiB = 1048576;

class ClipDialogExport : public ClipDialogFixture {
protected:
    // The size is scripted before the clip source is set, because setting the source sends the
    // size request; in the other order the estimate would come from the emulator's own recording.
    void SetUp() override {
        ClipDialogFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(answerSize(12, kOneMiB));
        showCameraZero();
        ASSERT_TRUE(button("exportButton")->isEnabled());
    }

    IfOutputVideoClipDialog* logic() const { return dialog->exportLogic(); }
    // One button serves both ends of an export: it reads "Cancel" while the export runs and "OK"
    // once it is complete, under the same object name. The search starts at the progress bar
    // because the dialog has a "cancelButton" of its own.
    QAbstractButton* progressButton() const {
        return progressBar()->findChild<QAbstractButton*>(QStringLiteral("cancelButton"));
    }
    // A's media list requests of the camera, for the clip's period.
    int mediaListsOf(int camera) const {
        // The dot after the camera number closes it, so that camera 1 does not match camera 10:
        // the prefix ends in "LINUX-1709542800-0/LINUX-1709542820-0/1.".
        const std::string list = "GET /Quor/PB/list/LINUX-" + std::to_string(kClipStart) + "-0/LINUX-" +
                                 std::to_string(kClipStart + kClipSeconds) + "-0/" + std::to_string(camera) + ".";
        int found = 0;
        for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath("a"))) {
            // With position 0 as its limit, rfind tries the start of the line alone, which makes
            // this a prefix test.
            found += request.rfind(list, 0) == 0 ? 1 : 0;
        }
        return found;
    }
    // The folder is named after the emulator's address, which clipFolderName leaves as it stands.
    std::string recorderFolder() const { return saveFolder.file("127.0.0.1"); }
};

TEST_F(ClipDialogExport, TheRecordingBecomesAviClipsOfTheWholeRangeAndOkClosesTheDialog) {
    // The spies are connected before the click, so that nothing sent at the start of the export is
    // missed.
    testsupport::QueuedSignalSpy progress(logic(), &IfOutputVideoClipDialog::currentProgress);
    QSignalSpy done(dialog, &UiOutputVideoClipDialog::deleteOutputVideoClip);
    QSignalSpy cancels(dialog, &UiOutputVideoClipDialog::cancelExport);
    click(button("exportButton"));
    ASSERT_TRUE(progressShown());
    EXPECT_EQ(progressButton()->text(), "Cancel");
    // Both conditions are needed: the last progress value tells that the range is through, and the
    // returned playback unit that the export has let go of the recorder. The files are read after
    // that.
    ASSERT_TRUE(waitProcessing([&] { return progressReachedTheEnd(progress) && !logic()->holdsUnit(); },
                               std::chrono::seconds(100)));
    EXPECT_EQ(progressBar()->findChild<QProgressBar*>()->value(), 100);
    EXPECT_EQ(progressButton()->text(), "OK");

    const std::vector<std::string> files = clipFiles(recorderFolder());
    ASSERT_FALSE(files.empty());
    // The range may be spread over several files, so their durations are added up and the sum is
    // compared with the clip's 20 s, give or take 2 s.
    double seconds = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const auto container = testsupport::probeContainer(file);
        ASSERT_TRUE(container);
        EXPECT_EQ(container->format, "avi");
        // The camera records no sound: the file has no sound track.
        ASSERT_EQ(container->streams.size(), 1u);
        // The ASSERT before this line leaves the test unless there is exactly one stream, so
        // front() has an element to return.
        EXPECT_EQ(container->streams.front().type, "video");
        const auto video = testsupport::streamOfType(container->streams, "video");
        ASSERT_TRUE(video);
        EXPECT_EQ(video->width, 320);
        EXPECT_EQ(video->height, 240);
        seconds += container->duration;
    }
    EXPECT_NEAR(seconds, kClipSeconds, 2.0);
    EXPECT_EQ(mediaListsOf(1), 0);

    // The button reads "OK" by now: the same click that would have cancelled a running export
    // closes the dialog, hence one deleteOutputVideoClip and no cancelExport.
    click(progressButton());
    EXPECT_FALSE(progressShown());
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(cancels.count(), 0);
}

// The export of cameras 0 and 1 is cancelled at its start; the advanced window goes with its selection.
TEST_F(ClipDialogExport, ACancelBeforeTheEndStopsTheExportAndTheNextCoversTheClipsCameraAlone) {
    // Camera 1 joins camera 0, which the advanced window keeps ticked as the clip's own.
    ASSERT_NO_FATAL_FAILURE(chooseCameras({1}));
    // Kept for the comparison after the cancel, which must leave the required space on show.
    const QString estimate = text("requiredSpaceLineEdit");
    QSignalSpy done(dialog, &UiOutputVideoClipDialog::deleteOutputVideoClip);
    QSignalSpy cancels(dialog, &UiOutputVideoClipDialog::cancelExport);
    click(button("exportButton"));
    ASSERT_TRUE(progressShown());
    click(progressButton());
    // No wait stands between the click and these checks: the signal, the closed windows and the
    // returned playback unit are due by the time the click returns.
    EXPECT_EQ(cancels.count(), 1);
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(progressShown());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(advancedDialog(), nullptr);
    EXPECT_FALSE(logic()->holdsUnit());
    EXPECT_EQ(text("requiredSpaceLineEdit"), estimate);

    // A new spy, so that progress recorded during the cancelled export cannot end the wait for the
    // second one.
    testsupport::QueuedSignalSpy progress(logic(), &IfOutputVideoClipDialog::currentProgress);
    click(button("exportButton"));
    ASSERT_TRUE(progressShown());
    ASSERT_TRUE(waitProcessing([&] { return progressReachedTheEnd(progress) && !logic()->holdsUnit(); },
                               std::chrono::seconds(100)));
    // The emulator's record covers both exports: the first was cancelled before it asked for
    // camera 1, and the second ran without the discarded selection.
    EXPECT_EQ(mediaListsOf(1), 0);
    EXPECT_FALSE(clipFiles(recorderFolder()).empty());
}

// A file where the recorder's folder should be: no clip file can be made below it.
TEST_F(ClipDialogExport, AClipFileThatCannotBeMadeIsReportedAndNothingIsDone) {
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the export starts.
    std::ofstream(recorderFolder()) << "in the way";
    ASSERT_NO_FATAL_FAILURE(chooseCameras({1}));
    QSignalSpy done(dialog, &UiOutputVideoClipDialog::deleteOutputVideoClip);
    QSignalSpy cancels(dialog, &UiOutputVideoClipDialog::cancelExport);
    // The answerer has to exist before the click, since a modal box waits for its answer.
    ModalBoxAnswerer answerer;
    click(button("exportButton"));
    ASSERT_TRUE(waitProcessing([&] { return answerer.boxes().size() == 1; }));
    EXPECT_EQ(answerer.boxes()[0].title, "Warning");
    EXPECT_EQ(answerer.boxes()[0].text, "Save Error! You don't have sufficient privileges to access this folder");
    EXPECT_EQ(cancels.count(), 1);
    EXPECT_FALSE(progressShown());
    EXPECT_EQ(done.count(), 0);
    // The playback unit may be returned later than the warning is answered, so this is waited for
    // instead of checked at once.
    ASSERT_TRUE(waitProcessing([&] { return !logic()->holdsUnit(); }));
    EXPECT_NE(progressBar()->findChild<QProgressBar*>()->value(), 100);
    // The search covers the whole save folder, because the recorder's folder is a plain file here.
    EXPECT_TRUE(clipFiles(saveFolder.path()).empty());
    ASSERT_NE(advancedDialog(), nullptr) << "the selection stays";
    // The array starts zeroed, so an entry reads 1 only where getCheckedCameras has set it. The
    // index is the camera: 0 is the clip's own, 1 the one ticked above.
    std::array<char, 36> mask{};
    advancedDialog()->getCheckedCameras(mask.data());
    EXPECT_EQ(mask[0], 1);
    EXPECT_EQ(mask[1], 1);
}

// A's notify stream drops during the export: the manager disconnects A, which waits for the export's
// playback unit.
TEST_F(ClipDialogExport, TheRecordersDisconnectionStopsTheExportAndClosesTheDialog) {
    QSignalSpy done(dialog, &UiOutputVideoClipDialog::deleteOutputVideoClip);
    ASSERT_NO_FATAL_FAILURE(chooseCameras({1}));
    ModalBoxAnswerer answerer;
    click(button("exportButton"));
    ASSERT_TRUE(progressShown());
    emit manager->deviceDisconnecting(c.dvrId);
    // The dialog is connected to the manager with a queued connection, so its slot runs here.
    // Without this call the checks below would pass before the dialog had seen the signal.
    QCoreApplication::processEvents();
    EXPECT_TRUE(answerer.boxes().isEmpty()) << "another recorder changes nothing";
    EXPECT_TRUE(progressShown());
    EXPECT_TRUE(logic()->holdsUnit());
    EXPECT_EQ(done.count(), 0);

    // This time the signal is not emitted by hand: the manager has to notice the lost stream
    // itself, which its frequent status check brings about soon.
    ASSERT_EQ(emulatorA.control("POST", "/emulator/drop-notify", ""), 200);
    ASSERT_TRUE(waitProcessing([&] { return answerer.boxes().size() == 1; }));
    EXPECT_EQ(answerer.boxes()[0].title, "Warning");
    EXPECT_EQ(answerer.boxes()[0].text, "Connection Failed!");
    EXPECT_FALSE(logic()->holdsUnit());
    EXPECT_TRUE(logic()->boundRecorder().isNull());
    EXPECT_FALSE(progressShown());
    EXPECT_EQ(advancedDialog(), nullptr);
    ASSERT_TRUE(waitProcessing([&] { return done.count() == 1; }));
    // The manager can report this once the playback unit is back, so the log entry shows that the
    // dialog did not hold up the disconnection.
    EXPECT_TRUE(log.waitFor("deviceDisconnected", a.dvrId));
    EXPECT_EQ(mediaListsOf(1), 0) << "the second camera was never asked for";
}

// A clip of five seconds: the recorder sizes it at less than a MiB, and all of it is exported.
class ClipDialogShortClip : public ClipDialogFixture {};

// No size is scripted, so the emulator computes it from its recording: 5 s of 64 KiB are 320 KiB,
// which is below 1 MiB and therefore shown in KB.
TEST_F(ClipDialogShortClip, IsSizedInKibibytesAndExportedWholeWithoutASoundTrack) {
    constexpr uint32_t kShortClipSeconds = 5;
    dialog->setClipSource(a.dvrId, kRowA, 0, wallClock(kClipStart), wallClock(kClipStart + kShortClipSeconds));
    EXPECT_EQ(text("requiredSpaceLineEdit"), "320") << "five recorded seconds of 64 KiB";
    EXPECT_EQ(child<QLabel>("requiredSpaceLabel2")->text(), "KB");
    ASSERT_TRUE(button("exportButton")->isEnabled());

    testsupport::QueuedSignalSpy progress(dialog->exportLogic(), &IfOutputVideoClipDialog::currentProgress);
    click(button("exportButton"));
    ASSERT_TRUE(waitProcessing([&] { return progressReachedTheEnd(progress) && !dialog->exportLogic()->holdsUnit(); },
                               std::chrono::seconds(100)));

    const std::vector<std::string> files = clipFiles(saveFolder.file("127.0.0.1"));
    ASSERT_EQ(files.size(), 1u);
    const auto streams = testsupport::probeClip(files.front());
    ASSERT_TRUE(streams);
    ASSERT_EQ(streams->size(), 1u) << "no sound track";
    EXPECT_EQ(streams->front().type, "video");
    // 5 s at 25 frames make 125, so 120 to 130 frames are accepted.
    EXPECT_NEAR(streams->front().frames, kShortClipSeconds * 25, 5) << "25 frames a second";
}

} // namespace
} // namespace exporttest
