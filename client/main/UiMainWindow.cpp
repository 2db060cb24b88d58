/*
 * Builds the main window, switches it between preview (mode 0), playback (mode 1) and a third mode
 * 2, and takes it apart again. The constructor creates toolbars, pages and finally the renderer;
 * toolBarExchange then keeps currentMode_, the renderer's setting and the visible buttons in step.
 * A once-a-second checker only emits signals, whose queued slots refresh the clock and motion
 * marks in the window's thread. State that other threads may touch has its own guard:
 * frameDrawMutex for the renderer, further mutexes for the date format, POS managers and global
 * message, and closing_ to turn away late calls.
 */
#include "main/UiMainWindow.h"

#include "ui_UiMainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>

#include "core/CmsInfo.h"
#include "core/DVRConnectManager.h"
#include "core/IPCClient.h"
#include "core/IfGlobalObjects.h"
#include "core/PldLog.h"
#include "interface/preview_playback/IfPOSManager.h"
#include "interface/preview_playback/common/IfAudioPlay.h"
#include "interface/search/IfUpdateImageCounter.h"
#include "interface/setup/common/IfSetupTreeView.h"
#include "interface/shell/FrameDrawMutex.h"
#include "interface/shell/IfSystemTimeChecker.h"
#include "interface/shell/UiCommandFacade.h"
#include "interface/shell/UiGlobalHolder.h"
#include "interface/shell/UiWorkThread.h"
#include "main/MainWindowConstants.h"
#include "main/SetupToolBar.h"
#include "preview_playback/UiCompactToolBar.h"
#include "preview_playback/UiNewPageTab.h"
#include "preview_playback/UiPlaybackBar.h"
#include "render/D3DRender.h"
#include "render/IfPlaybackStreamingControl.h"
#include "render/IfPreviewStreamingControl.h"
#include "widgets/BaseToolButton.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/PreviewToolBar.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiGlobalMessageWidget.h"
#include "widgets/UiPageHeader.h"
#include "widgets/UiPushButton.h"
#include "widgets/UiStartPanel.h"
#include "widgets/UiTitleWidget.h"
#include "widgets/UiToolButton.h"

namespace {

constexpr int kMainToolBarHeight = 41;
constexpr int kTickPeriodMs = 1000;
// The left panel's width by the width of the monitor's screen; any other width gets the default.
constexpr int kDefaultLeftPanelWidth = 290;
constexpr struct {
    int screenWidth;
    int panelWidth;
} kLeftPanelWidths[] = {{1024, 226}, {1280, 290}, {1920, 258}};
// The title frame's input modes: 0 blocks all input, 3 blocks nothing.
constexpr int kInputBlocked = 0;
constexpr int kInputOpen = 3;
// The global message sits this far left of the window's right edge, lower while in full screen.
constexpr int kGlobalMessageRightOffset = 76;
constexpr int kGlobalMessageTop = 40;
constexpr int kGlobalMessageFullScreenTop = 60;

// Process-wide: one wait cursor of ours on the override stack at most.
bool waitCursorActive = false;

} // namespace

