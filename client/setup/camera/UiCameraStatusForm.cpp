/*
 * Builds the page, loads the recorder's cameras into the table and keeps the state, rate and bit
 * rate columns current. reloadPage is the central path: it refills the shared records behind
 * cameraList, statusList and capacityRecord, then builds the widgets from them in a fixed order.
 * Cameras are counted from 0 in the code and shown from 1, and a table row has the same index as
 * its camera record. Each type combo carries its row and its stored camera kind as properties,
 * which the panel's slots read back. Selecting a row hands control to those slots, and statusTimer
 * repeats updateCameraStatus between reloads.
 */
#include "setup/camera/UiCameraStatusForm.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <cstring>

#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "core/FixedTextField.h"
#include "core/PldLog.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/SetupAreaOwner.h"
#include "setup/ToggleSoftKeyboard.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/camera/RunningFrameCallback.h"
#include "setup/camera/UiCameraActiveIpDialog.h"
#include "setup/camera/UiCameraAutoSearchDialog.h"
#include "setup/camera/UiCameraAutoSearchModel.h"
#include "setup/camera/UiCameraConnectionDialog.h"
#include "ui_UiCameraStatusForm.h"
#include "widgets/CapabilityControls.h"
#include "widgets/ShowMessageBox.h"

// Atomic because notification and frame threads read it while the GUI thread sets or clears it.
std::atomic<UiCameraStatusForm*> UiCameraStatusForm::instance{nullptr};
std::atomic<int> UiCameraStatusForm::runningFrameCallbacks{0};

namespace {

constexpr int kStatusNumberColumn = 0;
constexpr int kStatusTypeColumn = 1;
constexpr int kStatusAddressColumn = 2;
constexpr int kStatusProtocolColumn = 3;
constexpr int kStatusModelColumn = 4;
constexpr int kStatusStateColumn = 5;
constexpr int kStatusRateColumn = 6;
constexpr int kStatusBitRateColumn = 7;
constexpr int kStatusDetailColumn = 8;
constexpr int kStatusRowHeight = 28;
constexpr int kStatusDetailButtonHeight = 24;
constexpr int kProtocolListFile = 6;
constexpr double kPixelsPerMegapixel = 1000000.0;
constexpr const char* kStatusProgressStyle =
    "QProgressBar:horizontal {border: 0px black;border-radius: 1px;background: "
    "url(./images/OutputVideoClip/progressbar-bottom.png);text-align: center;}QProgressBar::chunk:horizontal "
    "{background-image: url(./images/OutputVideoClip/progressbar-up.png);}";

// Two decimals: 2073600 pixels give "2.07".
QString megapixels(double pixels) {
    return QString::number(pixels / kPixelsPerMegapixel, 'f', 2);
}

// Sorted by character code, "Quor" first; each text with its last index in the list.
QStringList sortedProtocolTexts(QStringList texts) {
    texts.sort(Qt::CaseSensitive);
    const qsizetype quor = texts.indexOf(QString::fromLatin1(UiCameraStatusForm::kQuorProtocol));
    // Neither a missing entry (-1) nor one already in front (0) needs a move.
    if (quor > 0) {
        texts.move(quor, 0);
    }
    return texts;
}

} // namespace

UiCameraStatusForm::UiCameraStatusForm() : UiCameraStatusForm(RendererSource()) {}

UiCameraStatusForm::UiCameraStatusForm(RendererSource source)
    : ui(new Ui::UiCameraStatusForm), rendererSource(std::move(source)) {
    ui->setupUi(this);
    statusTimer.setInterval(kStatusIntervalMilliseconds);
    // The dialogs have no parent, so Qt does not delete them with the page; the destructor does.
    connectionDialog = new UiCameraConnectionDialog(nullptr);
    autoSearchDialog = new UiCameraAutoSearchDialog(nullptr);
    activeIpDialog = new UiCameraActiveIpDialog(nullptr);
    // These three pointers are fetched once and kept. Later get calls on the same objects refill
    // the records behind them, so they must not be used past the life of cameraSetting,
    // cameraStatus and capacity.
    cameraList = cameraSetting.getRecord();
    statusList = cameraStatus.getData();
    capacityRecord = capacity.getData();
    // Published before connectSignals, because a notification may arrive as soon as the manager is
    // connected, and forwardNotification drops it while instance is null.
    instance = this;
    setUpWidgets();
    connectSignals();
}

