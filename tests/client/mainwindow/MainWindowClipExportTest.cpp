// The clip export from the playback bar, the bookmark and backup windows and the requests that leave the
// window: which clips are refused and with what, that a refusal leaves playback running, and which row of the
// bar an enlarged port exports.
#include "MainWindowFixture.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

#include <functional>

#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "OtherProgramOnTheChannel.h"
#include "WaitWithEvents.h"
#include "export/UiBackupDialog.h"
#include "export/UiBookMarkDialog.h"
#include "export/UiOutputVideoClipDialog.h"
#include "export/UiWaterMarkDialog.h"
#include "interface/preview_playback/ViewPortChannelTable.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiNewPageTab.h"
#include "preview_playback/UiViewItemWidget.h"
#include "render/IfPlaybackStreamingControl.h"
#include "widgets/UiBaseWidget.h"
#include "widgets/UiPageHeader.h"

namespace mainwindowtest {
namespace {

constexpr int kOnePort = 0;
constexpr int kFourPorts = 1;
// Negative, so it also fails the port checks in the refusal test, which then leaves the channel
// table alone.
constexpr int kNoEnlargedPort = -1;
// Combined with the display mode by a bitwise or: the port stays in mode 1 and is hidden as well.
constexpr int32_t kHiddenChannel = 0x8000;

// A fixed time lets the tests work out a row's start: row 2 begins at 09:02:00.
const QDateTime kFirstClipStart(QDate(2026, 3, 14), QTime(9, 0, 0));

// What the playback bar hands over: row i is camera i of the recorder at index i, and its range starts
// i minutes after the first one.
struct BarSelection {
    QList<ProgressBarInfo> rows;
    QList<QVector<QDateTime>> ranges;

    // With 3 rows of 600 seconds, row 2 gets recorder index 2, camera 2 and the range 09:02:00 to
    // 09:12:00. Index and start both differ from row to row, so either one tells which row was
    // exported.
    BarSelection(int count, qint64 seconds) {
        for (int row = 0; row < count; ++row) {
            ProgressBarInfo info;
            info.NVR_ID = row;
            info.NVR_CH_ID = row;
            info.nvrUuid = QUuid::createUuid();
            rows.append(info);
            const QDateTime start = kFirstClipStart.addSecs(60 * row);
            ranges.append(QVector<QDateTime>{start, start.addSecs(seconds)});
        }
    }
};

// Gives the window a connected camera on every port, so that a refusal comes from what a test
// changes and not from an empty page.
class ClipExportTest : public MainWindowFixture {
protected:
    void SetUp() override {
        // The refusals are compared with their English wording, so the texts are loaded before the
        // window is made.
        loadErrorTexts(ENGLISH_TRANSLATION_FILE);
        makeWindow();
        for (ViewPortChannelInfo& node : *view()->getChannelTable()) {
            node.NVR_ID = 0;
            node.NVR_CH_ID = 0;
            node.nvrUuid = QUuid::createUuid();
            node.cameraEnable = 1;
            node.connetOrDisplayMode = ViewPortChannelInfo::kConnect;
        }
    }

