/*
 * Opens, connects and deletes the main window's tool windows for the POS log, bookmarks,
 * watermark, clip export and backup. A window is built on first use and kept in a member pointer,
 * and a failed allocation leaves that pointer null so that a later call tries again. The POS log,
 * bookmark and backup windows clear their pointer when they are destroyed, while the clip window
 * is deleted on a signal from its dialog. Bookmarks, backup and clip export pause playback, and an
 * export is first checked against the view page and the time line's lists. Signals of the
 * connection manager reach the dialogs queued.
 */
#include "main/UiMainWindow.h"

#include "ui_UiMainWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <new>

#include "core/DVRConnectManager.h"
#include "core/IPCServer.h"
#include "core/LocalChannelCommands.h"
#include "export/UiBackupDialog.h"
#include "export/UiBookMarkDialog.h"
#include "export/UiOutputVideoClipDialog.h"
#include "export/UiWaterMarkDialog.h"
#include "interface/preview_playback/IfPOSManager.h"
#include "interface/preview_playback/ViewPortChannelTable.h"
#include "interface/shell/DivisionModeWindowCount.h"
#include "interface/shell/UiGlobalHolder.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/UiPlaybackBar.h"
#include "render/IfPlaybackStreamingControl.h"
#include "search/UiPosViewerDialog.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/PreviewToolBar.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiTitleWidget.h"

namespace {

// setFloatGeometry's modes.
constexpr int kFloatResizable = 0;
constexpr int kFloatFixed = 2;
// Right and bottom are edges counted from 0, as the screen size less one is in openPosLog(): 679
// gives 680 pixels.
constexpr int kPosLogFloatRight = 679;
constexpr int kPosLogFloatBottom = 679;

// POS lines a port shows: any port, the big first port of the 8-port layout, a port shown alone.
constexpr int kPosViewLinesPlain = 5;
constexpr int kPosViewLinesLargePort = 10;
constexpr int kPosViewLinesAlone = 20;
constexpr int kOnePortDivision = 0;
constexpr int kEightPortDivision = 4;

// The bookmark window is centred on the main window by this size.
constexpr int kBookmarkWindowWidth = 660;
constexpr int kBookmarkWindowHeight = 340;

// Tested as a mask: a mode of 0x8001 carries the bit and refuses the export, 0x0001 does not.
constexpr int32_t kClipHiddenChannelBit = 0x8000;
constexpr int kClipConnectionFailed = 4000005;
constexpr int kClipChannelNotAuthorized = 2000129;
constexpr int kClipSegmentTooShort = 2000091;
constexpr qint64 kClipLongestSeconds = 3600;

constexpr Qt::WindowFlags kExportDialogFlags = Qt::Dialog | Qt::FramelessWindowHint;

QRect monitorRectangle(int monitor) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // A negative index, or one past the connected screens, falls back to the primary screen; with
    // no screen at all the result is an empty rectangle.
    QScreen* screen = monitor >= 0 && monitor < screens.size() ? screens.at(monitor) : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect();
}

void warnAboutClip(const QString& text, QWidget* parent) {
    showMessageBox(QObject::tr("Warning"), text, MessageBoxWarning, parent);
}

QString errorText(int code) {
    return UiGlobalHolder::getInstance()->getErrorText(code);
}

// The time-line row of the page's one shown camera, or -1 when the page shows several.
int clipRow(const UiViewPageWidget& page) {
    const int division = page.getDivisionMode();
    // With a single port the page has just one row, whether or not it is in single mode.
    if (division == kOnePortDivision) {
        return 0;
    }
    const int ports = getDivisionModeWindowCount(division);
    // A split page without an enlarged port has no single camera to export. The count test also
    // keeps zero out of the modulo below.
    if (!page.isSingleMode() || ports <= 0) {
        return -1;
    }
    const int start = page.getStartChannel();
    int enlarged = page.getSingleChannel();
    // A page can run past the last port and go on at port 0. With four ports from kViewPortCount -
    // 2, the enlarged port 1 becomes kViewPortCount + 1 and gives row 3; without a wrap, start 4
    // and enlarged port 6 give row 2.
    if (enlarged < start) {
        enlarged += kViewPortCount;
    }
    return (enlarged - start) % ports;
}