// The steps build on each other: setupUi must run before anything that uses ui_, the view page
// must be there before the renderer that draws on it, and the renderer must be known to work
// before the status ticker starts.
MainWindow::MainWindow(QWidget* parent, int monitor)
    : QMainWindow(parent), ui_(new Ui::MainWindow), previewPageSettings_(4, kPortCount),
      playbackPageSettings_(5, kPortCount), setupTreeView_(new IfSetupTreeView(this)),
      commandFacade_(new UiCommandFacade(UiWorkThread::instance())) {
    monitorInfo_ = &IfMonitorSetting::getMonitorInfo();
    connectManager_ = DVRConnectManager::getInstance(true);
    if (connectManager_ != nullptr) {
        // A direct connection runs the slot in whichever thread emits the signal, so
        // onReceivedNotification cannot count on being in the window's thread.
        connect(connectManager_, &DVRConnectManager::receivedNotifciation, this, &MainWindow::onReceivedNotification,
                Qt::DirectConnection);
        DVRConnectManager::returnInstance();
    }
    // From here on getMainWindow() returns this window although setupUi has not run yet, so code
    // that reaches it this early must not expect its widgets.
    UiGlobalHolder::getInstance()->setMainWindow(this);
    monitorIndex_ = monitor;
    ipcClient_ = UiGlobalHolder::getInstance()->getIpcClient();
    if (ipcClient_ != nullptr) {
        connect(ipcClient_, &IPCClient::recvCmd, this, &MainWindow::recvCmd);
    }
    previewControl_ =
        new IfPreviewStreamingControl(&MainWindow::previewVideoCallback, &MainWindow::previewAudioCallback,
                                      &MainWindow::previewPosCallback, true);
    playbackControl_ = new IfPlaybackStreamingControl(&MainWindow::playbackMediaCallback);
    // A port that gets or loses its picture for the play time is drawn again.
    connect(playbackControl_, &IfPlaybackStreamingControl::noDataChanged, this, &MainWindow::wakeImageCounter,
            Qt::QueuedConnection);

    ui_->setupUi(this);
    // Sets a format before the clock or the playback bar needs one; it is stored with the time
    // part added, as "yyyy/MM/dd hh:mm:ss".
    onChangeDateFormat(QStringLiteral("yyyy/MM/dd"));
    UiStartPanel* startPanel = UiGlobalHolder::getInstance()->getStartPanel();
    startPanel->setStep(1);

    currentMode_ = 0;
    initToolBar();
    connectSearchActions();
    startPanel->setStep(2);
    initLeftPanelWidth();
    // The style sheet's #mainWindow selector finds the widget by its object name, so the name set
    // here and the selector have to agree or the background is not drawn.
    ui_->centralWidget->setObjectName(QObject::tr("mainWindow"));
    ui_->centralWidget->setStyleSheet(
        QStringLiteral("QWidget#mainWindow{background-image: url(./images/background.png);}"));
    ui_->setupLayer2Frame->setObjectName(QStringLiteral("setupMainFrame"));
    ui_->setupLayer2Frame->setStyleSheet(
        QStringLiteral("QWidget#setupMainFrame { background-color: rgb(255, 255, 255);}"));
    ui_->btnPreview->setChecked(true);
    loadLanguage();
    initRightLayout();

    createPlaybackBar();
    initVisualPage();
    initLeftTabItem();
    connectCompactToolBar();
    connectToolWindowButtons();
    connectPageActionButtons();
    connectExportButtons();
    writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow", "initialize Complete");
    startPanel->setStep(3);
    ui_->stackModeControl->setCurrentIndex(0);

    createRenderer();
    // A failed renderer ends construction here: the close process begins, building_ is not
    // cleared, and the ticker, two-way audio and monitor settings are not set up. The destructor
    // therefore has to cope with a window that is only partly built.
    if (rendererFailed()) {
        startPanel->close();
        showMessageBox(tr("Error"), tr("Your video card does not support."), MessageBoxWarning, nullptr);
        begeinCloseProcess();
        return;
    }
    startStatusTicker();
    startPanel->setStep(4);
    connect(this, &MainWindow::previewStreamError, this, &MainWindow::onReceivePreviewStreamError,
            Qt::QueuedConnection);
    // Queued because enableInput may be called from another thread, while the application's cursor
    // may be changed only in the GUI thread.
    connect(this, &MainWindow::UpdateWaitCursor, this, &MainWindow::onUpdateWaitCursor, Qt::QueuedConnection);
    initTwoWayAudio();
    monitorSetting_.load();
    building_ = false;
    // The replay is queued, so the held commands run from the event loop after the constructor has
    // returned and meet a finished window.
    if (!heldCommands_.isEmpty()) {
        QMetaObject::invokeMethod(this, &MainWindow::replayHeldCommands, Qt::QueuedConnection);
    }
    // Monitor indexes count from 0: with two screens, 0 and 1 stay open, while a window for index
    // 2 starts to close at once.
    if (monitorIndex_ >= monitorInfo_->screenCount) {
        begeinCloseProcess();
    }
}

