// PLDConsole on the demo's recorder (the emulator with the demo's options, as scripts/demo starts it, and no
// request of the test to it) as an operator exports and backs up on a screen of 1280 x 720: a clip of 60
// seconds of camera 1, marked on the playback bar's time line, and a manual backup of its last hour with the
// player. The places are those of the frame's and the dialogs' layouts on this screen.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTime>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "DemoRecorderOptions.h"
#include "PldConsoleOnXFixture.h"
#include "ProbedClip.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// The frame's tool bar on the playback page: the split modes and the backup button, each with its popup.
constexpr QPoint kDemoSplitButton{961, 62};
constexpr QPoint kDemoOneSplit{961, 101};
constexpr QPoint kDemoBackupButton{1175, 62};
constexpr QPoint kDemoManualBackup{1175, 101};
// The playback bar: the segment marks, the clip export, the zoom.
constexpr QPoint kDemoSegmentButton{578, 550};
constexpr QPoint kDemoOutputButton{630, 550};
constexpr int kDemoZoomInSteps = 4;
// At the finest zoom a pixel of the time line is 3 s; the segment's marks stand 300 s before and after the
// play time. The end mark dragged 180 pixels to the left leaves 60 s.
constexpr QPoint kDemoSegmentEndMark{965, 609};
constexpr int kDemoSegmentShortening = 180;
// The clip export dialog.
constexpr QPoint kDemoClipFolderButton{922, 428};
constexpr QPoint kDemoClipExportButton{778, 504};
// The folder dialog's "Directory" field and its Choose button, from the dialog's bottom-left corner.
constexpr QPoint kDemoDirectoryField{312, -61};
constexpr QPoint kDemoChooseButton{575, -61};
// How long the folder dialog is waited for to take the keys, and Choose clicked, before the folder is typed
// again.
constexpr std::chrono::seconds kChooseTakes{15};
// The manual backup dialog.
constexpr QPoint kDemoFirstCameraBox{245, 299};
constexpr QPoint kDemoStartHour{465, 391};
constexpr QPoint kDemoIncludePlayerBox{233, 434};
constexpr QPoint kDemoCalculateButton{701, 466};
constexpr QPoint kDemoBackupFolderButton{686, 496};
constexpr QPoint kDemoBackupOkButton{1053, 541};

constexpr int kDemoFramesPerSecond = 25;
constexpr int kDemoClipSeconds = 60;
constexpr long long kDemoRecordedBytesPerSecond = 65536;
constexpr long long kDemoHour = 3600;

