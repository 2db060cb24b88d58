/*
 * Lays out a page of view ports in a grid and keeps the camera assignment behind them. Port
 * signals arrive in slots here, change the channel table, the selection or the zoom, and leave as
 * page signals. Division modes are laid out by runLayout, which fills the grid from
 * ViewDivisionMode's cells. Camera titles and availability are read from the camera tree under its
 * lock. Changes to geometry, visibility or selection publish a new snapshot of the port cells. A
 * visual search page has no channel table, which is why the table pointer is tested in so many
 * places.
 */
#include "preview_playback/UiViewPageWidget.h"

#include "preview_playback/PreviewCameraTreeNames.h"

#include "core/CameraKinds.h"
#include "core/DVRConnectManager.h"
#include "interface/preview_playback/ViewDivisionMode.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiDigitalPtz.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"
#include "preview_playback/UiViewItemWidget.h"
#include "preview_playback/UiViewOutputWidget.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <algorithm>

namespace {

using namespace cameratree;

constexpr int kVisualSearchPortCount = 16;
constexpr int kVisualSearchFirstMode = 3;
constexpr int kKindPortTitleBarHeight = 20;

// Parts of connetOrDisplayMode: the low four bits hold the connect choice, and 0x8000 marks a
// camera that is not to be shown. They are kept apart so that a refresh can set or clear the mark
// without losing the choice.
constexpr int kNotShowable = 0x8000;
constexpr int kConnectChoiceMask = 0xF;

constexpr int kMaxIpStreams = 2;

// Commands that make the other running clients switch their port audio and two-way audio off.
constexpr int kPortAudioOffRouting = 2;
constexpr int kPortAudioOffCommand = 2001;
constexpr int kTwoWayAudioOffRouting = 4;
constexpr int kTwoWayAudioOffCommand = 2004;

const QPoint kMenuOffset(5, 5);

QIcon selectIcon(int number) {
    return QIcon(QStringLiteral("./images/SelectIcon/%1-up.png").arg(number));
}

QIcon activeIcon(bool active) {
    return selectIcon(active ? 2 : 1);
}

QIcon streamIcon(bool current) {
    return selectIcon(current ? 4 : 3);
}

// Modes 1 to 7 pass and other numbers become 0: 7 stays 7, while 8 and -1 give 0. The -1 must not
// get through, because the layout code reads it as a step to the next group.
int firstModeOf(int mode) {
    return mode >= 1 && mode <= 7 ? mode : 0;
}

} // namespace

UiViewPageWidget::UiViewPageWidget(int initialMode, int portCount, QWidget* parent)
    : QFrame(parent), kind_(LiveViewPage), table_(std::make_unique<ViewPortChannelTable>()) {
    connectManager_ = DVRConnectManager::getInstance(true);
    // Null once the manager terminates; then there is no instance mutex to give back.
    if (connectManager_ != nullptr) {
        DVRConnectManager::returnInstance();
    }
    initTable(*table_);
    createPorts(portCount, tr("CH") + QStringLiteral(" %1"), true);
    for (UiViewItemWidget* port : ports_) {
        connectPort(port, true);
    }
    // Made before the first layout, which may already need them. The other constructor makes none,
    // and the layout code tests for null.
    horizontalFiller_ = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    verticalFiller_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    setObjectName(QStringLiteral("viewPage"));
    setStyleSheet(QStringLiteral("QFrame#viewPage{background-color: rgb(107,107,107);}"));
    layOutFirstMode(initialMode);
}

UiViewPageWidget::UiViewPageWidget(int kind, QWidget* parent) : QFrame(parent), kind_(kind) {
    connectManager_ = DVRConnectManager::getInstance(true);
    // Null once the manager terminates; then there is no instance mutex to give back.
    if (connectManager_ != nullptr) {
        DVRConnectManager::returnInstance();
    }
    const bool visualSearch = kind == VisualSearchPage;
    // The visual search page goes without a table, so its camera assignment calls return early and
    // showsCamera is false for its ports.
    if (!visualSearch) {
        table_ = std::make_unique<ViewPortChannelTable>();
        initTable(*table_);
    }
    createPorts(visualSearch ? kVisualSearchPortCount : kViewPortCount, QStringLiteral("ViewPort %1"), false);
    for (UiViewItemWidget* port : ports_) {
        // Switches off both ends of a port drag; connectPort also leaves the drop signals
        // unconnected for these pages.
        port->setDropEnabled(false);
        port->getTitleWidget()->setTitleBarHeight(kKindPortTitleBarHeight);
        if (visualSearch) {
            connect(port, &UiViewItemWidget::portPress, this, &UiViewPageWidget::onVisualViewPortSelected);
        } else {
            connectPort(port, false);
        }
    }
    layOutFirstMode(visualSearch ? kVisualSearchFirstMode : 0);
}

UiViewPageWidget::~UiViewPageWidget() {
    // The ports go one by one: none may publish the others then.
    for (UiViewItemWidget* port : ports_) {
        port->removeEventFilter(this);
        port->getOutputWidget()->removeEventFilter(this);
    }
    for (UiViewItemWidget* port : ports_) {
        grid_->removeWidget(port);
        port->close();
        delete port;
    }
    // Both fillers are taken out and deleted here: the layout would delete one it still held, and
    // nothing else would free one that is out of the grid.
    for (QSpacerItem* filler : {horizontalFiller_, verticalFiller_}) {
        if (filler != nullptr) {
            grid_->removeItem(filler);
            delete filler;
        }
    }
}

void UiViewPageWidget::createPorts(int count, const QString& titleFormat, bool indicators) {
    for (int i = 0; i < count; ++i) {
        auto* port = new UiViewItemWidget(this, titleFormat.arg(i + 1), !indicators, i);
        port->hide();
        port->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        port->installEventFilter(this);
        port->getOutputWidget()->installEventFilter(this);
        ports_.push_back(port);
    }
    // Sized before publishing, which reads one mark per port.
    selected_.assign(ports_.size(), 0);
    publishPortCells();
}

