// The main window's PTZ pad with its preset-settings popup, and its E-Map window.
#include "main/UiMainWindow.h"

#include "ui_UiMainWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/DVRConnectManager.h"
#include "emap/UiEmap.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UserRightType.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/UiPtzPanel.h"
#include "preview_playback/UiPtzPresetSettingPanel.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/PreviewToolBar.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiTitleWidget.h"

namespace {

// Builds, shows and tears down two tool windows of the main window: the PTZ pad with its preset
// popup, and the E-Map. Each is made on its first opening and kept in a member, which a slot on
// the window's destroyed signal clears so that the next opening builds a new one. The pad learns
// its camera through viewItemFocusChanged, which switchPtzChannel emits from the selected port's
// table entry. An E-Map opening passes the right check first, then builds, then docks, floats or
// hides the window by mode, column state and the silent argument, and last moves it to its own
// monitor if it has one.
const QRect kEmapFloating(QPoint(0, 0), QPoint(989, 609));
constexpr int32_t kPtzHiddenCameraFlag = 0x8000;
constexpr int32_t kPtzConnectBits = 0xF;

// The port shows a camera whose pictures the operator may see.
bool showsConnectedCamera(const ViewPortChannelInfo& node) {
    // Both tests must hold: a value of 0x8000 combined with kConnect has matching low bits but is
    // still refused, because the hidden flag is set.
    return (node.connetOrDisplayMode & kPtzHiddenCameraFlag) == 0 &&
           (node.connetOrDisplayMode & kPtzConnectBits) == ViewPortChannelInfo::kConnect;
}

} // namespace

// Overwrites ptzWindow_ and ptzPresetWindow_ without looking at them, so it is called only while
// there is no pad; openPtz makes that test.
bool MainWindow::createPtzWindow() {
    ptzWindow_ = new UiSplitterToolWidget(ui_->stackModeControl, QStringLiteral(" %1").arg(tr("PTZ")), 0, 0);
    auto* panel = new UiPtzPanel(ptzWindow_);
    ptzWindow_->setContentWidget(panel);
    if (connectManager_ != nullptr) {
        // Queued, so the pad handles a leaving recorder from the event loop and not inside the
        // manager's own emit.
        connect(connectManager_, &DVRConnectManager::deviceRemoving, panel, &UiPtzPanel::onReceiveDvrDeleted,
                Qt::QueuedConnection);
        connect(connectManager_, &DVRConnectManager::deviceDisconnecting, panel,
                &UiPtzPanel::onReceiveDvrDisconnected, Qt::QueuedConnection);
    }
    connect(this, &MainWindow::viewItemFocusChanged, panel, &UiPtzPanel::onChangeChannel);
    // The signal comes from the QObject destructor, when the derived parts are already gone, so
    // the slot may only forget the pointer and must not call into the window.
    connect(ptzWindow_, &QObject::destroyed, this, &MainWindow::closePtz);

    // Parented to the main window and not to the pad, so the popup does not go away with the pad's
    // child widgets.
    ptzPresetWindow_ =
        new UiBaseWidget(this, QStringLiteral(" %1").arg(tr("PTZ Settings")), 0, false, monitorIndex_);
    auto* presetPanel = new UiPtzPresetSettingPanel(ptzPresetWindow_);
    ptzPresetWindow_->setContentWidget(presetPanel);
    // Qt::Dialog turns the child into a top-level window that still belongs to the main window.
    // Changing the flags also hides a widget, so the popup has to be shown again by whoever opens
    // it.
    ptzPresetWindow_->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    ptzPresetWindow_->setResizable(false);
    ptzPresetWindow_->hide();
    panel->attachSettingPanel(ptzPresetWindow_, presetPanel);
    connect(presetPanel, &UiPtzPresetSettingPanel::openKeyboard, this, &MainWindow::vKeyboard);
    connect(presetPanel, &UiPtzPresetSettingPanel::closeUI, ptzPresetWindow_, &UiBaseWidget::close);
    return true;
}

void MainWindow::openPtz() {
    if (ptzWindow_ == nullptr) {
        createPtzWindow();
        // A new pad has missed the earlier focus signals, so the current selection is sent once
        // more to give it a camera.
        switchPtzChannel(false);
    }
    if (currentMode_ != kSetupMode) {
        restoreDockedToolWindow(currentPageLayout(), ptzWindow_);
    }
    // A docked pad cannot be seen while the page column is hidden, so it is floated. The
    // isFloating test matters because floattingWindow toggles: on a floating pad it would dock it
    // back.
    if (isPageColumnHidden() && !ptzWindow_->isFloating()) {
        ptzWindow_->floattingWindow();
    }
    ptzWindow_->show();
}

void MainWindow::closePtz() {
    ptzWindow_ = nullptr;
}

void MainWindow::closePtzPresetWindow() {
    if (ptzPresetWindow_ != nullptr) {
        ptzPresetWindow_->close();
    }
}