// The order matters: the page is left first, then instance is cleared so that no new callback
// finds it, then callbacks already running are waited for. Only after that may the members and
// widgets they could reach go away.
UiCameraStatusForm::~UiCameraStatusForm() {
    leavePage();
    UiCameraStatusForm* self = this;
    // Clears the pointer only if it still names this page, so a page created later stays
    // registered.
    instance.compare_exchange_strong(self, nullptr);
    RunningFrameCallback::waitForNone(runningFrameCallbacks);
    deleteSearchStates();
    delete connectionDialog;
    delete autoSearchDialog;
    delete activeIpDialog;
    delete ui;
}

UiCameraStatusForm* UiCameraStatusForm::getInstance() {
    return instance;
}

void UiCameraStatusForm::setUpWidgets() {
    // Lets eventFilter see the table's FocusOut.
    ui->statusCameraView->installEventFilter(this);
    ui->autoProgressBar->setStyleSheet(QString::fromLatin1(kStatusProgressStyle));
    ui->autoCancelButton->hide();
    ui->autoProgressBar->hide();
    ui->autoCameraView->verticalHeader()->hide();
    ui->autoCameraView->setSortingEnabled(true);
    ui->keyboardButton->setIcon(QIcon(QStringLiteral("./images/SoftKeyboard/soft-keyboard.png")));
    // Character code 42 is the asterisk.
    ui->infoPasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    ui->infoIpCombo->hide();
    ui->autoSearchButton->setEnabled(true);
}

// Connects what setupUi does not connect by name. The two progress dialogs are wired both ways:
// the page tells them when work has completed, and they tell the page when the user cancels.
void UiCameraStatusForm::connectSignals() {
    connect(ui->keyboardButton, &QPushButton::clicked, this, [] { toggleSoftKeyboard(); });
    connect(ui->infoProtocolCombo, &QComboBox::currentTextChanged, this,
            &UiCameraStatusForm::onInfoProtocolComboTextChanged);
    connect(ui->autoCameraView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &UiCameraStatusForm::onSearchHeaderClicked);
    connect(&statusTimer, &QTimer::timeout, this, &UiCameraStatusForm::updateCameraStatus);
    connect(this, &UiCameraStatusForm::cameraConnectCompleted, connectionDialog,
            &UiCameraConnectionDialog::onConnectionCompleted);
    connect(connectionDialog, &UiCameraConnectionDialog::connectionCanceled, this,
            &UiCameraStatusForm::onConnectionCanceled);
    connect(this, &UiCameraStatusForm::cameraSearchCompleted, autoSearchDialog,
            &UiCameraAutoSearchDialog::onSearchCompleted);
    connect(autoSearchDialog, &UiCameraAutoSearchDialog::searchCanceled, this,
            &UiCameraStatusForm::on_autoCancelButton_clicked);
    if (DVRConnectManager* manager = DVRConnectManager::getInstance(true)) {
        // Direct, so that forwardNotification runs on the emitting thread while the data behind
        // its pointers still exists. With a queued connection a connection status would be read
        // after its stack frame is gone.
        connect(manager, &DVRConnectManager::receivedNotifciation, this,
                &UiCameraStatusForm::forwardNotification, Qt::DirectConnection);
        // Queued, because these slots touch widgets and timers and so must run on the page's own
        // thread.
        connect(manager, &DVRConnectManager::deviceRemoving, this, &UiCameraStatusForm::onDeviceDisconnected,
                Qt::QueuedConnection);
        connect(manager, &DVRConnectManager::deviceDisconnecting, this, &UiCameraStatusForm::onDeviceDisconnected,
                Qt::QueuedConnection);
        connect(manager, &DVRConnectManager::deviceConnected, this, &UiCameraStatusForm::onDeviceConnected,
                Qt::QueuedConnection);
        // Pairs with getInstance(true) above; the connections stay in place after it.
        DVRConnectManager::returnInstance();
    }
}

// Entry point when the page is shown for a recorder. Dropping the selection first makes the reload
// end with no row selected, while the other callers of reloadPage keep the selected camera.
void UiCameraStatusForm::refreshSetting() {
    attachSearchState();
    selectedCamera = -1;
    reloadPage();
    fitToMainWindow();
}

