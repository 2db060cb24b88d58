// The main window's page actions: the snapshot of the wall to a file, printing it, full screen, the automatic
// scan through the live page's port groups, and resetting the view pages or keeping them as the default.
#include "main/UiMainWindow.h"

#include "ui_UiMainWindow.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include "core/PldLog.h"
#include "interface/shell/DivisionModeWindowCount.h"
#include "interface/shell/FrameDrawMutex.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/UiCompactToolBar.h"
#include "preview_playback/UiNewPageTab.h"
#include "preview_playback/UiPlaybackBar.h"
#include "render/D3DRender.h"
#include "render/IfPlaybackStreamingControl.h"
#include "render/SnapshotInfo.h"
#include "widgets/BaseToolButton.h"
#include "widgets/ImageButtonStyleSheet.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiToolButton.h"

// Named: the client is built in unity bundles, whose files share their unnamed namespaces.
namespace pageactions {

constexpr int kAllPorts = -1;
constexpr int kCurrentPage = -1;

// The image formats of SnapshotInfo.
constexpr int kJpegFormat = 1;
constexpr int kPngFormat = 3;

constexpr QMargins kWindowedMargins(14, 0, 16, 16);
constexpr QMargins kNoMargins(0, 0, 0, 0);
constexpr QSize kExitButtonSize(36, 34);
constexpr QSize kExitIconSize(34, 32);

constexpr int kAutoScanPeriodMs = 3000;

constexpr QSize kPrintPreviewMinimum(800, 600);

// Playback pages show four ports.
constexpr int kPlaybackDivision = 1;

// Switching in and out of full screen is one operation at a time in the process.
QMutex& fullScreenMutex() {
    static QMutex mutex;
    return mutex;
}

// The filter chosen in the snapshot's file dialog; JPEG, the dialog's first, when it names neither.
int snapshotFormat(const QString& filter) {
    return filter.contains(QLatin1String("png")) ? kPngFormat : kJpegFormat;
}

// The file dialog keeps a name as typed: a name without an extension of the format gets the format's own.
QString withFormatExtension(const QString& fileName, int format) {
    const QStringList extensions = format == kPngFormat
                                       ? QStringList{QStringLiteral("png")}
                                       : QStringList{QStringLiteral("jpeg"), QStringLiteral("jpg")};
    if (extensions.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive)) {
        return fileName;
    }
    return fileName + QLatin1Char('.') + extensions.first();
}

// Read once: the operator's later changes of the working folder do not move the snapshot folder.
const QString& snapshotFolder() {
    static const QString folder = QDir::currentPath() + QStringLiteral("/snapshot");
    return folder;
}

bool holdsConnectedChannel(const ViewPortChannelInfo& node) {
    return node.NVR_CH_ID != -1 && node.cameraEnable != 0;
}

bool anyConnectedChannel(const ViewPortChannelTable& table) {
    return std::any_of(table.begin(), table.end(), holdsConnectedChannel);
}

// The ports the page shows at once: its one enlarged port, or the group from its start port.
bool shownGroupHoldsConnectedChannel(const UiViewPageWidget& page, const ViewPortChannelTable& table) {
    const int first = page.isSingleMode() ? page.getSingleChannel() : page.getStartChannel();
    const int count = page.isSingleMode() ? 1 : getDivisionModeWindowCount(page.getDivisionMode());
    for (int port = std::max(first, 0); port < first + count && port < kViewPortCount; ++port) {
        if (holdsConnectedChannel(table[static_cast<std::size_t>(port)])) {
            return true;
        }
    }
    return false;
}

QString firstPageTitle() {
    return QStringLiteral("%1 %2").arg(MainWindow::tr("Page")).arg(1);
}

} // namespace pageactions