class PldConsoleDemoRecorderOnXTest : public PldConsoleOnXFixture {
protected:
    // The recorder's clock is UTC and the dialogs send their wall clock as the recorder's: the program runs
    // in UTC too (it takes this process's environment).
    PldConsoleDemoRecorderOnXTest() : PldConsoleOnXFixture(testsupport::demoRecorderOptions()) {
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // Clicks at `at`, then waits until the screen at `shown` is other than before: a popup or a dialog is up.
    void clickAndWaitFor(QPoint at, QPoint shown) {
        const QImage before = client.screen();
        ASSERT_FALSE(before.isNull());
        ASSERT_TRUE(client.clickAt(at));
        QImage now;
        ASSERT_TRUE(waitForScreen(
            [&](const QImage& screen) {
                return !screen.isNull() && screen.pixel(shown) != before.pixel(shown);
            },
            now))
            << "nothing came up at " << shown.x() << "," << shown.y();
    }
    void openPlayback() {
        ASSERT_NO_FATAL_FAILURE(startAndLogIn());
        ASSERT_TRUE(client.clickAt(kPlaybackButton));
        ASSERT_TRUE(waitForMovingPictures(PldConsoleOnX::kPlaybackPage)) << "playback did not start";
    }
    // The folder dialog titled so: the folder typed into its "Directory" field and chosen with its button.
    void chooseFolder(QPoint button, const QString& title, const std::string& folder) {
        ASSERT_TRUE(client.clickAt(button));
        std::optional<XWindow> dialog;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                dialog = client.windowNamed(title);
                return dialog && dialog->viewable;
            },
            kPatience, 100ms))
            << "no folder dialog";
        const QPoint bottomLeft = dialog->geometry.bottomLeft();
        // Keys go where the X input focus is, which the program gives the dialog once it has taken the click:
        // a loaded machine may do that late. The field's text is selected with the keyboard, as a triple
        // click is taken as one only while its clicks come quickly. Keys that reach the dialog before its
        // field has the program's focus make the folders of the path typed so far the dialog's selection,
        // whose names then replace the text: the path is typed again until Choose takes it.
        QImage typed;
        const auto typeAndChoose = [&] {
            if (!client.clickAt(bottomLeft + kDemoDirectoryField) ||
                !testsupport::waitUntil([&] { return client.focusedWindow() == dialog->id; }, kChooseTakes,
                                        100ms) ||
                !client.xdotool(
                    {QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("shift+Home")}) ||
                !client.typeText(QString::fromStdString(folder))) {
                return false;
            }
            typed = client.screen();
            // The first click may only close the completion list the typing opened.
            return testsupport::waitUntil(
                [&] { return !viewable(title) || !client.clickAt(bottomLeft + kDemoChooseButton); },
                kChooseTakes, 500ms);
        };
        const bool chosen =
            testsupport::waitUntil([&] { return !viewable(title) || typeAndChoose(); }, 2 * kPatience, 100ms);
        if (!chosen) {
            keepScreen(typed, QStringLiteral("folder-dialog-typed"));
            keepScreen(client.screen(), QStringLiteral("folder-dialog-not-chosen"));
        }
        ASSERT_TRUE(chosen) << "the folder dialog did not take the folder typed";
        ASSERT_FALSE(viewable(title));
    }
    // The files below the folder, whatever their depth.
    static QStringList filesBelow(const std::string& folder) {
        QStringList files;
        QDirIterator found(QString::fromStdString(folder), QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            files << found.next();
        }
        return files;
    }
    static long long bytesOf(const QStringList& files) {
        long long bytes = 0;
        for (const QString& file : files) {
            bytes += QFileInfo(file).size();
        }
        return bytes;
    }

    testsupport::ScratchFolder scratch;
};

TEST_F(PldConsoleDemoRecorderOnXTest, ASixtySecondClipOfCameraOneHasItsFrames) {
    ASSERT_NO_FATAL_FAILURE(openPlayback());
    ASSERT_NO_FATAL_FAILURE(clickAndWaitFor(kDemoSplitButton, kDemoOneSplit));
    ASSERT_TRUE(client.clickAt(kDemoOneSplit));
    for (int step = 0; step < kDemoZoomInSteps; ++step) {
        ASSERT_TRUE(client.clickAt(kZoomInButton));
    }
    ASSERT_TRUE(client.clickAt(kDemoSegmentButton));
    const QPoint to = kDemoSegmentEndMark - QPoint(kDemoSegmentShortening, 0);
    ASSERT_TRUE(client.xdotool(
        {QStringLiteral("mousemove"), QString::number(kDemoSegmentEndMark.x()),
         QString::number(kDemoSegmentEndMark.y()), QStringLiteral("mousedown"), QStringLiteral("1"),
         QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousemove"),
         QString::number(kDemoSegmentEndMark.x() - 20), QString::number(to.y()), QStringLiteral("sleep"),
         QStringLiteral("0.1"), QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()),
         QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_NO_FATAL_FAILURE(clickAndWaitFor(kDemoOutputButton, kDemoClipFolderButton));
    const std::string folder = scratch.file("clips");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    ASSERT_NO_FATAL_FAILURE(chooseFolder(kDemoClipFolderButton, QStringLiteral("Save path:"), folder));
    ASSERT_TRUE(client.clickAt(kDemoClipExportButton));

    // The export writes "<folder>/127.0.0.1/<period>/1.avi" while it runs; it has ended once ffprobe reads
    // it.
    QStringList clips;
    std::optional<std::vector<testsupport::ProbedStream>> streams;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            clips = filesBelow(folder);
            streams = clips.size() == 1 ? testsupport::probeClip(clips.front().toStdString()) : std::nullopt;
            const auto video = streams ? testsupport::streamOfType(*streams, "video") : std::nullopt;
            return video && video->frames >= kDemoClipSeconds * kDemoFramesPerSecond - kDemoFramesPerSecond;
        },
        std::chrono::seconds(120), 1s))
        << clips.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(clips.front().endsWith(QStringLiteral("/1.avi"))) << clips.front().toStdString();
    const auto video = testsupport::streamOfType(*streams, "video");
    EXPECT_NEAR(video->frames, kDemoClipSeconds * kDemoFramesPerSecond, kDemoFramesPerSecond);
    EXPECT_EQ(video->width, 352);
    EXPECT_EQ(video->height, 240);
    keepScreen(client.screen(), QStringLiteral("demo-recorder-clip"));
}

