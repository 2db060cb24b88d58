// The main window's log tool windows: the alarm log, the event log and the device log; where a tool window
// opens (docked on the main window's monitor, filling another monitor), and the tool-bar buttons that open
// the tool windows.
#include "main/UiMainWindow.h"

#include "ui_UiMainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "core/DVRConnectManager.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/UiCompactToolBar.h"
#include "preview_playback/UiNewPageTab.h"
#include "search/UiAlarmLogViewer.h"
#include "search/UiDeviceLogViewer.h"
#include "search/UiEventLogViewer.h"
#include "setup/UiDeviceLogWidget.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/PreviewToolBar.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPushButton.h"
#include "widgets/UiTitleWidget.h"
#include "widgets/UiToolButton.h"

namespace {

// Floating rectangles (left, top, right, bottom) on the main window's own monitor.
const QRect kAlarmLogFloating(QPoint(0, 0), QPoint(649, 659));
// Both corners belong to a QRect made from two points, so this one is 680 by 639 pixels.
// openOnOwnMonitor passes right() and bottom() on, which gives back 679 and 638, not the width and
// height.
const QRect kEventLogFloating(QPoint(0, 0), QPoint(679, 638));
constexpr QSize kDeviceLogFloatingSize(1024, 223);
constexpr QSize kDeviceLogFloatingMinimum(125, 50);
constexpr int kDeviceLogDockedHeight = 174;
// Given as maximum height when the log floats, to lift the limit of 174 that docking sets on the
// same widget.
constexpr int kDeviceLogUnboundedHeight = 32767;
// Tool-bar button, camera-tree panel and filler: a page column with more holds a tool window.
constexpr int kColumnItemsWithoutToolWindow = 3;

// An index outside the screen list, such as 2 with two screens or a negative one, falls back to
// the primary screen. The result is a null rectangle when there is no screen at all.
QRect monitorScreenRect(int monitor) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen =
        monitor >= 0 && monitor < screens.size() ? screens.at(monitor) : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect();
}

} // namespace

// The tool bars of an extra monitor have no E-Map, event log or POS log button.
void MainWindow::connectToolWindowButtons() {
    if (monitorIndex_ == 0) {
        connect(previewToolBar_->getEmapButton(), &UiToolButton::clicked, this,
                qOverload<>(&MainWindow::previewEmap));
        connect(previewToolBar_->getEventLogButton(), &UiToolButton::clicked, this,
                &MainWindow::openEventLog);
        connect(playbackToolBar_->getEmapButton(), &UiToolButton::clicked, this,
                qOverload<>(&MainWindow::previewEmap));
    }
    connect(previewToolBar_->getPtzButton(), &UiToolButton::clicked, this, &MainWindow::openPtz);
    // The frame is made by initVisualPage, so the alarm button is wired only when that has run
    // before this.
    if (pageFrame_ != nullptr) {
        connect(pageFrame_->getCommonToolBar()->getAlarmButton(), &UiPushButton::clicked, this,
                &MainWindow::openAlarmLog);
    }
}

// In both states a window docked in the page column would not be seen, so the open methods float
// it instead.
bool MainWindow::isPageColumnHidden() const {
    return compactMode_ || leftPanelState_ == kLeftPanelCollapsed;
}

// The floating rectangle goes first, so that a window floated out at once gets it too.
void MainWindow::openOnOwnMonitor(UiSplitterToolWidget* window, const QRect& floating) {
    window->setFloatGeometry(floating.left(), floating.top(), floating.right(), floating.bottom(), 0);
    // In setup mode the window is not put back into a page column. In the other modes it docks
    // into the column of the current page first, and the test below then decides whether it can
    // stay there.
    if (currentMode_ != kSetupMode) {
        restoreDockedToolWindow(currentPageLayout(), window);
    }
    if (isPageColumnHidden() && !window->isFloating()) {
        window->floattingWindow();
    }
}