// Builds a fresh snapshot of the ports and hands it over in one call. A port hidden by the layout
// gets an empty rectangle; with the page itself hidden, the other ports keep their rectangles but
// are marked not visible.
void UiViewPageWidget::publishPortCells() {
    std::vector<PortCellTable::Cell> cells(ports_.size());
    const bool pageVisible = isVisible();
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        const int port = static_cast<int>(i);
        cells[i].videoArea = getPortGeometry(port, true);
        cells[i].selected = selected_[i] != 0;
        cells[i].visible = pageVisible && !ports_[i]->isHidden();
    }
    cells_.publish(std::move(cells));
    emit portCellsPublished();
}

// Watches the ports and their video areas, so that moves and resizes made by the grid itself also
// reach the snapshot. The event is not consumed and still goes on to its widget.
bool UiViewPageWidget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        publishPortCells();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

// The slots for audio, live playback and the menu find their port through sender(), so these
// signals must come from the port itself; relayed through another object they would find no port.
void UiViewPageWidget::connectPort(UiViewItemWidget* port, bool mainWindowPage) {
    connect(port, &UiViewItemWidget::portDoubleClick, this, &UiViewPageWidget::switchToSinglePortFullScreen);
    connect(port, &UiViewItemWidget::portMouseMove, this, &UiViewPageWidget::switchLivePlaybackStatus);
    connect(port, &UiViewItemWidget::portPress, this, &UiViewPageWidget::onViewPortSelected);
    connect(port, &UiViewItemWidget::showMenu, this, &UiViewPageWidget::showContentTextMenu);
    connect(port, &UiViewItemWidget::sendAudio, this, &UiViewPageWidget::sendAudio);
    connect(port, &UiViewItemWidget::sendLivePlayback, this, &UiViewPageWidget::sendLivePlayback);
    if (!mainWindowPage) {
        return;
    }
    connect(port, &UiViewItemWidget::switchViewChannel, this, &UiViewPageWidget::switchChannel);
    connect(port, &UiViewItemWidget::setNvr, this, &UiViewPageWidget::setNvr);
    connect(port, &UiViewItemWidget::setCamera, this, &UiViewPageWidget::setCamera);
    const UiViewOutputWidget* video = port->getOutputWidget();
    connect(video, &UiViewOutputWidget::updateDPTZ, this, &UiViewPageWidget::onUpdateDPTZ);
    connect(video, &UiViewOutputWidget::showZoomRect, this, &UiViewPageWidget::onShowZoomRect);
    connect(video, &UiViewOutputWidget::showSearchRect, this, &UiViewPageWidget::onShowSearchRect);
}

void UiViewPageWidget::layOutFirstMode(int mode) {
    grid_ = new QGridLayout(this);
    grid_->setSpacing(0);
    grid_->setContentsMargins(0, 0, 0, 0);
    const int first = firstModeOf(mode);
    switchViewDivisionMode(first, 0, ViewPageLivePreview);
    divisionMode_ = first;
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(true);
    singleMode_ = false;
}

bool UiViewPageWidget::isPortSelected(int port) const {
    return port >= 0 && port < getPortCount() && selected_[static_cast<std::size_t>(port)];
}

UiViewItemWidget* UiViewPageWidget::getPort(int port) const {
    return port >= 0 && port < getPortCount() ? ports_[static_cast<std::size_t>(port)] : nullptr;
}

// ---- Layout ----

bool UiViewPageWidget::showsAllPortsIn(int mode) const {
    // A page whose ports all fit into one square grid has no further group to step to: 16 ports in
    // a mode of 16 cells, for instance. Modes 4 and 5, whose cells can span several rows and
    // columns, are laid out anew even so.
    return ViewDivisionMode::gridSize(mode) > 0 && mode != 4 && mode != 5 &&
           ViewDivisionMode::portCount(mode) == getPortCount();
}

// Picks a mode, or with -1 steps on: to the next port in single view, to the next group otherwise.
// Choosing the current mode again with NochangeStartCH 0 also steps on. A different mode starts at
// port 0 unless NochangeStartCH is set. Returns the start channel, or 0 without a new layout when
// the page already shows its ports in full.
int UiViewPageWidget::switchViewDivisionMode(int view_mode, int NochangeStartCH, VIEW_PAGE_ACTION_MODE actionMode) {
    if (view_mode >= 0) {
        const bool wasSingle = singleMode_;
        singleMode_ = false;
        if (view_mode == divisionMode_) {
            if (wasSingle) {
                startChannel_ = 0;
            } else if (showsAllPortsIn(view_mode)) {
                return 0;
            }
        } else if (NochangeStartCH == 0) {
            startChannel_ = 0;
        }
    } else if (view_mode == -1 && !singleMode_ && showsAllPortsIn(divisionMode_)) {
        return 0;
    }
    return runLayout(view_mode, NochangeStartCH, 0, actionMode);
}

// Lays out the stored state. The start channel moves on only for -1 or the current mode, and only
// with NochangeStartCH 0. Single view leaves the division mode and start channel as they are, so
// that leaving it can bring the same group back.
int UiViewPageWidget::runLayout(int mode, int NochangeStartCH, int layoutTag, VIEW_PAGE_ACTION_MODE actionMode) {
    if (layoutTag != layoutTag_) {
        clearGrid();
    }
    layoutTag_ = layoutTag;
    actionMode_ = actionMode;
    const bool advances = NochangeStartCH == 0 && (mode == -1 || mode == divisionMode_);
    if (singleMode_) {
        if (mode == -1) {
            // Wraps at the end: on a 16-port page port 15 is followed by port 0.
            singleChannel_ = (singleChannel_ + 1) % getPortCount();
        }
        clearGrid();
        placePort(singleChannel_, 0, 0, 1, 1);
        emit sendLivePlaybackShowID(singleChannel_);
        return startChannel_;
    }
    const int shownMode = mode == -1 ? divisionMode_ : mode;
    // The same mode with the same start refills its cells in place; in the other cases ports of
    // the old group would stay visible beside the new ones.
    if (shownMode != divisionMode_ || advances) {
        clearGrid();
    }
    if (ViewDivisionMode::isMode(shownMode)) {
        if (advances) {
            startChannel_ = ViewDivisionMode::nextStartChannel(shownMode, startChannel_, getPortCount());
        }
        if (shownMode == 4 || shownMode == 5) {
            fillLargePortGrid(shownMode);
        } else {
            fillSquareGrid(shownMode);
        }
    }
    divisionMode_ = shownMode;
    emit sendLivePlaybackShowID(startChannel_);
    return startChannel_;
}