// Reads everything again and rebuilds the page, or leaves it untouched while the device is not
// ready. The table needs the rights and device information read before it, the number combo needs
// the table's type combos, and restoring the selection in fillCameraNumberCombo needs the protocol
// list already filled.
void UiCameraStatusForm::reloadPage() {
    if (!cameraSetting.isDeviceReady()) {
        return;
    }
    readCameraList();
    readRecorderDetails();
    fillProtocolCombo();
    fillCameraTable();
    fillCameraNumberCombo();
    updateCameraStatus();
    showCapacity();
    warnOverResolution();
    showSearchState();
    // Filling the widgets is not an edit by the user, so the mark is cleared after the last of
    // them.
    setModified(false);
    updatePreviewRect();
}

// Fetches the list, then the details of each listed camera. The reported count is clamped so that
// a bad value cannot index past the records, and entries numbered -1 are passed over.
void UiCameraStatusForm::readCameraList() {
    cameraSetting.getCameraList();
    const int count = std::clamp(cameraList->count, 0, IfCameraSetting::kCapacity);
    for (int camera = 0; camera < count; ++camera) {
        if (cameraList->records[camera].cameraNumber != -1) {
            cameraSetting.getCameraPrimary(&cameraList->records[camera]);
        }
    }
}

// Loads what the table and combos depend on: the protocol list, the device information and the
// per-camera rights. deviceInfo and cameraAllowed are emptied first so that nothing from the
// previously shown recorder survives a failed request.
void UiCameraStatusForm::readRecorderDetails() {
    QString path = QStringLiteral("0");
    cameraSetting.getCapabilityFilePath(QUuid(), kProtocolListFile, path, QString(), QString(), kAnyChannel);
    protocolList.setFilePath(path);
    protocolList.read();
    deviceInfo = DeviceInformationRecord{};
    cameraSetting.getDeviceInformation(QUuid(), &deviceInfo);
    // Zero means not allowed. Without a connection manager it stays so for each camera, and
    // fillCameraTable then hides every row.
    cameraAllowed.fill(0);
    if (DVRConnectManager::getInstance(true) != nullptr) {
        DVRConnectManager::returnInstance();
        std::array<int32_t, IfCameraSetting::kRightsWords> rights{};
        cameraSetting.getUserControlRight(QUuid(), rights, cameraAllowed);
    }
}

// Only the first element of each pixel array is shown.
void UiCameraStatusForm::showCapacity() {
    capacity.getCapacity();
    const int32_t used = capacityRecord->usedPixels[0];
    const int32_t total = capacityRecord->totalPixels[0];
    const int64_t available = static_cast<int64_t>(total) - used;
    // A recorder that reports more in use than it takes keeps the last room shown.
    if (static_cast<int32_t>(available) >= 0) {
        ui->ipStatusAvailableEdit->setText(megapixels(static_cast<double>(static_cast<int32_t>(available))));
    }
    ui->ipStatusUsedEdit->setText(megapixels(static_cast<double>(static_cast<uint32_t>(used))));
}

// Shows at most one warning per reload, however many cameras are flagged. It must follow
// updateCameraStatus, which fills the entries it reads.
void UiCameraStatusForm::warnOverResolution() {
    for (int row = 0; row < ui->statusCameraView->rowCount(); ++row) {
        if (statusList->entries[row].k142 == 1) {
            showMessageBox(QString(), UiGlobalHolder::getInstance()->getErrorText(kOverResolution),
                           MessageBoxWarning, this);
            return;
        }
    }
}

int UiCameraStatusForm::cameraRows() const {
    return std::clamp(cameraList->capacity, 0, IfCameraSetting::kCapacity);
}

// Turns the shown number back into an index: a row showing 3 gives camera 2. With no current row
// the item is null and the result is -1, as it is for a number past the list.
int UiCameraStatusForm::currentRowCamera() const {
    const QTableWidgetItem* number = ui->statusCameraView->item(ui->statusCameraView->currentRow(), kStatusNumberColumn);
    const int camera = number != nullptr ? number->data(Qt::DisplayRole).toInt() - 1 : -1;
    return camera < cameraRows() ? camera : -1;
}

bool UiCameraStatusForm::analogModelEmpty() const {
    return FixedTextField::read(deviceInfo.k66t106).isEmpty();
}

// The index is not checked here; callers must pass one below cameraRows().
bool UiCameraStatusForm::cameraIsAnalog(int camera) {
    return cameraSetting.isAnalogModel(&cameraList->records[camera]);
}

