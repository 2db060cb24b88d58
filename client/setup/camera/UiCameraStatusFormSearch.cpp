// The camera status page's search panel: the recorder's own search for IP cameras, one result list per
// recorder, and the copy of a result into the information panel.
#include "setup/camera/UiCameraStatusForm.h"

#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

#include <cstring>

#include "core/CurrentSetupDevice.h"
#include "core/IpCamSearchBuffers.h"
#include "core/PldLog.h"
#include "setup/ReattachSoftKeyboard.h"
#include "setup/camera/UiCameraActiveIpDialog.h"
#include "setup/camera/UiCameraAutoSearchDialog.h"
#include "setup/camera/UiCameraAutoSearchModel.h"
#include "ui_UiCameraStatusForm.h"
#include "widgets/ShowMessageBox.h"

namespace {

// Width in pixels that fitSearchTable leaves unused when it widens the address column.
constexpr int kSearchWidthMargin = 20;

// Takes the result out of its buffer and gives the buffer back to the pool.
void releaseSearchBuffer(void* data, void* extra) {
    // The buffer is wiped before it is marked unused: once marked, another search result may be
    // written into it, and a later wipe would destroy that. The extra pointer is no address but
    // the buffer's pool index, cast to pointer size.
    std::memset(data, 0, kIpCamSearchBufferSize);
    setIpCamSearchBufferUsed(static_cast<int>(reinterpret_cast<intptr_t>(extra)), 0);
}

} // namespace

// Each recorder gets its state on the first call made while it is the current one, and later calls
// find the same state again, so its results and sort order outlive a switch to another recorder.
// deleteSearchStates frees them.
void UiCameraStatusForm::attachSearchState() {
    const QUuid device = currentSetupDevice();
    IpCamSearchState* state = searchStates.value(device, nullptr);
    if (state == nullptr) {
        state = new IpCamSearchState;
        state->resultModel = new UiCameraAutoSearchModel(this);
        searchStates.insert(device, state);
    }
    searchState = state;
}

void UiCameraStatusForm::showSearchState() {
    if (searchState == nullptr) {
        return;
    }
    // The header reports the sort; the state's own column and order are put back afterwards.
    const int column = searchState->sortColumn;
    const Qt::SortOrder order = searchState->sortOrder;
    ui->autoCameraView->setModel(searchState->resultModel);
    // Hidden after setModel, because the hiding applies to the sections of the model just set. The
    // column stays readable through the model, which on_autoActiveIpButton_clicked relies on.
    ui->autoCameraView->setColumnHidden(UiCameraAutoSearchModel::kActiveIpColumn, true);
    ui->autoCameraView->sortByColumn(column, order);
}

// The view lets go of its model before the models are deleted. The models are also children of
// this form, but an explicit delete takes them out of the parent's list, so none is deleted twice.
void UiCameraStatusForm::deleteSearchStates() {
    ui->autoCameraView->setModel(nullptr);
    for (IpCamSearchState* state : std::as_const(searchStates)) {
        delete state->resultModel;
        delete state;
    }
    searchStates.clear();
    searchState = nullptr;
}

void UiCameraStatusForm::on_autoSearchButton_clicked() {
    if (searchState == nullptr) {
        return;
    }
    UiCameraAutoSearchModel* model = searchState->resultModel;
    // Rows go from last to first, so a removal never shifts the index of a row still to be
    // removed: three rows go as 2, 1, 0.
    for (int row = model->rowCount() - 1; row >= 0; --row) {
        model->removeRows(row, 1);
    }
    ui->autoCameraView->sortByColumn(0, Qt::AscendingOrder);
    autoSearchDialog->startSearch();
    autoSearchDialog->setModal(true);
    autoSearchDialog->show();
    reattachSoftKeyboard();
    ipCamSearch.startSearch();
    ui->autoSearchButton->setEnabled(false);
    // This flag lets the end codes in ipCamSearchCallback, the cancel button and leavePage stop
    // the search; stopIpCamSearch clears it.
    searchState->searching = true;
}

void UiCameraStatusForm::ipCamSearchCallback(const QUuid& device, int code, void* data, void* extra) {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "UiCameraStatusForm::ipCamSearchCallback",
                "in  UiCameraStatusForm::ipCamSearchCallback(...)");
    // Results are filed under the recorder that sent them, not the one on show, so lists of
    // different recorders don't mix.
    IpCamSearchState* state = searchStates.value(device, nullptr);
    if (data != nullptr) {
        if (state != nullptr) {
            state->resultModel->addSearchResult(static_cast<const IpCamSearchResult*>(data));
        }
        // Given back even when the recorder has no state, otherwise the pool would lose this
        // buffer. The data must not be read after this point.
        releaseSearchBuffer(data, extra);
    }
    if (state == nullptr) {
        return;
    }
    fitSearchTable();
    if ((code == kSearchCompleted || code == kSearchAborted) && searchState != nullptr && searchState->searching) {
        stopIpCamSearch();
        emit cameraSearchCompleted();
    }
}

