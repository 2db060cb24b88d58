// The main window's view pages: the page tabs, the page stores of live view and playback, the extra playback
// page and the page widget's signals.
#include "main/UiMainWindow.h"

#include "core/DVRConnectManager.h"
#include "core/PldLog.h"
#include "interface/preview_playback/IfPOSManager.h"
#include "interface/search/IfUpdateImageCounter.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/DivisionModeWindowCount.h"
#include "interface/shell/FrameDrawMutex.h"
#include "interface/shell/UserRightType.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/UiLivePlayback.h"
#include "preview_playback/UiNewPageTab.h"
#include "preview_playback/UiPlaybackBar.h"
#include "preview_playback/UiViewItemWidget.h"
#include "render/D3DRender.h"
#include "render/IfPlaybackStreamingControl.h"
#include "render/IfPreviewStreamingControl.h"
#include "ui_UiMainWindow.h"
#include "widgets/BaseToolButton.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPageHeader.h"
#include "widgets/UiToolButton.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QPushButton>

#include <new>
#include <vector>

namespace {

// The page frame's header: one trailing add tab and at most four pages.
constexpr int kTrailingTabs = 1;
constexpr int kMaxPages = 4;
// The pages that have tabs; the playback store's fifth page is the extra page's record.
constexpr int kWallPages = 4;
constexpr int kExtraPageRecord = 4;

constexpr int kNewLiveViewDivision = 3;
constexpr int kPlaybackDivision = 1;

constexpr int kNormalPosLines = 5;
constexpr int kLargePortPosLines = 10;
constexpr int kSinglePortPosLines = 20;
constexpr int kLargeFirstPortDivision = 4;
constexpr int kSinglePortDivision = 0;

constexpr int kPlayButtonDown = 1;
constexpr int kRewindButtonDown = 2;

void tracePages(const char* function, const char* text) {
    writePldLog(kTraceLevel, __FILE__, __LINE__, function, "%s", text);
}

// Each phase of a page change with its milliseconds.
void tracePhase(const char* text, QElapsedTimer& phase) {
    // restart() returns the time since the previous call and begins anew, so each trace line shows
    // its own phase and not a running total.
    writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow::onPageChanged", "%s %lld", text,
                static_cast<long long>(phase.restart()));
}

// The port that got the single-port POS line count, -1 for none.
int enlargedPosPort = -1;

// Pages count from 0 in the code and from 1 on the tab: page 0 is titled "Page 1".
QString pageTitle(int page) {
    return QStringLiteral("%1 %2").arg(MainWindow::tr("Page")).arg(page + 1);
}

// The add tab stands last. With a count of 3, tabs 0 and 1 are pages and tab 2 is not; an index of
// -1, for no current tab, fails as well.
bool isPageTab(const UiPageHeader& header, int tab) {
    return tab >= 0 && tab < header.count() - kTrailingTabs;
}

// A tab change of the window's own: the header reports pageChanged(-1), so that the page left is not
// stored over its record.
void showTab(UiPageHeader& header, int tab) {
    header.setNotifyMode(UiPageHeader::SignalLeftUnknown);
    header.setCurrentIndex(tab);
    // Goes back to reporting the page left, so that the operator's next tab change stores that
    // page.
    header.setNotifyMode(UiPageHeader::SignalLeftPage);
}

// Null when the view has no channel table yet, so callers test the result before they index it
// with a port.
const ViewPortChannelInfo* channelTable(const UiViewPageWidget& view) {
    const ViewPortChannelTable* table = view.getChannelTable();
    return table != nullptr ? table->data() : nullptr;
}

// Writes what the page widget shows into a record of the store. Page -1 means the header's current
// tab, and only then does the store's current page follow; a given number, such as the page just
// left, leaves it alone. Returns 0 when nothing was stored.
int storePage(IfViewPageSettingManager& store, int page, const UiPageHeader& header, const UiViewPageWidget& view) {
    if (page == -1) {
        page = header.currentIndex();
        if (!isPageTab(header, page)) {
            return 0;
        }
        store.setCurrentPage(page);
    }
    // Tested before the first write, so that a missing channel table does not leave a record with
    // a new layout and old cameras.
    if (page < 0 || page >= static_cast<int>(store.getPageCount()) || channelTable(view) == nullptr) {
        return 0;
    }
    const auto record = static_cast<uint32_t>(page);
    store.setPageActive(record, true);
    store.setPageSingleMode(record, view.isSingleMode(), view.getSingleChannel());
    store.setPageDivisionMode(record, view.getDivisionMode());
    store.setPageAudioChannel(record, view.getAudioPort());
    store.setPageStartChannel(record, view.getStartChannel());
    // The same number serves as tab position and record index, so both must keep the same order.
    store.setPageTitle(record, header.pageName(page));
    return store.setPageNodes(record, kViewPortCount, channelTable(view));
}