void UiViewPageWidget::fillSquareGrid(int mode) {
    const int n = ViewDivisionMode::gridSize(mode);
    // A grid that needs more ports than the page has is not filled: side 4 needs 16.
    if (n * n > getPortCount()) {
        return;
    }
    for (const ViewCell& cell : ViewDivisionMode::cells(mode, startChannel_, getPortCount())) {
        // The first cell without a port ends the filling, and the fillers are set from its
        // position.
        if (cell.port < 0) {
            placeFillers(cell.row, cell.column, n);
            if (n == 4) {
                for (int port = 32; port < getPortCount(); ++port) {
                    ports_[static_cast<std::size_t>(port)]->setSizePolicy(QSizePolicy::Preferred,
                                                                          QSizePolicy::Preferred);
                }
            }
            return;
        }
        placePort(cell.port, cell.row, cell.column, 1, 1);
    }
}

void UiViewPageWidget::fillLargePortGrid(int mode) {
    if (getPortCount() < 4) {
        return;
    }
    for (const ViewCell& cell : ViewDivisionMode::cells(mode, startChannel_, getPortCount())) {
        placePort(cell.port, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
}

// Only the main window's page has fillers; they keep the shown ports at their grid size.
void UiViewPageWidget::placeFillers(int row, int column, int n) {
    if (horizontalFiller_ == nullptr) {
        return;
    }
    // The position is that of the first empty cell. With n = 4 and 10 ports left to show it is (2,
    // 2): row 0 is full and gives the columns their width, so only the vertical filler is added,
    // at row 3 with a span of 1. With 3 ports left it is (0, 3): the horizontal filler takes that
    // one cell and the vertical one rows 1 to 3.
    if (row == 0) {
        grid_->addItem(horizontalFiller_, 0, column, 1, n - column);
    }
    if (column == 0) {
        grid_->addItem(verticalFiller_, row, 0, n - row, 1);
    } else if (row < n - 1) {
        grid_->addItem(verticalFiller_, row + 1, 0, n - row - 1, 1);
    }
}

// A port already in the grid is taken out first, so that it holds one place only. show() is needed
// because clearGrid hides the ports; an unknown port number does nothing.
void UiViewPageWidget::placePort(int port, int row, int column, int rowSpan, int columnSpan) {
    UiViewItemWidget* widget = getPort(port);
    if (widget == nullptr) {
        return;
    }
    if (grid_->indexOf(widget) >= 0) {
        grid_->removeWidget(widget);
    }
    grid_->addWidget(widget, row, column, rowSpan, columnSpan);
    widget->show();
}

// Removing a widget from the layout neither hides nor deletes it, hence the hide(). The fillers
// are only taken out and kept for the next layout.
void UiViewPageWidget::clearGrid() {
    for (UiViewItemWidget* port : ports_) {
        grid_->removeWidget(port);
        port->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        port->hide();
    }
    for (QSpacerItem* filler : {horizontalFiller_, verticalFiller_}) {
        if (filler != nullptr) {
            grid_->removeItem(filler);
        }
    }
}

// Passing 1 keeps the start channel; with 0 the same mode would step to the next group.
void UiViewPageWidget::relayout() {
    runLayout(divisionMode_, 1, layoutTag_, actionMode_);
}

void UiViewPageWidget::switchToSinglePortFullScreen(UiViewItemWidget* target) {
    if (target == nullptr) {
        return;
    }
    const int port = target->getIndex();
    // acceptDrops() stands for both settings, since setDropEnabled changes drop and drag together.
    // Switching them off also forgets the press that the second click left in the video area,
    // which a small move could otherwise turn into a drag.
    std::vector<bool> dropsAccepted;
    for (UiViewItemWidget* each : ports_) {
        dropsAccepted.push_back(each->acceptDrops());
        each->setDropEnabled(false);
    }
    if (singleMode_) {
        singleMode_ = false;
        singleChannel_ = -1;
        // runLayout does not clear the grid for an unchanged mode, so the enlarged port has to go
        // here.
        clearGrid();
        if (divisionMode_ == 7) {
            startChannel_ = 0;
        }
        runLayout(divisionMode_, 1, 0, ViewPageLivePreview);
    } else if (divisionMode_ != 0) {
        // startChannel_ is left alone, so the next double click can find the group again.
        singleMode_ = true;
        singleChannel_ = port;
        runLayout(divisionMode_, 1, layoutTag_, actionMode_);
    }
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        ports_[i]->setDropEnabled(dropsAccepted[i]);
    }
    emit clickViewItem(port);
    emit doubleclickViewItem(port);
}

// Shows the port as mode 0 starting at that port, not as single view. The selection marks are not
// touched.
void UiViewPageWidget::showSinglePort(int layoutTag, int port) {
    layoutTag_ = layoutTag;
    singleMode_ = false;
    singleChannel_ = port;
    selectedPort_ = port;
    startChannel_ = port;
    divisionMode_ = 0;
    clearGrid();
    placePort(port, 0, 0, 1, 1);
    emit clickViewItem(port);
}

// Only stores the state. When the mode or start channel changes, the page stays empty until a
// layout call such as relayout() places the ports.
void UiViewPageWidget::setLayoutState(bool single, int singleChannel, int mode, int startChannel,
                                      VIEW_PAGE_ACTION_MODE actionMode) {
    if (mode != divisionMode_ || startChannel != startChannel_) {
        clearGrid();
    }
    singleMode_ = single;
    singleChannel_ = singleChannel;
    divisionMode_ = mode;
    startChannel_ = startChannel;
    actionMode_ = actionMode;
}

// ---- Selection ----

void UiViewPageWidget::onViewPortSelected(UiViewItemWidget* port) {
    if (port == nullptr) {
        return;
    }
    selectedPort_ = port->getIndex();
    // Other kinds of page remember the port but set no selection mark.
    if (kind_ == LiveViewPage) {
        selectOnly(selectedPort_);
    }
    emit clickViewItem(selectedPort_);
}

// Connected on the visual search page only: the first press selects a port, and a press on the
// selected port counts as a double click.
void UiViewPageWidget::onVisualViewPortSelected(UiViewItemWidget* port) {
    const int index = port != nullptr ? port->getIndex() : -1;
    if (index < 0 || index >= getPortCount()) {
        return;
    }
    selectedPort_ = index;
    if (selected_[static_cast<std::size_t>(index)]) {
        emit doubleclickViewItem(index);
    } else if (kind_ == VisualSearchPage) {
        selectOnly(index);
    }
}

// Repaints only the ports whose selection changed.
void UiViewPageWidget::selectOnly(int port) {
    // A number that matches no port, such as -1, clears the marks.
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        const bool select = static_cast<int>(i) == port;
        if ((selected_[i] != 0) != select) {
            selected_[i] = select ? 1 : 0;
            ports_[i]->update();
        }
    }
    publishPortCells();
}

