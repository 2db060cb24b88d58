// The main window's modes: the mode buttons and their rights, the change actions of live view, playback and
// setup, the compact mode, the left panel's collapse, and the tool windows docked in the left panel's page layouts.
#include "main/UiMainWindow.h"

#include "ui_UiMainWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include "core/PldLog.h"
#include "core/TimingTrace.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/FrameDrawMutex.h"
#include "interface/shell/UserRightType.h"
#include "main/MainWindowConstants.h"
#include "main/SetupToolBar.h"
#include "preview_playback/UiLivePlayback.h"
#include "preview_playback/UiNewPageTab.h"
#include "preview_playback/UiPlaybackBar.h"
#include "render/D3DRender.h"
#include "render/IfPlaybackStreamingControl.h"
#include "setup/UiTreeViewWidget.h"
#include "widgets/ImageButtonStyleSheet.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/PreviewToolBar.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiTitleWidget.h"

namespace {

// The setup page draws no video: one cell, no frames.
constexpr int kSetupRendererCells = 1;
constexpr int kPageToolBarHeight = 38;
// How long a mode change waits before startPreView or startPlayback runs.
constexpr int kStreamRestartDelayMs = 1000;
// Playback entered at 14:30:00 sets its clock to 14:28:00.
constexpr int kPlaybackLeadSeconds = 120;

// Left, top, right, bottom: the layout touches the top edge and keeps 15 on the other sides. These
// margins belong to the normal left panel; the collapsed and compact states use kNoMargins.
constexpr QMargins kPanelMargins(15, 0, 15, 15);
constexpr QMargins kNoMargins(0, 0, 0, 0);

const QString kTabImageFolder = QStringLiteral("./images/Tab");

// The button's picture while the left panel shows: a click then enlarges the view by collapsing
// the panel. shrinkStyleSheet is its counterpart for the collapsed panel.
QString enlargeStyleSheet() {
    return borderlessButtonStyleSheet(kTabImageFolder, QStringLiteral("enlarge"));
}

QString shrinkStyleSheet() {
    return borderlessButtonStyleSheet(kTabImageFolder, QStringLiteral("shrink"));
}

// The text goes in as an argument to "%s", so a percent sign in it is printed as it stands.
// __FILE__ and __LINE__ are those of this helper, so the function name is what identifies the
// caller in the log.
void trace(const char* function, const char* text) {
    writePldLog(kTraceLevel, __FILE__, __LINE__, function, "%s", text);
}

// The format must hold exactly one %d: elapsed() returns a 64-bit count and the cast makes it the
// int that %d reads.
void printTotal(const char* format, const QElapsedTimer& total) {
    qDebug(format, static_cast<int>(total.elapsed()));
}

// The index of the screen that holds most of the window, 0 when none does.
int screenIndexOf(const QWidget& window) {
    // The centre point decides. With two screens 1920 wide side by side, a window at x 1800 and
    // 400 wide has its centre at 1999 and counts as on the second. geometry() is in screen
    // coordinates for a top-level window only, so pass a float window here, not a docked tool. A
    // centre off all screens falls back to the screen Qt assigns to the window.
    QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
    if (screen == nullptr) {
        screen = window.screen();
    }
    const int index = QGuiApplication::screens().indexOf(screen);
    return index < 0 ? 0 : index;
}

// An outer frame on the page holding an inner frame whose page layout holds the tool bar and the filler
// that takes the space the docked tool windows leave.
QVBoxLayout* buildPageLayout(QWidget* page, QWidget* toolBar, QFrame*& outerFrame, QVBoxLayout*& outerLayout,
                             QFrame*& innerFrame, QWidget*& filler) {
    // Constructing a layout on a widget installs it, and a widget takes only one, so each page may
    // be built once. The parents own everything created here; the reference parameters merely hand
    // the pointers to the main window.
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(kNoMargins);
    pageLayout->setSpacing(0);
    outerFrame = new QFrame(page);
    pageLayout->addWidget(outerFrame);
    outerLayout = new QVBoxLayout(outerFrame);
    outerLayout->setContentsMargins(kNoMargins);
    innerFrame = new QFrame(outerFrame);
    outerLayout->addWidget(innerFrame);
    auto* layout = new QVBoxLayout(innerFrame);
    layout->setSpacing(0);
    layout->setContentsMargins(kNoMargins);

    toolBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toolBar->setFixedHeight(kPageToolBarHeight);
    if (QLayout* own = toolBar->layout()) {
        own->setSpacing(0);
        own->setContentsMargins(kNoMargins);
    }
    layout->addWidget(toolBar);

    // The filler must stay the last item: restoreDockedToolWindow inserts at its index and
    // onSplitterFloatWindowSwitchEnd at count() - 1. Expanding both ways, it takes the height that
    // the fixed tool bar leaves.
    filler = new QWidget(innerFrame);
    filler->setAttribute(Qt::WA_DeleteOnClose);
    filler->setStyleSheet(QStringLiteral("QWidget{background:white;}"));
    filler->setGeometry(0, 0, 0, 0);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(filler);
    return layout;
}

// isVisible() would be wrong here: it is false for a widget whose page is hidden, and the mode
// actions close the tools of a page the stack has already left. isHidden() reports the widget's
// own state, so those tools still count as shown.
bool isShown(const QWidget& widget) {
    return !widget.isHidden();
}

} // namespace