// After the close process the connection manager has ended; a window that goes without it (tests) leaves the
// manager running.
MainWindow::~MainWindow() {
    // The exchange raises closing_ for the rest of the teardown and tells in the same step whether
    // the close process had raised it before; only then is there an ending connection manager to
    // wait for.
    if (closing_.exchange(true)) {
        waitForConnectionManager();
    }
    // What produces work goes before what it works on: timers and counters first, then the
    // streaming controls, then the renderer, and the pages only after the renderer that draws on
    // them.
    releaseTwoWayAudio();
    stopTimersAndCounters();
    releaseStreamingControls();
    releaseRenderer();
    {
        // Held across the delete, which waits for the message's thread, so that showGlobalMessage
        // cannot use or replace the object meanwhile.
        QMutexLocker lock(&globalMessageMutex_);
        delete globalMessage_;
        globalMessage_ = nullptr;
    }
    deleteCameraTreeObjects();
    releaseVisualSearch();
    releasePages();
    delete pageFrame_;
    pageFrame_ = nullptr;
    deleteToolWindows();
    releasePageFrames();
    closeKeyboard();
    delete commandFacade_;
    // Frees only the structure of pointers; the widgets themselves are children of the window and
    // go later, with the base class.
    delete ui_;
    // Another window may have registered itself since; clearing the pointer only when it is still
    // ours keeps that window reachable.
    if (UiGlobalHolder::getInstance()->getMainWindow() == this) {
        UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    }
}

void MainWindow::initToolBar() {
    ui_->mainToolBar->setFixedHeight(kMainToolBarHeight);
    previewToolBar_ = new PreviewToolBar(this, monitorIndex_);
    playbackToolBar_ = new PlaybackToolBar(this, monitorIndex_);
    setupToolBar_ = new SetupToolBar(this, monitorIndex_);
    compactToolBar_ = new UiCompactToolBar(ui_->mainToolBar);
    ui_->mainToolBar->addWidget(compactToolBar_);
    ui_->mainToolBar->hide();
}

// An index without a screen falls back to the primary screen, and no screen at all gives 0, which
// ends in the default panel width. The geometry is in device-independent pixels: a screen 1920
// pixels wide at a scale of 1.5 counts as 1280 and gets the panel of 290, not 258.
int MainWindow::screenWidth() const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = (monitorIndex_ >= 0 && monitorIndex_ < screens.size()) ? screens.at(monitorIndex_)
                                                                             : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().width() : 0;
}

void MainWindow::initLeftPanelWidth() {
    const int width = screenWidth();
    int panelWidth = kDefaultLeftPanelWidth;
    // Widths must match exactly and are not ranges: 1920 gives 258, but 1366 matches no entry and
    // keeps 290.
    for (const auto& entry : kLeftPanelWidths) {
        if (entry.screenWidth == width) {
            panelWidth = entry.panelWidth;
        }
    }
    ui_->widgetTab->setFixedWidth(panelWidth);
}

// The saved language goes in as the text of a command, "Language=" and the value, so
// IfGlobalObjects handles it just as it would the same command from a sender.
void MainWindow::loadLanguage() {
    CmsInfo info;
    info.load();
    IfGlobalObjects::getInstance()->recvCmd(kLanguageCommand, QStringLiteral("Language=") + info.getLanguage());
}

void MainWindow::initRightLayout() {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow", "initialize RightLayout");
    // Null tells the first setRightViewWidget call that there is no earlier page to hide or take
    // out of the layout.
    rightViewWidget_ = nullptr;
    rightLayout_ = ui_->rightViewVerticalLayout;
    rightLayout_->setContentsMargins(0, 0, 0, 0);
    rightLayout_->setSpacing(0);
    ui_->setupBaseFrame->hide();
    ui_->setupLayer1Frame->hide();
}

