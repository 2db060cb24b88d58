// The tool kit: one tool window shared by the intelligent-search and event-search panels, one panel at a
// time, and the playing of a result a panel picks on the playback page.
#include "main/UiMainWindow.h"

#include "ui_UiMainWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

#include "core/DVRConnectManager.h"
#include "interface/preview_playback/IfPOSManager.h"
#include "main/MainWindowConstants.h"
#include "render/IfPlaybackStreamingControl.h"
#include "search/UiEventSearch.h"
#include "search/UiIntelligentSearch.h"
#include "search/UiIntelligentSearchItem.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiTitleWidget.h"

namespace {

// Opens the intelligent or the event search in one shared tool window and plays the hits its panel
// reports. An opening first makes sure that the kit exists, swaps the panel only if another class
// is in it, then docks the kit in the current page's column or floats it when the left panel is
// collapsed. The panel signals a picked hit back to the main window, which compares the hit's
// camera with the one now on the port, asks the operator if they differ, and plays the hit in
// single-port view.
constexpr int kResultPortPosLines = 20;
// The floating panels move but keep their size.
constexpr int kSearchKitMovableOnly = 1;
// These two are sizes, while the event search values below are the right and bottom corner: from 0
// to 779 and 0 to 707, that is 780 by 708 pixels.
constexpr int kIntelligentSearchWidth = 650;
constexpr int kIntelligentSearchHeight = 690;
constexpr int kEventSearchRight = 779;
constexpr int kEventSearchBottom = 707;

} // namespace

void MainWindow::connectSearchActions() {
    // Each action is connected only if the toolbar returns one.
    if (QAction* action = playbackToolBar_->getEventSearchAction()) {
        connect(action, &QAction::triggered, this, &MainWindow::openEventSearch);
    }
    if (QAction* action = playbackToolBar_->getVisualSearchAction()) {
        connect(action, &QAction::triggered, this, &MainWindow::openVisualSearch);
    }
    if (QAction* action = playbackToolBar_->getIntelligentSearchAction()) {
        connect(action, &QAction::triggered, this, &MainWindow::openIntelligentSearch);
    }
}

bool MainWindow::createToolKit() {
    // The title stays empty here, because replaceToolKitPanel sets it together with the panel.
    toolKitWindow_ = new UiSplitterToolWidget(ui_->stackModeControl, QString(), UiTitleWidget::FloattingButton, 0);
    connect(toolKitWindow_, &UiSplitterToolWidget::EnablefloatWindow, this, &MainWindow::getCloseToolWidget);
    connect(toolKitWindow_, &QObject::destroyed, this, &MainWindow::closeToolKit);
    return true;
}

void MainWindow::closeToolKitWindow() {
    if (toolKitWindow_ != nullptr) {
        toolKitWindow_->close();
    }
}

// With all false the kit is only closed. With true the visual search window goes and a kit is
// made, hidden, if there is none, so the openers can use toolKitWindow_ afterwards without testing
// it.
void MainWindow::clearLastSearchPanel(bool all) {
    if (!all) {
        closeToolKitWindow();
        return;
    }
    deleteVisualSearchWindow();
    if (toolKitWindow_ == nullptr && createToolKit()) {
        toolKitWindow_->hide();
    }
}

void MainWindow::closeToolKit() {
    // Must come before the pointer is cleared, since the old address is what tells
    // forgetDockedToolWindow which window is meant.
    forgetDockedToolWindow(toolKitWindow_);
    toolKitWindow_ = nullptr;
}

// Needs an existing kit. The class is matched by its meta-object name, so the string has to follow
// a renaming of the panel class; an empty kit gives false.
bool MainWindow::toolKitHolds(const char* panelClass) const {
    const QWidget* panel = toolKitWindow_->getFloatContentWidget();
    return panel != nullptr && panel->inherits(panelClass);
}

// The panel goes into the kit in place of the one there, which is deleted.
void MainWindow::replaceToolKitPanel(QWidget* panel, const QString& title) {
    toolKitWindow_->getTitleWidget()->setTitle(title);
    // A copy floated out later takes its title buttons from the name.
    toolKitWindow_->setFloatName(title);
    // setContentWidget hands back the former panel, or null for the first one, where delete does
    // nothing. Deleting the old panel also drops its signal connections, so kit signals no longer
    // reach it.
    delete toolKitWindow_->setContentWidget(panel);
}