// There is one camera tree panel for both view pages. It starts here, above the tool bar, and
// takeCameraTreePanel moves it to whichever page becomes current; initPlaybackPageLayout therefore
// inserts none.
void MainWindow::initPreviewPageLayout() {
    ui_->pagePreview->setObjectName(QObject::tr("previewTab"));
    previewPageLayout_ = buildPageLayout(ui_->pagePreview, previewToolBar_, previewOuterFrame_, previewOuterLayout_,
                                         previewInnerFrame_, previewFiller_);
    if (cameraTreePanel_ != nullptr) {
        previewPageLayout_->insertWidget(0, cameraTreePanel_);
    }
}

void MainWindow::initPlaybackPageLayout() {
    ui_->pagePlayback->setObjectName(QObject::tr("playbackTab"));
    playbackPageLayout_ = buildPageLayout(ui_->pagePlayback, playbackToolBar_, playbackOuterFrame_,
                                          playbackOuterLayout_, playbackInnerFrame_, playbackFiller_);
}

// The setup tool bar heads the setup tree, so it shows in setup mode only.
void MainWindow::initSetupPageLayout() {
    setupToolBar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setupToolBar_->setFixedHeight(kPageToolBarHeight);
    ui_->pageSetupFrameLayout->insertWidget(0, setupToolBar_);
}

// The slot only checks the right, sets the buttons and turns the page; the work of the change is
// done in previewChangeAction, reached through on_stackModeControl_currentChanged. Already in live
// view, only the check marks are refreshed.
void MainWindow::on_btnPreview_clicked() {
    if (!isCurrentUserAuthorized(RightPreview)) {
        warnUnauthorized();
        return;
    }
    emit setSetupCheckStatus(false);
    ui_->btnPlayback->setChecked(false);
    ui_->btnPreview->setChecked(true);
    if (currentMode_ != kLiveViewMode) {
        showModePage(kLiveViewMode);
    }
}

void MainWindow::on_btnPlayback_clicked() {
    if (!isCurrentUserAuthorized(RightPlayback)) {
        warnUnauthorized();
        // A click on a checkable button toggles it before the slot runs, so a refusal has to take
        // the check mark back.
        ui_->btnPlayback->setChecked(false);
        return;
    }
    emit setSetupCheckStatus(false);
    ui_->btnPreview->setChecked(false);
    ui_->btnPlayback->setChecked(true);
    if (currentMode_ != kPlaybackMode) {
        showModePage(kPlaybackMode);
    }
}

void MainWindow::warnUnauthorized() {
    showMessageBox(tr("Warning"), tr("Sorry !!! You are not authorized to perform this function !!"),
                   MessageBoxWarning, nullptr);
}

// The setup page is left while its tree still shows: a hidden tree leaves nothing.
void MainWindow::showModePage(int page) {
    if (currentMode_ == kSetupMode && page != kSetupMode) {
        ui_->widget_3->clearSelection();
    }
    ui_->stackModeControl->setCurrentIndex(page);
}