void MainWindow::initLeftTabItem() {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow", "initialize Left Tab Item");
    initPreviewCameraTree();
    const int width = screenWidth();
    // These are the two widths whose panels, 226 and 258, are narrower than the default 290, so
    // their tabs get a fixed side padding of 6 pixels.
    if (width == 1024 || width == 1920) {
        // Added to the present style sheet because setStyleSheet replaces the whole text, and the
        // rules set before would be lost.
        setStyleSheet(styleSheet() + QStringLiteral("QTabBar::tab {padding:0px 6px 0px 6px;}"));
    }
    if (pageFrame_ != nullptr) {
        connect(pageFrame_->getCommonToolBar()->getEnlargeButton(), &QPushButton::clicked, this,
                &MainWindow::leftTabCornerButtonClicked);
    }
    ui_->tabModeControl->hide();
    initPreviewPageLayout();
    initPlaybackPageLayout();
    initSetupPageLayout();
    setupTreeFrame_ = ui_->pageSetupFrame;
    setupTreeLayout_ = ui_->pageSetupFrameLayout;
    previewEmap(1);
    ui_->labelLogo->setContentsMargins(1, 0, 1, 0);
}

void MainWindow::connectCompactToolBar() {
    if (compactToolBar_ == nullptr) {
        return;
    }
    UiCompactToolBar* bar = compactToolBar_;
    connect(bar->getFullScreenButton(), &UiToolButton::clicked, this, &MainWindow::fullscreen);
    connect(bar->getPlaybackButton(), &UiToolButton::clicked, this, &MainWindow::goPlaybackChangeAction);
    connect(bar->getPreviewButton(), &UiToolButton::clicked, this, &MainWindow::goPreviewChangeAction);
    connect(bar->getAutoScanButton(), &UiToolButton::clicked, this, &MainWindow::autoScan);
    connect(bar->getSnapshotButton(), &UiToolButton::clicked, this, &MainWindow::snapshotAction);
    connect(bar->getAlarmButton(), &UiPushButton::clicked, this, &MainWindow::openAlarmLog);
    // updateDisplay is overloaded, so the int version has to be picked by name for the connection
    // to compile.
    connect(bar, &UiCompactToolBar::updateDispaly, this, qOverload<int>(&MainWindow::updateDisplay));
}

void MainWindow::createRenderer() {
    // The lock covers both creating and fitting, so a thread that takes frameDrawMutex sees either
    // no renderer or one already set for the current mode. A second call keeps the existing
    // renderer.
    QMutexLocker lock(&frameDrawMutex);
    if (renderer_ == nullptr) {
        renderer_ = new D3DRender(viewPage_, kRendererCells, true, true);
        setupAreaRenderer_ = false;
        fitRendererToMode();
    }
}

// Live pictures keep coming, so the wall's renderer converts each straight for its cell; a playback picture
// may stand still while its cell is zoomed or enlarged, so the renderer keeps the whole picture to draw from.
void MainWindow::fitRendererToMode() {
    // Takes no lock itself: call it with frameDrawMutex held, as createRenderer and
    // toolBarExchange do.
    if (renderer_ != nullptr) {
        renderer_->setKeepsWholePictures(currentMode_ != kLiveViewMode);
    }
}

// A renderer that was never created counts as failed too, so the constructor needs only this one
// test.
bool MainWindow::rendererFailed() {
    QMutexLocker lock(&frameDrawMutex);
    return renderer_ == nullptr || renderer_->isInitFailed();
}

void MainWindow::startStatusTicker() {
    systemTimeChecker_ = new IfSystemTimeChecker();
    systemTimeChecker_->start();
    // Connected before the entries are added, so that the first tick already finds its slot.
    connect(this, &MainWindow::updateSystemTimeSignal, this, &MainWindow::updateSystemTime, Qt::QueuedConnection);
    connect(this, &MainWindow::updateMotionStatusSignal, this, &MainWindow::updateMotionStatus,
            Qt::QueuedConnection);
    systemTimeChecker_->addEntry(
        {kTickPeriodMs, 0, QString::asprintf("System Time Handler"), &MainWindow::emitSystemTime, this});
    systemTimeChecker_->addEntry(
        {kTickPeriodMs, 0, QString::asprintf("Motion status checker"), &MainWindow::emitMotionStatus, this});
}

// The checker hands back the pointer registered with the entry. Only a signal is emitted here; the
// queued connection carries the work to the window's thread, the only one that may touch widgets.
void MainWindow::emitSystemTime(void* window) {
    if (window != nullptr) {
        emit static_cast<MainWindow*>(window)->updateSystemTimeSignal();
    }
}