// Why the row's clip may not be exported; empty when it may. The bar's lists are shorter than the page near
// the last port, so the row is checked against them.
QString clipRefusal(const UiViewPageWidget& page, int row, const QList<ProgressBarInfo>* rows,
                    const QList<QVector<QDateTime>>* ranges) {
    const QString noCamera = MainWindow::tr("Please select which camera to use first.");
    // The order counts: each test relies on the ones before it, so the lists are indexed only once
    // they are known to exist and to be long enough. The row must not be negative, which the
    // caller has ruled out.
    if (rows == nullptr || ranges == nullptr || row >= rows->size() || row >= ranges->size() ||
        ranges->at(row).size() < 2 || rows->at(row).nvrUuid.isNull()) {
        return noCamera;
    }
    // In the one-port layout the shown camera is the page's start channel; otherwise it is the
    // enlarged port.
    const int port = page.getDivisionMode() == kOnePortDivision ? page.getStartChannel() : page.getSingleChannel();
    const ViewPortChannelTable* table = page.getChannelTable();
    if (table == nullptr || !isViewPort(port)) {
        return noCamera;
    }
    const ViewPortChannelInfo& node = (*table)[static_cast<std::size_t>(port)];
    // The camera's state comes before the chosen period, so a camera that cannot be exported is
    // reported first, however long the period is.
    if (node.cameraEnable == 0) {
        return errorText(kClipConnectionFailed);
    }
    if ((node.connetOrDisplayMode & kClipHiddenChannelBit) != 0) {
        return errorText(kClipChannelNotAuthorized);
    }
    const QDateTime& start = ranges->at(row).at(0);
    const QDateTime& end = ranges->at(row).at(1);
    // The limit itself is refused: 3599 seconds pass, 3600 do not.
    if (start.secsTo(end) >= kClipLongestSeconds) {
        return MainWindow::tr("Exported video duration can't be over 1 hour, please re-select your exported video.");
    }
    if (start == end) {
        return errorText(kClipSegmentTooShort);
    }
    return QString();
}

} // namespace

// POS log.

bool MainWindow::createPosLogWindow() {
    auto* window = new (std::nothrow) UiSplitterToolWidget(
        ui_->stackModeControl, QStringLiteral(" %1").arg(QStringLiteral("POS Log Viewer")),
        UiTitleWidget::FloattingButton, 0);
    auto* viewer = new (std::nothrow) UiPosViewerDialog();
    // Either allocation may have failed alone; deleting the null one does nothing.
    if (window == nullptr || viewer == nullptr) {
        delete viewer;
        delete window;
        return false;
    }
    window->setContentWidget(viewer);
    // receiveDataSearch is emitted on the connection manager's thread; the queued connection moves
    // the call to the viewer's own thread.
    connect(this, &MainWindow::receiveDataSearch, viewer, &UiPosViewerDialog::onReceivedNotifciation,
            Qt::QueuedConnection);
    connect(this, &MainWindow::cameraTreeUpdate, viewer, &UiPosViewerDialog::onReceiveDvrConnected,
            Qt::QueuedConnection);
    if (connectManager_ != nullptr) {
        connect(connectManager_, &DVRConnectManager::deviceAdded, viewer, &UiPosViewerDialog::onReceiveDvrAdded,
                Qt::QueuedConnection);
        connect(connectManager_, &DVRConnectManager::deviceRemoved, viewer, &UiPosViewerDialog::onReceiveDvrDeleted,
                Qt::QueuedConnection);
        connect(connectManager_, &DVRConnectManager::deviceDisconnecting, viewer,
                &UiPosViewerDialog::onReceiveDvrDisconnected, Qt::QueuedConnection);
    }
    connect(window, &UiSplitterToolWidget::EnablefloatWindow, viewer, &UiPosViewerDialog::onSetFloattingWindowEnabled);
    connect(window, &UiSplitterToolWidget::EnablefloatWindow, this, &MainWindow::getCloseToolWidget);
    connect(window, &UiSplitterToolWidget::setPosLogIndex, viewer, &UiPosViewerDialog::onSetPosLogIndex);
    // However the window goes, its destroyed() clears the member, so the next opening builds a new
    // one.
    connect(window, &QObject::destroyed, this, &MainWindow::closePosLog);
    connect(viewer, &UiPosViewerDialog::openSoftKeyboard, this, &MainWindow::vKeyboard);
    connect(viewer, &UiPosViewerDialog::openPlayback, this, &MainWindow::openPlaybackFromPOSLog);
    // The window took its floating or docked state before the connections above existed, so the
    // viewer is told once by hand.
    viewer->onSetFloattingWindowEnabled(window->isFloating() ? 1 : 0);
    // Stored last: openPosLog() takes a set pointer to mean a window that is complete and
    // connected.
    posLogWindow_ = window;
    return true;
}

