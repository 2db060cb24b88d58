#include "main/UiMainWindow.h"

#include "ui_UiMainWindow.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include <new>

#include "core/PldLog.h"
#include "interface/preview_playback/IfPOSManager.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "interface/shell/FrameDrawMutex.h"
#include "interface/shell/UiGlobalHolder.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/UiNewPageTab.h"
#include "preview_playback/UiPlaybackBar.h"
#include "render/D3DRender.h"
#include "render/IfPlaybackStreamingControl.h"
#include "search/UiVisualSearch.h"
#include "widgets/BaseToolButton.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiBaseWidget.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"

namespace {

constexpr int kNoDataRecordedText = 2000052;
constexpr int kNotAuthorisedChannelText = 2000129;
// The display-mode bit of a camera the logged-in user may not see.
constexpr int kNotShownChannelBit = 0x8000;
constexpr int kPlayedPortPosLines = 20;
// The left panel's state while its column is collapsed.
constexpr int kCollapsedPanelState = 3;
constexpr int kDeepestVisualSearchLevel = UiVisualSearch::kLevelCount - 1;
// Level 0 shows the chosen day and the 15 days before it.
constexpr int kVisualSearchDaysBefore = 15;
constexpr int kVisualSearchBarHeight = 38;
constexpr int kLevelButtonWidth = 51;
constexpr int kPlayButtonWidth = 104;
const QString kEmptyThumbnail = QStringLiteral("-----");

QString barButtonStyle(const QString& name) {
    return QStringLiteral("QPushButton{border-image: url(./images/VisualSearchBar/%1-up.png);}"
                          "QPushButton:hover{border-image: url(./images/VisualSearchBar/%1-on.png);}"
                          "QPushButton:checked{border-image: url(./images/VisualSearchBar/%1-dw.png);}"
                          "QPushButton:pressed{border-image: url(./images/VisualSearchBar/%1-dw.png);}")
        .arg(name);
}

// On the recorder's wall clock, as the panel cuts its slices: a daylight-saving change shifts no thumbnail.
QDateTime movedOnWallClock(const QDateTime& time, qint64 ms) {
    return WallClockSeconds::toLocal(WallClockSeconds::fromLocal(time) + ms / 1000);
}

} // namespace

UiVisualSearch* MainWindow::visualSearchPanel() const {
    return visualSearchWindow_ != nullptr ? qobject_cast<UiVisualSearch*>(visualSearchWindow_->getFloatContentWidget())
                                          : nullptr;
}

void MainWindow::openVisualSearch() {
    if (!visualSearchOpen_) {
        clearLastSearchPanel(false);
        if (!createVisualSearchWindow()) {
            return;
        }
        switchVisualSearchChannel();
    }
    if (visualSearchWindow_ == nullptr) {
        return;
    }
    restoreDockedToolWindow(playbackPageLayout_, visualSearchWindow_);
    if (leftPanelState_ == kCollapsedPanelState && !visualSearchWindow_->isFloating()) {
        visualSearchWindow_->floattingWindow();
    }
    visualSearchWindow_->show();
}