void applyChannels(UiViewPageWidget& view, const ViewPageInfo& info) {
    view.setChannelTable(info.nodes, kViewPortCount);
    view.updatePortTitles(-1, ViewPageNodeRefresh);
}

// The record of the header's current tab into the page widget.
void applyCurrentRecord(const IfViewPageSettingManager& store, UiPageHeader& header, UiViewPageWidget& view,
                        bool playback) {
    // The tab position is used as the record index. On the add tab, or without a record, the
    // widget stays as it is.
    const int tab = header.currentIndex();
    ViewPageInfo info;
    if (!isPageTab(header, tab) || !store.getPageInfo(static_cast<uint32_t>(tab), &info)) {
        return;
    }
    header.setPageName(tab, info.title);
    view.setIndicatorsHidden(playback);
    applyChannels(view, info);
    if (info.audioChannel != -1) {
        view.setAudio(info.audioChannel, 1);
    } else {
        // The record has no audio port, so audio goes off on the port that has it now; otherwise
        // the previous page's sound choice would stay on.
        view.setAudio(view.getAudioPort(), 0);
    }
    if (playback) {
        // Playback takes only the division and the start port from the record: a page that was
        // stored in single mode comes back in its division.
        view.setLayoutState(false, 0, info.divisionMode, info.startChannel, ViewPagePlayback);
    } else {
        view.setLayoutState(info.isSingleMode, info.singleChannel, info.divisionMode, info.startChannel,
                            ViewPageLivePreview);
    }
    // Comes last, so that the layout is worked out from the new channels and the new division
    // together.
    view.relayout();
}

// The tabs follow the store's active records; returns whether the store's current page is then the shown
// tab. The records are read, not changed: the closes are not reported to the window, which would move the
// records while they are walked.
bool restorePageTabs(MainWindow& window, IfViewPageSettingManager& store) {
    UiPageHeader* header = window.getPageFrame()->getPageHeader();
    QObject::disconnect(header, &UiPageHeader::pageCloseRequested, &window, &MainWindow::onPageClose);
    int closed = 0;
    for (int page = 0; page < kWallPages; ++page) {
        ViewPageInfo info;
        store.getPageInfo(static_cast<uint32_t>(page), &info);
        // Tab positions count the tabs closed before.
        const int tab = page - closed;
        // With records active, inactive, active and three tabs, page 0 keeps tab 0 and page 1
        // closes tab 1. Page 2 then looks at 2 - 1 = tab 1, which is the former third tab.
        if (info.isActive) {
            if (tab >= header->pageCount()) {
                // Previous is -1 and reset is false, so the new tab neither stores the shown page
                // nor clears the record being restored.
                window.onPageAdd(-1, page, false);
            }
            header->setPageName(tab, info.title);
        } else if (tab < header->pageCount()) {
            header->onTabCloseRequested(tab, false);
            ++closed;
        }
    }
    QObject::connect(header, &UiPageHeader::pageCloseRequested, &window, &MainWindow::onPageClose);
    int current = store.getCurrentPage();
    // The stored number can point past the tabs that are left, for instance 3 with two tabs. Page
    // 0 is then taken and written back, so that store and header agree.
    if (!isPageTab(*header, current)) {
        current = 0;
        store.setCurrentPage(current);
    }
    showTab(*header, current);
    return header->currentIndex() == current;
}

// The record becomes inactive and the last one; the records after it move up by one.
void closePageRecord(IfViewPageSettingManager& store, uint32_t page) {
    const uint32_t last = store.getPageCount() - 1;
    ViewPageInfo closed;
    store.getPageInfo(page, &closed);
    // The record holds only a pointer to its nodes and the loop below overwrites records, so the
    // closed page's nodes are copied out first.
    std::vector<ViewPortChannelInfo> nodes(closed.nodes, closed.nodes + store.getNodesPerPage());
    // Goes upwards, so each record is read before it is overwritten. Closing page 1 of 0 to 3 puts
    // 2 into 1 and 3 into 2, and the closed page goes into 3 as inactive.
    for (uint32_t record = page; record < last; ++record) {
        ViewPageInfo next;
        store.getPageInfo(record + 1, &next);
        store.setPageInfo(record, next);
    }
    closed.isActive = false;
    closed.nodes = nodes.data();
    store.setPageInfo(last, closed);
}