void MainWindow::connectPageActionButtons() {
    if (pageFrame_ == nullptr) {
        return;
    }
    UiCommonToolBar* bar = pageFrame_->getCommonToolBar();
    connect(bar->getSnapshotButton(), &UiToolButton::clicked, this, &MainWindow::snapshotAction);
    connect(bar->getFullScreenButton(), &UiToolButton::clicked, this, &MainWindow::fullscreen);
    connect(bar->getAutoScanButton(), &UiToolButton::clicked, this, &MainWindow::autoScan);

    fullScreenExitButton_ = new QPushButton(pageFrame_);
    fullScreenExitButton_->setObjectName(QStringLiteral("fullScreenExitButton"));
    fullScreenExitButton_->setStyleSheet(QStringLiteral("border:none;"));
    fullScreenExitButton_->setIcon(QIcon(QStringLiteral("./images/ToolBar/common/fullscreen-off-r.png")));
    fullScreenExitButton_->setIconSize(pageactions::kExitIconSize);
    fullScreenExitButton_->setFixedSize(pageactions::kExitButtonSize);
    fullScreenExitButton_->setFlat(true);
    fullScreenExitButton_->setFocusPolicy(Qt::NoFocus);
    fullScreenExitButton_->hide();
    connect(fullScreenExitButton_, &QPushButton::clicked, this, &MainWindow::fullscreen);
}

void MainWindow::snapshotAction() {
    SnapshotInfo info;
    renderEnabled_ = 0;
    const bool rendered = renderWallSnapshot(info);
    renderEnabled_ = 1;
    {
        const QMutexLocker lock(&redrawTimeMutex_);
        for (int port = 0; port < kPortCount; ++port) {
            if (viewPage_ != nullptr && viewPage_->isPortVisible(port)) {
                updateChannel(port);
            }
        }
    }
    repaint();

    const QString filters = QStringLiteral("%1 Image (*.%2);;%3 Image (*.%4)")
                                .arg(QStringLiteral("JPEG"), QStringLiteral("jpeg"), QStringLiteral("PNG"),
                                     QStringLiteral("png"));
    QString filter;
    const QString chosen =
        QFileDialog::getSaveFileName(this, tr("Save As"), pageactions::snapshotFolder(), filters, &filter,
                                     QFileDialog::DontResolveSymlinks | QFileDialog::ReadOnly);
    if (chosen.isEmpty() || !rendered) {
        return;
    }
    const int format = pageactions::snapshotFormat(filter);
    const QString fileName = pageactions::withFormatExtension(chosen, format);
    // The dialog asked about replacing the name it was given, not about this one.
    if (fileName != chosen && QFileInfo::exists(fileName) &&
        showMessageBox(
            tr("Question"),
            tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(fileName).fileName()),
            MessageBoxYesCancel, nullptr) == QMessageBox::Cancel) {
        return;
    }
    if (!saveWallSnapshot(info, fileName, format)) {
        showMessageBox(tr("Warning"),
                       tr("Save Error! You don't have sufficient privileges to access this folder"),
                       MessageBoxWarning, nullptr);
    }
}

// Every port of the page at its place, composed by the wall's renderer; false without one.
bool MainWindow::renderWallSnapshot(SnapshotInfo& info) {
    const QMutexLocker lock(&frameDrawMutex);
    if (renderer_ == nullptr || setupAreaRenderer_ || viewPage_ == nullptr) {
        return false;
    }
    info.width = viewPage_->width();
    info.height = viewPage_->height();
    info.imageFormat = -1;
    for (int port = 0; port < kPortCount; ++port) {
        const QRect rect = viewPage_->getPortGeometry(port, false);
        if (rect.isValid()) {
            info.cells.append({port, rect, false, getCellOverlayText(port, rect)});
        }
    }
    return renderer_->renderSnapshot(info);
}

// A renderer replaced while the operator chose the file no longer holds the picture: not saved.
bool MainWindow::saveWallSnapshot(SnapshotInfo& info, const QString& fileName, int format) {
    const QMutexLocker lock(&frameDrawMutex);
    if (renderer_ == nullptr) {
        return false;
    }
    info.fileName = fileName;
    info.imageFormat = format;
    const bool saved = renderer_->saveSnapshot(info);
    qDebug() << "Snapshot saved?" << saved;
    return saved;
}

// Nothing connects it.
void MainWindow::snapshotDialogClosed(bool) {
    qDebug() << "delete snapshotDialog";
}

