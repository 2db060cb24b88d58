// The window's page actions: full screen and back (also in the compact layout), auto scan through the port
// groups of a live page with the recorder emulator's cameras, and resetting the view pages or keeping them as
// the default.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLayout>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "LiveCameraPage.h"
#include "MainWindowFixture.h"
#include "ModalBoxAnswerer.h"
#include "RecorderEmulatorProcess.h"
#include "SmallVolume.h"
#include "WaitWithEvents.h"
#include "core/DVRConnectManager.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiCompactToolBar.h"
#include "preview_playback/UiNewPageTab.h"
#include "preview_playback/UiViewItemWidget.h"
#include "preview_playback/UiViewPageWidget.h"
#include "widgets/BaseToolButton.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPageHeader.h"
#include "widgets/UiToolButton.h"

namespace mainwindowtest {
namespace pageactions {

using namespace std::chrono_literals;

// Drives the window's page actions through its tool bars, buttons and slots: full screen, adding,
// resetting and saving pages, and the timed scan over port groups. The base fixture shows a window
// in live view with the administrator logged in, and each group of tests adds its own pages or
// cameras to it. Message boxes are answered by an object that must exist before the action, since
// they are modal. What was saved is read back from the page file itself, and the scan test needs
// the recorder connected before its cameras are put on the page.
constexpr int kLiveView = 0;
// A value of getLeftPanelState, not of the mode. The tests see 0 for the normal layout, 1 for the
// compact one and 2 for full screen.
constexpr int kFullScreen = 2;
// The value of getDivisionMode for a page split into four ports, not the number of ports.
constexpr int kFourPorts = 1;

// The window in live view, logged in as the administrator.
class PageActionsFixture : public MainWindowFixture {
protected:
    // The window is really shown, because isVisible stays false for a child as long as its window
    // is hidden.
    void SetUp() override {
        makeWindow();
        setCurrentUser(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
        window->resize(1280, 720);
        window->show();
        window->setMode(kLiveView);
        ASSERT_EQ(window->getCurrentMode(), kLiveView);
    }

    UiCommonToolBar* commonBar() const { return window->getPageFrame()->getCommonToolBar(); }
    UiViewPageWidget* page() const { return window->getViewPage(); }
    QPushButton* exitButton() const { return child<QPushButton>("fullScreenExitButton"); }
    QMargins panelMargins() const { return child<QLayout>("horizontalLayout")->contentsMargins(); }
    // isHidden tells whether the widget itself was hidden, whatever the state of its parents.
    bool hidden(const char* name) const { return child<QWidget>(name)->isHidden(); }
};

using FullScreen = PageActionsFixture;

TEST_F(FullScreen, TheToolBarButtonEntersAndTheExitButtonLeaves) {
    // The signal must come exactly once for each change: with 0 on entering, which hides the title
    // bar, and with 1 on leaving.
    QSignalSpy titleBar(window.get(), &MainWindow::setTitleBarVisible);
    ASSERT_NE(exitButton(), nullptr);
    EXPECT_TRUE(exitButton()->isHidden());

    commonBar()->getFullScreenButton()->getButton()->click();
    EXPECT_EQ(window->getLeftPanelState(), kFullScreen);
    EXPECT_TRUE(hidden("widgetTab"));
    EXPECT_TRUE(hidden("mainToolBar"));
    EXPECT_TRUE(commonBar()->isHidden());
    EXPECT_TRUE(exitButton()->isVisible());
    EXPECT_TRUE(commonBar()->getFullScreenButton()->getButton()->isChecked());
    EXPECT_EQ(panelMargins(), QMargins(0, 0, 0, 0));
    ASSERT_EQ(titleBar.count(), 1);
    EXPECT_EQ(titleBar.at(0).at(0).toInt(), 0);
    const QRect frame = window->getPageFrame()->rect();
    // geometry is relative to the button's parent and rect starts at 0, 0, so the two corners are
    // compared in the page frame's own coordinates. In a frame of 1000 by 600 both would be 999,
    // 599.
    EXPECT_EQ(exitButton()->geometry().bottomRight(), frame.bottomRight()) << "in the page frame's corner";

    exitButton()->click();
    EXPECT_EQ(window->getLeftPanelState(), 0);
    EXPECT_FALSE(hidden("widgetTab"));
    EXPECT_FALSE(commonBar()->isHidden());
    EXPECT_TRUE(hidden("mainToolBar")) << "the window keeps its main tool bar hidden outside full screen too";
    EXPECT_TRUE(exitButton()->isHidden());
    EXPECT_FALSE(commonBar()->getFullScreenButton()->getButton()->isChecked());
    EXPECT_EQ(panelMargins(), QMargins(14, 0, 16, 16));
    ASSERT_EQ(titleBar.count(), 2);
    EXPECT_EQ(titleBar.at(1).at(0).toInt(), 1);
}

TEST_F(FullScreen, LeavingInTheCompactLayoutKeepsTheLeftPanelHidden) {
    window->EnableCompact();
    ASSERT_TRUE(hidden("widgetTab"));

    window->getCompactToolBar()->getFullScreenButton()->getButton()->click();
    EXPECT_EQ(window->getLeftPanelState(), kFullScreen);
    // The same call that enters full screen leaves it when it is on. It has to return to state 1,
    // the layout before, and not to 0, which would open the left panel.
    window->fullscreen();

    EXPECT_EQ(window->getLeftPanelState(), 1);
    EXPECT_TRUE(hidden("widgetTab"));
    EXPECT_TRUE(exitButton()->isHidden());
    EXPECT_FALSE(commonBar()->isHidden());
}

// Pages.
QByteArray pageFileBytes(const QString& path) {
    // A file that cannot be opened gives an empty array, just like an empty file. A test that
    // compares two reads must first make sure the earlier one is not empty, or two failed reads
    // would count as equal.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Pages : public PageActionsFixture {
protected:
    // A camera of a recorder the store does not hold on port 2, and a second page.
    void fillPages() {
        ViewPortChannelInfo camera;
        camera.NVR_CH_ID = 5;
        camera.nvrUuid = QUuid::createUuid();
        std::vector<ViewPortChannelInfo> nodes(4);
        nodes[2] = camera;
        page()->setChannelTable(nodes.data(), static_cast<int>(nodes.size()));
        // The new page may become the current one, so the first page is selected again below;
        // node() reads the table of the page the window returns.
        window->onPageAdd(0, 1);
        ASSERT_EQ(header()->pageCount(), 2);
        header()->setCurrentIndex(0);
        ASSERT_EQ(node(2).NVR_CH_ID, 5);
    }
    UiPageHeader* header() const { return window->getPageFrame()->getPageHeader(); }
    const ViewPortChannelInfo& node(int port) const { return (*page()->getChannelTable())[port]; }

    // The saved file's values as Python's configparser reads them: "section/key=value" lines.
    QStringList savedValues() const {
        QProcess python;
        // A separate parser checks the file's format as well as its values. Interpolation is off
        // so that a percent sign is read as it stands, and configparser turns keys, but not
        // section names, into lower case: hence "activepages" and "nvr_ch_id" in the expectations.
        python.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import configparser,sys\n"
                            "c=configparser.ConfigParser(interpolation=None)\n"
                            "c.read_file(open(sys.argv[1]))\n"
                            "[print(s+'/'+k+'='+v) for s in c.sections() for k,v in c[s].items()]\n"),
             QString::fromStdString(dataFolder.dataFile("page_info.ini"))});
        // A missing interpreter, a timeout or a file that cannot be parsed ends in an empty list,
        // so the checks for single values fail instead of passing by chance.
        if (!python.waitForFinished(30000) || python.exitCode() != 0) {
            return {};
        }
        return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(Pages, ResetAnsweredCancelChangesNothingAndYesEmptiesEveryPage) {
    fillPages();
    {
        // The inner scope ends this answerer before the next one is made, so that only one of them
        // answers each box.
        ModalBoxAnswerer cancel(QMessageBox::Cancel);
        window->onSendFactoryMode();
        ASSERT_EQ(cancel.boxes().size(), 1);
        EXPECT_EQ(cancel.boxes().at(0).title, QStringLiteral("Question"));
        EXPECT_EQ(cancel.boxes().at(0).text, QStringLiteral("Reset Channels???"));
    }
    EXPECT_EQ(header()->pageCount(), 2);
    EXPECT_EQ(node(2).NVR_CH_ID, 5);

    ModalBoxAnswerer yes(QMessageBox::Yes);
    window->onSendFactoryMode();
    ASSERT_EQ(yes.boxes().size(), 1);
    EXPECT_EQ(header()->pageCount(), 1);
    EXPECT_EQ(header()->pageName(0), QStringLiteral("Page 1"));
    // -1 is the channel number of an empty port. All ports are checked, not just port 2, which
    // held the camera.
    for (int port = 0; port < MainWindow::kPortCount; ++port) {
        EXPECT_EQ(node(port).NVR_CH_ID, -1) << port;
    }
    ViewPageInfo stored;
    // The second page, index 1, has to be inactive in the settings too and not merely gone from
    // the header.
    ASSERT_TRUE(window->getPreviewPageSettings().getPageInfo(1, &stored));
    EXPECT_FALSE(stored.isActive);
}

TEST_F(Pages, SaveAsDefaultWritesTheLivePagesForTheMonitor) {
    fillPages();
    ModalBoxAnswerer answerer;
    window->onSendSaveMode();

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().at(0).title, QStringLiteral("Save As Default"));
    EXPECT_EQ(answerer.boxes().at(0).text, QStringLiteral("OK"));
    const QStringList values = savedValues();
    // Both pages count as active, while the camera is found under page 0, port 2: the section
    // names count from zero.
    EXPECT_TRUE(values.contains(QStringLiteral("PAGE_INFO/activepages=2")))
        << values.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(values.contains(QStringLiteral("PAGE0_NODE2/nvr_ch_id=5")));
}

// A full disk at the close: the split changed since the last save cannot be written. The close says so and
// goes on; the pages saved before, and their backup, stay as they were.
TEST_F(Pages, ACloseOnAFullDiskSaysThePagesWereNotSavedAndKeepsTheSavedOnes) {
    RUN_ON_SMALL_VOLUME();
    ModalBoxAnswerer answerer;
    // The second save keeps the first as the backup.
    window->onSendSaveMode();
    window->onSendSaveMode();
    ASSERT_EQ(answerer.boxes().size(), 2);
    const QString file = QString::fromStdString(dataFolder.dataFile("page_info.ini"));
    const QByteArray saved = pageFileBytes(file);
    const QByteArray backup = pageFileBytes(file + QStringLiteral(".bak"));
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_FALSE(backup.isEmpty());
    // Empty nodes on a four-port split make the page differ from the saved one, which gives the
    // close something to write.
    std::vector<ViewPortChannelInfo> nodes(MainWindow::kPortCount);
    showOnFourPorts(*window, nodes);
    QSignalSpy ended(window.get(), &MainWindow::exitAppNotify);
    // Filled only now, because the two saves above need room on the volume.
    ASSERT_TRUE(testsupport::SmallVolume::fill());

    // This command starts the close. It must report the failed save in a third box and still end
    // with exitAppNotify.
    window->recvCmd(2, QString());

    ASSERT_EQ(answerer.boxes().size(), 3);
    EXPECT_EQ(answerer.boxes().at(2).title, QStringLiteral("Warning"));
    const QString text = answerer.boxes().at(2).text;
    EXPECT_TRUE(text.contains(QStringLiteral("could not be saved")) && text.contains(QDir::toNativeSeparators(file)))
        << text.toStdString();
    EXPECT_EQ(pageFileBytes(file), saved);
    EXPECT_EQ(pageFileBytes(file + QStringLiteral(".bak")), backup);
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return ended.count() == 1; }));
}