void MainWindow::connectExportButtons() {
    // The POS log buttons work only in the window on monitor 0. They come before the page frame
    // test because they do not depend on that frame.
    if (monitorIndex_ == 0) {
        connect(previewToolBar_->getPosLogButton(), &UiToolButton::clicked, this, &MainWindow::openPosLog);
        connect(playbackToolBar_->getPosLogButton(), &UiToolButton::clicked, this, &MainWindow::openPosLog);
    }
    if (pageFrame_ == nullptr) {
        return;
    }
    UiCommonToolBar* bar = pageFrame_->getCommonToolBar();
    connect(bar->getBookmarkButton(), &UiToolButton::clicked, this, &MainWindow::openBookMark);
    connect(bar, &UiCommonToolBar::openManualBackup, this, &MainWindow::backupAction);
    connect(bar, &UiCommonToolBar::openSavetide, this, &MainWindow::openSavetide);
}

void MainWindow::openPosLog() {
    if (posLogWindow_ == nullptr && !createPosLogWindow()) {
        return;
    }
    UiSplitterToolWidget* window = posLogWindow_;
    const int monitor = posLogMonitor_;
    window->setScreenIndex(monitor);
    if (monitor != 0) {
        // Floated out anew, so that the copy takes the monitor's whole screen.
        if (window->isFloating() && window->getFloatWindow() != nullptr) {
            window->getFloatWindow()->floattingWindow();
        }
        const QRect screen = monitorRectangle(monitor);
        // The edges are inclusive: a 1920 by 1080 screen gives 1919 and 1079.
        window->setFloatGeometry(0, 0, screen.width() - 1, screen.height() - 1, kFloatFixed);
        window->floattingWindow();
    } else {
        // Set before docking: a window that floats at once takes this size.
        window->setFloatGeometry(0, 0, kPosLogFloatRight, kPosLogFloatBottom, kFloatResizable);
        // In setup the window is not docked at all; the test below then floats it.
        const bool docks = currentMode_ != kSetupMode;
        if (docks) {
            restoreDockedToolWindow(currentPageLayout(), window);
        }
        // No column shows it while collapsed, in compact mode or in setup.
        const bool columnHidden = !docks || leftPanelState_ == kLeftPanelCollapsed || compactMode_;
        // Docking into a hidden column would leave the window out of sight, so it floats instead,
        // unless it already does.
        if (columnHidden && !window->isFloating()) {
            window->floattingWindow();
        }
    }
    window->show();
}

void MainWindow::closePosLog() {
    // Must come before the pointer is cleared, since the docking record is looked up with it.
    forgetDockedToolWindow(posLogWindow_);
    posLogWindow_ = nullptr;
}

void MainWindow::openPlaybackFromPOSLog(QUuid recorder, int channel, QDateTime time) {
    onExtraPageAdd(recorder, channel, time, tr("POS"), true);
}