// Every port of the page to the playback control, audio on the given port.
void streamPlaybackPage(IfPlaybackStreamingControl& control, const UiViewPageWidget& view, int audioPort) {
    const ViewPortChannelInfo* nodes = channelTable(view);
    if (nodes == nullptr) {
        return;
    }
    // Goes over the whole table, including ports the current division does not show. An audioPort
    // of -1 matches no port, so the page then plays without sound.
    for (int port = 0; port < kViewPortCount; ++port) {
        control.setStreaming(port, nodes[port]);
        if (port == audioPort) {
            control.startAudio(port);
        }
    }
}

// Looks through the whole channel table, so a recorder on a port outside the current division
// counts as well.
bool showsRecorder(const UiViewPageWidget& view, const QUuid& recorder) {
    const ViewPortChannelInfo* nodes = channelTable(view);
    if (nodes == nullptr) {
        return false;
    }
    for (int port = 0; port < kViewPortCount; ++port) {
        if (nodes[port].nvrUuid == recorder) {
            return true;
        }
    }
    return false;
}

// All tabs share one page widget, so onPageAdd calls this once, when it makes the widget. A second
// call would connect each signal twice and run its slot twice.
void connectViewPage(UiViewPageWidget* page, MainWindow* window) {
    QObject::connect(page, &UiViewPageWidget::sendAudioSignal, window, &MainWindow::setAudio);
    QObject::connect(page, &UiViewPageWidget::startPreview, window, qOverload<int>(&MainWindow::startStreaming));
    QObject::connect(page, &UiViewPageWidget::switchStreaming, window, &MainWindow::switchStreaming);
    QObject::connect(page, &UiViewPageWidget::clickViewItem, window, &MainWindow::onPageViewItemClick);
    QObject::connect(page, &UiViewPageWidget::sendLivePlaybackSignal, window, &MainWindow::onbtnLivePlayback_click);
    QObject::connect(page, &UiViewPageWidget::sendLivePlaybackShowID, window, &MainWindow::switchShowPanel);
    QObject::connect(page, &UiViewPageWidget::sendResizeEvent, window, &MainWindow::onPageResized);
    QObject::connect(page, &UiViewPageWidget::portCellsPublished, window, &MainWindow::onPortCellsPublished);
    QObject::connect(page, &UiViewPageWidget::channelInfoUpdated, window, &MainWindow::onPageChannelInfoChanged);
    QObject::connect(page, &UiViewPageWidget::channelSwitched, window, &MainWindow::onPageSwitchChannel);
    // Queued, so the POS settings are updated after the widget has finished the work during which
    // it emitted the signal.
    QObject::connect(page, &UiViewPageWidget::callUpdatedPosSetting, window, &MainWindow::updatePosSetting,
                     Qt::QueuedConnection);
    QObject::connect(page, &UiViewPageWidget::updateDPTZ, window, &MainWindow::onUpdateDPTZ);
    QObject::connect(page, &UiViewPageWidget::showZoomRect, window, &MainWindow::onShowZoomRect);
    QObject::connect(page, &UiViewPageWidget::showSearchRect, window, &MainWindow::onShowSearchRect);
    QObject::connect(page, &UiViewPageWidget::doubleclickViewItem, window, &MainWindow::onReceiveViewPageItemDClick);
}

} // namespace

bool MainWindow::initVisualPage() {
    tracePages("MainWindow::initVisualPage", "initialize VisualPage");
    pageFrame_ = new (std::nothrow) UiNewPageTab(kTrailingTabs, kMaxPages, nullptr);
    if (pageFrame_ == nullptr) {
        return false;
    }
    UiCommonToolBar* toolBar = pageFrame_->getCommonToolBar();
    connect(toolBar, &UiCommonToolBar::sendSwitchViewMode, this, qOverload<int>(&MainWindow::updateDisplay));
    connect(toolBar, &UiCommonToolBar::sendFactoryMode, this, &MainWindow::onSendFactoryMode);
    viewPage_ = nullptr;
    // Set before the calls below, which depend on the mode: resolvePageRecorders works on the live
    // view store unless playback is on, and in setup mode onPageAdd starts neither a live view nor
    // a playback layout.
    currentMode_ = kSetupMode;
    previewPageSettings_.setPageTitle(0, pageTitle(0));
    previewPageSettings_.loadPages(monitorIndex_);
    resolvePageRecorders();
    // Makes the page widget and the first tab. The header's signals are connected after it, so
    // this tab is not reported back to the window.
    onPageAdd(-1, 0, true);
    UiPageHeader* header = pageFrame_->getPageHeader();
    connect(header, &UiPageHeader::addNewPage, this, qOverload<int, int>(&MainWindow::onPageAdd));
    connect(header, &UiPageHeader::pageCloseRequested, this, &MainWindow::onPageClose);
    connect(header, &UiPageHeader::pageChanged, this, &MainWindow::onPageChanged);
    if (imageCounter_ == nullptr) {
        imageCounter_ = new (std::nothrow) IfUpdateImageCounter();
        if (imageCounter_ == nullptr) {
            return false;
        }
        // Direct, so updateCheck runs on whichever thread emits updateEvent and does not pass
        // through the window's event loop.
        connect(imageCounter_, &IfUpdateImageCounter::updateEvent, this, &MainWindow::updateCheck,
                Qt::DirectConnection);
        imageCounter_->start(QThread::InheritPriority);
    }
    return true;
}