void UiViewPageWidget::switchLivePlaybackStatus(UiViewItemWidget* port) {
    if (port != nullptr) {
        emit sendLivePlaybackShowID(port->getIndex());
    }
}

// ---- Ports ----

QRect UiViewPageWidget::getPortGeometry(int port, bool videoArea) const {
    // isHidden() tests the port's own hide state, so the rectangle is still given while the page
    // itself is not on screen. The video area is a descendant of the port, so mapTo has to turn
    // its corner into page coordinates.
    const UiViewItemWidget* widget = getPort(port);
    if (widget == nullptr || widget->isHidden()) {
        return {};
    }
    if (!videoArea) {
        return widget->geometry();
    }
    const UiViewOutputWidget* video = widget->getOutputWidget();
    return QRect(video->mapTo(this, QPoint(0, 0)), video->size());
}

bool UiViewPageWidget::isPortVisible(int port) const {
    const UiViewItemWidget* widget = getPort(port);
    return widget != nullptr && widget->isVisible();
}

QString UiViewPageWidget::getPortTitle(int port) const {
    const UiViewItemWidget* widget = getPort(port);
    return widget != nullptr ? widget->getTitle() : QString();
}

void UiViewPageWidget::setPortTitle(int port, const QString& title) {
    if (UiViewItemWidget* widget = getPort(port)) {
        widget->setTitle(title);
    }
}

void UiViewPageWidget::setPortEnabled(int port, bool enabled) {
    if (UiViewItemWidget* widget = getPort(port)) {
        widget->setEnabled(enabled);
    }
}

void UiViewPageWidget::setDropEnabled(bool enabled) {
    for (UiViewItemWidget* port : ports_) {
        port->setDropEnabled(enabled);
    }
    setAcceptDrops(enabled);
}

void UiViewPageWidget::setContextMenuEnabled(bool enabled) {
    for (UiViewItemWidget* port : ports_) {
        port->setContextMenuPolicy(enabled ? Qt::CustomContextMenu : Qt::NoContextMenu);
    }
}

// Ports made without indicators return null buttons, so the other kinds must leave here. The flag
// counts elsewhere too: with the indicators hidden, isPortUsable ignores cameraEnable and the port
// menu loses Connect and the streams.
void UiViewPageWidget::setIndicatorsHidden(bool hidden) {
    if (kind_ != LiveViewPage) {
        return;
    }
    for (UiViewItemWidget* port : ports_) {
        for (int k : {UiViewItemWidget::MotionButton, UiViewItemWidget::LivePlaybackButton}) {
            port->getIndicatorButton(k)->setHidden(hidden);
        }
    }
    indicatorsShown_ = !hidden;
}

bool UiViewPageWidget::isPortIndicatorChecked(int port, int k) const {
    const UiViewItemWidget* widget = getPort(port);
    const QAbstractButton* button = widget != nullptr ? widget->getIndicatorButton(k) : nullptr;
    return button != nullptr && button->isChecked();
}

void UiViewPageWidget::setPortIndicatorChecked(int port, int k, bool checked) {
    const UiViewItemWidget* widget = getPort(port);
    QAbstractButton* button = widget != nullptr ? widget->getIndicatorButton(k) : nullptr;
    if (button != nullptr) {
        // Blocked so that no toggled signal reaches sendAudio or sendLivePlayback; audioPort_ and
        // the port's record therefore stay as they were.
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    }
}

void UiViewPageWidget::setPortMotion(int port, bool on) {
    if (UiViewItemWidget* widget = getPort(port)) {
        widget->setMotion(on);
    }
}

// The array must hold count entries, or kViewPortCount if that is less. Titles are not touched
// here; updatePortTitles brings them up to date.
void UiViewPageWidget::setChannelTable(const ViewPortChannelInfo* records, int count) {
    if (table_ == nullptr || records == nullptr) {
        return;
    }
    for (int port = 0; port < count && port < kViewPortCount; ++port) {
        setPort(*table_, port, records[port]);
    }
}

QString UiViewPageWidget::emptyTitle(int port) const {
    return QStringLiteral("%1 %2").arg(tr("CH")).arg(port + 1);
}

void UiViewPageWidget::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (isVisible() && updatesEnabled()) {
        emit sendResizeEvent();
    }
}

void UiViewPageWidget::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    publishPortCells();
}

void UiViewPageWidget::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    publishPortCells();
}

void UiViewPageWidget::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() != QEvent::LanguageChange || table_ == nullptr) {
        return;
    }
    for (int port = 0; port < getPortCount() && port < kViewPortCount; ++port) {
        // A port with a camera bears the camera's name, which is not translated; the others get
        // the new word with their number, port 4 becoming CH 5.
        if (!showsCamera(port)) {
            setPortTitle(port, emptyTitle(port));
        }
    }
}

// ---- Channel control ----