void MainWindow::updatePosViewLine(UiViewPageWidget* page) {
    if (page == nullptr) {
        return;
    }
    // Every port that has a manager goes back to the plain count first, so a port that was
    // enlarged before does not keep its 20 lines.
    for (int port = 0; port < kPortCount; ++port) {
        if (IfPOSManager* manager = getPosManager(port)) {
            manager->setDisplayLineCount(kPosViewLinesPlain);
        }
    }
    int port = page->getStartChannel();
    int lines = kPosViewLinesPlain;
    // Tested before the layouts: a port enlarged out of the 8-port layout gets 20 lines, not the
    // 10 of the large first port.
    if (page->isSingleMode()) {
        port = page->getSingleChannel();
        lines = kPosViewLinesAlone;
    } else if (page->getDivisionMode() == kOnePortDivision) {
        lines = kPosViewLinesAlone;
    } else if (page->getDivisionMode() == kEightPortDivision) {
        lines = kPosViewLinesLargePort;
    }
    // The loop above has already set this count, so a plain page needs no manager taken for its
    // first port.
    if (lines == kPosViewLinesPlain) {
        return;
    }
    if (IfPOSManager* manager = takePosManager(port)) {
        manager->setDisplayLineCount(lines);
    }
}

// Bookmarks and watermark.

bool MainWindow::createBookmarkWindow() {
    auto* window = new (std::nothrow)
        UiBaseWidget(this, QStringLiteral("  %1").arg(tr("Bookmark")), UiTitleWidget::CloseButton, false, monitorIndex_);
    // The dialog starts at the moment being played, or at the present time when there is no
    // playback bar.
    const QDateTime shown = playbackBar_ != nullptr ? playbackBar_->getCurrentDateTime() : QDateTime::currentDateTime();
    // Tried only when the window exists, so the single null test below covers both failures. The
    // window is its parent and deletes it.
    auto* dialog = window != nullptr ? new (std::nothrow) UiBookMarkDialog(shown, window) : nullptr;
    if (dialog == nullptr) {
        delete window;
        return false;
    }
    window->setContentWidget(dialog);
    // Closing the window deletes it, and its destroyed() then clears the member through
    // closeBookMark(). Without the attribute a closed window would be kept and shown again with
    // its old contents.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFrameWindowFlags(kExportDialogFlags);
    window->setResizable(false);
    if (connectManager_ != nullptr) {
        connect(connectManager_, &DVRConnectManager::deviceRemoved, dialog, &UiBookMarkDialog::onReceiveDvrDeleted,
                Qt::QueuedConnection);
    }
    if (playbackBar_ != nullptr) {
        connect(playbackBar_, &UiPlaybackBar::curDateTimeChanged, dialog, &UiBookMarkDialog::onPlaybackDateTimeChanged);
    }
    connect(dialog, &UiBookMarkDialog::openPlayback, this, &MainWindow::openPlaybackFromBookmark);
    connect(dialog, &UiBookMarkDialog::openSoftKeyboard, this, &MainWindow::vKeyboard);
    connect(window, &QObject::destroyed, this, &MainWindow::closeBookMark);
    bookmarkWindow_ = window;
    return true;
}

void MainWindow::openBookMark() {
    // Comes before the window is built, so playback is paused even if that fails.
    if (playbackControl_ != nullptr) {
        playbackControl_->pause(true);
    }
    if (bookmarkWindow_ == nullptr && !createBookmarkWindow()) {
        return;
    }
    // A dialog window is placed on the desktop: centred on the main window's own screen.
    const QPoint origin = window()->geometry().topLeft();
    // Example: a main window of 1920 by 1080 at (1920, 0) puts the bookmark window at x = 1920 +
    // 630 = 2550 and y = 370.
    bookmarkWindow_->move(origin.x() + (width() - kBookmarkWindowWidth) / 2,
                          origin.y() + (height() - kBookmarkWindowHeight) / 2);
    bookmarkWindow_->show();
}

void MainWindow::closeBookMark() {
    bookmarkWindow_ = nullptr;
}