QComboBox* UiCameraStatusForm::typeCombo(int row) const {
    return qobject_cast<QComboBox*>(ui->statusCameraView->cellWidget(row, kStatusTypeColumn));
}

// Tells the kind chosen in the combo now, which may differ from the stored one until Apply. A row
// without a combo counts as not IP.
bool UiCameraStatusForm::rowIsIp(int row) const {
    const QComboBox* combo = typeCombo(row);
    return combo != nullptr && combo->currentData().toInt() == kIpType;
}

// Rebuilds all rows from the records. Rows the user has no right to are hidden rather than left
// out, so that row and camera index stay equal.
void UiCameraStatusForm::fillCameraTable() {
    QTableWidget* table = ui->statusCameraView;
    // The selection slot is connected by name only, so that a row click previews once; the refill selects
    // nothing and previews nothing.
    const QSignalBlocker quiet(table);
    table->clearContents();
    table->setRowCount(cameraRows());
    for (int row = 0; row < table->rowCount(); ++row) {
        fillTableRow(row);
        table->setRowHeight(row, kStatusRowHeight);
        table->setRowHidden(row, cameraAllowed[static_cast<size_t>(row)] == 0);
    }
}

// Creates the number, the type combo, empty cells and the Detail button for one row. The cells
// must exist before showAddressColumns, which skips missing ones, and updateCameraStatus later
// writes into them the same way.
void UiCameraStatusForm::fillTableRow(int row) {
    QTableWidget* table = ui->statusCameraView;
    auto* number = new QTableWidgetItem();
    number->setData(Qt::DisplayRole, row + 1);
    table->setItem(row, kStatusNumberColumn, number);
    QComboBox* combo = makeTypeCombo(row);
    table->setCellWidget(row, kStatusTypeColumn, combo);
    for (int column = kStatusAddressColumn; column <= kStatusBitRateColumn; ++column) {
        table->setItem(row, column, new QTableWidgetItem());
    }
    showAddressColumns(row, combo->currentData().toInt() == kIpType);
    auto* detail = new UiSetupButtonWidget(table);
    detail->getButton()->setText(tr("Detail"));
    // onSettingButtonClicked reads this property to learn which camera was meant.
    detail->getButton()->setProperty("index", row);
    detail->getButton()->setFixedHeight(kStatusDetailButtonHeight);
    connect(detail->getButton(), &QPushButton::clicked, this, &UiCameraStatusForm::onSettingButtonClicked);
    table->setCellWidget(row, kStatusDetailColumn, detail);
}

// Offers only the kinds that the row can have. Without analog inputs that is IP alone. With them,
// a recorder that names an analog model offers both; with no model name, an analog camera gets
// Analog alone and any other camera IP alone.
QComboBox* UiCameraStatusForm::makeTypeCombo(int row) {
    auto* combo = new QComboBox(ui->statusCameraView);
    const bool analogInputs = deviceInfo.k38t106 != 0;
    const bool analog = analogInputs && cameraIsAnalog(row);
    if (!analogInputs || !analog || !analogModelEmpty()) {
        combo->addItem(tr("IP"), kIpType);
    }
    if (analogInputs && (analog || !analogModelEmpty())) {
        combo->addItem(tr("Analog"), kAnalogType);
    }
    // Looked up by data, since the position varies: Analog is at index 1 when both are offered and
    // at 0 when it is alone. The wanted kind is always among the items added above.
    combo->setCurrentIndex(combo->findData(analog ? kAnalogType : kIpType));
    combo->setProperty("cameraIndex", row);
    // Keeps the stored kind while the user changes the combo; Cancel and the information panel
    // compare the two.
    combo->setProperty("cameraType", analog ? kAnalogType : kIpType);
    combo->installEventFilter(this);
    combo->setFocusPolicy(Qt::StrongFocus);
    // Connected after setCurrentIndex, so that choosing the initial kind does not run the slot.
    connect(combo, &QComboBox::currentIndexChanged, this, &UiCameraStatusForm::onTypeComboCurrentIndexChanged);
    return combo;
}

// Fills address, protocol and model from the record, or blanks them for a row that has no IP
// camera to show. The text array follows the column order: column 3, the protocol, takes texts[3 -
// 2], the second text.
void UiCameraStatusForm::showAddressColumns(int row, bool shown) {
    const CameraConnectionBlock& block = cameraList->records[row].connection;
    const QString texts[] = {FixedTextField::read(block.ipAddress), FixedTextField::read(block.protocolName),
                             FixedTextField::read(block.modelName)};
    for (int column = kStatusAddressColumn; column <= kStatusModelColumn; ++column) {
        if (QTableWidgetItem* cell = ui->statusCameraView->item(row, column)) {
            cell->setText(shown ? texts[column - kStatusAddressColumn] : QString());
        }
    }
}