void MainWindow::printAction() {
    qDebug() << "Print";
    if (viewPage_ == nullptr) {
        return;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    QScreen* screen = viewPage_->screen();
    if (screen != nullptr) {
        // The screen's grab counts from its own top-left corner.
        const QPoint corner = viewPage_->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
        printImage_ =
            screen->grabWindow(0, corner.x(), corner.y(), viewPage_->width(), viewPage_->height()).toImage();
    }
    QPrintPreviewDialog preview(&printer, this, Qt::Dialog);
    preview.setMinimumSize(pageactions::kPrintPreviewMinimum);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &MainWindow::print);
    preview.exec();
    printImage_ = QImage();
}

// The wall's picture centred on the page at the largest scale that keeps the view's proportions.
void MainWindow::print(QPrinter* printer) {
    QPainter painter;
    if (printer == nullptr || !painter.begin(printer)) {
        qWarning("failed to open file, is it writable?");
        return;
    }
    const QSize view = ui_->widgetView->size();
    if (view.isEmpty()) {
        painter.end();
        return;
    }
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const double scale = std::min(page.width() / view.width(), page.height() / view.height());
    painter.translate(paper.x() + page.width() / 2, paper.y() + page.height() / 2);
    painter.scale(scale, scale);
    painter.translate(-view.width() / 2.0, -view.height() / 2.0);
    painter.drawImage(QRect(QPoint(0, 0), view), printImage_);
    painter.end();
}

// The full-screen button toggles itself before it reports the click, so the exit button's state tells
// whether the window is in full screen.
void MainWindow::fullscreen() {
    if (pageFrame_ == nullptr || fullScreenExitButton_ == nullptr) {
        return;
    }
    UiCommonToolBar& bar = *pageFrame_->getCommonToolBar();
    {
        const QMutexLocker lock(&pageactions::fullScreenMutex());
        setUpdatesEnabled(false);
        const bool ending = !fullScreenExitButton_->isHidden();
        if (ending) {
            leaveFullScreen(bar);
        } else {
            enterFullScreen(bar);
        }
        emit setTitleBarVisible(ending ? 1 : 0);
    }
    setUpdatesEnabled(true);
    updateGeometry();
    QCoreApplication::processEvents();
    onPageResized();
}

void MainWindow::leaveFullScreen(UiCommonToolBar& bar) {
    bar.getEnlargeButton()->setStyleSheet(
        borderlessButtonStyleSheet(QStringLiteral("./images/Tab"), QStringLiteral("enlarge")));
    bar.show();
    bar.getFullScreenButton()->getButton()->setChecked(false);
    compactToolBar_->getFullScreenButton()->getButton()->setChecked(false);
    fullScreenExitButton_->hide();
    if (compactMode_) {
        leftPanelState_ = kLeftPanelCompact;
    } else {
        ui_->widgetTab->show();
        ui_->horizontalLayout->setContentsMargins(pageactions::kWindowedMargins);
        leftPanelState_ = kLeftPanelNormal;
    }
    if (playbackBar_ != nullptr) {
        playbackBar_->adjustProgressBarWidth();
    }
}

void MainWindow::enterFullScreen(UiCommonToolBar& bar) {
    bar.getFullScreenButton()->getButton()->setChecked(true);
    compactToolBar_->getFullScreenButton()->getButton()->setChecked(true);
    fullScreenExitButton_->show();
    fullScreenExitButton_->raise();
    ui_->widgetTab->hide();
    ui_->horizontalLayout->setContentsMargins(pageactions::kNoMargins);
    ui_->mainToolBar->hide();
    bar.hide();
    leftPanelState_ = kLeftPanelFullScreen;
}

// The auto-scan buttons toggle themselves before they report the click: the window keeps whether it scans.
void MainWindow::autoScan() {
    if (viewPage_ == nullptr) {
        return;
    }
    const QMutexLocker lock(&autoScanMutex_);
    if (autoScanning_) {
        autoScanning_ = false;
        viewPage_->setDropEnabled(savedAcceptDrops_);
        viewPage_->setContextMenuEnabled(true);
        if (autoScanTimer_ != nullptr) {
            autoScanTimer_->stop();
        }
        setAutoScanChecked(false);
        qDebug() << "Auto scan end";
        return;
    }
    autoScanning_ = true;
    savedAcceptDrops_ = viewPage_->acceptDrops();
    allowPortEditing(false);
    if (autoScanTimer_ == nullptr) {
        autoScanTimer_ = new QTimer(this);
        autoScanTimer_->setObjectName(QStringLiteral("autoScanTimer"));
        connect(autoScanTimer_, &QTimer::timeout, this, &MainWindow::autoScanSlot);
    }
    autoScanTimer_->start(pageactions::kAutoScanPeriodMs);
    setAutoScanChecked(true);
    qDebug() << "Auto scan start";
}