void MainWindow::onPageAdd(int previous, int page, bool reset) {
    // Drawing is off and the streams are stopped while the shared widget changes pages; both the
    // new tab and the page's record are dealt with in this state.
    renderEnabled_ = 0;
    stopStreaming(-1);
    // The page left is stored while the widget still shows it. A previous of -1 means there is
    // nothing to store.
    if (previous != -1) {
        closeLastPageAttribute();
        storeViewPage(previous);
    }
    if (viewPage_ == nullptr) {
        viewPage_ = new UiViewPageWidget(kNewLiveViewDivision, kViewPortCount, pageFrame_);
        connectViewPage(viewPage_, this);
        // Clears the record of the new page and shows it at once, with audio off. When tabs are
        // being restored reset is false and the record stays.
        pageFrame_->setViewPage(viewPage_);
    } else if (reset && (currentMode_ == kLiveViewMode || currentMode_ == kPlaybackMode)) {
        IfViewPageSettingManager& store =
            currentMode_ == kPlaybackMode ? playbackPageSettings_ : previewPageSettings_;
        ViewPageInfo info;
        store.resetPage(static_cast<uint32_t>(page));
        if (store.getPageInfo(static_cast<uint32_t>(page), &info)) {
            applyChannels(*viewPage_, info);
            viewPage_->setAudio(viewPage_->getAudioPort(), 0);
            viewPage_->setLayoutState(info.isSingleMode, info.singleChannel, info.divisionMode, info.startChannel,
                                      ViewPageLivePreview);
        }
    }
    if (currentMode_ == kLiveViewMode) {
        // While auto scan is on, cameras cannot be dropped on the page and its context menu is
        // off.
        const bool dropping = !pageFrame_->getCommonToolBar()->getAutoScanButton()->getButton()->isChecked();
        viewPage_->setDropEnabled(dropping);
        viewPage_->setContextMenuEnabled(dropping);
    } else if (currentMode_ == kPlaybackMode) {
        viewPage_->setDropEnabled(true);
        viewPage_->setContextMenuEnabled(true);
    }
    viewPage_->setIndicatorsHidden(currentMode_ != kLiveViewMode);
    UiPageHeader* header = pageFrame_->getPageHeader();
    // renderEnabled_ is still 0 here, so if selecting the new tab reports a page change,
    // onPageChanged returns at once and does not store or restart anything.
    showTab(*header, header->addPage(nullptr, pageTitle(page), true, true, false));
    renderEnabled_ = 1;
    wakeImageCounter();
    // A new page gets the starting division of its mode. A restored tab skips this, so the
    // division in its record is kept.
    if (reset && currentMode_ == kLiveViewMode) {
        viewPage_->switchViewDivisionMode(kNewLiveViewDivision, 1, ViewPageLivePreview);
    } else if (reset && currentMode_ == kPlaybackMode) {
        viewPage_->switchViewDivisionMode(kPlaybackDivision, 1, ViewPagePlayback);
        setupProgressBar();
    }
    switchChannel();
    updatePosViewLine(viewPage_);
}

// The form the header's addNewPage signal needs; a page added by the operator starts empty.
void MainWindow::onPageAdd(int previous, int page) {
    onPageAdd(previous, page, true);
}

