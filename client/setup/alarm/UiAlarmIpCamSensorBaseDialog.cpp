/*
 * Keeps the pending choice of sensor levels as mark characters in the table cells, with no
 * separate copy of it. The derived class first calls bindForm and bindBlocks; initSetting then
 * fills the rows and marks them from the own block. A change of the table selection goes through
 * clickCurrentCell and chooseLevel, whose result decides which signals go out. Saving turns the
 * marks back into words of 1 and 0, while a level taken from the other block is cleared there
 * during the click.
 */
#include "setup/alarm/UiAlarmIpCamSensorBaseDialog.h"

#include <QDebug>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTableWidget>

#include "setup/MainWindowCentring.h"
#include "setup/alarm/AlarmIpCamPointTable.h"

namespace {

using IpCamSensorLevel = AlarmIpCamSensorWords::Level;

// Every column but the high one maps to Low, so callers must first rule out the columns that hold
// no level, as clickCurrentCell does.
IpCamSensorLevel ipCamSensorLevelOfColumn(int column) {
    return column == UiAlarmIpCamSensorBaseDialog::kHighColumn ? IpCamSensorLevel::High
                                                               : IpCamSensorLevel::Low;
}

int ipCamSensorOtherColumn(int column) {
    return column == UiAlarmIpCamSensorBaseDialog::kHighColumn ? UiAlarmIpCamSensorBaseDialog::kLowColumn
                                                               : UiAlarmIpCamSensorBaseDialog::kHighColumn;
}

} // namespace

UiAlarmIpCamSensorBaseDialog::UiAlarmIpCamSensorBaseDialog(QWidget* parent, const QString& title)
    : UiSetupBaseDialog(parent, title) {
    setSoftKeyboardButtonHidden(true);
}

// Defined here, where AlarmIpCamPointTable is a complete type; the header only declares it, and
// the unique_ptr needs the full type to delete it.
UiAlarmIpCamSensorBaseDialog::~UiAlarmIpCamSensorBaseDialog() = default;

QString UiAlarmIpCamSensorBaseDialog::mark() {
    return QString(QChar(0x25CB));
}

void UiAlarmIpCamSensorBaseDialog::bindForm(QListWidget* list, QTableWidget* table) {
    table_ = table;
    points_ = std::make_unique<AlarmIpCamPointTable>(list, table);
    connect(list, &QListWidget::itemSelectionChanged, this,
            &UiAlarmIpCamSensorBaseDialog::onListWidgetSelectionChanged);
    connect(table, &QTableWidget::itemSelectionChanged, this,
            &UiAlarmIpCamSensorBaseDialog::onTableWidgetSelectionChanged);
    table->setStyleSheet(QStringLiteral("QTableWidget::item{selection-background-color: white;}"));
}

void UiAlarmIpCamSensorBaseDialog::bindBlocks(AlarmIpCamSensorWords own, AlarmIpCamSensorWords other,
                                              const CameraSettingList* cameras) {
    own_ = own;
    other_ = other;
    cameras_ = cameras;
}

void UiAlarmIpCamSensorBaseDialog::initSetting(int) {
    if (cameras_ != nullptr) {
        loadSetting();
    }
    modified_ = false;
}

void UiAlarmIpCamSensorBaseDialog::loadSetting() {
    // The fill comes first because the loop below depends on its rows: cameraOf and pointOf turn a
    // row into the camera and sensor that address the block's words.
    points_->fill(AlarmIpCamPointListing::read(cameras_, AlarmIpCamPointListing::Kind::Sensors));
    for (int row = 0; row < table_->rowCount(); ++row) {
        showLoadedMark(row);
    }
    traceRows();
}

// A block with both levels of a sensor set shows the high one.
void UiAlarmIpCamSensorBaseDialog::showLoadedMark(int row) {
    const int camera = points_->cameraOf(row);
    const int sensor = points_->pointOf(row);
    // Only the value 1 counts as set. With both words at 1, only the high column is marked, so the
    // next save with pending edits stores 1 for High and 0 for Low.
    if (own_.value(IpCamSensorLevel::High, camera, sensor) == 1) {
        table_->item(row, kHighColumn)->setText(mark());
    } else if (own_.value(IpCamSensorLevel::Low, camera, sensor) == 1) {
        table_->item(row, kLowColumn)->setText(mark());
    }
}