// Sends one of three signals. With recorder 3 and channel 5 on the port, a visible connected
// camera gives (3, 5), a hidden or unconnected one gives (-1, 5), and an empty or missing port
// gives (-1, -1). Without a pad nothing is sent, although the intelligent search listens to the
// same signal.
void MainWindow::switchPtzChannel(bool force) {
    if (ptzWindow_ == nullptr || viewPage_ == nullptr) {
        return;
    }
    const ViewPortChannelInfo* node = portNode(viewPage_->selectedPort());
    if (node == nullptr || node->NVR_CH_ID == -1) {
        emit viewItemFocusChanged(-1, -1, force, true);
    } else if (!showsConnectedCamera(*node)) {
        emit viewItemFocusChanged(-1, node->NVR_CH_ID, force, true);
    } else {
        emit viewItemFocusChanged(node->NVR_ID, node->NVR_CH_ID, force, true);
    }
}

void MainWindow::switchPtzChannel() {
    switchPtzChannel(false);
}

// silent: opened for a monitor role or while the window is built; such an opening neither warns nor shows
// the window on the main window's monitor.
void MainWindow::previewEmap(int silent) {
    // Checked before anything is built, so a refused opening leaves no hidden window behind.
    if (!isCurrentUserAuthorized(RightEMap)) {
        if (silent == 0) {
            warnUnauthorized();
        }
        return;
    }
    if (emapWindow_ == nullptr) {
        emapWindow_ = new UiSplitterToolWidget(ui_->stackModeControl,
                                               QStringLiteral(" %1").arg(QStringLiteral("E-Map")),
                                               UiTitleWidget::FloattingButton, 0);
        emapView_ = new UiEmap(emapWindow_, this);
        emapView_->previewFrameCallback = &MainWindow::previewVideoCallback;
        emapWindow_->setContentWidget(emapView_);
        emapWindow_->setToolBar(previewToolBar_);
        connect(emapView_, &UiEmap::sendSwitchEmapMode, this, &MainWindow::switchEmapMode);
        connect(this, &MainWindow::receiveAlarmNotify, emapView_, &UiEmap::onReceiveAlarmNotify);
        connect(this, &MainWindow::receiveResetAlarmNotify, emapView_, &UiEmap::onReceiveResetAlarmNotify);
        connect(emapWindow_, &UiSplitterToolWidget::EnablefloatWindow, emapView_,
                &UiEmap::setWindowStyleChanged);
        connect(emapWindow_, &UiSplitterToolWidget::EnablefloatWindow, this, &MainWindow::getCloseToolWidget);
        connect(emapWindow_, &QObject::destroyed, this, &MainWindow::closeEMap);
        // The map can be built without a manager; it then gets no news of added or removed
        // recorders.
        if (connectManager_ != nullptr) {
            connect(connectManager_, &DVRConnectManager::deviceAdded, emapView_, &UiEmap::onReceiveDvrAdded);
            connect(connectManager_, &DVRConnectManager::deviceRemoved, emapView_,
                    &UiEmap::onReceiveDvrDeleted);
        }
        connect(emapView_, &UiEmap::stopLivePreview, this, &MainWindow::onStopLivePreview);
        connect(emapView_, &UiEmap::inputSwitchRequested, this, &MainWindow::enableInput);
    }
    emapWindow_->setScreenIndex(emapMonitor_);
    // The rectangle is made from its two corners, and QRect counts both in: right 989 and bottom
    // 609 mean 990 by 610 pixels. Only an E-Map on monitor 0 gets this floating size.
    if (emapMonitor_ == 0) {
        emapWindow_->setFloatGeometry(kEmapFloating.left(), kEmapFloating.top(), kEmapFloating.right(),
                                      kEmapFloating.bottom(), 0);
    }
    if (silent != 0) {
        emapWindow_->hide();
    } else {
        if (currentMode_ != kSetupMode) {
            restoreDockedToolWindow(currentPageLayout(), emapWindow_);
        }
        emapWindow_->show();
        // While the window floats, the visible part is the separate copy. A floating window whose
        // copy is hidden is toggled through that copy, the same call dockToolKitBack uses on the
        // tool kit.
        UiSplitterToolWidget* copy = emapWindow_->getFloatWindow();
        if (emapWindow_->isFloating()) {
            if (copy != nullptr && !copy->isVisible()) {
                copy->floattingWindow();
            }
        } else {
            emapWindow_->updateGeometry();
            emapView_->setWindowStyleChanged(0);
        }
        // The state is asked for again, since the toggle above may have changed it; a window left
        // docked in a hidden column would not be seen.
        if (isPageColumnHidden() && !emapWindow_->isFloating()) {
            emapWindow_->floattingWindow();
        }
    }
    // Runs for silent openings too, so a window hidden just above still opens on the other
    // monitor.
    if (emapMonitor_ != 0) {
        openOnOtherMonitor(emapWindow_, emapMonitor_);
        previewToolBar_->setEmapEnabled(false);
    }
}

void MainWindow::previewEmap() {
    previewEmap(0);
}

// 1 docks the window in the current page's column; anything else floats it out or docks it back.
void MainWindow::switchEmapMode(int mode) {
    if (emapWindow_ == nullptr) {
        return;
    }
    if (mode == 1) {
        restoreDockedToolWindow(currentPageLayout(), emapWindow_);
    } else {
        emapWindow_->floattingWindow();
    }
}

// Only forgets the pointer, as the window is being destroyed when this runs; previewEmap builds a
// new one on the next opening.
void MainWindow::closeEMap() {
    emapWindow_ = nullptr;
}

void MainWindow::deleteEmapWindow() {
    delete emapView_;
    emapView_ = nullptr;
    delete emapWindow_;
    emapWindow_ = nullptr;
}