bool UiViewPageWidget::showsCamera(int port) const {
    if (table_ == nullptr || !isViewPort(port)) {
        return false;
    }
    const ViewPortChannelInfo& record = (*table_)[static_cast<std::size_t>(port)];
    return record.NVR_ID >= 0 && record.NVR_CH_ID >= 0;
}

// Gives a recorder's cameras to consecutive ports from channel on. The table is filled first,
// since the titles, streams and signals that follow are taken from the new records.
void UiViewPageWidget::setNvr(int NVR_ID, int numCameras, int channel, QUuid uuid) {
    if (table_ == nullptr || !isViewPort(channel)) {
        return;
    }
    assignRecorderChannels(*table_, NVR_ID, numCameras, channel, uuid);
    switchDigitalPtzOffIn(channel, numCameras);
    // Cut off at the page's end: 8 cameras dropped on port 12 of a 16-port page touch ports 12 to
    // 15.
    for (int p = channel; p < channel + numCameras && p < getPortCount(); ++p) {
        takeNewCamera(p);
        if ((*table_)[static_cast<std::size_t>(p)].livePlayback != 0) {
            emit sendLivePlaybackSignal(p, 1);
        }
    }
    for (int p = channel; p < channel + channelInfoSpan(numCameras) && p < getPortCount(); ++p) {
        emit channelInfoUpdated(p);
    }
    emit startPreview(-1);
    emit callUpdatedPosSetting();
}

// The ports a recorder drop reports: the group size of the small modes, the camera count otherwise.
int UiViewPageWidget::channelInfoSpan(int numCameras) const {
    switch (divisionMode_) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
        return ViewDivisionMode::portCount(divisionMode_);
    default:
        return numCameras;
    }
}

void UiViewPageWidget::setCamera(int NVR_ID, int Camera_ID, int channel, QUuid uuid) {
    if (table_ == nullptr || !isViewPort(channel)) {
        return;
    }
    assignChannel(*table_, channel, NVR_ID, Camera_ID, uuid);
    if (channel == digitalPtzPort_) {
        clearDigitalPtzPort();
    }
    takeNewCamera(channel);
    emit startPreview(-1);
    emit channelInfoUpdated(channel);
    emit callUpdatedPosSetting();
}

// A newly assigned camera starts on its second stream whenever it has two.
void UiViewPageWidget::takeNewCamera(int port) {
    // Goes first: it brings in the display mode that is passed on next, and the stream count that
    // the choice below depends on.
    updatePortTitles(port, ViewPageNodeAssign);
    propagateDisplayMode(*table_, port);
    ViewPortChannelInfo& record = (*table_)[static_cast<std::size_t>(port)];
    record.userStreamSelected = 0;
    // Streams count from 0: with two streams number 1 is taken, with one stream number 0.
    record.streamMode = record.streamCount > 1 ? 1 : 0;
}

// Resets the page to its first port and fills the table, but neither lays out the ports nor asks
// for a preview. Unlike setNvr it does not move the ports to their second stream.
void UiViewPageWidget::setNvrChannels(const QUuid& uuid, int recorderIndex, int count, int firstPort) {
    if (table_ == nullptr) {
        return;
    }
    selectedPort_ = 0;
    startChannel_ = 0;
    singleMode_ = false;
    singleChannel_ = -1;
    assignRecorderChannels(*table_, recorderIndex, count, firstPort, uuid);
    switchDigitalPtzOffIn(firstPort, count);
    for (int p = firstPort; p < firstPort + count && p < getPortCount(); ++p) {
        updatePortTitles(p, ViewPageNodeAssign);
    }
}

void UiViewPageWidget::setPortStream(int port, int stream, bool byUser) {
    if (table_ == nullptr || !isViewPort(port)) {
        return;
    }
    ViewPortChannelInfo& record = (*table_)[static_cast<std::size_t>(port)];
    // A stream the camera lacks falls back to 0: with a count of 2, stream 1 stays, while 2 or -1
    // becomes 0.
    record.streamMode = stream >= 0 && stream < record.streamCount ? stream : 0;
    record.userStreamSelected = byUser ? 1 : 0;
}

// ---- Availability ----

void UiViewPageWidget::updatePortTitles(int port, VIEW_PAGE_NODE_UPDATE_TYPE type) {
    if (table_ == nullptr) {
        return;
    }
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    // The tree stays locked while its model is read, so nothing between here and the unlock may
    // return early. A negative port means the whole table.
    holder->lockCameraTree();
    const QAbstractItemView* view = holder->getCameraTreeView();
    const QAbstractItemModel* model = view != nullptr ? view->model() : nullptr;
    if (port >= 0) {
        updateOnePort(port, type, model);
    } else {
        updateAllPorts(type, model);
    }
    holder->unlockCameraTree();
}

void UiViewPageWidget::updateOnePort(int port, VIEW_PAGE_NODE_UPDATE_TYPE type, const QAbstractItemModel* model) {
    if (!isViewPort(port)) {
        return;
    }
    // A single port asks the connection manager, whereas updateAllPorts goes by the tree's state.
    // A camera out of reach keeps its assignment and can return with a later update.
    if (!showsCamera(port) || model == nullptr ||
        !isRecorderConnected((*table_)[static_cast<std::size_t>(port)].nvrUuid)) {
        emptyPort(port, false);
    } else {
        applyCamera(port, type, model);
    }
    setPortMotion(port, false);
}

// Runs over the table even where the page has fewer ports; setPortTitle ignores the missing ones.
// The hash keeps the answer per recorder, so the tree is asked once for each.
void UiViewPageWidget::updateAllPorts(VIEW_PAGE_NODE_UPDATE_TYPE type, const QAbstractItemModel* model) {
    QHash<QUuid, bool> ready;
    for (int port = 0; port < kViewPortCount; ++port) {
        const ViewPortChannelInfo& record = (*table_)[static_cast<std::size_t>(port)];
        if (!showsCamera(port)) {
            emptyPort(port, false);
        } else {
            if (!ready.contains(record.nvrUuid)) {
                ready.insert(record.nvrUuid, isRecorderReadyInTree(model, record.NVR_ID));
            }
            if (ready.value(record.nvrUuid)) {
                applyCamera(port, type, model);
            } else {
                emptyPort(port, false);
            }
        }
        setPortMotion(port, false);
    }
}