TEST_F(PldConsoleDemoRecorderOnXTest, AManualBackupOfTheLastHourHasTheRecordingAndThePlayer) {
    // The start's hour field does not step back past midnight: in the day's first hour (and the minutes
    // before it, which the test may run into) the period it asks for would be empty.
    const QTime now = QTime::currentTime();
    if (now < QTime(1, 2) || now > QTime(23, 58)) {
        GTEST_SKIP() << "the last hour crosses midnight";
    }
    ASSERT_NO_FATAL_FAILURE(openPlayback());
    ASSERT_NO_FATAL_FAILURE(clickAndWaitFor(kDemoBackupButton, kDemoManualBackup));
    ASSERT_NO_FATAL_FAILURE(clickAndWaitFor(kDemoManualBackup, kDemoFirstCameraBox));
    ASSERT_TRUE(client.clickAt(kDemoFirstCameraBox));
    // The period ends now and starts an hour earlier.
    ASSERT_TRUE(client.clickAt(kDemoStartHour));
    ASSERT_TRUE(client.xdotool({QStringLiteral("key"), QStringLiteral("Down")}));
    ASSERT_TRUE(client.clickAt(kDemoIncludePlayerBox));
    ASSERT_TRUE(client.clickAt(kDemoCalculateButton));
    const std::string folder = scratch.file("backup");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    ASSERT_NO_FATAL_FAILURE(chooseFolder(kDemoBackupFolderButton, QStringLiteral("Backup Path"), folder));
    ASSERT_TRUE(client.clickAt(kDemoBackupOkButton));

    // The hour's files, then the player unpacked beside the period's folder.
    const QString player = QString::fromStdString(folder) + QStringLiteral("/Tivreel/readme.txt");
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFile::exists(player); }, std::chrono::seconds(180), 1s))
        << filesBelow(folder).join(QLatin1Char(' ')).toStdString();
    QStringList recorded;
    QString description;
    for (const QString& file : filesBelow(folder + "/127.0.0.1")) {
        if (file.endsWith(QStringLiteral("/backup.ini"))) {
            description = file;
        } else {
            recorded << file;
        }
    }
    EXPECT_FALSE(recorded.isEmpty());
    for (const QString& file : recorded) {
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("DayBlockFile_")))
            << file.toStdString();
        EXPECT_EQ(QFileInfo(file).dir().dirName(), QStringLiteral("0")) << file.toStdString();
    }
    EXPECT_EQ(bytesOf(recorded), kDemoHour * kDemoRecordedBytesPerSecond);
    ASSERT_FALSE(description.isEmpty());
    QSettings ini(description, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Camera0/endTime")).toLongLong() -
                  ini.value(QStringLiteral("Camera0/startTime")).toLongLong(),
              kDemoHour);
    keepScreen(client.screen(), QStringLiteral("demo-recorder-backup"));
}

} // namespace