void UiAlarmIpCamSensorBaseDialog::traceRows() const {
    // One QDebug object gathers all rows into a single message, written when it goes out of scope.
    // The values come from the block, not the marks, so a sensor with both levels set appears as
    // 1/1.
    QDebug trace = qDebug().nospace();
    trace << "Action ipcam sensor trigger:";
    for (int row = 0; row < table_->rowCount(); ++row) {
        const int camera = points_->cameraOf(row);
        const int sensor = points_->pointOf(row);
        trace << " " << own_.value(IpCamSensorLevel::High, camera, sensor) << "/"
              << own_.value(IpCamSensorLevel::Low, camera, sensor);
    }
}

void UiAlarmIpCamSensorBaseDialog::saveSetting() {
    if (!modified_) {
        return;
    }
    for (int row = 0; row < table_->rowCount(); ++row) {
        const int camera = points_->cameraOf(row);
        const int sensor = points_->pointOf(row);
        // Both levels of a row are written, so a removed mark stores 0 and a switch from High to
        // Low leaves no old 1 behind.
        own_.set(IpCamSensorLevel::High, camera, sensor,
                 table_->item(row, kHighColumn)->text() == mark() ? 1 : 0);
        own_.set(IpCamSensorLevel::Low, camera, sensor,
                 table_->item(row, kLowColumn)->text() == mark() ? 1 : 0);
    }
    modified_ = false;
}

void UiAlarmIpCamSensorBaseDialog::reject() {
    if (cameras_ != nullptr) {
        loadSetting();
    }
    modified_ = false;
    UiSetupBaseDialog::reject();
}

void UiAlarmIpCamSensorBaseDialog::onListWidgetSelectionChanged() {
    points_->showCurrentCamera();
}

void UiAlarmIpCamSensorBaseDialog::onTableWidgetSelectionChanged() {
    // The table's signals stay blocked until this slot returns, including while a conflict
    // question is open, so a selection change in that time cannot enter the slot again.
    const QSignalBlocker blocker(table_);
    qDebug() << "=====================";
    qDebug().nospace() << "Clicked Row: " << table_->currentRow() << "   Column: " << table_->currentColumn();
    const CellClick click = clickCurrentCell();
    if (click == CellClick::Nothing) {
        return;
    }
    // By now chooseLevel has already cleared the word in the other block, so a page that reloads
    // the other dialog on this signal finds the new state.
    if (click == CellClick::MarkedAfterClearingOther) {
        emitOtherBlockModified();
    }
    modified_ = true;
    emit alarmModified();
}

UiAlarmIpCamSensorBaseDialog::CellClick UiAlarmIpCamSensorBaseDialog::clickCurrentCell() {
    QTableWidgetItem* cell = table_->currentItem();
    if (cell == nullptr) {
        return CellClick::Nothing;
    }
    // Tested before the column, since a mark stands only in a level column. Removing one asks
    // nothing and leaves the other block alone; the sensor then has no level here.
    if (cell->text() == mark()) {
        cell->setText(QString());
        return CellClick::Unmarked;
    }
    const int column = cell->column();
    if (column != kHighColumn && column != kLowColumn) {
        return CellClick::Nothing;
    }
    return chooseLevel(cell->row(), column);
}

// The level leaves the other block at once, after a question when the other block holds it.
UiAlarmIpCamSensorBaseDialog::CellClick UiAlarmIpCamSensorBaseDialog::chooseLevel(int row, int column) {
    const int camera = points_->cameraOf(row);
    const int sensor = points_->pointOf(row);
    const IpCamSensorLevel level = ipCamSensorLevelOfColumn(column);
    // Only the same level of the same sensor conflicts: if the other block holds High, choosing
    // High asks, while choosing Low does not. A refusal returns before any cell or word has
    // changed.
    const bool heldByOther = other_.value(level, camera, sensor) == 1;
    if (heldByOther && confirmOtherBlockConflict() != QMessageBox::Yes) {
        return CellClick::Nothing;
    }
    table_->item(row, column)->setText(mark());
    other_.set(level, camera, sensor, 0);
    // Keeps at most one mark per row: choosing column 3 in a row marked in column 2 empties column
    // 2.
    table_->item(row, ipCamSensorOtherColumn(column))->setText(QString());
    return heldByOther ? CellClick::MarkedAfterClearingOther : CellClick::Marked;
}

void UiAlarmIpCamSensorBaseDialog::showEvent(QShowEvent* event) {
    UiSetupBaseDialog::showEvent(event);
    MainWindowCentring::centreOnMainWindow(this);
    // The rows may have been rebuilt since the dialog was last shown, so the widths are fitted
    // again at each show.
    table_->resizeColumnsToContents();
}