// Ready once every camera of the recorder made it into the tree and the recorder is enabled. A recorder that
// reports more cameras than it lists is ready with the ones it lists; one that lists none has a camera list
// not to be trusted, and its ports stay as they are.
bool UiViewPageWidget::isRecorderReadyInTree(const QAbstractItemModel* model, int row) const {
    if (model == nullptr) {
        return false;
    }
    const QModelIndex recorder = model->index(row, 0);
    // With 16 cameras listed and 12 in the tree the recorder is not ready yet; at 16 of 16 it is,
    // if enabled.
    const int listCount = model->data(recorder, kCameraListCountRole).toInt();
    const int inTree = model->data(recorder, kCameraCountRole).toInt();
    return recorder.isValid() && (listCount == inTree || (listCount == kCutCameraListCount && inTree > 0)) &&
           model->data(recorder, kStateRole).toString() == kEnable;
}

bool UiViewPageWidget::isCameraListCut(const QAbstractItemModel* model, int row) {
    return model->data(model->index(row, 0), kCameraListCountRole).toInt() == kCutCameraListCount;
}

bool UiViewPageWidget::isRecorderConnected(const QUuid& uuid) const {
    if (connectManager_ == nullptr) {
        return false;
    }
    const DvrConnectionInfo entry = connectManager_->getDvrConnectionInfoByUUID(uuid);
    return entry.connected && !entry.isDisconnecting;
}

// With emptyRecord the assignment itself is lost. Otherwise only cameraEnable falls to 0 and the
// recorder and camera numbers stay, so showsCamera does not change.
void UiViewPageWidget::emptyPort(int port, bool emptyRecord) {
    ViewPortChannelInfo& record = (*table_)[static_cast<std::size_t>(port)];
    if (emptyRecord) {
        setPort(*table_, port, ViewPortChannelInfo{});
    } else {
        record.cameraEnable = 0;
    }
    setPortTitle(port, emptyTitle(port));
}

void UiViewPageWidget::applyCamera(int port, VIEW_PAGE_NODE_UPDATE_TYPE type, const QAbstractItemModel* model) {
    const auto* tree = qobject_cast<const UiPreviewCameraTreeModel*>(model);
    if (tree == nullptr) {
        emptyPort(port, false);
        return;
    }
    ViewPortChannelInfo& record = (*table_)[static_cast<std::size_t>(port)];
    PreviewCameraItemInfo camera;
    tree->getCameraItem(record.NVR_ID, record.NVR_CH_ID, camera);
    if (camera.cameraId == -1) {
        // A camera missing from a complete list is gone, and its record is emptied; with a cut
        // list the absence proves nothing, so the record stays.
        emptyPort(port, !isCameraListCut(model, record.NVR_ID));
        return;
    }
    bool showable = false;
    if (camera.cameraType == kAnalogCamera) {
        record.streamCount = 1;
        record.cameraEnable = camera.analogEnable != 0 ? 1 : 0;
        showable = camera.analogVisible != 0;
    } else if (camera.cameraType == kIpCamera) {
        record.cameraEnable = camera.ipEnable != 0 ? 1 : 0;
        // Set before setPortStream, which checks the old stream against it: 3 reported streams
        // become 2, and a stored stream 2 then falls back to 0. The false also clears
        // userStreamSelected.
        record.streamCount = std::min(camera.streamCount, kMaxIpStreams);
        setPortStream(port, record.streamMode, false);
        showable = camera.ipVisible != 0;
    }
    // Connect and disconnect overwrite the choice. Assign starts connected, or as 0x8000 when the
    // camera is not showable. Refresh keeps the low four bits: a stored 0x1 becomes 0x8001 while
    // the camera is not showable and 0x1 again afterwards.
    switch (type) {
    case ViewPageNodeConnect:
        record.connetOrDisplayMode = ViewPortChannelInfo::kConnect;
        break;
    case ViewPageNodeDisconnect:
        record.connetOrDisplayMode = 0;
        break;
    case ViewPageNodeAssign:
        record.connetOrDisplayMode = showable ? ViewPortChannelInfo::kConnect : kNotShowable;
        break;
    case ViewPageNodeRefresh:
        record.connetOrDisplayMode = showable ? (record.connetOrDisplayMode & kConnectChoiceMask)
                                              : (record.connetOrDisplayMode | kNotShowable);
        break;
    }
    setPortTitle(port, camera.name);
}

// ---- Port menu ----

bool UiViewPageWidget::isPortUsable(int port) const {
    const ViewPortChannelInfo& record = (*table_)[static_cast<std::size_t>(port)];
    return (!indicatorsShown_ || record.cameraEnable != 0) && (record.connetOrDisplayMode & kNotShowable) == 0;
}

int UiViewPageWidget::senderPort() const {
    // sender() is valid only inside a slot run by a signal. The second test drops a port that is
    // not this page's own at its index.
    const auto* port = qobject_cast<const UiViewItemWidget*>(sender());
    if (port == nullptr || getPort(port->getIndex()) != port) {
        return -1;
    }
    return port->getIndex();
}

void UiViewPageWidget::showContentTextMenu(QPoint globalPoint) {
    const int port = senderPort();
    // showsCamera also proves that the table exists and that the number passes isViewPort, which
    // runPortMenu takes for granted.
    if (port < 0 || !showsCamera(port)) {
        return;
    }
    runPortMenu(port, globalPoint);
}