void MainWindow::dockToolKitBack() {
    // The call goes to the floating copy, whose toggle brings the kit back into its docked form
    // before the openers place it in a layout.
    if (toolKitWindow_->isFloating() && toolKitWindow_->getFloatWindow() != nullptr) {
        toolKitWindow_->getFloatWindow()->floattingWindow();
    }
}

void MainWindow::floatToolKitWhenCollapsed() {
    // Tested for docked first, because floattingWindow on a floating kit would dock it into the
    // collapsed panel.
    if (leftPanelState_ == kLeftPanelCollapsed && !toolKitWindow_->isFloating()) {
        toolKitWindow_->floattingWindow();
    }
    toolKitWindow_->show();
}

void MainWindow::openIntelligentSearch() {
    clearLastSearchPanel(true);
    const QString title = QStringLiteral(" %1").arg(tr("Intelligent Search"));
    // A panel of the right class is kept with its contents. Connecting it again would make each
    // slot run twice per signal, so all the wiring stays inside this branch.
    if (!toolKitHolds("UiIntelligentSearch")) {
        // Painting is held back while the panels are swapped, and must be switched on again at the
        // end of the branch or the kit stays blank.
        toolKitWindow_->setUpdatesEnabled(false);
        auto* panel = new UiIntelligentSearch(toolKitWindow_);
        panel->setViewPage(viewPage_);
        // The search registers the wall's playback callback again whenever it gives the recorder back.
        panel->setPlaybackCallback(&MainWindow::playbackMediaCallback);
        panel->onNormalized();
        replaceToolKitPanel(panel, title);
        if (connectManager_ != nullptr) {
            connect(connectManager_, &DVRConnectManager::deviceDisconnecting, panel,
                    &UiIntelligentSearch::onReceiveDvrDisconnected, Qt::QueuedConnection);
        }
        // Also receives what switchPtzChannel emits, as both the pad and this panel listen to the
        // one focus signal.
        connect(this, &MainWindow::viewItemFocusChanged, panel, &UiIntelligentSearch::onChangeChannel);
        connect(toolKitWindow_, &UiSplitterToolWidget::EnablefloatWindow, panel,
                &UiIntelligentSearch::onTopLevelChanged);
        connect(toolKitWindow_, &UiBaseWidget::normalizedWidget, panel, &UiIntelligentSearch::onNormalized);
        connect(toolKitWindow_, &UiBaseWidget::minimizedWidget, panel, &UiIntelligentSearch::onMinimized);
        // Queued: the panel is hidden only once the close has run.
        connect(toolKitWindow_, &UiBaseWidget::widgetClose, panel, &UiIntelligentSearch::onToolWindowClosed,
                Qt::QueuedConnection);
        connect(panel, &UiIntelligentSearch::playbackIntelligentSearch, this, &MainWindow::onPlaybackIntelligentSearch);
        // virtualSize spans all screens joined into one desktop. With 1920 by 1080 the left edge
        // is (1920 - 650) / 2 = 635 and the top is (1080 - 690) / 2 = 195. The corners count as
        // inside, hence the - 1 below: right 1284, bottom 884.
        const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
        const int left = (desktop.width() - kIntelligentSearchWidth) / 2;
        const int top = (desktop.height() - kIntelligentSearchHeight) / 2;
        toolKitWindow_->setFloatGeometry(left, top, left + kIntelligentSearchWidth - 1,
                                         top + kIntelligentSearchHeight - 1, kSearchKitMovableOnly);
        toolKitWindow_->setUpdatesEnabled(true);
    }
    dockToolKitBack();
    // Added to the column without closing its other tool windows.
    QVBoxLayout* layout = currentPageLayout();
    // The kit may sit in either page's column from an earlier opening, so it is taken out of both;
    // removing a widget that a layout does not hold changes nothing.
    previewPageLayout_->removeWidget(toolKitWindow_);
    playbackPageLayout_->removeWidget(toolKitWindow_);
    // Counted after the removal, so the kit goes just before the column's last item: with three
    // items left it lands at index 2.
    layout->insertWidget(layout->count() - 1, toolKitWindow_, 1);
    floatToolKitWhenCollapsed();
    // Outside the creation branch, so a kept panel is told of the reopening as well.
    if (auto* panel = qobject_cast<UiIntelligentSearch*>(toolKitWindow_->getFloatContentWidget())) {
        panel->onToolWindowOpened();
    }
}

void MainWindow::switchIntelligentSearchChannel() {
    if (toolKitWindow_ != nullptr) {
        // Tells the panel that no camera is selected. The PTZ pad hears the same signal; the last
        // argument is false here and true when switchPtzChannel sends it.
        emit viewItemFocusChanged(-1, -1, false, false);
    }
}