void MainWindow::emitMotionStatus(void* window) {
    if (window != nullptr) {
        emit static_cast<MainWindow*>(window)->updateMotionStatusSignal();
    }
}

// The lock protects reading the pointer and is released on return, so it does not keep the
// renderer alive while the caller uses it.
D3DRender* MainWindow::getD3DRender() {
    QMutexLocker lock(&frameDrawMutex);
    return renderer_;
}

// Gives null once closing has begun, so callers have to check the result.
QFrame* MainWindow::getSetupBaseFrame() const {
    return closing_ ? nullptr : ui_->setupBaseFrame;
}

QScrollArea* MainWindow::getScrollArea() const {
    return ui_->scrollArea;
}

void MainWindow::setSetupTitle(const QString& text) {
    ui_->setupTittleLabel->setText(text);
}

void MainWindow::setSetupPageWidget(QWidget* widget) {
    QLayout* layout = ui_->setupLayer2VerticalLayout;
    // takeAt hands the layout item to the caller, who must delete it. That does not delete the
    // page: it is only hidden and stays with its owner, ready to be shown again.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget() != nullptr) {
            item->widget()->hide();
        }
        delete item;
    }
    if (widget == nullptr) {
        ui_->setupLayer1Frame->hide();
        return;
    }
    layout->addWidget(widget);
    widget->show();
    // Shown anew, the frame draws over what the setup renderer presented for the page before (a camera's
    // preview), as a window drawn over a device's presents would.
    ui_->setupLayer1Frame->hide();
    ui_->setupLayer1Frame->show();
}

// Changes nothing directly but emits two signals: false puts up the wait cursor and sends mode 0,
// true takes the cursor down and sends mode 3. Once closing has begun, calls are ignored and the
// last state stays.
void MainWindow::enableInput(bool enable) {
    if (closing_) {
        return;
    }
    emit UpdateWaitCursor(!enable);
    emit enableInputSignal(enable ? kInputOpen : kInputBlocked);
}

// Qt stacks override cursors and wants one restore for each set. The flag makes repeated calls
// count once, so two disables followed by one enable bring the normal cursor back.
void MainWindow::onUpdateWaitCursor(bool on) {
    if (on && !waitCursorActive) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursorActive = true;
    } else if (!on && waitCursorActive) {
        QApplication::restoreOverrideCursor();
        waitCursorActive = false;
    }
}

// A negative port clears all of them: -1 runs from 0 to kPortCount - 1, while 3 runs from 3 to 3.
// Ports past the end are ignored.
void MainWindow::clearPosDisplay(int port) {
    if (port >= kPortCount) {
        return;
    }
    QMutexLocker lock(&posManagerMutex_);
    const int first = port < 0 ? 0 : port;
    const int last = port < 0 ? kPortCount - 1 : port;
    for (int i = first; i <= last; ++i) {
        if (posManagers_[i] != nullptr) {
            posManagers_[i]->clear();
        }
    }
}

// Here a negative port does not mean all ports, as it does in clearPosDisplay; it gives null, as
// does a port without a manager.
IfPOSManager* MainWindow::getPosManager(int port) const {
    return (port >= 0 && port < kPortCount) ? posManagers_[port] : nullptr;
}

QString MainWindow::getDateTimeFormat() {
    QMutexLocker lock(&dateFormatMutex_);
    return dateTimeFormat_;
}

// Turns the letters into those of Qt, where M is the month and m the minute: "YYYY/mm/DD" becomes
// "yyyy/MM/dd". The time part must be added after the replacing, or its minutes would turn into
// months.
void MainWindow::onChangeDateFormat(QString format) {
    format.replace(QLatin1Char('Y'), QLatin1Char('y'));
    format.replace(QLatin1Char('m'), QLatin1Char('M'));
    format.replace(QLatin1Char('D'), QLatin1Char('d'));
    format += QStringLiteral(" hh:mm:ss");
    {
        // Released before the playback bar is called, so that nothing the bar does can block on
        // this mutex, for instance by asking for the format.
        QMutexLocker lock(&dateFormatMutex_);
        dateTimeFormat_ = format;
    }
    if (playbackBar_ != nullptr) {
        playbackBar_->setDateTimeFormat(format);
    }
}