void MainWindow::setAutoScanChecked(bool checked) {
    if (pageFrame_ != nullptr) {
        pageFrame_->getCommonToolBar()->getAutoScanButton()->getButton()->setChecked(checked);
    }
    if (compactToolBar_ != nullptr) {
        compactToolBar_->getAutoScanButton()->getButton()->setChecked(checked);
    }
}

// While the page scans, its ports take no drops and show no menu.
void MainWindow::allowPortEditing(bool allowed) {
    viewPage_->setDropEnabled(allowed);
    viewPage_->setContextMenuEnabled(allowed);
}

void MainWindow::switchAutoScan() {
    if (viewPage_ == nullptr) {
        return;
    }
    const QMutexLocker lock(&autoScanMutex_);
    if (!autoScanning_ || autoScanTimer_ == nullptr) {
        return;
    }
    if (currentMode_ != kLiveViewMode) {
        viewPage_->setDropEnabled(savedAcceptDrops_);
        viewPage_->setContextMenuEnabled(true);
        autoScanTimer_->stop();
    } else {
        allowPortEditing(false);
        autoScanTimer_->start(pageactions::kAutoScanPeriodMs);
    }
}

// Moves the page on to the next port group that holds a connected channel. Each group is looked at once at
// most: a layout whose groups never reach the connected port leaves the page where it stops.
void MainWindow::autoScanSlot() {
    if (currentMode_ != kLiveViewMode || viewPage_ == nullptr || viewPage_->getChannelTable() == nullptr) {
        return;
    }
    setUpdatesEnabled(false);
    const ViewPortChannelTable& table = *viewPage_->getChannelTable();
    if (pageactions::anyConnectedChannel(table)) {
        renderEnabled_ = 0;
        for (int group = 0; group < kPortCount; ++group) {
            viewPage_->switchViewDivisionMode(-1, 0, ViewPageLivePreview);
            if (pageactions::shownGroupHoldsConnectedChannel(*viewPage_, table)) {
                break;
            }
        }
        renderEnabled_ = 1;
        wakeImageCounter();
    }
    startPreView(pageactions::kAllPorts);
    updatePosViewLine(viewPage_);
    setUpdatesEnabled(true);
}

void MainWindow::onSendFactoryMode() {
    if (showMessageBox(tr("Question"), tr("Reset Channels???"), MessageBoxYesCancel, nullptr) !=
        QMessageBox::Yes) {
        return;
    }
    if (currentMode_ == kLiveViewMode) {
        previewPageSettings_.resetAllPages();
        stopStreaming(pageactions::kAllPorts);
        previewPageSettings_.setPageTitle(0, pageactions::firstPageTitle());
        recoveryPreviewPage(true);
    } else if (currentMode_ == kPlaybackMode) {
        stopStreaming(pageactions::kAllPorts);
        playbackPageSettings_.resetAllPages();
        playbackPageSettings_.setPageTitle(0, pageactions::firstPageTitle());
        playbackPageSettings_.setPageDivisionMode(0, pageactions::kPlaybackDivision);
        recoveryPlaybackPage(true);
        if (playbackControl_ != nullptr && viewPage_ != nullptr) {
            playbackControl_->resetSpeed();
            playbackControl_->setAllStreaming(viewPage_->getChannelTable()->data());
            playbackControl_->pause(true);
        }
        setupProgressBar();
    }
}

void MainWindow::onSendSaveMode() {
    storePreviewPage(pageactions::kCurrentPage);
    const bool saved = previewPageSettings_.savePages(monitorIndex_) != 0;
    showMessageBox(tr("Save As Default"), saved ? tr("OK") : tr("Failed"), MessageBoxInformation, nullptr);
}