void MainWindow::openEventSearch() {
    clearLastSearchPanel(true);
    const QString title = QStringLiteral(" %1").arg(QStringLiteral("Event Search"));
    if (!toolKitHolds("UiEventSearch")) {
        toolKitWindow_->setUpdatesEnabled(false);
        auto* panel = new UiEventSearch(toolKitWindow_);
        panel->setViewPage(viewPage_);
        // Unlike the intelligent search, this panel gets searchResultCallback and not the main
        // window's playback callback.
        panel->setPlaybackCallback(&searchResultCallback);
        replaceToolKitPanel(panel, title);
        if (connectManager_ != nullptr) {
            connect(connectManager_, &DVRConnectManager::deviceDisconnecting, panel,
                    &UiEventSearch::onReceiveDvrDisconnected, Qt::QueuedConnection);
        }
        connect(toolKitWindow_, &UiSplitterToolWidget::EnablefloatWindow, panel, &UiEventSearch::onTopLevelChanged);
        connect(toolKitWindow_, &UiSplitterToolWidget::setEventSearchIndex, panel,
                &UiEventSearch::onSetEventSearchIndex);
        connect(panel, &UiEventSearch::playbackEventSearch, this, &MainWindow::onPlaybackEventSearch);
        toolKitWindow_->setScreenIndex(monitorIndex_);
        toolKitWindow_->setFloatGeometry(0, 0, kEventSearchRight, kEventSearchBottom, kSearchKitMovableOnly);
        toolKitWindow_->setUpdatesEnabled(true);
    }
    dockToolKitBack();
    restoreDockedToolWindow(currentPageLayout(), toolKitWindow_);
    floatToolKitWhenCollapsed();
}

// A result for a port that now shows another camera plays only when the operator says so.
bool MainWindow::confirmResultPort(const QUuid& recorder, int channel, int port, const QString& mismatch) {
    const ViewPortChannelInfo* node = portNode(port);
    if (node == nullptr) {
        return false;
    }
    // Recorder and channel must both match. If the hit is from channel 4 and the port now shows
    // channel 6 of the same recorder, the operator is asked; any answer but Cancel plays it. A
    // port without an entry is refused with no question.
    if (node->nvrUuid == recorder && node->NVR_CH_ID == channel) {
        return true;
    }
    return showMessageBox(tr("Question"), mismatch, MessageBoxYesCancel, nullptr) != QMessageBox::Cancel;
}

void MainWindow::playResultOnPort(int port, const QDateTime& time) {
    // The port is shown alone and bound as a range of one before its stream starts, so control,
    // renderer and page agree on the visible port.
    viewPage_->showSinglePort(leftPanelState_, port);
    setBoundStreaming(port, 1);
    if (IfPOSManager* manager = takePosManager(port)) {
        manager->setDisplayLineCount(kResultPortPosLines);
    }
    playbackControl_->pauseStreaming(port);
    playbackControl_->startStreaming(port, time);
    // Takes no port: it moves the page's common play clock to the hit, after the port's own stream
    // has been started there.
    playbackControl_->seek(time);
    playbackControl_->forward();
    setupProgressBar();
}

void MainWindow::onPlaybackIntelligentSearch(UiIntelligentSearchItem* item) {
    // The page may have been left since the search ran, so a pick outside playback mode is
    // dropped.
    if (currentMode_ != kPlaybackMode || item == nullptr || playbackControl_ == nullptr) {
        return;
    }
    QUuid recorder;
    int channel = -1;
    int port = -1;
    item->getResultSource(&recorder, &channel, &port);
    const QDateTime time = item->getFindTime();
    // The play clock goes to the hit as for an event: else the port's stream, behind the clock, would be
    // opened again where the clock stands.
    if (confirmResultPort(recorder, channel, port, QStringLiteral("channel information not match!"))) {
        playResultOnPort(port, time);
    }
}

// The unnamed bool is ignored; the port comes with the signal and goes through the same check as
// an intelligent search hit.
void MainWindow::onPlaybackEventSearch(QUuid recorder, int channel, QDateTime time, bool, int port) {
    if (currentMode_ != kPlaybackMode || playbackControl_ == nullptr) {
        return;
    }
    if (confirmResultPort(recorder, channel, port, tr("channel information not match!"))) {
        playResultOnPort(port, time);
    }
}