void UiViewPageWidget::runPortMenu(int port, QPoint globalPoint) {
    ViewPortChannelInfo& record = (*table_)[static_cast<std::size_t>(port)];
    const bool usable = isPortUsable(port);
    const bool connected = (record.connetOrDisplayMode & kConnectChoiceMask) != 0;
    QMenu menu(this);
    QAction* connectAction = nullptr;
    QList<QAction*> streamActions;
    // Connect and the streams are offered only for live pictures with the indicators shown;
    // connectAction stays null otherwise.
    if (indicatorsShown_ && record.livePlayback == 0) {
        connectAction = menu.addAction(activeIcon(connected), tr("Connect"));
        connectAction->setEnabled(usable);
        QMenu* streams = menu.addMenu(tr("Stream Selection"));
        const QStringList names{tr("Stream 1"), tr("Stream 2"), tr("Stream 3")};
        for (int stream = 0; usable && stream < record.streamCount && stream < names.size(); ++stream) {
            streamActions.append(streams->addAction(streamIcon(stream == record.streamMode), names[stream]));
        }
        menu.setEnabled(usable);
    }
    const UiViewItemWidget* selected = getPort(selectedPort_);
    // While the selected port has a search rectangle, the menu does not let the zoom be switched
    // on any port.
    const bool searching = selected != nullptr && selected->getOutputWidget()->isSearchRectMode();
    QAction* digitalPtzAction = menu.addAction(activeIcon(getPort(port)->isDigitalPtz()), tr("Digital PTZ"));
    digitalPtzAction->setEnabled(!searching && usable);

    const QAction* chosen = menu.exec(globalPoint + kMenuOffset);
    // A dismissed menu gives null, which must not go on: connectAction may be null too and would
    // match.
    if (chosen == nullptr) {
        return;
    }
    if (chosen == connectAction) {
        record.connetOrDisplayMode = connected ? 0 : ViewPortChannelInfo::kConnect;
        propagateDisplayMode(*table_, port);
        emit startPreview(-1);
    } else if (chosen == digitalPtzAction) {
        toggleDigitalPtz(port);
    } else if (const int stream = static_cast<int>(streamActions.indexOf(chosen)); stream >= 0) {
        record.userStreamSelected = 1;
        // The count is tested again, because the record can change while the menu is open.
        record.streamMode = stream < record.streamCount ? stream : 0;
        emit switchStreaming(port);
    }
}

// Keeps the digital zoom on one port at a time. Choosing the same port again ends it; another port
// takes it over after the first is switched off.
void UiViewPageWidget::toggleDigitalPtz(int port) {
    if (port == digitalPtzPort_ && getPort(port)->isDigitalPtz()) {
        clearDigitalPtzPort();
        return;
    }
    if (digitalPtzPort_ != port) {
        clearDigitalPtzPort();
    }
    getPort(port)->setDigitalPtz(true);
    digitalPtzPort_ = port;
}

void UiViewPageWidget::switchDigitalPtzOff(int port) {
    if (UiViewItemWidget* widget = getPort(port)) {
        widget->setDigitalPtz(false);
    }
}

// With no zoom port the number is -1, for which getPort gives null and nothing is switched.
void UiViewPageWidget::clearDigitalPtzPort() {
    switchDigitalPtzOff(digitalPtzPort_);
    digitalPtzPort_ = -1;
}

void UiViewPageWidget::switchDigitalPtzOffIn(int firstPort, int count) {
    if (digitalPtzPort_ >= firstPort && digitalPtzPort_ < firstPort + count) {
        clearDigitalPtzPort();
    }
}

// ---- Swapping ----

void UiViewPageWidget::switchChannel(int a, int b) {
    // Swaps what two ports show while the widgets stay in their cells. Title, selection, zoom,
    // audio and search rectangle are moved along by hand. The zoom and search states are saved and
    // switched off before swapPorts exchanges the records, and set up again on the other port
    // afterwards.
    UiViewItemWidget* portA = getPort(a);
    UiViewItemWidget* portB = getPort(b);
    if (portA == nullptr || portB == nullptr || table_ == nullptr) {
        return;
    }
    UiViewOutputWidget* videoA = portA->getOutputWidget();
    UiViewOutputWidget* videoB = portB->getOutputWidget();
    const bool searchA = videoA->isSearchRectMode();
    const bool searchB = videoB->isSearchRectMode();

    const QString titleA = portA->getTitle();
    portA->setTitle(portB->getTitle());
    portB->setTitle(titleA);
    portA->repaint();
    portB->repaint();
    // The marks are swapped first; then selectedPort_ follows its camera through
    // onViewPortSelected, which also tells the listeners.
    std::swap(selected_[static_cast<std::size_t>(a)], selected_[static_cast<std::size_t>(b)]);
    publishPortCells();
    if (selectedPort_ == a) {
        onViewPortSelected(portB);
    } else if (selectedPort_ == b) {
        onViewPortSelected(portA);
    }

    // The number is -1 when neither port has the zoom. The state is read before
    // clearDigitalPtzPort, which can delete the overlay that holds it.
    const int zoomFrom = digitalPtzPort_ == a ? a : (digitalPtzPort_ == b ? b : -1);
    QPointF zoomOrigin;
    QPointF zoomRatio;
    const bool zoomed = zoomFrom >= 0 && getPort(zoomFrom)->getOutputWidget()->getZoomState(&zoomOrigin, &zoomRatio);
    if (zoomFrom >= 0) {
        clearDigitalPtzPort();
    }

    UiViewOutputWidget* searchFrom = searchA ? videoA : (searchB ? videoB : nullptr);
    QPointF searchFirst;
    QPointF searchSecond;
    if (searchFrom != nullptr) {
        // Read first, since ending the search can delete the overlay and the rectangle with it.
        searchFrom->getSearchRect(&searchFirst, &searchSecond);
        searchFrom->disableDigitalPtz(true);
    }

    portA->setMotion(false);
    portB->setMotion(false);
    repaint();
    swapPorts(*table_, a, b);
    emit channelSwitched(a, b);

    // Checking the voice button runs through sendAudio into voiceOn, which moves audioPort_ and
    // unchecks the old port. After the first branch audioPort_ is thus already b, and only the
    // else keeps the second from moving the sound back.
    if (audioPort_ == a) {
        portB->setVoiceChecked(true);
    } else if (audioPort_ == b) {
        portA->setVoiceChecked(true);
    }
    if (zoomFrom >= 0) {
        const int zoomTo = zoomFrom == a ? b : a;
        getPort(zoomTo)->setDigitalPtz(true);
        if (zoomed) {
            getPort(zoomTo)->getOutputWidget()->setZoomState(zoomOrigin, zoomRatio);
        }
        digitalPtzPort_ = zoomTo;
    }
    if (searchFrom != nullptr) {
        const int searchTo = searchFrom == videoA ? b : a;
        // Has to follow swapPorts: enablePortSearchRect looks at the record of the target port,
        // which now holds the moved camera.
        enablePortSearchRect(searchTo);
        getPort(searchTo)->getOutputWidget()->setSearchRect(searchFirst, searchSecond);
    }
}