// A window that already floats is first sent through its float window's floattingWindow(), so that
// the new geometry is set before it floats again. isFloating() is therefore asked a second time
// below, not remembered from the first test.
void MainWindow::openOnOtherMonitor(UiSplitterToolWidget* window, int monitor) {
    if (window->isFloating() && window->getFloatWindow() != nullptr) {
        window->getFloatWindow()->floattingWindow();
    }
    const QRect screen = monitorScreenRect(monitor);
    // The last two coordinates are the right and bottom edge, not a size: a screen of 1920 by 1080
    // gives 0, 0, 1919, 1079. The rectangle starts at 0, 0 whatever the screen's place on the
    // desktop; the callers name the monitor beforehand with setScreenIndex.
    window->setFloatGeometry(0, 0, screen.width() - 1, screen.height() - 1, 2);
    if (!window->isFloating()) {
        window->floattingWindow();
    }
}

int MainWindow::createAlarmLogWindow() {
    alarmLogWindow_ = new UiSplitterToolWidget(ui_->stackModeControl,
                                               QStringLiteral(" %1").arg(QStringLiteral("Alarm Log Viewer")),
                                               UiTitleWidget::FloattingButton, 0);
    auto* viewer = new UiAlarmLogViewer(alarmLogWindow_);
    alarmLogWindow_->setContentWidget(viewer);
    // Made docked: the docked layout until the window floats.
    viewer->onTopLevelChanged(0);
    // Queued, so the viewer handles the message later in its own event loop and the emitter does
    // not wait for the list to be updated. The recorder signals below are delivered the same way.
    connect(this, &MainWindow::receiveAlarmMessage, viewer, &UiAlarmLogViewer::onReceivedNotifciation,
            Qt::QueuedConnection);
    connect(this, &MainWindow::cameraTreeUpdate, viewer, &UiAlarmLogViewer::onReceiveDvrConnected,
            Qt::QueuedConnection);
    // Without a connection manager the viewer still opens, but it is not told of recorders being
    // added, removed or disconnected.
    if (connectManager_ != nullptr) {
        connect(connectManager_, &DVRConnectManager::deviceAdded, viewer,
                &UiAlarmLogViewer::onReceiveDvrAdded, Qt::QueuedConnection);
        connect(connectManager_, &DVRConnectManager::deviceRemoved, viewer,
                &UiAlarmLogViewer::onReceiveDvrDeleted, Qt::QueuedConnection);
        connect(connectManager_, &DVRConnectManager::deviceDisconnecting, viewer,
                &UiAlarmLogViewer::onReceiveDvrDisconnected, Qt::QueuedConnection);
    }
    connect(alarmLogWindow_, &UiSplitterToolWidget::EnablefloatWindow, viewer,
            &UiAlarmLogViewer::onTopLevelChanged);
    connect(alarmLogWindow_, &UiSplitterToolWidget::setAlarmLogIndex, viewer,
            &UiAlarmLogViewer::onSetAlarmLogIndex);
    connect(alarmLogWindow_, &UiSplitterToolWidget::EnablefloatWindow, this, &MainWindow::getCloseToolWidget);
    // Keeps the member from dangling: once the window is destroyed the pointer is cleared, and the
    // next openAlarmLog builds a new window with a new viewer.
    connect(alarmLogWindow_, &QObject::destroyed, this, &MainWindow::closeAlarmLog);
    connect(viewer, &UiAlarmLogViewer::alarmReset, this, &MainWindow::onReceiveAlarmReset);
    connect(viewer, &UiAlarmLogViewer::openKeyboard, this, &MainWindow::vKeyboard);
    connect(viewer, &UiAlarmLogViewer::playbackAlarmLog, this, &MainWindow::onPlaybackAlarmLog);
    return 1;
}