// Reuses the running message with a new text and place, and starts a new thread only when none is
// running. In a window 1920 wide, x is 1844, and y is 40, or 60 in full screen. An empty text
// leaves the present message alone.
void MainWindow::showGlobalMessage(QString text) {
    QMutexLocker lock(&globalMessageMutex_);
    if (text.isEmpty()) {
        return;
    }
    const bool fullScreen = pageFrame_ != nullptr &&
                            pageFrame_->getCommonToolBar()->getFullScreenButton()->getButton()->isChecked();
    const int x = width() - kGlobalMessageRightOffset;
    const int y = fullScreen ? kGlobalMessageFullScreenTop : kGlobalMessageTop;
    if (globalMessage_ != nullptr && globalMessage_->isRunning()) {
        globalMessage_->showMessage(text, x, y);
        return;
    }
    // The old thread has ended or is told to; deleting it waits for it.
    delete globalMessage_;
    globalMessage_ = new UiGlobalMessageWidget(text, x, y, this);
    globalMessage_->start();
}

void MainWindow::showGlobalMessage() {
    showGlobalMessage(QString());
}

void MainWindow::onSetEmapIndex(int index) {
    emapMonitor_ = index;
}

void MainWindow::onSetEventLogIndex(int index) {
    eventLogMonitor_ = index;
}

void MainWindow::onSetPosLogIndex(int index) {
    posLogMonitor_ = index;
}

void MainWindow::onSetAlarmLogIndex(int index) {
    alarmLogMonitor_ = index;
}

void MainWindow::exitApplication() {
    QCoreApplication::exit(0);
}

void MainWindow::onStopLivePreview(int stop) {
    livePreviewStopped_ = stop != 0;
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // This reaches only the texts from the form; the tool windows get their titles from code
        // and need the second call.
        ui_->retranslateUi(this);
        retranslateToolWindows();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::retranslateToolWindows() {
    // QT_TR_NOOP only marks the titles for the translation files. The lookup is the tr() call in
    // the loop, which has to run at each language change to give the new language.
    const struct {
        UiSplitterToolWidget* window;
        const char* title;
    } windows[] = {{alarmLogWindow_, QT_TR_NOOP("Alarm Log Viewer")}, {eventLogWindow_, QT_TR_NOOP("Event Log Viewer")},
                   {posLogWindow_, QT_TR_NOOP("POS Log Viewer")},     {deviceLogWindow_, QT_TR_NOOP("Device Log Viewer")},
                   {emapWindow_, QT_TR_NOOP("E-Map")},                {ptzWindow_, QT_TR_NOOP("PTZ")}};
    for (const auto& entry : windows) {
        if (entry.window == nullptr) {
            continue;
        }
        const QString title = QStringLiteral(" %1").arg(tr(entry.title));
        entry.window->getTitleWidget()->setTitle(title);
        // A tool window's floating counterpart has a title bar of its own, so both must be set.
        if (entry.window->getFloatWindow() != nullptr) {
            entry.window->getFloatWindow()->getTitleWidget()->setTitle(title);
        }
    }
}

// Escape leaves full screen, brings the page frame back if the visual search page is showing, and
// ends the visual search in either case. The base class still receives the key afterwards.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (pageFrame_ != nullptr &&
            pageFrame_->getCommonToolBar()->getFullScreenButton()->getButton()->isChecked()) {
            fullscreen();
        }
        if (visualSearchPage_ != nullptr && visualSearchPage_->isVisible()) {
            setRightViewWidget(pageFrame_);
        }
        finishVisualSearch();
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::setMode(int mode) {
    startMode_ = mode;
    // On monitor 0 both buttons stay usable. A window on another monitor is tied to its start
    // mode: the other mode's button is disabled. A mode besides 0 and 1 is only stored in
    // startMode_.
    const bool otherMonitor = monitorIndex_ != 0;
    if (mode == 0) {
        ui_->btnPlayback->setChecked(false);
        if (otherMonitor) {
            ui_->btnPlayback->setEnabled(false);
            ui_->btnPreview->setEnabled(true);
        }
        ui_->btnPreview->setChecked(true);
        showModePage(0);
    } else if (mode == 1) {
        ui_->btnPlayback->setChecked(true);
        ui_->btnPreview->setChecked(false);
        if (otherMonitor) {
            ui_->btnPreview->setEnabled(false);
            ui_->btnPlayback->setEnabled(true);
        }
        showModePage(1);
    }
}