TEST_F(Pages, SaveAsDefaultOverAFolderReportsFailedAndLeavesTheFolder) {
    const QString blocker = QString::fromStdString(dataFolder.dataFile("page_info.ini"));
    // A folder takes the name of the page file, and the folder inside keeps it from being empty,
    // so a save can neither open it as a file nor simply remove it.
    ASSERT_TRUE(QDir().mkpath(blocker + QStringLiteral("/kept")));
    ModalBoxAnswerer answerer;
    window->onSendSaveMode();

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().at(0).title, QStringLiteral("Save As Default"));
    EXPECT_EQ(answerer.boxes().at(0).text, QStringLiteral("Failed"));
    EXPECT_TRUE(QDir(blocker + QStringLiteral("/kept")).exists());
}

// Auto scan.
using AutoScanWithoutCameras = PageActionsFixture;

TEST_F(AutoScanWithoutCameras, EachTickOnlyRestartsThePreview) {
    std::vector<ViewPortChannelInfo> nodes(MainWindow::kPortCount);
    // A camera the tree marks disabled holds no connected channel.
    nodes[1].NVR_CH_ID = 1;
    nodes[1].nvrUuid = QUuid::createUuid();
    showOnFourPorts(*window, nodes);
    QSignalSpy starts(window.get(), &MainWindow::previewStart);

    commonBar()->getAutoScanButton()->getButton()->click();
    auto* timer = window->findChild<QTimer*>(QStringLiteral("autoScanTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 3000);
    // At least one full period of 3 seconds has to pass before the first start arrives.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return starts.count() >= 1; }));
    EXPECT_EQ(starts.at(0).at(0).toInt(), -1);
    // With no connected channel in any group there is nowhere to move, so the first port and the
    // split stay as they were.
    EXPECT_EQ(page()->getStartChannel(), 0);
    EXPECT_EQ(page()->getDivisionMode(), kFourPorts);
}

// Cameras 1 and 9 of the emulator on ports 1 and 9 of a four-port page.
class AutoScan : public PageActionsFixture {
protected:
    // The order matters: the emulator's port is known only once it has started, the recorder must
    // be stored and the manager watched before the base SetUp makes the window, and the camera
    // nodes can be taken only after the connection.
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        recorder.port = emulator.port();
        recorder.user = "admin";
        recorder.password = "admin";
        store({&recorder});
        watchConnectionManager(manager, connected);
        PageActionsFixture::SetUp();
        ASSERT_TRUE(testsupport::waitWithEvents([&] { return connected.load(); }, 60s));
        const std::vector<ViewPortChannelInfo> cameras = liveCameraNodes(*manager, recorder.dvrId, 10);
        ASSERT_GE(cameras[0].NVR_ID, 0);
        nodes.resize(MainWindow::kPortCount);
        // With four ports to a group, port 1 lies in the group from 0 and port 9 in the group from
        // 8, since 9 / 4 is 2 and 2 * 4 is 8. The group from 4 stays empty.
        nodes[1] = cameras[1];
        nodes[9] = cameras[9];
        showOnFourPorts(*window, nodes);
        ASSERT_EQ(page()->getStartChannel(), 0);
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        // Cleared after the base TearDown, so that no later window's manager reaches this
        // fixture's members.
        DVRConnectManager::setConstructionObserver(nullptr);
    }

    BaseToolButton* scanButton() const { return commonBar()->getAutoScanButton()->getButton(); }
    QTimer* timer() const { return window->findChild<QTimer*>(QStringLiteral("autoScanTimer")); }
    bool portEditingAllowed() const {
        return page()->acceptDrops() && page()->getPort(1)->acceptDrops() &&
               page()->getPort(1)->contextMenuPolicy() == Qt::CustomContextMenu;
    }
    // Not the plain opposite of portEditingAllowed: all three settings must be the other way
    // round, so a state switched only halfway fails both checks.
    bool portEditingForbidden() const {
        return !page()->acceptDrops() && !page()->getPort(1)->acceptDrops() &&
               page()->getPort(1)->contextMenuPolicy() == Qt::NoContextMenu;
    }

    testsupport::RecorderEmulatorProcess emulator{
        {"--user", "admin:admin", "--cameras", "10", "--video", "176x120@5"}};
    StoredRecorder recorder;
    DVRConnectManager* manager = nullptr;
    std::atomic<bool> connected{false};
    std::vector<ViewPortChannelInfo> nodes;
};

TEST_F(AutoScan, MovesToTheNextGroupWithACameraEveryPeriodAndStopsOutsideLiveView) {
    ASSERT_TRUE(portEditingAllowed());
    scanButton()->click();
    ASSERT_NE(timer(), nullptr);
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), 3000);
    EXPECT_TRUE(scanButton()->isChecked());
    EXPECT_TRUE(window->getCompactToolBar()->getAutoScanButton()->getButton()->isChecked());
    EXPECT_TRUE(portEditingForbidden());

    // Started after the click, so the first measure comes out slightly shorter than the period. 5
    // % of 3000 ms is 150 ms, which puts the earliest tick at 2850 ms; the bound of 2500 ms leaves
    // room for both.
    QElapsedTimer moves;
    moves.start();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return page()->getStartChannel() == 8; }))
        << "the empty group from port 4 is passed over";
    // restart returns the time so far and begins again at zero, so the second measure covers only
    // the move from 8 back to 0.
    const qint64 firstMove = moves.restart();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return page()->getStartChannel() == 0; }))
        << "after the last group the scan comes back to the first";
    // A tick never comes early by more than the coarse timer's 5 %; the machine may make it late.
    EXPECT_GE(firstMove, 2500);
    EXPECT_GE(moves.elapsed(), 2500);

    // Leaving live view stops the timer and gives port editing back, but the button stays checked.
    // That is what lets the scan go on by itself, with its full period, when live view returns.
    window->on_btnPlayback_clicked();
    ASSERT_EQ(window->getCurrentMode(), 1);
    EXPECT_FALSE(timer()->isActive());
    EXPECT_TRUE(portEditingAllowed());
    EXPECT_TRUE(scanButton()->isChecked()) << "suspended, not ended";
    window->on_btnPreview_clicked();
    ASSERT_EQ(window->getCurrentMode(), kLiveView);
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), 3000);
    EXPECT_TRUE(portEditingForbidden());

    // A click on the button ends the scan for good: the buttons in both tool bars lose their check
    // mark and the ports can be edited again.
    scanButton()->click();
    EXPECT_FALSE(timer()->isActive());
    EXPECT_FALSE(scanButton()->isChecked());
    EXPECT_FALSE(window->getCompactToolBar()->getAutoScanButton()->getButton()->isChecked());
    EXPECT_TRUE(portEditingAllowed());
}

} // namespace pageactions
} // namespace mainwindowtest