void MainWindow::onPageChanged(int previous) {
    // onPageAdd and onExtraPageAdd hold this at 0 while they select tabs themselves, and they do
    // their own storing and streaming.
    if (renderEnabled_ == 0) {
        tracePages("MainWindow::onPageChanged", "onPageChanged isCanDrawing is false.");
        return;
    }
    tracePages("MainWindow::onPageChanged", "MainWindow::onPageChanged");
    if (viewPage_ == nullptr) {
        return;
    }
    QElapsedTimer phase;
    phase.start();
    // Play time and pressed button are read before the streams stop, so that the new page can go
    // on from the same moment in the same direction.
    const QDateTime playTime = playbackControl_ != nullptr ? playbackControl_->getPlayTime() : QDateTime();
    const int pressedButtons = playbackBar_ != nullptr ? playbackBar_->getPressedPlayButtons() : 0;
    renderEnabled_ = 0;
    stopStreaming(-1);
    closeLastPageAttribute();
    tracePhase("onPageChanged: stopStreaming(), time elapsed:", phase);
    // The order matters: recoveryViewPage fills the shared widget from the new tab's record, so
    // storing afterwards would write the new page over the one left. showTab reports -1, and
    // nothing is stored then.
    if (previous != -1) {
        storeViewPage(previous);
    }
    recoveryViewPage();
    clearPortDrawing(-1);
    renderEnabled_ = 1;
    wakeImageCounter();
    if (currentMode_ == kLiveViewMode) {
        startPreView(-1);
        tracePhase("onPageChanged: preview(), time elapsed:", phase);
    } else if (currentMode_ == kPlaybackMode) {
        // A page in single mode binds one port; otherwise as many ports as the division has
        // windows, counted from the start port.
        if (viewPage_->isSingleMode()) {
            setBoundStreaming(viewPage_->getSingleChannel(), 1);
        } else {
            setBoundStreaming(viewPage_->getStartChannel(), getDivisionModeWindowCount(viewPage_->getDivisionMode()));
        }
        if (playbackControl_ != nullptr) {
            // The clock is set before the streams are handed over, so that they start from the
            // time read above.
            playbackControl_->setPlayClock(playTime);
            streamPlaybackPage(*playbackControl_, *viewPage_, viewPage_->getAudioPort());
            tracePhase("onPageChanged: playback start streaming(), time elapsed:", phase);
            // With neither value, for example 0 when there is no playback bar, the page is set up
            // but not told to run in either direction.
            if (pressedButtons == kPlayButtonDown) {
                playbackControl_->forward();
            } else if (pressedButtons == kRewindButtonDown) {
                playbackControl_->rewind();
            }
        }
        setupProgressBar();
        tracePhase("onPageChanged: setupProgressBar(), time elapsed:", phase);
        tracePhase("onPageChanged: playback(), time elapsed:", phase);
    }
    switchChannel();
    updatePosViewLine(viewPage_);
    tracePhase("onPageChanged: updatePosSetting(), time elapsed:", phase);
}

// Only live view and playback have page records; in other modes the close is refused. The tab
// position received here is used directly as the record index.
bool MainWindow::onPageClose(int page) {
    if (currentMode_ != kLiveViewMode && currentMode_ != kPlaybackMode) {
        return false;
    }
    IfViewPageSettingManager& store = currentMode_ == kPlaybackMode ? playbackPageSettings_ : previewPageSettings_;
    if (page < 0 || page >= static_cast<int>(store.getPageCount())) {
        return false;
    }
    closePageRecord(store, static_cast<uint32_t>(page));
    return true;
}

int MainWindow::storeViewPage(int page) {
    if (currentMode_ == kLiveViewMode) {
        return storePreviewPage(page);
    }
    if (currentMode_ == kPlaybackMode) {
        return storePlaybackPage(page);
    }
    // Setup and other modes have no page store, so the call does nothing and reports 0.
    return 0;
}

int MainWindow::storePreviewPage(int page) {
    if (currentMode_ != kLiveViewMode || viewPage_ == nullptr) {
        return 0;
    }
    return storePage(previewPageSettings_, page, *pageFrame_->getPageHeader(), *viewPage_);
}

int MainWindow::storePreviewPage() {
    // -1 stores the page of the current tab and makes it the store's current page.
    return storePreviewPage(-1);
}

int MainWindow::storePlaybackPage(int page) {
    if (currentMode_ != kPlaybackMode || viewPage_ == nullptr) {
        return 0;
    }
    return storePage(playbackPageSettings_, page, *pageFrame_->getPageHeader(), *viewPage_);
}

int MainWindow::storePlaybackPage() {
    return storePlaybackPage(-1);
}

void MainWindow::recoveryViewPage() {
    if (currentMode_ == kLiveViewMode) {
        recoveryPreviewPage();
    } else if (currentMode_ == kPlaybackMode) {
        recoveryPlaybackPage();
    }
}

void MainWindow::recoveryPreviewPage() {
    if (viewPage_ != nullptr) {
        applyCurrentRecord(previewPageSettings_, *pageFrame_->getPageHeader(), *viewPage_, false);
    }
}

void MainWindow::recoveryPlaybackPage() {
    if (viewPage_ != nullptr) {
        applyCurrentRecord(playbackPageSettings_, *pageFrame_->getPageHeader(), *viewPage_, true);
    }
}

void MainWindow::recoveryPreviewPage(bool apply) {
    if (viewPage_ == nullptr) {
        return;
    }
    // The tabs are rebuilt first, as the record is looked up by the selected tab. With apply false
    // only the tabs are brought in line and the page widget keeps its content.
    if (restorePageTabs(*this, previewPageSettings_) && apply) {
        recoveryPreviewPage();
        updatePosViewLine(viewPage_);
    }
}