// The openRole methods act on the monitor numbers stored by the onSet...Index slots. A number
// other than 0 disables the toolbar buttons for that window; here the E-Map preview is called
// whatever the number is.
void MainWindow::openRoleEmap() {
    previewEmap(1);
    if (emapMonitor_ != 0) {
        previewToolBar_->setEmapEnabled(false);
        playbackToolBar_->setEmapEnabled(false);
    }
}

void MainWindow::openRoleEventLog() {
    if (eventLogMonitor_ != 0) {
        previewToolBar_->setEventLogEnabled(false);
        openEventLog();
    }
}

void MainWindow::openRolePosLog() {
    if (posLogMonitor_ != 0) {
        previewToolBar_->setPosLogEnabled(false);
        playbackToolBar_->setPosLogEnabled(false);
        openPosLog();
    }
}

// Without a page frame there is no alarm button to disable, and the log is not opened either.
void MainWindow::openRoleAlarmLog() {
    if (alarmLogMonitor_ != 0 && pageFrame_ != nullptr) {
        pageFrame_->getCommonToolBar()->setAlarmEnabled(false);
        openAlarmLog();
    }
}

void MainWindow::toolBarExchange(int mode) {
    // A mode outside 0 to 2 means "keep the current one" and just applies the buttons again.
    if (mode < 0 || mode > 2) {
        mode = currentMode_;
    }
    const bool changed = mode != currentMode_;
    if (changed) {
        // Called before currentMode_ is overwritten, so during the call the member still holds the
        // old mode and the argument the new one.
        forgetPictureTimes(mode);
    }
    currentMode_ = mode;
    {
        // Keeps the renderer from being switched in the middle of a draw, and ends before the
        // image counter is woken.
        const QMutexLocker lock(&frameDrawMutex);
        fitRendererToMode();
    }
    if (changed) {
        // The ports' status images follow the mode.
        wakeImageCounter();
    }
    // Without a page frame the new mode and the renderer's setting are already in place; only the
    // bars are left as they are.
    if (pageFrame_ == nullptr) {
        return;
    }
    pageFrame_->getPageHeader()->tabBar()->setVisible(mode != 1);
    if (compactMode_) {
        writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow", "into Compact");
        // In compact view the side panel is shown for mode 2 alone, which leaves preview and
        // playback the full width.
        ui_->widgetTab->setVisible(mode == 2);
        if (mode == 1) {
            compactToolBar_->playbackButtonClick();
        } else {
            compactToolBar_->previewButtonClick();
        }
    } else {
        ui_->widgetTab->show();
        compactToolBar_->previewButtonClick();
    }
    // Playback gets bookmark and backup, preview gets auto scan instead. Mode 2 hides full screen,
    // auto scan and alarm, except in compact view, where it has the same buttons as preview. The
    // alarm button also needs the primary screen.
    UiCommonToolBar* bar = pageFrame_->getCommonToolBar();
    if (mode == 1) {
        bar->setBookmarkVisible(true);
        bar->setBackupVisible(true);
        bar->setFullScreenVisible(true);
        bar->setAutoScanVisible(false);
        bar->setAlarmVisible(onPrimaryScreen_);
    } else if (mode == 0 || compactMode_) {
        bar->setBookmarkVisible(false);
        bar->setBackupVisible(false);
        bar->setFullScreenVisible(true);
        bar->setAutoScanVisible(true);
        bar->setAlarmVisible(onPrimaryScreen_);
    } else {
        bar->setFullScreenVisible(false);
        bar->setAutoScanVisible(false);
        bar->setAlarmVisible(false);
    }
}