    UiViewPageWidget* view() const { return window->getViewPage(); }
    ViewPortChannelInfo& node(int port) const { return (*view()->getChannelTable())[static_cast<std::size_t>(port)]; }
    // Whether a port is enlarged follows from the port number alone, so the two cannot disagree.
    void showPage(int division, int start, int enlarged) const {
        view()->setLayoutState(enlarged != kNoEnlargedPort, enlarged, division, start, ViewPagePlayback);
    }
    IfPlaybackStreamingControl& playback() const { return *window->getPlaybackControl(); }
    // The state is read only after waitCmdProcess(), so that it reflects the command just given. A
    // failed assertion here leaves this helper but not the calling test.
    void play() const {
        playback().forward();
        playback().waitCmdProcess(false);
        ASSERT_EQ(playback().getPlayState(), IfPlaybackStreamingControl::kForward);
    }
    int playState() const {
        playback().waitCmdProcess(false);
        return playback().getPlayState();
    }
    // The window gets pointers to the selection's own lists, so the tests keep the selection alive
    // across the call.
    void exportClip(BarSelection& selection) const {
        window->openVideoOutputClipFromPlaybackBar(&selection.rows, &selection.ranges);
    }
    // Searches the whole tree below the window and finds hidden dialogs too, so an empty list
    // means that none was made.
    QList<UiOutputVideoClipDialog*> clipDialogs() const { return window->findChildren<UiOutputVideoClipDialog*>(); }
    // The dialog's recorder ("DVR <index + 1>") and the start of its period.
    static QString clipRecorder(const UiOutputVideoClipDialog& dialog) {
        // The lookup goes by object name, which has to stay in step with the dialog's field.
        return dialog.findChild<QLineEdit*>(QStringLiteral("serverLineEdit"))->text();
    }
    static QTime clipStart(const UiOutputVideoClipDialog& dialog) {
        return dialog.findChild<QDateTimeEdit*>(QStringLiteral("startTimeEdit"))->time();
    }
};

// Runs the cases on one window. A case must therefore undo its changes to the channel table, and
// its playback is started again before the export.
TEST_F(ClipExportTest, ARefusedClipWarnsOnceAndLeavesPlaybackRunningWithoutAWindow) {
    const struct {
        const char* what;
        int division;
        int start;
        int enlarged;
        int rows;
        qint64 seconds;
        bool nullRecorder;
        uint8_t connected;
        int32_t displayMode;
        int times;
        const char* warning;
    } cases[] = {
        {"four ports, none enlarged", kFourPorts, 0, kNoEnlargedPort, 4, 600, false, 1, 1, 2,
         "This function only can be operated in 1-split mode."},
        {"row without a recorder", kOnePort, 5, kNoEnlargedPort, 1, 600, true, 1, 1, 2,
         "Please select which camera to use first."},
        {"port not connected", kOnePort, 5, kNoEnlargedPort, 1, 600, false, 0, 1, 2, "Connection Failed!"},
        {"channel the user may not see", kOnePort, 5, kNoEnlargedPort, 1, 600, false, 1, kHiddenChannel | 1, 2,
         "Sorry !!! You are not authorized to see this channel !!"},
        {"exactly one hour", kOnePort, 5, kNoEnlargedPort, 1, 3600, false, 1, 1, 2,
         "Exported video duration can't be over 1 hour, please re-select your exported video."},
        {"start equals end", kOnePort, 5, kNoEnlargedPort, 1, 0, false, 1, 1, 2,
         "Video segment duration must be longer than 1 second !!!"},
        // Row (1 + 36 - 34) % 4 = 3, but the bar stops at port 35: two rows.
        {"row beyond the bar's rows", kFourPorts, 34, 1, 2, 600, false, 1, 1, 2,
         "Please select which camera to use first."},
        {"range with one time", kOnePort, 5, kNoEnlargedPort, 1, 600, false, 1, 1, 1,
         "Please select which camera to use first."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        showPage(each.division, each.start, each.enlarged);
        // In the one-port division the first port is the one shown; otherwise it is the enlarged
        // one. Start 5 gives port 5, and four ports with none enlarged give -1.
        const int shownPort = each.division == kOnePort ? each.start : each.enlarged;
        if (shownPort >= 0) {
            node(shownPort).cameraEnable = each.connected;
            node(shownPort).connetOrDisplayMode = each.displayMode;
        }
        BarSelection selection(each.rows, each.seconds);
        // The last row is the one shortened below: row 0 for a single row, row 1 for the case with
        // two.
        const int row = selection.rows.size() - 1;
        if (each.nullRecorder) {
            // A default-constructed QUuid is null, which makes this a row without a recorder.
            selection.rows[0].nvrUuid = QUuid();
        }
        // Two times leave the range as it was; one drops its end.
        selection.ranges[row].resize(each.times);
        // Playback has to be running before the export, or a wrongful pause would go unnoticed.
        play();

        // In place before the export, since a modal box would hold up the call. A new one for each
        // case keeps the count at that case's boxes.
        ModalBoxAnswerer answerer;
        exportClip(selection);

        EXPECT_EQ(answerer.boxes().size(), 1);
        // value(0) yields an empty entry when no box came up, so a failed count does not turn into
        // an access out of range.
        EXPECT_EQ(answerer.boxes().value(0).title, QStringLiteral("Warning"));
        EXPECT_EQ(answerer.boxes().value(0).text, QString::fromLatin1(each.warning));
        EXPECT_TRUE(clipDialogs().isEmpty());
        EXPECT_EQ(playState(), IfPlaybackStreamingControl::kForward);
        // The table belongs to the window and lasts into the next case, so the port is connected
        // and visible again.
        if (shownPort >= 0) {
            node(shownPort).cameraEnable = 1;
            node(shownPort).connetOrDisplayMode = ViewPortChannelInfo::kConnect;
        }
    }
}

TEST_F(ClipExportTest, AClipJustUnderAnHourOpensTheWindowAndPausesAndASecondReusesIt) {
    showPage(kOnePort, 5, kNoEnlargedPort);
    // 3599 seconds is the longest whole-second range below the 3600 refused above.
    BarSelection first(1, 3599);
    play();

    exportClip(first);

    ASSERT_EQ(clipDialogs().size(), 1);
    UiOutputVideoClipDialog* dialog = clipDialogs().at(0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(clipRecorder(*dialog), QStringLiteral("DVR 1"));
    EXPECT_EQ(playState(), IfPlaybackStreamingControl::kStill);

    // After the swap the first row is recorder index 2 with a start of 09:02. The reused dialog
    // must show DVR 3 and that time, so neither the old contents nor the unswapped first row would
    // pass.
    BarSelection second(3, 600);
    second.rows.swapItemsAt(0, 2);
    second.ranges.swapItemsAt(0, 2);
    exportClip(second);

    ASSERT_EQ(clipDialogs().size(), 1);
    EXPECT_EQ(clipDialogs().at(0), dialog);
    EXPECT_EQ(clipRecorder(*dialog), QStringLiteral("DVR 3"));
    EXPECT_EQ(clipStart(*dialog), kFirstClipStart.addSecs(120).time());
}

TEST_F(ClipExportTest, TheEnlargedThirdPortOfAGroupExportsTheThirdRow) {
    // Port 10 of the group that starts at 8 gives row (10 + 36 - 8) % 4 = 2, whose recorder is
    // shown as DVR 3 and whose range starts 120 seconds after the first.
    showPage(kFourPorts, 8, 10);
    BarSelection selection(4, 600);

    exportClip(selection);

    ASSERT_EQ(clipDialogs().size(), 1);
    EXPECT_EQ(clipRecorder(*clipDialogs().at(0)), QStringLiteral("DVR 3"));
    EXPECT_EQ(clipStart(*clipDialogs().at(0)), kFirstClipStart.addSecs(120).time());
}

TEST_F(ClipExportTest, TheDialogsRequestDeletesTheWindowAndTheNextExportMakesANewOne) {
    showPage(kOnePort, 0, kNoEnlargedPort);
    BarSelection selection(1, 600);
    exportClip(selection);
    ASSERT_EQ(clipDialogs().size(), 1);
    // The dialog's parent is the window around it. The QPointer turns null once that is destroyed,
    // which a plain pointer could not tell.
    QPointer<QWidget> clipWindow = clipDialogs().at(0)->parentWidget();

    // The test emits the dialog's signal itself, so only the main window's answer to it is under
    // test.
    emit clipDialogs().at(0)->deleteOutputVideoClip();

    // The deletion may come through the event loop, so it is waited for.
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return clipWindow.isNull(); }));
    EXPECT_TRUE(clipDialogs().isEmpty());
    exportClip(selection);
    EXPECT_EQ(clipDialogs().size(), 1);
}

// The bookmark and backup windows delete themselves when closed: the next opening makes them anew.
TEST_F(ClipExportTest, BookmarkAndBackupWindowsPauseOpenOnceAndComeBackAfterAClose) {
    const struct {
        const char* what;
        void (MainWindow::*open)();
        // Looks the dialog up anew each time, because a pointer kept from before the close would
        // dangle.
        std::function<QWidget*(MainWindow&)> dialog;
    } windows[] = {
        {"bookmarks", &MainWindow::openBookMark, [](MainWindow& w) { return w.findChild<UiBookMarkDialog*>(); }},
        {"backup", &MainWindow::backupAction, [](MainWindow& w) { return w.findChild<UiBackupDialog*>(); }},
    };
    for (const auto& each : windows) {
        SCOPED_TRACE(each.what);
        // The window before left playback still, so it is started again to make this one's pause
        // visible.
        play();

        (window.get()->*each.open)();

        QWidget* dialog = each.dialog(*window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(playState(), IfPlaybackStreamingControl::kStill);
        auto* panel = qobject_cast<UiBaseWidget*>(dialog->parentWidget());
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->isWindow());
        EXPECT_FALSE(panel->isResizable());
        (window.get()->*each.open)();
        // Opening it a second time must find the same dialog.
        EXPECT_EQ(each.dialog(*window), dialog);

        // From the close on only this pointer may be used, since the panel deletes itself.
        QPointer<UiBaseWidget> closed = panel;
        panel->close();
        ASSERT_TRUE(testsupport::waitWithEvents([&] {
            // Processing events does not by itself deliver deferred deletions posted outside an
            // event loop, so they are sent by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return closed.isNull();
        }));
        (window.get()->*each.open)();
        // Only its existence is checked: a new dialog may be given the old one's address, so
        // comparing the two would prove nothing.
        EXPECT_NE(each.dialog(*window), nullptr);
    }
}

TEST_F(ClipExportTest, TheWatermarkWindowFloatsAndIsMadeOnce) {
    // Both calls come before the search, so a count of one shows that the second made no other
    // dialog.
    window->openWaterMark();
    window->openWaterMark();

    const QList<UiWaterMarkDialog*> dialogs = window->findChildren<UiWaterMarkDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    QWidget* panel = dialogs.at(0)->parentWidget();
    ASSERT_NE(qobject_cast<UiBaseWidget*>(panel), nullptr);
    EXPECT_TRUE(panel->isWindow());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ClipExportTest, PlaybackFromABookmarkOrAPosLineOpensTheExtraPage) {
    window->toolBarExchange(1);
    setCurrentUser(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
    UiPageHeader* header = window->getPageFrame()->getPageHeader();
    const QDateTime time = QDateTime::currentDateTime().addSecs(-600);
    const QUuid recorder = QUuid::createUuid();
    // Both cases run on the same window. The extra page keeps index 0 and takes the new name, so
    // the second opening replaces the first. The POS line names camera 2 and shows that port
    // alone; the bookmark names no camera and shows the first four.
    const struct {
        const char* name;
        std::function<void()> open;
        QList<int> shownPorts;
    } cases[] = {
        {"POS", [&] { window->openPlaybackFromPOSLog(recorder, 2, time); }, {2}},
        {"Bookmark", [&] { window->openPlaybackFromBookmark(recorder, time); }, {0, 1, 2, 3}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);

        each.open();

        EXPECT_EQ(window->getCurrentMode(), 1);
        EXPECT_EQ(header->getExtraPageIndex(), 0);
        EXPECT_EQ(header->pageName(0), QString::fromLatin1(each.name));
        QList<int> shown;
        for (int port = 0; port < view()->getPortCount(); ++port) {
            // isHidden() reads the port's own flag, while isVisible() would also need every parent
            // to be shown.
            if (!view()->getPort(port)->isHidden()) {
                shown.append(port);
            }
        }
        EXPECT_EQ(shown, each.shownPorts);
    }
}

TEST_F(MainWindowFixture, SavetideIsAskedToShowItsWindowForTheMonitor) {
    OtherProgramOnTheChannel savetide;
    // The other program is on the channel before the window is made, and the request waits until
    // the window knows it.
    ASSERT_TRUE(savetide.start());
    makeWindow();
    ASSERT_TRUE(savetide.known(*window));

    window->openSavetide();

    EXPECT_TRUE(testsupport::waitWithEvents([&] {
        // The match is on the raw text, so the order of the attributes and the quotes count too.
        return savetide.received().contains("<CMD type=\"5\" id=\"3001\">0</CMD>");
    })) << savetide.received().constData();
}

} // namespace
} // namespace mainwindowtest