void MainWindow::recoveryPlaybackPage(bool apply) {
    if (viewPage_ == nullptr) {
        return;
    }
    // The extra page's tab goes first, because restorePageTabs matches tab positions to the four
    // wall pages and one more tab in front would shift them all by one.
    pageFrame_->getPageHeader()->removeExtraPage();
    if (restorePageTabs(*this, playbackPageSettings_) && apply) {
        recoveryPlaybackPage();
        updatePosViewLine(viewPage_);
    }
}

void MainWindow::switchPreviewPage() {
    if (viewPage_ != nullptr) {
        viewPage_->clearDigitalPtzPort();
    }
    recoveryPreviewPage(true);
}

void MainWindow::switchPlaybackPage() {
    // When playback is already on, its pages must not be overwritten with those of the live view.
    if (currentMode_ == kPlaybackMode) {
        return;
    }
    closeLastPageAttribute();
    // Saves the live page now shown, so that the copies below include its latest cameras. It does
    // nothing unless live view is the current mode.
    storePreviewPage(-1);
    for (uint32_t page = 0; page < kWallPages; ++page) {
        ViewPageInfo info;
        previewPageSettings_.getPageInfo(page, &info);
        // Playback starts with the cameras and titles of the live pages, but each page in the
        // playback division. Only the copy in info is changed before it goes to the playback
        // store.
        info.divisionMode = kPlaybackDivision;
        playbackPageSettings_.setPageInfo(page, info);
    }
    playbackPageSettings_.setCurrentPage(previewPageSettings_.getCurrentPage());
    recoveryPlaybackPage(true);
}

void MainWindow::onExtraPageAdd(QUuid& recorder, int channel, QDateTime time, QString name, bool open) {
    if (!isCurrentUserAuthorized(RightPlayback)) {
        showMessageBox(tr("Warning"), tr("Sorry !!! You are not authorized to perform this function !!"),
                       MessageBoxWarning, nullptr);
        // Puts the playback button back up, since playback is not entered.
        ui_->btnPlayback->setChecked(false);
        return;
    }
    renderEnabled_ = 0;
    stopStreaming(-1);
    if (viewPage_ != nullptr) {
        closeLastPageAttribute();
    }
    // Switches the window to playback first. The mode is tested again below, because the page may
    // only be set up if that switch took place.
    if (open && currentMode_ != kPlaybackMode) {
        on_btnPlayback_clicked();
    }
    if (open && currentMode_ == kPlaybackMode && viewPage_ != nullptr) {
        UiPageHeader* header = pageFrame_->getPageHeader();
        int audioPort = viewPage_->getAudioPort();
        // No extra page yet: its record is cleared and moved to the front, and its tab is inserted
        // at 0 too, so that tab positions and record indexes still match.
        if (header->getExtraPageIndex() == -1) {
            playbackPageSettings_.resetPage(kExtraPageRecord);
            playbackPageSettings_.movePage(kExtraPageRecord, 0);
            showTab(*header, header->insertPage(0, nullptr, name, true, false, true));
            viewPage_->setAudio(audioPort, 0);
            // With -1 streamPlaybackPage starts no audio, so a newly opened extra page is silent.
            // An extra page that already existed keeps its audio port.
            audioPort = -1;
        } else if (header->currentIndex() != header->getExtraPageIndex()) {
            // The extra page is there but another tab is shown. Rendering is off at this point, so
            // onPageChanged ignores the change and the set-up below does the work.
            showTab(*header, header->getExtraPageIndex());
        }
        header->setPageName(header->getExtraPageIndex(), name);
        viewPage_->setNvrChannels(recorder, connectManager_ != nullptr ? connectManager_->getIndexByUUID(recorder) : -1,
                                  getCameraCountOfServer(recorder), 0);
        for (int port = 0; port < kViewPortCount; ++port) {
            // getPosManager can give null for a port without a manager, and such ports are passed
            // over. The enlarged port gets its larger count after this loop.
            if (IfPOSManager* manager = getPosManager(port)) {
                manager->setDisplayLineCount(kNormalPosLines);
            }
        }
        // A channel outside the page shows the page's first ports, as channel -1 does.
        if (isViewPort(channel)) {
            viewPage_->showSinglePort(currentMode_, channel);
            setBoundStreaming(channel, 1);
            // takePosManager creates a missing manager and gives null only for an invalid port,
            // which the test above has ruled out.
            takePosManager(channel)->setDisplayLineCount(kSinglePortPosLines);
        } else {
            viewPage_->switchViewDivisionMode(kPlaybackDivision, 1, ViewPagePlayback);
            setBoundStreaming(0, getDivisionModeWindowCount(kPlaybackDivision));
        }
        if (playbackControl_ != nullptr) {
            // Clock, then streams, then direction: the ports start at the time of the log entry
            // and run forward from there.
            playbackControl_->setPlayClock(time);
            streamPlaybackPage(*playbackControl_, *viewPage_, audioPort);
            playbackControl_->forward();
        }
        switchChannel();
        setupProgressBar();
    }
    // Reached also when no page was opened, so that drawing does not stay switched off.
    renderEnabled_ = 1;
    wakeImageCounter();
}