// Lists the cameras that Apply may target, then restores the selection. Cameras without rights are
// left out, and so are stored analog ones when the recorder names no analog model.
void UiCameraStatusForm::fillCameraNumberCombo() {
    ui->infoCameraIdCombo->clear();
    for (int row = 0; row < ui->statusCameraView->rowCount(); ++row) {
        const QComboBox* combo = typeCombo(row);
        if (cameraAllowed[static_cast<size_t>(row)] == 0 || combo == nullptr) {
            continue;
        }
        if (combo->property("cameraType").toInt() != 0 || !analogModelEmpty()) {
            // Shown with two digits but stored as a number: row 2 gives the text "03" with data 3.
            ui->infoCameraIdCombo->addItem(QStringLiteral("%1").arg(row + 1, 2, 10, QLatin1Char('0')), row + 1);
        }
    }
    ui->statusCameraView->scrollToTop();
    ui->autoCameraView->scrollToTop();
    // Also empties the panel's fields, so it has to run before the selection below fills them
    // again.
    setInformationEnabled(true);
    if (selectedCamera == -1) {
        ui->statusCameraView->clearSelection();
    } else {
        ui->statusCameraView->setFocus(Qt::OtherFocusReason);
        // The table's signals are no longer blocked here, so this selection refills the panel and
        // starts the preview step.
        ui->statusCameraView->setCurrentCell(selectedCamera, kStatusNumberColumn);
    }
}

// Offers each protocol name once, keeping its position in the recorder's list as item data,
// because sorting changes the order shown. If a name occurs at positions 1 and 4, one item with
// data 4 remains.
void UiCameraStatusForm::fillProtocolCombo() {
    ui->infoProtocolCombo->clear();
    const CapabilityListItem& item = protocolList.getData()->IP_CAMERA;
    const int count = std::clamp(item.listValue.count, 0, IfCameraIpCamList::kRows);
    QHash<QString, int> indexOfText;
    QStringList texts;
    for (int entry = 0; entry < count && item.listValue.entries != nullptr; ++entry) {
        const QString text = FixedTextField::read(item.listValue.entries[entry]);
        if (!indexOfText.contains(text)) {
            texts.append(text);
        }
        indexOfText.insert(text, entry);
    }
    // The signal of infoProtocolCombo is live here, so a change of its current text also reloads
    // the model list.
    for (const QString& text : sortedProtocolTexts(texts)) {
        ui->infoProtocolCombo->addItem(text, indexOfText.value(text));
    }
    ui->infoProtocolCombo->setCurrentIndex(item.defaultIndex);
}

// Runs once per timer tick and once per reload. It stops the timer first and starts it again only
// at the end, so the interval counts from the end of a request and a slow recorder does not pile
// them up.
void UiCameraStatusForm::updateCameraStatus() {
    statusTimer.stop();
    // The reset comes before the copy of count, capacity and camera numbers, which would otherwise
    // be wiped before getCameraStatus uses the list.
    cameraStatus.resetStatus();
    statusList->count = cameraList->count;
    statusList->capacity = cameraList->capacity;
    // The status table holds as many entries as the camera list.
    for (int camera = 0; camera < cameraRows(); ++camera) {
        statusList->entries[camera].cameraNumber = cameraList->records[camera].cameraNumber;
    }
    // Returns with the timer stopped, so polling rests until the next call from outside the timer.
    if (!isEnabled() || !cameraSetting.isDeviceReady()) {
        return;
    }
    cameraStatus.getCameraStatus();
    const int rows = std::min(ui->statusCameraView->rowCount(), IfCameraStatus::kCapacity);
    for (int row = 0; row < rows; ++row) {
        const CameraStatusEntry& entry = statusList->entries[row];
        // Any state other than 1 is shown as a failure.
        const QString state = entry.connectionState == 1 ? tr("Connected") : tr("Fail");
        if (QTableWidgetItem* cell = ui->statusCameraView->item(row, kStatusStateColumn)) {
            cell->setText(state);
        }
        if (QTableWidgetItem* cell = ui->statusCameraView->item(row, kStatusRateColumn)) {
            // Stored as a value under the display role, not as formatted text.
            cell->setData(Qt::DisplayRole, entry.frameRate);
        }
        if (QTableWidgetItem* cell = ui->statusCameraView->item(row, kStatusBitRateColumn)) {
            cell->setData(Qt::DisplayRole, entry.bitRate);
        }
    }
    // Asked again, because the page or device may have changed state during the request.
    if (isEnabled() && cameraSetting.isDeviceReady()) {
        statusTimer.start(kStatusIntervalMilliseconds);
    }
}