void MainWindow::openAlarmLog() {
    if (alarmLogWindow_ == nullptr) {
        createAlarmLogWindow();
    }
    // The window is made once and then reused, so the monitor is handed over on each opening;
    // alarmLogMonitor_ may have changed since the last one.
    alarmLogWindow_->setScreenIndex(alarmLogMonitor_);
    if (alarmLogMonitor_ == 0) {
        openOnOwnMonitor(alarmLogWindow_, kAlarmLogFloating);
    } else {
        openOnOtherMonitor(alarmLogWindow_, alarmLogMonitor_);
    }
    // The cast gives null when there is no content widget or it has another type, and the window
    // is then shown without refreshing the list.
    if (auto* viewer = qobject_cast<UiAlarmLogViewer*>(alarmLogWindow_->getFloatContentWidget())) {
        viewer->showAlarmList();
    }
    alarmLogWindow_->show();
}

// Runs from the window's destroyed() signal, when the object is already going away, so it may only
// drop the pointer and must not use or delete the window.
void MainWindow::closeAlarmLog() {
    alarmLogWindow_ = nullptr;
}

// A reset of all alarms (the null uuid) also ends the alarm buttons' blinking.
void MainWindow::onReceiveAlarmReset(QUuid recorder) {
    if (recorder.isNull()) {
        if (pageFrame_ != nullptr) {
            pageFrame_->getCommonToolBar()->onRefreshAlarmTrigger(false);
        }
        if (compactToolBar_ != nullptr) {
            compactToolBar_->onRefreshAlarmTrigger(false);
        }
    }
    // Sent for a single recorder as well as for all of them; only the change to the buttons above
    // is limited to the null uuid.
    emit receiveResetAlarmNotify(recorder);
}

// The recorder comes by value, which gives onExtraPageAdd the modifiable object that its QUuid&
// parameter needs.
void MainWindow::onPlaybackAlarmLog(QUuid recorder, int channel, QDateTime time, QString name, bool open) {
    onExtraPageAdd(recorder, channel, time, name, open);
}

// Built like the alarm log, but fed by receiveDataSearch and without a link to cameraTreeUpdate.
// The viewer is set to its docked layout by hand, because the signal that switches the layout is
// connected only further down.
bool MainWindow::createEventLogWindow() {
    eventLogWindow_ = new UiSplitterToolWidget(ui_->stackModeControl,
                                               QStringLiteral(" %1").arg(QStringLiteral("Event Log Viewer")),
                                               UiTitleWidget::FloattingButton, 0);
    auto* viewer = new UiEventLogViewer(eventLogWindow_);
    eventLogWindow_->setContentWidget(viewer);
    viewer->onTopLevelChanged(0);
    connect(this, &MainWindow::receiveDataSearch, viewer, &UiEventLogViewer::onReceivedNotifciation,
            Qt::QueuedConnection);
    if (connectManager_ != nullptr) {
        connect(connectManager_, &DVRConnectManager::deviceAdded, viewer,
                &UiEventLogViewer::onReceiveDvrAdded, Qt::QueuedConnection);
        connect(connectManager_, &DVRConnectManager::deviceRemoved, viewer,
                &UiEventLogViewer::onReceiveDvrDeleted, Qt::QueuedConnection);
        connect(connectManager_, &DVRConnectManager::deviceDisconnecting, viewer,
                &UiEventLogViewer::onReceiveDvrDisconnected, Qt::QueuedConnection);
    }
    // Clears the member as for the alarm log, so that openEventLog can tell by the null pointer
    // that it has to build a new window.
    connect(eventLogWindow_, &QObject::destroyed, this, &MainWindow::closeEventLog);
    connect(eventLogWindow_, &UiSplitterToolWidget::EnablefloatWindow, viewer,
            &UiEventLogViewer::onTopLevelChanged);
    connect(eventLogWindow_, &UiSplitterToolWidget::EnablefloatWindow, this, &MainWindow::getCloseToolWidget);
    connect(eventLogWindow_, &UiSplitterToolWidget::setEventLogIndex, viewer,
            &UiEventLogViewer::onSetEventLogIndex);
    connect(viewer, &UiEventLogViewer::openKeyboard, this, &MainWindow::vKeyboard);
    connect(viewer, &UiEventLogViewer::playbackEventLog, this, &MainWindow::onPlaybackEventLog);
    return true;
}