void MainWindow::closeExtraPage() {
    if (pageFrame_ != nullptr) {
        pageFrame_->getPageHeader()->removeExtraPage();
    }
}

// Removes what belongs to the shown page only and must not carry over to the next one: live
// playback windows and their buttons, the search rectangle and digital PTZ. The drawings and POS
// texts are cleared even without a page widget.
void MainWindow::closeLastPageAttribute() {
    if (viewPage_ != nullptr) {
        if (currentMode_ == kLiveViewMode) {
            for (int port = 0; port < kViewPortCount; ++port) {
                if (UiLivePlayback* window = livePlaybackWindows_[port]) {
                    window->closePlayback();
                    window->hide();
                }
                viewPage_->setPortIndicatorChecked(port, UiViewItemWidget::LivePlaybackButton, false);
            }
        } else if (currentMode_ == kPlaybackMode) {
            viewPage_->disableSearchRect(false);
        }
        viewPage_->clearDigitalPtzPort();
    }
    clearPortDrawing(-1);
    clearPosDisplay(-1);
}

// What was drawn for the port's former camera is cleared before the progress bar takes the new
// channel's data.
void MainWindow::onPageChannelInfoChanged(int port) {
    clearPortDrawing(port);
    clearPosDisplay(port);
    updateProgressBarChannelInfo(port);
}

void MainWindow::onPageSwitchChannel(int portA, int portB) {
    if (!isViewPort(portA) || !isViewPort(portB)) {
        return;
    }
    {
        // Held over the whole exchange, so that code taking the same mutex does not find streams
        // already swapped and cells not yet.
        const QMutexLocker redrawLock(&redrawTimeMutex_);
        if (currentMode_ == kLiveViewMode) {
            if (previewControl_ != nullptr) {
                previewControl_->switchChannelStreaming(portA, portB);
            }
            switchLivePlaybackChannel(portA, portB);
            // The motion bits of both ports are cleared, not exchanged: ports 1 and 3 give 2 + 8 =
            // 10, and these bits go out of the mask. The quint64 makes the shift 64 bits wide; a
            // plain int would not do from port 31 on.
            motionMask_ &= ~((quint64{1} << portA) | (quint64{1} << portB));
        } else if (currentMode_ == kPlaybackMode) {
            if (playbackControl_ != nullptr) {
                playbackControl_->switchChannelStreaming(portA, portB);
            }
            switchProgressBar(portA, portB);
        }
        // Taken inside redrawTimeMutex_. Code that needs both mutexes must take them in this
        // order, or two threads can block each other.
        const QMutexLocker drawLock(&frameDrawMutex);
        if (renderer_ != nullptr) {
            renderer_->swapCells(portA, portB);
        }
        drawnStatus_[portA] = 0;
        drawnStatus_[portB] = 0;
    }
    // Both mutexes are released by now, so the POS display is cleared without holding them.
    clearPosDisplay(portA);
    clearPosDisplay(portB);
    wakeImageCounter();
}

void MainWindow::onPageResized() {
    if (fullScreenExitButton_ != nullptr && pageFrame_ != nullptr) {
        const QRect frame = pageFrame_->geometry();
        // Keeps the button in the lower right corner: a frame of 1280 by 720 and a button of 40 by
        // 30 give (1240, 690).
        fullScreenExitButton_->move(frame.width() - fullScreenExitButton_->width(),
                                    frame.height() - fullScreenExitButton_->height());
    }
    repaintLivePlayback();
    if (currentMode_ == kPlaybackMode && playbackBar_ != nullptr) {
        playbackBar_->adjustProgressBarWidth();
    }
    wakeImageCounter();
}