void MainWindow::openPlaybackFromBookmark(QUuid recorder, QDateTime time) {
    // A bookmark gives a recorder and a time but no channel, so -1 is passed where the POS log
    // passes its channel.
    onExtraPageAdd(recorder, -1, time, tr("Bookmark"), true);
}

void MainWindow::openWaterMark() {
    if (waterMarkWindow_ == nullptr) {
        auto* window = new (std::nothrow) UiBaseWidget(this, QStringLiteral("  %1").arg(tr("WaterMark")), 0, false, 0);
        auto* dialog = window != nullptr ? new (std::nothrow) UiWaterMarkDialog(this) : nullptr;
        if (dialog == nullptr) {
            delete window;
            return;
        }
        window->setContentWidget(dialog);
        window->floattingWindow();
        // No destroyed() handler clears this pointer, so the window is hidden and shown again
        // rather than deleted on close; deleteExportWindows() deletes it.
        waterMarkWindow_ = window;
    }
    waterMarkWindow_->show();
}

// Clip export.

bool MainWindow::createClipWindow() {
    auto* window = new (std::nothrow)
        UiBaseWidget(this, QStringLiteral("  %1").arg(tr("Output Video Clip")), 0, false, monitorIndex_);
    auto* dialog = window != nullptr ? new (std::nothrow) UiOutputVideoClipDialog(window) : nullptr;
    if (dialog == nullptr) {
        delete window;
        return false;
    }
    window->setContentWidget(dialog);
    window->setFrameWindowFlags(kExportDialogFlags);
    // Blocks input to the main window while the export is open, so the operator cannot switch the
    // page or row it was opened for.
    window->setWindowModality(Qt::WindowModal);
    window->setResizable(false);
    if (connectManager_ != nullptr) {
        connect(connectManager_, &DVRConnectManager::deviceDisconnecting, dialog,
                &UiOutputVideoClipDialog::onReceiveDvrDisconnected, Qt::QueuedConnection);
    }
    // The slot deletes the window and with it the dialog that sends the signal. Queued, it runs
    // after the dialog's own code has returned; a direct call would delete the sender in the
    // middle of its signal.
    connect(dialog, &UiOutputVideoClipDialog::deleteOutputVideoClip, this, &MainWindow::deleteOutputVideoClip,
            Qt::QueuedConnection);
    connect(dialog, &UiOutputVideoClipDialog::openSoftKeyboard, this, &MainWindow::vKeyboard);
    clipWindow_ = window;
    return true;
}

// Both lists are indexed by time-line row: one names the recorder and channel, the other holds the
// start and end of the marked period. The row comes from the view page, so a split page is refused
// before the lists are touched.
void MainWindow::openVideoOutputClipFromPlaybackBar(QList<ProgressBarInfo>* bars,
                                                    QList<QVector<QDateTime>>* periods) {
    if (viewPage_ == nullptr) {
        return;
    }
    const int row = clipRow(*viewPage_);
    if (row < 0) {
        warnAboutClip(tr("This function only can be operated in 1-split mode."), this);
        return;
    }
    // Also covers null lists and a row beyond their end, which the at() calls below rely on.
    const QString refusal = clipRefusal(*viewPage_, row, bars, periods);
    if (!refusal.isEmpty()) {
        warnAboutClip(refusal, this);
        return;
    }
    // Noted before the window may be created: only a dialog from an earlier export has a source to
    // clear.
    const bool reused = clipWindow_ != nullptr;
    if (!reused && !createClipWindow()) {
        return;
    }
    // The cast holds because createClipWindow() puts this dialog type into the window.
    auto* dialog = static_cast<UiOutputVideoClipDialog*>(clipWindow_->getContentWidget());
    if (reused) {
        dialog->clearClipSource();
    }
    const ProgressBarInfo& source = bars->at(row);
    dialog->setClipSource(source.nvrUuid, source.NVR_ID, source.NVR_CH_ID, periods->at(row).at(0),
                          periods->at(row).at(1));
    clipWindow_->show();
    // Paused only here, so a refused export leaves playback running.
    if (playbackControl_ != nullptr) {
        playbackControl_->pause(true);
    }
}