void MainWindow::openEventLog() {
    if (eventLogWindow_ == nullptr) {
        createEventLogWindow();
    }
    const int monitor = eventLogMonitor_;
    eventLogWindow_->setScreenIndex(monitor);
    if (monitor == 0) {
        openOnOwnMonitor(eventLogWindow_, kEventLogFloating);
    } else {
        openOnOtherMonitor(eventLogWindow_, monitor);
    }
    eventLogWindow_->show();
}

void MainWindow::closeEventLog() {
    eventLogWindow_ = nullptr;
}

void MainWindow::onPlaybackEventLog(QUuid recorder, int channel, QDateTime time, QString name, bool open) {
    onExtraPageAdd(recorder, channel, time, name, open);
}

// Centres the log in the main window, in the window's own coordinates. A window of 1920 by 1080
// gives left (1919 - 1023) / 2 = 448 and top (1079 - 222) / 2 = 428. In a window narrower than the
// log, left turns negative: a width of 800 gives -112.
QRect MainWindow::deviceLogFloatingRect() const {
    const int left = (width() - 1 - (kDeviceLogFloatingSize.width() - 1)) / 2;
    const int top = (height() - 1 - (kDeviceLogFloatingSize.height() - 1)) / 2;
    return QRect(QPoint(left, top), kDeviceLogFloatingSize);
}

bool MainWindow::createDeviceLogWindow() {
    auto* window = new UiDeviceLogWidget(ui_->stackModeControl, 0);
    deviceLogWindow_ = window;
    // Closing the window deletes it; destroyed() then reaches closeDeviceLog, which clears the
    // member, and the next openDeviceLog starts from a new window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* viewer = new UiDeviceLogViewer(window);
    window->setContentWidget(viewer);
    connect(window, &UiSplitterToolWidget::EnablefloatWindow, viewer, &UiDeviceLogViewer::onTopLevelChanged);
    connect(window, &QObject::destroyed, this, &MainWindow::closeDeviceLog);
    connect(window, &UiDeviceLogWidget::deviceLogPinned, this, &MainWindow::onDeviceLogPinned);
    connect(window, &UiDeviceLogWidget::deviceLogDock, this, &MainWindow::onDeviceLogDock);
    connect(window, &UiDeviceLogWidget::deviceLogFloating, this, &MainWindow::onDeviceLogFloating);
    connect(this, &MainWindow::receiveAlarmNotify, viewer, &UiDeviceLogViewer::onReceiveAlarmNotify);
    const QRect floating = deviceLogFloatingRect();
    window->setFloatGeometry(floating.left(), floating.top(), floating.right(), floating.bottom(), 0);
    return true;
}

// The live-view column keeps one tool window: the one docked last before the filler gives way.
void MainWindow::openDeviceLog() {
    if (deviceLogWindow_ == nullptr) {
        createDeviceLogWindow();
    }
    QVBoxLayout* column = previewPageLayout_;
    // Each turn removes one tool window from just above the filler. With four items the filler is
    // at index 3 and the tool window at 2; once that is gone three items are left and the loop
    // ends.
    while (column->count() > kColumnItemsWithoutToolWindow) {
        QWidget* last = column->itemAt(column->indexOf(previewFiller_) - 1)->widget();
        // The log is docked there already, so it is left as it is.
        if (last == deviceLogWindow_) {
            return;
        }
        // widget() is null for a spacer or a nested layout. Together with the two fixed widgets
        // this ends the loop before something is deleted that is not a tool window.
        if (last == nullptr || last == cameraTreePanel_ || last == previewToolBar_) {
            break;
        }
        column->removeWidget(last);
        // removeWidget only takes the widget out of the layout. The window's own record of it has
        // to go while the pointer is still valid, hence before the delete.
        forgetDockedToolWindow(qobject_cast<UiSplitterToolWidget*>(last));
        delete last;
    }
    column->insertWidget(column->indexOf(previewFiller_), deviceLogWindow_, 1);
    if (isPageColumnHidden() && !deviceLogWindow_->isFloating()) {
        deviceLogWindow_->floattingWindow();
    }
    deviceLogWindow_->show();
}