void MainWindow::goPreviewChangeAction() {
    on_btnPreview_clicked();
}

void MainWindow::goPlaybackChangeAction() {
    on_btnPlayback_clicked();
}

// The stack's page numbers are used as mode numbers, so the order of the pages must match the mode
// constants. Painting is off while a view page is rearranged, which hides the half-built states.
void MainWindow::on_stackModeControl_currentChanged(int page) {
    QElapsedTimer total;
    total.start();
    if (page == kLiveViewMode || page == kPlaybackMode) {
        setUpdatesEnabled(false);
        if (page == kLiveViewMode) {
            previewChangeAction();
        } else {
            playbackChangeAction();
        }
        setUpdatesEnabled(true);
    } else if (page == kSetupMode) {
        setupChangeAction();
    }
    clearPortDrawing(-1);
    clearPosDisplay(-1);
    printTotal(".......Total tabModeControl =%d msc", total);
}

void MainWindow::on_tabModeControl_currentChanged(int tab) {
    // Indexed by the tab number: the order must stay live view, playback, setup, counted from 0.
    // The range test below keeps other numbers out, such as the -1 Qt sends when no tab is left; a
    // further mode needs its right added here.
    static constexpr UserRightType kTabRights[] = {RightPreview, RightPlayback, RightSetup};
    if (tab < kLiveViewMode || tab > kSetupMode) {
        return;
    }
    if (!isCurrentUserAuthorized(kTabRights[tab])) {
        warnUnauthorized();
        // A refused tab puts the page of the running mode back and skips the change action, so the
        // streams go on untouched.
        showModePage(currentMode_);
        return;
    }
    on_stackModeControl_currentChanged(tab);
}

// Runs on a change to live view and also from EnableCompact while live view is already on. In the
// second case entryMode equals kLiveViewMode, so the page switch and the delayed stream start are
// left out and only the layout is redone.
void MainWindow::previewChangeAction() {
    static const char* const kName = "MainWindow::previewChangeAction";
    QElapsedTimer total;
    total.start();
    // Copied before any other step: the tests further down need the mode being left, even if a
    // call in between changes currentMode_.
    const int entryMode = currentMode_;
    timerStart("", __FILE__, __LINE__, kName);
    stopPlayback(-1);
    viewActive_ = true;
    timerLap("....stopPlayback: ", __FILE__, __LINE__, kName);
    enterViewMode(entryMode);
    closeExtraPage();
    setRightViewWidget(pageFrame_);
    timerLap("....closeExtraPage: ", __FILE__, __LINE__, kName);
    toolBarExchange(kLiveViewMode);
    timerLap("....ToolBarExchange: ", __FILE__, __LINE__, kName);
    const bool modeChanged = entryMode != kLiveViewMode;
    if (modeChanged) {
        switchPreviewPage();
    }
    switchAutoScan();
    timerLap("....page revert ", __FILE__, __LINE__, kName);
    hidePlaybackBar();
    if (bookmarkWindow_ != nullptr) {
        bookmarkWindow_->close();
    }
    timerLap("....show/hide floating window ", __FILE__, __LINE__, kName);
    if (modeChanged) {
        // The suspend state is tested when the timer fires, not when it is set, because the system
        // may be suspended during the delay. With this as context object, the call is dropped if
        // the window is destroyed first.
        QTimer::singleShot(kStreamRestartDelayMs, this, [this] {
            if (!systemSuspended_) {
                startPreView();
            }
        });
        switchPtzChannel(true);
    }
    // The collapsed and compact states dock nothing. With a normal panel the tree moves to this
    // page, the playback page's tools close, and the tool last docked in live view comes back.
    if (leftPanelState_ != kLeftPanelNormal) {
        return;
    }
    takeCameraTreePanel(previewPageLayout_);
    closePageToolWindows(playbackPageLayout_, false);
    if (dockedPreviewToolWindow_ != nullptr) {
        restoreDockedToolWindow(previewPageLayout_, dockedPreviewToolWindow_);
    }
    timerLap("....revert window", __FILE__, __LINE__, kName);
    printTotal("....Total preview action =%d msc", total);
}