// ---- Audio and live playback ----

void UiViewPageWidget::setAudio(int port, int on) {
    UiViewItemWidget* widget = getPort(port);
    if (widget == nullptr) {
        return;
    }
    widget->setVoiceChecked(on != 0);
    // Sent in any case: the button's own toggle reports only a change, and a port without
    // indicators has no button to report one.
    emit sendAudioSignal(port, on);
}

void UiViewPageWidget::sendAudio(int enable) {
    QCoreApplication::processEvents();
    const int port = senderPort();
    if (enable != 0) {
        voiceOn(port);
    } else {
        voiceOff(port);
    }
}

void UiViewPageWidget::voiceOff(int port) {
    // When voiceOn unchecks the old port, this runs after audioPort_ has moved on, so the new
    // port's number must not be cleared.
    if (port == audioPort_) {
        audioPort_ = -1;
    }
    emit sendAudioSignal(port, 0);
}

void UiViewPageWidget::voiceOn(int port) {
    // Stored before the loop, whose unchecks run voiceOff for the other ports. With port 2 on and
    // port 5 chosen, the signals go out as (2, 0) and then (5, 1).
    audioPort_ = port;
    for (UiViewItemWidget* other : ports_) {
        if (other->getIndex() != port && other->isVoiceChecked()) {
            other->setVoiceChecked(false);
        }
    }
    emit sendAudioSignal(port, 1);
    sendLocalAudioOff();
}

// Other running clients switch their own port audio and two-way audio off.
void UiViewPageWidget::sendLocalAudioOff() const {
    const UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->sendToLocalChannel(kPortAudioOffRouting, kPortAudioOffCommand);
    holder->sendToLocalChannel(kTwoWayAudioOffRouting, kTwoWayAudioOffCommand);
}

void UiViewPageWidget::sendLivePlayback(int on) {
    const int port = senderPort();
    if (port < 0) {
        return;
    }
    // Kept in the record because setNvr and the port menu read it later.
    if (table_ != nullptr && isViewPort(port)) {
        (*table_)[static_cast<std::size_t>(port)].livePlayback = on != 0 ? 1 : 0;
    }
    emit sendLivePlaybackSignal(port, on);
}

// ---- Digital PTZ and search rectangle ----

void UiViewPageWidget::enableSearchRect(bool selectedOnly) {
    if (selectedOnly) {
        enablePortSearchRect(selectedPort_);
        return;
    }
    for (int port = 0; port < getPortCount(); ++port) {
        enablePortSearchRect(port);
    }
}

void UiViewPageWidget::enablePortSearchRect(int port) {
    UiViewItemWidget* widget = getPort(port);
    // A port without a camera, or with one that is not showable, gets no rectangle. On a page
    // without a table showsCamera is false, so the table is not read.
    if (widget == nullptr || !showsCamera(port) ||
        ((*table_)[static_cast<std::size_t>(port)].connetOrDisplayMode & kNotShowable) != 0) {
        return;
    }
    widget->getOutputWidget()->enableDigitalPtz(true);
}

// The camera is not tested here: a rectangle can still be ended after its camera stopped being
// showable.
void UiViewPageWidget::disablePortSearchRect(int port) {
    if (UiViewItemWidget* widget = getPort(port)) {
        widget->getOutputWidget()->disableDigitalPtz(true);
    }
}

void UiViewPageWidget::disableSearchRect(bool selectedOnly) {
    if (selectedOnly) {
        disablePortSearchRect(selectedPort_);
        return;
    }
    for (int port = 0; port < getPortCount(); ++port) {
        disablePortSearchRect(port);
    }
}

bool UiViewPageWidget::getPortCurrentSearchRect(int port, QPointF* topLeft, QPointF* bottomRight) const {
    const UiViewItemWidget* widget = getPort(port);
    return widget != nullptr && widget->getOutputWidget()->isSearchRectMode() &&
           widget->getOutputWidget()->getCurrentSearchRect(topLeft, bottomRight);
}

// Asks the overlay directly, because the output widget has no forwarder for getSearchRectInImage.
// False without a selected port, an overlay or search mode.
bool UiViewPageWidget::getSelectedSearchRect(QPointF* first, QPointF* second) const {
    const UiViewItemWidget* widget = getPort(selectedPort_);
    const UiDigitalPtz* overlay = widget != nullptr ? widget->getOutputWidget()->getDigitalPtz() : nullptr;
    return overlay != nullptr && overlay->isSearchMode() && overlay->getSearchRectInImage(first, second);
}

bool UiViewPageWidget::getPortZoomRect(int port, QPointF* topLeft, QPointF* bottomRight) const {
    const UiViewItemWidget* widget = getPort(port);
    return widget != nullptr && widget->getOutputWidget()->getZoomRect(topLeft, bottomRight);
}

bool UiViewPageWidget::getPortZoomState(int port, QPointF* origin, QPointF* ratio) const {
    const UiViewItemWidget* widget = getPort(port);
    return widget != nullptr && widget->getOutputWidget()->getZoomState(origin, ratio);
}

// Zoom counts as active while the mini-map is visible, not merely because digital PTZ is switched
// on.
bool UiViewPageWidget::isPortZoomActive(int port) const {
    const UiViewItemWidget* widget = getPort(port);
    return widget != nullptr && widget->getOutputWidget()->isMiniMapVisible();
}

// The page adds itself to the signal, since port numbers repeat from page to page.
void UiViewPageWidget::onUpdateDPTZ(int channelId) {
    emit updateDPTZ(this, channelId);
}

void UiViewPageWidget::onShowZoomRect(int channelId) {
    emit showZoomRect(this, channelId);
}

void UiViewPageWidget::onShowSearchRect(int channelId) {
    emit showSearchRect(this, channelId);
}