// Fits the columns to their contents, then gives the spare width to the address column. With a
// table 600 wide and columns summing to 500, room is 580 and the address column grows by 80; at a
// sum of 590 nothing is stretched. A hidden column counts as 0.
void UiCameraStatusForm::fitSearchTable() {
    QTableView* table = ui->autoCameraView;
    table->hide();
    table->resizeRowsToContents();
    table->resizeColumnsToContents();
    table->show();
    int sum = 0;
    for (int column = 0; column < UiCameraAutoSearchModel::kColumnCount; ++column) {
        sum += table->columnWidth(column);
    }
    const int room = table->width() - kSearchWidthMargin;
    if (room > sum) {
        table->setColumnWidth(UiCameraAutoSearchModel::kAddressColumn,
                              table->columnWidth(UiCameraAutoSearchModel::kAddressColumn) + room - sum);
    }
}

void UiCameraStatusForm::stopIpCamSearch() {
    ui->autoSearchButton->setEnabled(true);
    if (searchState != nullptr) {
        // Cleared before stopSearch, so that an end code arriving from then on fails the check in
        // ipCamSearchCallback and doesn't stop the search a second time.
        searchState->searching = false;
    }
    ipCamSearch.stopSearch();
}

void UiCameraStatusForm::on_autoCancelButton_clicked() {
    if (searchState != nullptr && searchState->searching) {
        stopIpCamSearch();
    }
}

void UiCameraStatusForm::onSearchHeaderClicked(int column, Qt::SortOrder order) {
    ui->autoCameraView->clearSelection();
    if (searchState != nullptr) {
        // Kept per recorder, so that showSearchState can sort the list the same way when it is
        // shown again.
        searchState->sortColumn = column;
        searchState->sortOrder = order;
    }
}

void UiCameraStatusForm::on_autoCameraView_clicked(const QModelIndex&) {
    const QModelIndex current = ui->autoCameraView->currentIndex();
    // A result is copied only while an IP camera is selected in the status list; otherwise the
    // click leaves the information panel alone.
    if (!current.isValid() || selectedCamera < 0 || !rowIsIp(selectedCamera)) {
        return;
    }
    const auto cell = [&current](int column) { return current.sibling(current.row(), column).data().toString(); };
    ui->ipStatusGroup->setEnabled(true);
    ui->infoChannelSpin->setValue(1);
    const QString address = cell(UiCameraAutoSearchModel::kAddressColumn);
    // A cell may hold several addresses parted by blanks. They become combo entries to choose
    // from, with doubled blanks giving no empty entry; a single address goes to the edit field
    // instead.
    if (address.contains(QLatin1Char(' '))) {
        ui->infoIpCombo->clear();
        ui->infoIpCombo->addItems(address.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        ui->infoIpCombo->show();
        ui->infoIpEdit->hide();
    } else {
        ui->infoIpCombo->hide();
        ui->infoIpEdit->show();
        ui->infoIpEdit->setText(address);
    }
    const int protocol = ui->infoProtocolCombo->findText(cell(UiCameraAutoSearchModel::kProtocolColumn),
                                                         Qt::MatchFixedString);
    // A protocol or model that the combo doesn't list gives -1, and the earlier choice then stays.
    if (protocol >= 0) {
        ui->infoProtocolCombo->setCurrentIndex(protocol);
    }
    const int model = ui->infoModelCombo->findText(cell(UiCameraAutoSearchModel::kModelColumn), Qt::MatchFixedString);
    if (model >= 0) {
        ui->infoModelCombo->setCurrentIndex(model);
    }
    ui->infoPasswordEdit->clear();
    ui->infoUserNameEdit->clear();
    ui->infoPortSpin->setValue(current.sibling(current.row(), UiCameraAutoSearchModel::kPortColumn).data().toInt());
    // selectedCamera counts from 0 while the combo's data counts from 1: camera 0 looks for the
    // entry with 1.
    const int number = ui->infoCameraIdCombo->findData(selectedCamera + 1);
    if (number >= 0) {
        ui->infoCameraIdCombo->setCurrentIndex(number);
    }
}

void UiCameraStatusForm::on_autoActiveIpButton_clicked() {
    if (searchState == nullptr || searchState->resultModel->rowCount() == 0) {
        showMessageBox(tr("Caution"), tr("Search list is empty."), MessageBoxWarning, this);
        return;
    }
    const QModelIndex current = ui->autoCameraView->currentIndex();
    const QModelIndex state = current.sibling(current.row(), UiCameraAutoSearchModel::kActiveIpColumn);
    // The model marks a result without active IP support by red text in the hidden column, so the
    // colour is the test here.
    if (current.isValid() && state.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red)) {
        showMessageBox(tr("Caution"), tr("This ipcam does not support active ip."), MessageBoxWarning, this);
        return;
    }
    // Column 0 counts from 1 and the dialog takes an index from 0, so 7 becomes 6. Without a
    // current row the dialog gets -1.
    const int number = current.isValid() ? current.sibling(current.row(), 0).data().toInt() - 1 : -1;
    activeIpDialog->setCameraIndex(number);
    activeIpDialog->setModal(true);
    activeIpDialog->show();
    reattachSoftKeyboard();
}