// The counterpart of previewChangeAction, with the same two callers: the clock, the speed and the
// delayed start are touched only when entryMode is another mode, so a compact toggle does not
// throw the operator back in time. switchPlaybackPage, however, runs each time.
void MainWindow::playbackChangeAction() {
    static const char* const kName = "MainWindow::playbackChangeAction";
    QElapsedTimer total;
    total.start();
    const int entryMode = currentMode_;
    timerStart("", __FILE__, __LINE__, kName);
    stopPreView(-1);
    viewActive_ = true;
    deleteLivePlaybackWindows();
    timerLap("....stopPreView", __FILE__, __LINE__, kName);
    enterViewMode(entryMode);
    switchPlaybackPage();
    setRightViewWidget(pageFrame_);
    timerLap("....save page info", __FILE__, __LINE__, kName);
    toolBarExchange(kPlaybackMode);
    switchAutoScan();
    timerLap("....ToolBarExchange", __FILE__, __LINE__, kName);
    if (playbackBar_ != nullptr) {
        playbackBar_->show();
    }
    closePtzPresetWindow();
    timerLap("....hide floating window", __FILE__, __LINE__, kName);
    if (entryMode != kPlaybackMode) {
        if (playbackControl_ != nullptr) {
            playbackControl_->setPlayClock(QDateTime::currentDateTime().addSecs(-kPlaybackLeadSeconds));
            playbackControl_->resetSpeed();
        }
        QTimer::singleShot(kStreamRestartDelayMs, this, [this] {
            if (!systemSuspended_) {
                startPlayback();
            }
        });
        // On a mode change the bar is first minimised; on_btnRestore_clicked below undoes that
        // only for a normal left panel. With a collapsed or compact panel the function returns
        // before it.
        if (playbackBar_ != nullptr) {
            playbackBar_->on_btnMinimum_clicked(true);
        }
        setupProgressBar();
    }
    timerLap("....startPlayback", __FILE__, __LINE__, kName);
    if (leftPanelState_ != kLeftPanelNormal) {
        return;
    }
    if (playbackBar_ != nullptr) {
        playbackBar_->on_btnRestore_clicked(true);
    }
    takeCameraTreePanel(playbackPageLayout_);
    closePageToolWindows(previewPageLayout_, false);
    if (dockedPlaybackToolWindow_ != nullptr) {
        restoreDockedToolWindow(playbackPageLayout_, dockedPlaybackToolWindow_);
    }
    timerLap("....revert window", __FILE__, __LINE__, kName);
    printTotal("....Total playback action =%d msc", total);
}

void MainWindow::setupChangeAction() {
    static const char* const kName = "MainWindow::setupChangeAction";
    QElapsedTimer total;
    total.start();
    timerStart("", __FILE__, __LINE__, kName);
    // Streaming stops before the renderer is replaced below, so the old one is deleted with its
    // streams already told to stop.
    stopStreaming(-1);
    viewActive_ = false;
    if (currentMode_ != kSetupMode) {
        // This must come before toolBarExchange(kSetupMode) and while currentMode_ still names the
        // view being left, since currentPageLayout picks the layout by it. It also precedes the
        // lock, so no window is closed while frameDrawMutex is held.
        closePageToolWindows(currentPageLayout(), false);
        // The lock covers both the delete and the new: code that draws under frameDrawMutex meets
        // either the old renderer or the new one, not a freed pointer. The test of currentMode_
        // around it keeps a second entry to setup from building the renderer again.
        QMutexLocker lock(&frameDrawMutex);
        delete renderer_;
        renderer_ = new D3DRender(ui_->setupBaseFrame, kSetupRendererCells, false, false);
        setupAreaRenderer_ = true;
    }
    deleteLivePlaybackWindows();
    timerLap("....stopStreaming & recordSplitter", __FILE__, __LINE__, kName);
    storePreviewPage(-1);
    closePtzPresetWindow();
    hidePlaybackBar();
    timerLap("....srecord & hide window", __FILE__, __LINE__, kName);
    closeExtraPage();
    if (bookmarkWindow_ != nullptr && bookmarkWindow_->isVisible()) {
        bookmarkWindow_->close();
    }
    timerLap("....log close", __FILE__, __LINE__, kName);
    toolBarExchange(kSetupMode);
    ui_->widget_3->reselectCurrentRow();
    timerLap("....ToolBarExchange", __FILE__, __LINE__, kName);
    setRightViewWidget(ui_->setupBaseFrame);
    timerLap("....setupTreeView init", __FILE__, __LINE__, kName);
    printTotal("....Total setup action =%d msc", total);
}