void MainWindow::followClipRow() {
    // Passes on -1 while the page shows several cameras, so the bar also learns that no row can be
    // exported.
    if (playbackBar_ != nullptr && viewPage_ != nullptr) {
        playbackBar_->setSegmentRow(clipRow(*viewPage_));
    }
}

void MainWindow::deleteOutputVideoClip() {
    // Deleting the window deletes the dialog too. The pointer is cleared at once, as no
    // destroyed() handler does it for this window.
    delete clipWindow_;
    clipWindow_ = nullptr;
    // The export had the recorders' frames; the wall takes them back.
    if (playbackControl_ != nullptr) {
        playbackControl_->setFrameCallback(&MainWindow::playbackMediaCallback);
    }
}

// Backup.

bool MainWindow::createBackupWindow() {
    auto* window = new (std::nothrow) UiBaseWidget(this, QStringLiteral("  %1").arg(tr("Manual Backup")),
                                                   UiTitleWidget::CloseButton, false, monitorIndex_);
    auto* dialog = window != nullptr ? new (std::nothrow) UiBackupDialog(window) : nullptr;
    if (dialog == nullptr) {
        delete window;
        return false;
    }
    window->setContentWidget(dialog);
    // As with bookmarks, a closed window is deleted and closeBackupDialog() clears the pointer, so
    // each opening after a close starts with a new dialog.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFrameWindowFlags(kExportDialogFlags);
    window->setWindowModality(Qt::WindowModal);
    window->setResizable(false);
    // The signal is emitted on the connection manager's thread, so the dialog must get it queued.
    connect(this, &MainWindow::receiveBackupServiceNotify, dialog, &UiBackupDialog::onReceivedNotifciation,
            Qt::QueuedConnection);
    if (connectManager_ != nullptr) {
        connect(connectManager_, &DVRConnectManager::deviceRemoved, dialog, &UiBackupDialog::onReceiveDvrDeleted,
                Qt::QueuedConnection);
        connect(connectManager_, &DVRConnectManager::deviceDisconnecting, dialog,
                &UiBackupDialog::onReceiveDvrDisconnected, Qt::QueuedConnection);
    }
    connect(window, &QObject::destroyed, this, &MainWindow::closeBackupDialog);
    backupWindow_ = window;
    return true;
}

void MainWindow::backupAction() {
    if (playbackControl_ != nullptr) {
        playbackControl_->pause(true);
    }
    // A window that is still open is only shown again; its connections are not made twice.
    if (backupWindow_ == nullptr && !createBackupWindow()) {
        return;
    }
    backupWindow_->show();
}

void MainWindow::closeBackupDialog() {
    backupWindow_ = nullptr;
}

void MainWindow::openSavetide() {
    // No window is created here: the command leaves over the local channel with the monitor index
    // as its text, "1" for monitor 1.
    QString monitor = QString::number(monitorIndex_);
    sendCmdToIPC(IPCServer::RouteToKind2, kShowSavetideCommand, monitor);
}

// Before the main window's own teardown: the windows' destroyed() reach it while it is whole.
void MainWindow::deleteExportWindows() {
    // While this delete runs the member is still set, and closePosLog() uses it to undo the
    // docking before clearing it. The clip window is deleted directly, not through
    // deleteOutputVideoClip(), so the playback frame callback is not set again; in the close
    // process the streams have been stopped by then.
    delete posLogWindow_;
    delete bookmarkWindow_;
    delete waterMarkWindow_;
    delete clipWindow_;
    delete backupWindow_;
    // The destroyed() handlers have cleared three of these already; the watermark and clip
    // pointers depend on the assignments here.
    posLogWindow_ = nullptr;
    bookmarkWindow_ = nullptr;
    waterMarkWindow_ = nullptr;
    clipWindow_ = nullptr;
    backupWindow_ = nullptr;
}