// Other recorders can drop out without disturbing the page; only the one selected in setup makes
// it stop.
void UiCameraStatusForm::onDeviceDisconnected(QUuid device) {
    if (device == currentSetupDevice()) {
        leavePage();
    }
}

// A hidden page is left alone; refreshSetting loads it when it is opened.
void UiCameraStatusForm::onDeviceConnected(QUuid device) {
    if (device == currentSetupDevice() && isVisible()) {
        reloadPage();
    }
}

// Swallows the table's FocusOut and turns a press on a type combo into a selection of its row. A
// cell widget takes the mouse press itself, so without this the table's selection would stay on
// another row.
bool UiCameraStatusForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && qobject_cast<QTableWidget*>(watched) != nullptr) {
        // The camera table keeps its focused look.
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QComboBox*>(watched) != nullptr) {
        writePldLog(kTraceLevel, __FILE__, __LINE__, "UiCameraStatusForm::eventFilter",
                    "in eventFilter(...)::MouseButtonPress");
        ui->statusCameraView->selectRow(watched->property("cameraIndex").toInt());
    }
    return UiFormObject::eventFilter(watched, event);
}

// Sizes the page to the scroll area around it and gives spare width to the address column. Without
// a setup area nothing is changed.
void UiCameraStatusForm::fitToMainWindow() {
    SetupAreaOwner* owner = SetupAreaOwner::ofMainWindow();
    QScrollArea* scrollArea = owner != nullptr ? owner->getScrollArea() : nullptr;
    if (scrollArea == nullptr) {
        return;
    }
    const int width = scrollArea->width() - 100;
    const int height = scrollArea->height() - 80;
    QTableWidget* table = ui->statusCameraView;
    table->resizeColumnsToContents();
    // These two columns hold widgets instead of text items, so their width is taken as it is and
    // the loop below measures only the others.
    int sum = table->columnWidth(kStatusTypeColumn) + table->columnWidth(kStatusDetailColumn);
    for (int column = kStatusNumberColumn; column <= kStatusBitRateColumn; ++column) {
        if (column == kStatusTypeColumn) {
            continue;
        }
        int widest = table->columnWidth(column);
        for (int row = 0; row < table->rowCount(); ++row) {
            if (const QTableWidgetItem* cell = table->item(row, column)) {
                // Six pixels of room are added so that the text does not touch the cell's edge.
                widest = std::max(widest, table->fontMetrics().boundingRect(cell->text()).width() + 6);
            }
        }
        table->setColumnWidth(column, widest);
        sum += widest;
    }
    if (table->verticalScrollBar()->isVisible()) {
        sum += table->verticalScrollBar()->width() + 2;
    }
    // With a scroll area 1000 wide, width is 900 and the table may take 846. Columns summing to
    // 700 leave 146, which the address column gets. If the columns need that much or more, the
    // table keeps its width.
    if (sum < width - 54) {
        table->setColumnWidth(kStatusAddressColumn, table->columnWidth(kStatusAddressColumn) + width - 54 - sum);
        table->setFixedWidth(width - 54);
    }
    setFixedSize(width, height);
    // The resize can move the preview's place, so the rectangle is worked out again afterwards.
    updatePreviewRect();
}

void UiCameraStatusForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts();
    }
    UiFormObject::changeEvent(event);
}

// The Detail buttons are created in code, so retranslateUi does not know them and they get their
// text again here.
void UiCameraStatusForm::retranslateTexts() {
    ui->retranslateUi(this);
    for (int row = 0; row < ui->statusCameraView->rowCount(); ++row) {
        if (auto* detail = qobject_cast<UiSetupButtonWidget*>(ui->statusCameraView->cellWidget(row, kStatusDetailColumn))) {
            detail->getButton()->setText(tr("Detail"));
        }
    }
}