void MainWindow::deleteLivePlaybackWindows() {
    for (int port = 0; port < kPortCount; ++port) {
        // The window taken from the port belongs to this loop, hence the delete; delete ignores
        // null, so a port without a window needs no test.
        delete takeLivePlaybackWindow(port);
    }
}

void MainWindow::hidePlaybackBar() {
    if (playbackBar_ != nullptr) {
        playbackBar_->hide();
        playbackBar_->setSegmentChecked(false);
        playbackBar_->pause();
    }
}

// Back from setup the left panel shows again, the setup page is left and the wall gets a renderer of its own;
// in the compact layout the enlarge button gets its picture back.
void MainWindow::enterViewMode(int entryMode) {
    if (entryMode == kSetupMode) {
        // leftTabCornerButtonClicked is a toggle; the test makes sure that it can only open the
        // panel here, never collapse it.
        if (leftPanelState_ == kLeftPanelCollapsed) {
            leftTabCornerButtonClicked();
        }
        ui_->widget_3->clearSelection();
        {
            // As in setupChangeAction, the swap is done under the drawing lock. fitRendererToMode
            // is inside it too, so the new renderer is fitted before anyone else can draw with it.
            QMutexLocker lock(&frameDrawMutex);
            delete renderer_;
            renderer_ = new D3DRender(viewPage_, kRendererCells, true, true);
            setupAreaRenderer_ = false;
            fitRendererToMode();
        }
        // A new renderer holds none of the status images drawn so far.
        clearPortDrawing(-1);
    }
    if (leftPanelState_ == kLeftPanelCompact && pageFrame_ != nullptr) {
        pageFrame_->getCommonToolBar()->getEnlargeButton()->setStyleSheet(enlargeStyleSheet());
    }
}

void MainWindow::takeCameraTreePanel(QVBoxLayout* layout) {
    if (cameraTreePanel_ == nullptr || layout == nullptr) {
        return;
    }
    // Which page holds the panel is not tracked, so it is taken out of both; removing a widget
    // from a layout that lacks it does nothing. Both page layouts must exist by now.
    previewPageLayout_->removeWidget(cameraTreePanel_);
    playbackPageLayout_->removeWidget(cameraTreePanel_);
    layout->insertWidget(0, cameraTreePanel_);
    cameraTreePanel_->show();
}

// Every mode other than live view gets the playback layout, setup included.
QVBoxLayout* MainWindow::currentPageLayout() const {
    return currentMode_ == kLiveViewMode ? previewPageLayout_ : playbackPageLayout_;
}

// A toggle, in spite of its name: the first call goes to compact, the next back to normal. It ends
// by running the current mode's change action again, which docks the tree and tools only if the
// panel is now normal.
void MainWindow::EnableCompact() {
    UiCommonToolBar* bar = pageFrame_ != nullptr ? pageFrame_->getCommonToolBar() : nullptr;
    if (!compactMode_) {
        closePageToolWindows(currentPageLayout(), true);
        compactMode_ = true;
        leftPanelState_ = kLeftPanelCompact;
        if (bar != nullptr) {
            bar->setEnlargeVisible(false);
        }
        ui_->horizontalLayout->setContentsMargins(kNoMargins);
    } else {
        compactMode_ = false;
        leftPanelState_ = kLeftPanelNormal;
        if (bar != nullptr) {
            bar->setEnlargeVisible(true);
        }
        ui_->horizontalLayout->setContentsMargins(kPanelMargins);
    }
    writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow::EnableCompact", "EnableCompact: %d", leftPanelState_);
    // Compact concerns the view pages, so from setup the window goes to live view, through the
    // button's slot and thus its rights check. The page change then does the layout, and the rerun
    // below is not needed.
    if (currentMode_ == kSetupMode) {
        on_btnPreview_clicked();
        return;
    }
    setUpdatesEnabled(false);
    if (currentMode_ == kLiveViewMode) {
        previewChangeAction();
    } else {
        playbackChangeAction();
    }
    setUpdatesEnabled(true);
    manualUpdate();
}