bool MainWindow::createVisualSearchWindow() {
    if (visualSearchWindow_ != nullptr) {
        visualSearchOpen_ = false;
        return true;
    }
    auto* window = new (std::nothrow) UiSplitterToolWidget(
        ui_->stackModeControl, QStringLiteral(" %1").arg(tr("Visual Search")), UiTitleWidget::CloseButton, 0);
    if (window == nullptr) {
        return false;
    }
    auto* panel = new (std::nothrow) UiVisualSearch(window, playbackControl_);
    if (panel == nullptr) {
        delete window;
        return false;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    window->setContentWidget(panel);
    connect(panel, &UiVisualSearch::goVisualSearch, this, &MainWindow::goVisualSearch);
    connect(window, &QObject::destroyed, this, &MainWindow::closeVisualSearch);
    connect(this, &MainWindow::viewItemFocusChanged, panel, &UiVisualSearch::onChangeChannel);
    {
        const QMutexLocker lock(&visualSearchMutex_);
        visualSearchWindow_ = window;
    }
    visualSearchOpen_ = true;
    return true;
}

void MainWindow::switchVisualSearchChannel() {
    if (visualSearchWindow_ == nullptr || viewPage_ == nullptr) {
        return;
    }
    const int port = viewPage_->selectedPort();
    const ViewPortChannelInfo* node = portNode(port);
    if (node == nullptr || node->NVR_CH_ID == -1) {
        emit viewItemFocusChanged(-1, -1, false, false);
    } else if ((node->connetOrDisplayMode & kNotShownChannelBit) != 0) {
        emit viewItemFocusChanged(-1, port, false, false);
    } else {
        emit viewItemFocusChanged(node->NVR_ID, port, false, false);
    }
}

void MainWindow::goVisualSearch(QDateTime time) {
    renderEnabled_ = 0;
    if (pageFrame_ != nullptr && pageFrame_->getCommonToolBar()->getFullScreenButton()->getButton()->isChecked()) {
        fullscreen();
    }
    if (visualSearchView_ != nullptr) {
        continueVisualSearch(time);
    } else {
        beginVisualSearch(time);
    }
    renderEnabled_ = 1;
}

void MainWindow::continueVisualSearch(const QDateTime& time) {
    UiVisualSearch* panel = visualSearchPanel();
    if (!showVisualSearchPage() || panel == nullptr) {
        return;
    }
    setVisualSearchTitle(time);
    // The recorder may have gone since the search began: the port it began on starts it again.
    if (!panel->buildTimeSlots(time, 0, -1)) {
        const ViewPortChannelInfo* node = viewPage_ != nullptr ? portNode(viewPage_->selectedPort()) : nullptr;
        if (node != nullptr) {
            panel->startSearch(&node->nvrUuid, node->NVR_CH_ID, time, 0);
        }
    }
    visualSearchRefreshTimeSpace(time, static_cast<int>(panel->getCurrentStep()));
}

void MainWindow::beginVisualSearch(const QDateTime& time) {
    const ViewPortChannelInfo* node = viewPage_ != nullptr ? portNode(viewPage_->selectedPort()) : nullptr;
    if (node == nullptr) {
        showMessageBox(tr("Warning"), tr("Please select your target channel first !!!"), MessageBoxWarning, nullptr);
        return;
    }
    if (node->NVR_ID < 0) {
        showMessageBox(tr("Warning"), UiGlobalHolder::getInstance()->getErrorText(kNoDataRecordedText),
                       MessageBoxWarning, nullptr);
        return;
    }
    if ((node->connetOrDisplayMode & kNotShownChannelBit) != 0) {
        showMessageBox(tr("Warning"), UiGlobalHolder::getInstance()->getErrorText(kNotAuthorisedChannelText),
                       MessageBoxWarning, nullptr);
        return;
    }
    UiVisualSearch* panel = visualSearchPanel();
    if (panel == nullptr || !showVisualSearchPage()) {
        return;
    }
    setVisualSearchTitle(time);
    // The pictures arrive in the playback callback the playback control registered with the recorder.
    panel->startSearch(&node->nvrUuid, node->NVR_CH_ID, time, 0);
    visualSearchRefreshTimeSpace(time, static_cast<int>(panel->getCurrentStep()));
    emit startVisaulSearch();
}

void MainWindow::setVisualSearchTitle(const QDateTime& time) {
    if (visualSearchPage_ != nullptr) {
        visualSearchPage_->getTitleWidget()->setTitle(time.toString(getDateTimeFormat()));
    }
}

bool MainWindow::showVisualSearchPage() {
    if (pageFrame_ == nullptr || pageFrame_->getPageHeader() == nullptr) {
        return false;
    }
    if (playbackControl_ != nullptr) {
        playbackControl_->pause(true);
    }
    closeLastPageAttribute();
    if (visualSearchPage_ == nullptr || rightViewWidget_ != visualSearchPage_) {
        if (visualSearchPage_ == nullptr && !buildVisualSearchPage()) {
            return false;
        }
        visualSearchTabShown_ = ui_->widgetTab->isVisible();
        ui_->widgetTab->hide();
        ui_->mainToolBar->hide();
        if (playbackBar_ != nullptr) {
            playbackBar_->hide();
        }
        if (visualSearchWindow_ != nullptr) {
            visualSearchWindow_->hide();
        }
        setRightViewWidget(visualSearchPage_);
        const QMutexLocker lock(&visualSearchMutex_);
        visualSearchViewClosing_ = false;
    }
    clearVisualSearchCells();
    return true;
}

// The renderer leaves the wall for the new page.
bool MainWindow::buildVisualSearchPage() {
    {
        const QMutexLocker lock(&frameDrawMutex);
        delete renderer_;
        renderer_ = nullptr;
    }
    auto* page = new (std::nothrow) UiBaseWidget(this, QString(), 0, false, monitorIndex_);
    auto* view = page != nullptr ? new (std::nothrow) UiViewPageWidget(UiViewPageWidget::VisualSearchPage, page)
                                 : nullptr;
    if (view == nullptr) {
        delete page;
        createRenderer();
        return false;
    }
    page->setObjectName(QStringLiteral("visualSearchPage"));
    page->setFrameShape(QFrame::NoFrame);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    page->setContentWidget(view);
    buildVisualSearchBar(page);
    page->setAttribute(Qt::WA_DeleteOnClose);
    connect(page, &QObject::destroyed, this, &MainWindow::closeVisualSearchPage);
    connect(view, &UiViewPageWidget::doubleclickViewItem, this, &MainWindow::visualSearchNextPage);
    {
        const QMutexLocker drawLock(&frameDrawMutex);
        renderer_ = new D3DRender(view, kRendererCells, true, false);
        // Found pictures stand still while the operator looks into them.
        renderer_->setKeepsWholePictures(true);
        setupAreaRenderer_ = false;
    }
    const QMutexLocker lock(&visualSearchMutex_);
    visualSearchPage_ = page;
    visualSearchView_ = view;
    return true;
}

void MainWindow::buildVisualSearchBar(UiBaseWidget* page) {
    page->setTitleStyleSheet(QStringLiteral(
        "QWidget{background-image: url(./images/VisualSearchBar/background.png);}"
        "QLabel{color: white; background-image: url(./images/VisualSearchBar/background.png);"
        "border-image: url(./images/VisualSearchBar/textpanel.png); qproperty-alignment: AlignCenter;}"));
    UiTitleWidget* bar = page->getTitleWidget();
    bar->setTitleBarHeight(kVisualSearchBarHeight);
    const struct {
        const char* name;
        int width;
        void (MainWindow::*slot)();
    } buttons[] = {{"next", kLevelButtonWidth, &MainWindow::visualSearchNextPage},
                   {"pre", kLevelButtonWidth, &MainWindow::visualSearchPrePage},
                   {"play", kPlayButtonWidth, &MainWindow::visualSearchCallPlay}};
    for (const auto& each : buttons) {
        auto* button = new UiTitleBarButton(bar);
        const QString name = QString::fromLatin1(each.name);
        button->setObjectName(name);
        button->setAttribute(Qt::WA_DeleteOnClose);
        button->setStyleSheet(barButtonStyle(name));
        button->setFixedSize(each.width, kVisualSearchBarHeight);
        connect(button, &QPushButton::clicked, this, each.slot);
        // The level buttons go before the title, "pre" first; play goes last.
        if (each.slot == &MainWindow::visualSearchCallPlay) {
            bar->addWidget(button);
        } else {
            bar->insertWidget(-1, button);
        }
    }
}

// The cells forget their pictures and status images: the counter draws the thumbnails of the new level anew.
void MainWindow::clearVisualSearchCells() {
    clearPortDrawing(-1);
    clearPosDisplay(-1);
}

void MainWindow::visualSearchRefreshTimeSpace(QDateTime time, int space) {
    UiVisualSearch* panel = visualSearchPanel();
    if (visualSearchView_ == nullptr || panel == nullptr) {
        return;
    }
    const int count = panel->getThumbnailCount(-1);
    qDebug() << "VaildChannelNums" << count;
    visualSearchThumbnails_ = count;
    if (panel->getCurrentLevel() == 0) {
        time = movedOnWallClock(time, -qint64{kVisualSearchDaysBefore} * space);
    }
    const QString format = getDateTimeFormat();
    for (int port = 0; port < kPortCount; ++port) {
        if (port < count) {
            visualSearchView_->setPortTitle(port, time.toString(format));
            visualSearchView_->setPortEnabled(port, true);
            time = movedOnWallClock(time, space);
        } else {
            visualSearchView_->setPortTitle(port, kEmptyThumbnail);
            visualSearchView_->setPortEnabled(port, false);
        }
    }
    wakeImageCounter();
}

void MainWindow::visualSearchPrePage() {
    UiVisualSearch* panel = visualSearchPanel();
    renderEnabled_ = 0;
    const int level = panel != nullptr ? panel->getCurrentLevel() - 1 : -1;
    if (level >= 0) {
        clearVisualSearchCells();
        const QDateTime time = panel->getLevelDateTime(level);
        setVisualSearchTitle(time);
        panel->buildTimeSlots(time, level, -1);
        visualSearchRefreshTimeSpace(time, static_cast<int>(panel->getCurrentStep()));
    }
    renderEnabled_ = 1;
}

void MainWindow::visualSearchNextPage() {
    UiVisualSearch* panel = visualSearchPanel();
    renderEnabled_ = 0;
    const int level = panel != nullptr ? panel->getCurrentLevel() : -1;
    if (level >= 0 && level < kDeepestVisualSearchLevel) {
        const QDateTime time = selectedThumbnailTime();
        if (time.isValid()) {
            clearVisualSearchCells();
            setVisualSearchTitle(time);
            panel->buildTimeSlots(time, level + 1, -1);
            visualSearchRefreshTimeSpace(time, static_cast<int>(panel->getCurrentStep()));
        }
    }
    renderEnabled_ = 1;
}

// The time of the page's selected thumbnail, null without one; the page is borrowed meanwhile.
QDateTime MainWindow::selectedThumbnailTime() {
    bool visualSearch = false;
    UiViewPageWidget* view = takeDrawingPage(&visualSearch);
    QDateTime time;
    if (visualSearch) {
        const int port = view->selectedPort();
        const QString title = port != -1 ? view->getPortTitle(port) : QString();
        if (!title.isEmpty() && title != kEmptyThumbnail) {
            time = QDateTime::fromString(title, getDateTimeFormat());
        }
    }
    releaseDrawingPage(visualSearch);
    return time;
}

void MainWindow::visualSearchCallPlay() {
    forgetVisualSearchDocking();
    renderEnabled_ = 0;
    clearVisualSearchCells();
    if (visualSearchPanel() != nullptr) {
        QDateTime time = selectedThumbnailTime();
        visualSearchRestoreToPlayback(time.isValid() ? &time : nullptr);
    } else {
        visualSearchRestoreToPlayback(nullptr);
    }
    renderEnabled_ = 1;
}

void MainWindow::visualSearchRestoreToPlayback(QDateTime* time) {
    setRightViewWidget(pageFrame_);
    finishVisualSearch();
    if (playbackControl_ == nullptr || viewPage_ == nullptr) {
        return;
    }
    const int port = viewPage_->selectedPort();
    if (time != nullptr && viewPage_->getPort(port) != nullptr) {
        playSelectedPortAt(port, *time);
    } else if (playbackBar_ != nullptr) {
        playbackControl_->seek(playbackBar_->getCurrentDateTime());
    }
}

void MainWindow::visualSearchRestoreToPlayback() {
    visualSearchRestoreToPlayback(nullptr);
}

void MainWindow::playSelectedPortAt(int port, const QDateTime& time) {
    viewPage_->showSinglePort(leftPanelState_, port);
    setBoundStreaming(port, 1);
    if (IfPOSManager* manager = takePosManager(port)) {
        manager->setDisplayLineCount(kPlayedPortPosLines);
    }
    playbackControl_->pauseStreaming(port);
    playbackControl_->startStreaming(port, time);
    playbackControl_->seek(time);
    playbackControl_->forward();
    setupProgressBar();
}

void MainWindow::forgetVisualSearchDocking() {
    if (visualSearchWindow_ != nullptr) {
        forgetDockedToolWindow(visualSearchWindow_);
    }
}

void MainWindow::finishVisualSearch() {
    forgetVisualSearchDocking();
    emit finishVisaulSearch();
    if (!visualSearchOpen_) {
        return;
    }
    deleteVisualSearchWindow();
    waitForPlaybackView();
}

// The tool kit's panels take the visual search's place through this.
void MainWindow::deleteVisualSearchWindow() {
    UiSplitterToolWidget* window = visualSearchWindow_;
    if (window == nullptr) {
        return;
    }
    forgetDockedToolWindow(window);
    disconnect(window, &QObject::destroyed, this, &MainWindow::closeVisualSearch);
    {
        const QMutexLocker lock(&visualSearchMutex_);
        visualSearchWindow_ = nullptr;
    }
    visualSearchOpen_ = false;
    delete window;
}

void MainWindow::closeVisualSearch() {
    forgetVisualSearchDocking();
    {
        const QMutexLocker lock(&visualSearchMutex_);
        visualSearchWindow_ = nullptr;
    }
    visualSearchOpen_ = false;
    waitForPlaybackView();
    if (currentMode_ != kSetupMode) {
        setRightViewWidget(pageFrame_);
    }
}

// Frame callbacks hold the page only for one picture: the page goes once the last has given it back.
void MainWindow::waitForPlaybackView() {
    while (!restorePlaybackView()) {
        writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow::restorePlaybackView", "Try to deleteVisualPageTab");
        QThread::msleep(1);
    }
}

bool MainWindow::restorePlaybackView() {
    {
        const QMutexLocker lock(&visualSearchMutex_);
        visualSearchViewClosing_ = true;
        if (visualSearchViewUsers_ != 0) {
            return false;
        }
    }
    if (visualSearchPage_ != nullptr) {
        takeDownVisualSearchPage();
        ui_->widgetTab->setVisible(visualSearchTabShown_);
        if (playbackBar_ != nullptr && currentMode_ == kPlaybackMode) {
            playbackBar_->show();
        }
        bringRendererToWall();
    }
    const QMutexLocker lock(&visualSearchMutex_);
    visualSearchViewClosing_ = false;
    return true;
}

// The setup area keeps its own renderer: the wall gets one when setup is left.
void MainWindow::bringRendererToWall() {
    {
        const QMutexLocker lock(&frameDrawMutex);
        if (setupAreaRenderer_) {
            return;
        }
        delete renderer_;
        renderer_ = new D3DRender(viewPage_, kRendererCells, true, true);
        fitRendererToMode();
    }
    // A new renderer holds none of the status images drawn so far.
    clearPortDrawing(-1);
}

// With no borrower left and none admitted.
void MainWindow::takeDownVisualSearchPage() {
    UiBaseWidget* page = visualSearchPage_;
    if (rightViewWidget_ == page) {
        setRightViewWidget(pageFrame_);
    }
    disconnect(page, &QObject::destroyed, this, &MainWindow::closeVisualSearchPage);
    {
        const QMutexLocker lock(&visualSearchMutex_);
        visualSearchPage_ = nullptr;
        visualSearchView_ = nullptr;
    }
    delete page;
}

void MainWindow::closeVisualSearchPage() {
    const QMutexLocker lock(&visualSearchMutex_);
    visualSearchPage_ = nullptr;
    visualSearchView_ = nullptr;
}

// Teardown: the streams have stopped, the renderer is gone or goes next and does not come back.
void MainWindow::releaseVisualSearch() {
    deleteVisualSearchWindow();
    {
        const QMutexLocker lock(&visualSearchMutex_);
        visualSearchViewClosing_ = true;
    }
    while (true) {
        {
            const QMutexLocker lock(&visualSearchMutex_);
            if (visualSearchViewUsers_ == 0) {
                break;
            }
        }
        QThread::msleep(1);
    }
    if (visualSearchPage_ != nullptr) {
        takeDownVisualSearchPage();
    }
}

// The search begun on a recorder that came back starts again at the level shown.
void MainWindow::restartVisualSearch() {
    UiVisualSearch* panel = visualSearchPanel();
    const ViewPortChannelInfo* node = viewPage_ != nullptr ? portNode(viewPage_->selectedPort()) : nullptr;
    if (panel == nullptr || node == nullptr) {
        return;
    }
    bool visualSearch = false;
    takeDrawingPage(&visualSearch);
    if (playbackControl_ != nullptr) {
        playbackControl_->waitCmdProcess(false);
    }
    const int level = panel->getCurrentLevel();
    panel->startSearch(&node->nvrUuid, node->NVR_CH_ID, panel->getLevelDateTime(level), level);
    releaseDrawingPage(visualSearch);
}