void MainWindow::closeDeviceLog() {
    deviceLogWindow_ = nullptr;
}

// Takes the floating copy out of the layout below the view without deleting it or changing its
// parent.
void MainWindow::onDeviceLogPinned() {
    if (deviceLogWindow_ != nullptr && deviceLogWindow_->getFloatWindow() != nullptr) {
        rightLayout_->removeWidget(deviceLogWindow_->getFloatWindow());
    }
}

void MainWindow::onDeviceLogDock() {
    UiSplitterToolWidget* copy = deviceLogWindow_ != nullptr ? deviceLogWindow_->getFloatWindow() : nullptr;
    if (copy == nullptr) {
        return;
    }
    // Caps the height, so that the docked log takes at most 174 pixels from the view above it.
    copy->setMaximumHeight(kDeviceLogDockedHeight);
    // A widget is hidden when its parent changes, so the show() at the end is needed even for a
    // copy that was visible before. addWidget then gives it the parent that belongs to the layout.
    copy->setParent(nullptr);
    rightLayout_->addWidget(copy);
    copy->setUpdatesEnabled(true);
    copy->show();
}

void MainWindow::onDeviceLogFloating() {
    UiSplitterToolWidget* copy = deviceLogWindow_ != nullptr ? deviceLogWindow_->getFloatWindow() : nullptr;
    if (copy == nullptr) {
        return;
    }
    // Undoes onDeviceLogDock step by step. The copy leaves the layout first, since the layout
    // would otherwise go on setting its geometry.
    rightLayout_->removeWidget(copy);
    copy->setMaximumHeight(kDeviceLogUnboundedHeight);
    copy->setDockWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    copy->setMinimumSize(kDeviceLogFloatingMinimum);
    QRect floating = deviceLogFloatingRect();
    // A top-level window is placed in screen coordinates. With the main window's client area at
    // (100, 50), a local corner of (448, 428) becomes (548, 478); the size stays the same.
    floating.moveTopLeft(mapToGlobal(floating.topLeft()));
    copy->setGeometry(floating);
    copy->setUpdatesEnabled(true);
    copy->show();
}

// The windows go before the main window's own teardown, whose end their destroyed() would reach. A device
// log copy docked under the view belongs to the view's frame by then: it goes back to its pane first.
void MainWindow::deleteLogAndPtzWindows() {
    if (deviceLogWindow_ != nullptr) {
        UiSplitterToolWidget* copy = deviceLogWindow_->getFloatWindow();
        // A copy that still has the log window as parent is deleted along with it and needs no
        // move.
        if (copy != nullptr && copy->parentWidget() != deviceLogWindow_) {
            rightLayout_->removeWidget(copy);
            copy->setParent(deviceLogWindow_);
        }
        delete deviceLogWindow_;
        deviceLogWindow_ = nullptr;
    }
    // Deleting a null pointer does nothing, so windows that were never opened need no test here.
    delete alarmLogWindow_;
    alarmLogWindow_ = nullptr;
    delete eventLogWindow_;
    eventLogWindow_ = nullptr;
    delete ptzPresetWindow_;
    ptzPresetWindow_ = nullptr;
    delete ptzWindow_;
    ptzWindow_ = nullptr;
}