void MainWindow::sendComapctModeSetting() {
    emit setCompactModeSetting(compactMode_ ? 1 : 0);
}

// Swaps normal and collapsed; a compact panel ignores the button, since only EnableCompact ends
// that state. Button picture, tab visibility and margins change together, so keep them in step
// with leftPanelState_.
void MainWindow::leftTabCornerButtonClicked() {
    if (leftPanelState_ != kLeftPanelNormal && leftPanelState_ != kLeftPanelCollapsed) {
        return;
    }
    QPushButton* enlarge = pageFrame_ != nullptr ? pageFrame_->getCommonToolBar()->getEnlargeButton() : nullptr;
    const bool collapse = leftPanelState_ == kLeftPanelNormal;
    if (enlarge != nullptr) {
        enlarge->setStyleSheet(collapse ? shrinkStyleSheet() : enlargeStyleSheet());
    }
    leftPanelState_ = collapse ? kLeftPanelCollapsed : kLeftPanelNormal;
    ui_->widgetTab->setVisible(!collapse);
    ui_->horizontalLayout->setContentsMargins(collapse ? kNoMargins : kPanelMargins);
    if (!collapse && currentMode_ == kPlaybackMode && playbackBar_ != nullptr) {
        playbackBar_->adjustProgressBarWidth();
    }
    // This is a flag, not a counter: painting is on after this line whatever a caller had set.
    // manualUpdate needs it on to show the new layout at once.
    setUpdatesEnabled(true);
    manualUpdate();
}

void MainWindow::manualUpdate() {
    trace("MainWindow::manualUpdate", "                             MainWindow::manualUpdate");
    updateGeometry();
    // Pending events are handled inside this call, so slots and timers may run before it returns.
    // Do not rely on members read before it.
    QCoreApplication::processEvents();
}

// Returns a copy of the list, so callers may close or move tools while they walk it. The layout
// must not be null. Spacers and nested layouts have no widget and are skipped.
QList<UiSplitterToolWidget*> MainWindow::pageToolWindows(QVBoxLayout* layout) const {
    QList<UiSplitterToolWidget*> windows;
    for (int index = 0; index < layout->count(); ++index) {
        QWidget* item = layout->itemAt(index)->widget();
        if (item == nullptr || item == previewFiller_ || item == playbackFiller_ || item == cameraTreePanel_ ||
            item == previewToolBar_ || item == playbackToolBar_) {
            continue;
        }
        if (auto* tool = qobject_cast<UiSplitterToolWidget*>(item)) {
            windows.append(tool);
        }
    }
    return windows;
}

// A floating tool is closed only when its window is on screen 0; one on another monitor stays open
// across mode changes. keepDocked spares the docked tools, as EnableCompact wants. A tool marked
// floating that has no float window is treated as docked.
void MainWindow::closePageToolWindows(QVBoxLayout* layout, bool keepDocked) {
    if (layout == nullptr) {
        return;
    }
    // While this is set, getCloseToolWidget ignores closes. The page's docked tool thus stays
    // remembered and returns when its mode does, whereas a tool the operator closes is forgotten.
    closingToolWindows_ = true;
    for (UiSplitterToolWidget* tool : pageToolWindows(layout)) {
        UiSplitterToolWidget* floatWindow = tool->getFloatWindow();
        if (tool->isFloating() && floatWindow != nullptr) {
            if (screenIndexOf(*floatWindow) == 0) {
                floatWindow->close();
            }
        } else if (!keepDocked && isShown(*tool)) {
            tool->close();
        }
    }
    closingToolWindows_ = false;
}

// Leaves at most the kept tool showing in the page. closingToolWindows_ is not set here, so a tool
// closed to make room is also forgotten as the docked one.
void MainWindow::closeOtherToolWindows(QVBoxLayout* layout, const UiSplitterToolWidget* kept) {
    for (UiSplitterToolWidget* tool : pageToolWindows(layout)) {
        if (tool != kept && isShown(*tool)) {
            writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow::restoreDockedToolWindow", "close %s",
                        qPrintable(tool->getTitleWidget()->getTitle()));
            tool->close();
        }
    }
}