void MainWindow::onSetScreenIndex(int screen) {
    onPrimaryScreen_ = screen == 0;
    // Passing the current mode sets the alarm button anew without counting as a change, so no
    // picture times are forgotten and the image counter is not woken.
    toolBarExchange(currentMode_);
}

// The old page is hidden and taken out of the layout but not deleted, so its owner can show it
// again. Setting the same page twice does nothing, which also keeps its scroll position.
void MainWindow::setRightViewWidget(QWidget* widget) {
    if (widget == rightViewWidget_) {
        return;
    }
    if (rightViewWidget_ != nullptr) {
        rightViewWidget_->hide();
        // The scroll area is shared by the pages, so without this the next one would open at the
        // old one's offset.
        ui_->scrollArea->horizontalScrollBar()->setValue(0);
        ui_->scrollArea->verticalScrollBar()->setValue(0);
        rightLayout_->removeWidget(rightViewWidget_);
    }
    rightViewWidget_ = widget;
    if (widget != nullptr) {
        rightLayout_->insertWidget(0, widget);
        widget->show();
    }
}

void MainWindow::updateSystemTime() {
    // A queued tick can still arrive after closing has begun.
    if (closing_ || ui_->lineEditTextPanel == nullptr) {
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    QMutexLocker lock(&dateFormatMutex_);
    ui_->lineEditTextPanel->setText(now.toString(dateTimeFormat_));
}

void MainWindow::updateMotionStatus() {
    if (currentMode_ != 0 || viewPage_ == nullptr || viewPage_->getChannelTable() == nullptr) {
        return;
    }
    // Reads and clears the mask in one step, so bits stored by another thread in between are not
    // lost, and a mark goes out at the next tick unless updateSystemStatus has set it again. A
    // mask of 5 marks ports 0 and 2 and clears the others. The shift allows at most 64 ports.
    const quint64 mask = motionMask_.exchange(0);
    for (int port = 0; port < kPortCount; ++port) {
        if (viewPage_->getPortGeometry(port, true).height() >= 0) {
            viewPage_->setPortMotion(port, (mask >> port) & 1u);
        }
    }
}

// Empty on purpose: the status source's record mask is always 0, nothing emits updateRecordStatusSignal,
// and the view page has no motion-alarm mark to show the mask in.
void MainWindow::updateRecordStatus() {}

// Works on the values last copied by updateSystemStatus. Both bars are updated whichever is
// showing, so a switch to or from compact view finds the right alarm state.
void MainWindow::updateAlarmStatus() {
    if (pageFrame_ != nullptr) {
        pageFrame_->getCommonToolBar()->onRefreshAlarmTrigger(alarmTrigger_);
    }
    if (compactToolBar_ != nullptr) {
        compactToolBar_->onRefreshAlarmTrigger(alarmTrigger_);
    }
    emit alarmEnlargeCameraNotify(enlargeCamera_);
}

void MainWindow::updateSystemStatus() {
    // One lock around all the reads makes the copied values belong to the same status. The motion
    // mask replaces the one before it, even if that was not yet drawn.
    systemStatus_.lock();
    motionMask_ = systemStatus_.getMotionStatus();
    recordStatusMask_ = systemStatus_.getRecordStatus();
    otherStatusMask_ = systemStatus_.getOtherStatus();
    alarmTrigger_ = systemStatus_.getAlarmTrigger();
    enlargeCamera_ = systemStatus_.getEnlargeCamera();
    systemStatus_.unlock();
}

// Only result 1 closes the parent; any other result, or a window without a parent, changes
// nothing.
void MainWindow::onCloseISPDialog(int result) {
    if (result == 1 && parentWidget() != nullptr) {
        parentWidget()->close();
    }
}

// Later parts of the window.

void MainWindow::onAlarmEnlargeCamera(int) {}
void MainWindow::onReceiveISPNotify(int) {}
void MainWindow::processIPSStatus() {}
void MainWindow::vKeyboardEscButtonClicked() {}
void MainWindow::audio() {}
void MainWindow::updatePosSetting() {}
void MainWindow::openOutputVideoClip() {}