void MainWindow::onPageViewItemClick(int port) {
    if (viewPage_ == nullptr) {
        return;
    }
    // In single mode the clicked port gets 20 POS lines and is remembered, so that the branch
    // below can set its count back when the page returns to its division.
    if (viewPage_->isSingleMode()) {
        if (IfPOSManager* manager = takePosManager(port)) {
            manager->setDisplayLineCount(kSinglePortPosLines);
            enlargedPosPort = port;
        }
    } else if (enlargedPosPort != -1) {
        const int division = viewPage_->getDivisionMode();
        IfPOSManager* manager = takePosManager(enlargedPosPort);
        // A port other than the page's first goes back to 5 lines. The first port gets 10 in
        // division 4 and 5 in the others, except in division 0, where it keeps its 20. The manager
        // is not null, as the port is remembered only together with one.
        if (enlargedPosPort != viewPage_->getStartChannel()) {
            manager->setDisplayLineCount(kNormalPosLines);
        } else if (division == kLargeFirstPortDivision) {
            manager->setDisplayLineCount(kLargePortPosLines);
        } else if (division != kSinglePortDivision) {
            manager->setDisplayLineCount(kNormalPosLines);
        }
        enlargedPosPort = -1;
    }
    switchChannel();
    wakeImageCounter();
}

void MainWindow::switchChannel() {
    if (currentMode_ == kLiveViewMode) {
        switchPtzChannel(false);
    } else if (currentMode_ == kPlaybackMode) {
        switchVisualSearchChannel();
        // The intelligent search draws its rectangle on the port the operator picks.
        switchIntelligentSearchChannel();
    }
}

void MainWindow::updateViewPageInfo(QUuid recorder, VIEW_PAGE_NODE_UPDATE_TYPE type, bool restart) {
    // A recorder with no port on the shown page needs no refresh here.
    if (viewPage_ == nullptr || !showsRecorder(*viewPage_, recorder)) {
        return;
    }
    viewPage_->updatePortTitles(-1, type);
    wakeImageCounter();
    // Without restart only the titles change and the running streams are left alone.
    if (!restart) {
        return;
    }
    if (currentMode_ == kLiveViewMode) {
        startPreView(-1);
        switchPtzChannel(true);
    } else if (currentMode_ == kPlaybackMode) {
        startPlayback(-1, 0);
        setupProgressBar();
        if (visualSearchWindow_ != nullptr) {
            restartVisualSearch();
        }
    }
}

void MainWindow::resolvePageRecorders(const QUuid& removed) {
    IfViewPageSettingManager& store = currentMode_ == kPlaybackMode ? playbackPageSettings_ : previewPageSettings_;
    for (uint32_t page = 0; page < kWallPages; ++page) {
        ViewPageInfo info;
        // A page without a record is skipped, and the others are still brought up to date.
        if (!store.getPageInfo(page, &info)) {
            continue;
        }
        for (uint32_t port = 0; port < store.getNodesPerPage(); ++port) {
            ViewPortChannelInfo& node = info.nodes[port];
            // The uuid identifies the recorder, while its index is looked up afresh here. Without
            // a connection manager each lookup gives -1: ports with a uuid keep it and get NVR_ID
            // -1, and ports with a null uuid are emptied.
            const int index = connectManager_ != nullptr ? connectManager_->getIndexByUUID(node.nvrUuid) : -1;
            if (index >= 0) {
                node.NVR_ID = index;
            } else if (node.nvrUuid.isNull() || node.nvrUuid == removed) {
                // Only an empty port or one of the removed recorder is reset to default values.
                node = ViewPortChannelInfo{};
            } else {
                // Not listed now (a damaged list, say): the port keeps its camera for when it is back.
                node.NVR_ID = -1;
            }
        }
        store.setPageInfo(page, info);
    }
}

IfPOSManager* MainWindow::takePosManager(int port) {
    if (!isViewPort(port)) {
        return nullptr;
    }
    // Two callers asking for the same port at once must not both find it empty and create two
    // managers.
    const QMutexLocker lock(&posManagerMutex_);
    // A reference to the array slot, so that the new manager is stored there and later calls
    // return it.
    IfPOSManager*& manager = posManagers_[port];
    if (manager == nullptr) {
        manager = new IfPOSManager(nullptr, port);
        // Queued, so updatePos runs in the window's own event loop, whichever thread the POS data
        // arrives on.
        connect(manager, &IfPOSManager::posDataUpdate, this, &MainWindow::updatePos, Qt::QueuedConnection);
    }
    return manager;
}

void MainWindow::releasePages() {
    {
        const QMutexLocker lock(&posManagerMutex_);
        for (IfPOSManager*& manager : posManagers_) {
            delete manager;
            // The slot is emptied through the reference, so that it does not keep the address of a
            // deleted manager.
            manager = nullptr;
        }
    }
    if (pageFrame_ != nullptr) {
        UiPageHeader* header = pageFrame_->getPageHeader();
        // Disconnected first: removing the tabs can change the current one, and onPageChanged
        // would then store pages and start streams again during the teardown.
        disconnect(header, &UiPageHeader::pageChanged, this, &MainWindow::onPageChanged);
        header->clearPages();
    }
}