void MainWindow::restoreDockedToolWindow(QVBoxLayout* layout, UiSplitterToolWidget* widget) {
    if (layout == nullptr || widget == nullptr) {
        return;
    }
    // Held to the end, across the closes and shows below, so the slots these reach must not wait
    // for toolWindowLock_; getCloseToolWidget takes no lock.
    QMutexLocker lock(&toolWindowLock_);
    // A tool already in the layout keeps its place. One visibly floating is only remembered, one
    // docked and shown is just shown again, and for a hidden one the other tools are closed first.
    if (pageToolWindows(layout).contains(widget)) {
        UiSplitterToolWidget* floatWindow = widget->getFloatWindow();
        if (widget->isFloating() && floatWindow != nullptr && floatWindow->isVisible()) {
            rememberDockedToolWindow(layout, widget);
        } else if (!widget->isFloating() && isShown(*widget)) {
            widget->show();
        } else {
            closeOtherToolWindows(layout, widget);
            if (widget->isFloating() && floatWindow == nullptr) {
                widget->switchFloatState(1);
            }
            rememberDockedToolWindow(layout, widget);
            widget->show();
        }
        return;
    }
    closeOtherToolWindows(layout, widget);
    // Chosen by mode, not by the layout passed in. If the two disagree, or in setup, the index is
    // -1 and the tool is not inserted.
    QWidget* filler = currentMode_ == kLiveViewMode   ? previewFiller_
                      : currentMode_ == kPlaybackMode ? playbackFiller_
                                                      : nullptr;
    const int fillerIndex = filler != nullptr ? layout->indexOf(filler) : -1;
    if (fillerIndex < 0) {
        return;
    }
    // Taking the filler's index pushes the filler down: with tree 0, tool bar 1 and filler 2, the
    // tool becomes 2 and the filler 3.
    layout->insertWidget(fillerIndex, widget);
    widget->show();
    rememberDockedToolWindow(layout, widget);
}

// One tool is remembered per page, so each mode gets its own back. Null or unrelated layouts
// change nothing.
void MainWindow::rememberDockedToolWindow(QVBoxLayout* layout, UiSplitterToolWidget* widget) {
    if (layout == previewPageLayout_) {
        dockedPreviewToolWindow_ = widget;
    } else if (layout == playbackPageLayout_) {
        dockedPlaybackToolWindow_ = widget;
    }
}

void MainWindow::getCloseToolWidget(int flag) {
    if (flag != 0 || closingToolWindows_) {
        return;
    }
    // sender() is set only while a signal is being delivered; a direct call gets null and changes
    // nothing. The pointer is merely compared, and only with the tool of the current mode.
    auto* closed = qobject_cast<QWidget*>(sender());
    if (closed == nullptr) {
        return;
    }
    if (currentMode_ == kLiveViewMode) {
        if (closed == dockedPreviewToolWindow_) {
            dockedPreviewToolWindow_ = nullptr;
        }
    } else if (closed == dockedPlaybackToolWindow_) {
        dockedPlaybackToolWindow_ = nullptr;
    }
}

void MainWindow::onSplitterFloatWindowSwitchEnd(UiSplitterToolWidget* window, int flag) {
    if (flag != 0 || window == nullptr) {
        return;
    }
    QVBoxLayout* layout = currentPageLayout();
    if (layout == nullptr) {
        return;
    }
    // Docked back, it goes just before the filler, wherever it sat before.
    previewPageLayout_->removeWidget(window);
    playbackPageLayout_->removeWidget(window);
    // count() is read after the removals. With tree, tool bar, tool and filler, taking the tool
    // out leaves 3 items, so it goes in at 2, before the filler; the earlier count would put it
    // behind. The stretch of 1 favours the tool over the filler, which has none.
    layout->insertWidget(layout->count() - 1, window, 1);
    window->getTitleWidget()->setMinimumState(false);
    window->restoreWidget();
}
