// The storage-management tools of the storage page: free disks with add and format, removal from the
// storage and of RAID members, the storage-level guards and the tables' selection handling.
#include "setup/system/UiSystemStroageSettingForm.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include "core/PldLog.h"
#include "setup/ToggleClickedRow.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/system/UiHdCalculatorDialog.h"
#include "setup/system/UiHddSmartDialog.h"
#include "ui_UiSystemStroageSettingForm.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiProgressBarDialog.h"

namespace {

// Level values as they stand in k120t112 of a DiskEntry. They are ordered on purpose, since
// storageToolsLevelMatches compares against the RAID value with "at least".
constexpr int kStorageToolsFreeLevel = 0;
constexpr int kStorageToolsSingleLevel = 1;
constexpr int kStorageToolsRaidLevel = 2;
constexpr int kStorageToolsProgressMaximum = 100;
// addFormatButton stores the disk id in this property and the format slots read it back through
// sender(), so writer and readers must use the same name.
constexpr const char* kStorageToolsIndexProperty = "index";

// The cast checks nothing at run time, so pass only a list whose records are DiskEntry, as those
// of diskList_ and diskArrayList_ are.
DiskEntry* storageToolsEntries(const SettingListHeader& list) {
    return static_cast<DiskEntry*>(list.entries);
}

int storageToolsCount(const SettingListHeader& list) {
    // The loops below take their bound from here and not from list.count directly, which ties them
    // to kCapacity.
    return countWithin(list.count, IfSystemStorageSetting::kCapacity);
}

// Levels 0 and 1 are matched exactly; from 2 up every RAID kind counts.
bool storageToolsLevelMatches(int32_t level, int wanted) {
    // With wanted 2, level 5 matches. With wanted 1, only level 1 does, and with wanted 0, level 1
    // is refused.
    return wanted >= kStorageToolsRaidLevel ? level >= wanted : level == wanted;
}

// The ids of the rows whose check cell is set.
QList<int> storageToolsCheckedIds(const UiSystemTableModel& model) {
    // The ids are copied out before a caller changes anything, so a later refresh of the table
    // cannot shift the rows being worked on. Column 0 holds the id as text, and a text that is no
    // number gives 0.
    QList<int> ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex check = model.index(row, model.getCheckBoxColumn());
        // A model without a check-box column yields an invalid index here, whose empty value
        // converts to 0, the same as Unchecked, so the list stays empty.
        if (model.data(check, Qt::CheckStateRole).toInt() == Qt::Checked) {
            ids.append(model.data(model.index(row, 0)).toString().toInt());
        }
    }
    return ids;
}

// A view has no selection model until it is given a model, hence the null test. selectedRows()
// lists only rows selected in full, so a single selected cell does not count.
bool storageToolsHasSelectedRows(const QTableView* view) {
    return view->selectionModel() != nullptr && !view->selectionModel()->selectedRows().isEmpty();
}

} // namespace

// The parameter is a plain function pointer, so a lambda passed in may not capture anything. The
// search ends at the first match, and an empty list gives false.
bool UiSystemStroageSettingForm::diskListHoldsLevel(bool (*matches)(int32_t level)) const {
    const DiskEntry* disks = storageToolsEntries(diskList_->disks);
    for (int index = 0; index < storageToolsCount(diskList_->disks); ++index) {
        if (matches(disks[index].k120t112)) {
            return true;
        }
    }
    return false;
}

// RAID members are left out: levels 0, 1, 1 and 5 give 3.
int UiSystemStroageSettingForm::countOfDisksUpToSingle() const {
    const DiskEntry* disks = storageToolsEntries(diskList_->disks);
    int count = 0;
    for (int index = 0; index < storageToolsCount(diskList_->disks); ++index) {
        if (disks[index].k120t112 == kStorageToolsFreeLevel || disks[index].k120t112 == kStorageToolsSingleLevel) {
            ++count;
        }
    }
    return count;
}

void UiSystemStroageSettingForm::fillTableFromDiskArrayList(UiSystemTableModel& model, QTableView* view, int level) {
    const DiskEntry* disks = storageToolsEntries(*diskArrayList_);
    // Counts matching entries only, apart from the position in the list. For level 0 and entries
    // of level 1, 0, 0, the entries at 1 and 2 get rows 0 and 1.
    int row = 0;
    for (int index = 0; index < storageToolsCount(*diskArrayList_); ++index) {
        if (!storageToolsLevelMatches(disks[index].k120t112, level)) {
            continue;
        }
        // The row has to exist before addFormatButton runs, because the button is attached to a
        // cell of that row.
        model.updateRow(&disks[index], row);
        // addFormatButton works on freeModel_ and the free table directly, so the model passed
        // along with this view has to be freeModel_.
        if (view == form_->storageFreeTableView) {
            addFormatButton(disks[index], row);
        }
        ++row;
    }
}

void UiSystemStroageSettingForm::fillTableFromDiskList(UiSystemTableModel& model, int level) {
    const DiskEntry* disks = storageToolsEntries(diskList_->disks);
    int row = 0;
    for (int index = 0; index < storageToolsCount(diskList_->disks); ++index) {
        if (storageToolsLevelMatches(disks[index].k120t112, level)) {
            model.updateRow(&disks[index], row++);
        }
    }
}

// USB drives are not formatted from here. The buttons are made disabled and nothing enables them.
void UiSystemStroageSettingForm::addFormatButton(const DiskEntry& disk, int row) {
    // The length is bounded by the field size, so a name that fills the whole field without a
    // closing zero is not read past its end.
    const QString name = QString::fromUtf8(disk.name, static_cast<int>(qstrnlen(disk.name, sizeof(disk.name))));
    if (name.contains(QLatin1String("USB"), Qt::CaseInsensitive)) {
        return;
    }
    // Made without a parent because setIndexWidget hands it to the table view, which owns it from
    // then on.
    auto* cell = new UiSetupButtonWidget(nullptr);
    formatButtons_.append(cell);
    // The disk id is kept here rather than the row, so the slot can find the entry in the full
    // list, where positions differ from table rows.
    cell->getButton()->setProperty(kStorageToolsIndexProperty, disk.id);
    cell->getButton()->setText(tr("Format"));
    form_->storageFreeTableView->setIndexWidget(freeModel_.index(row, freeModel_.getButtonColumn()), cell);
    cell->setEnabled(false);
    connect(cell->getButton(), &QPushButton::clicked, this, &UiSystemStroageSettingForm::onFormatPushButtonclicked);
}

// Any answer but Yes, closing the box included, counts as a refusal.
bool UiSystemStroageSettingForm::askToFormat() {
    return showMessageBox(QString(), tr("Data will be deleted after format, are you sure to format?"),
                          MessageBoxYesCancel, nullptr) == QMessageBox::Yes;
}

void UiSystemStroageSettingForm::showFormatProgress() {
    // Qt applies a change of modality only to a hidden window, so this has to come before show().
    progressDialog_->setModal(true);
    progressDialog_->show();
    progressDialog_->setRange(0, kStorageToolsProgressMaximum);
    progressDialog_->setProgress(0);
}

void UiSystemStroageSettingForm::onFormatPushButtonclicked() {
    // sender() is null when the slot is called directly and not by a signal, and the id is then 0.
    // The id is read before the message box opens and runs its own event loop.
    const int diskId = sender() != nullptr ? sender()->property(kStorageToolsIndexProperty).toInt() : 0;
    if (!askToFormat() || diskArrayList_ == nullptr) {
        return;
    }
    DiskEntry* disks = storageToolsEntries(*diskArrayList_);
    for (int index = 0; index < storageToolsCount(*diskArrayList_); ++index) {
        if (disks[index].id == diskId) {
            storageSetting_.formatDisk(&disks[index]);
            // Records the position in diskArrayList_, not the id, for onCancelFormatclicked: a
            // disk with id 7 at position 2 leaves 2 here. The value is good only while the list
            // keeps its order.
            formattingIndex_ = index;
        }
    }
    showFormatProgress();
}

void UiSystemStroageSettingForm::onFormatPushButtonclicked1() {
    formatDiskListEntries();
}

void UiSystemStroageSettingForm::onFormatPushButtonclicked2() {
    formatDiskListEntries();
}

// Runs inside the slot that called it, so sender() still names the clicked button. It searches
// diskList_ and leaves formattingIndex_ alone, since that index refers to diskArrayList_.
void UiSystemStroageSettingForm::formatDiskListEntries() {
    const int diskId = sender() != nullptr ? sender()->property(kStorageToolsIndexProperty).toInt() : 0;
    if (!askToFormat()) {
        return;
    }
    DiskEntry* disks = storageToolsEntries(diskList_->disks);
    for (int index = 0; index < storageToolsCount(diskList_->disks); ++index) {
        if (disks[index].id == diskId) {
            storageSetting_.formatDisk(&disks[index]);
        }
    }
    showFormatProgress();
}

void UiSystemStroageSettingForm::onCancelFormatclicked() {
    // -1 stands for no recorded format. It is tested before the index is used to address an entry.
    if (diskArrayList_ == nullptr || formattingIndex_ == -1) {
        return;
    }
    storageSetting_.cancelFormatDisk(&storageToolsEntries(*diskArrayList_)[formattingIndex_]);
    // Clearing the index makes a second click on cancel do nothing.
    formattingIndex_ = -1;
}

void UiSystemStroageSettingForm::on_hdCalculatorPushButton_clicked() {
    calculator_->setModal(true);
    calculator_->show();
    // The same dialog object is shown each time, so it is reset on every opening.
    calculator_->resetCalculator();
}

void UiSystemStroageSettingForm::onhdSmartPushButtonclicked() {
    smartDialog_->setModal(true);
    smartDialog_->show();
    smartDialog_->refreshSmart();
}

// The request object refuses USB drives and drives in error with a message of its own.
void UiSystemStroageSettingForm::on_addUsedPushButton_clicked() {
    // The selection decides whether anything happens, while the check marks decide which disks are
    // taken. UiSystemTableModel::onSelectionChanged keeps the two in step once the model has been
    // given the selection model.
    if (!storageToolsHasSelectedRows(form_->storageFreeTableView)) {
        return;
    }
    for (int id : storageToolsCheckedIds(freeModel_)) {
        // An id that has no entry in the disk array is passed over, and the remaining ids are
        // still handled.
        if (DiskEntry* disk = storageSetting_.findDiskArrayEntry(id); disk != nullptr) {
            storageSetting_.addToUsedStorage(0, disk);
        }
    }
    // One refresh after the loop covers all the disks added.
    refreshStorage();
    form_->addUsedPushButton->setEnabled(false);
}

bool UiSystemStroageSettingForm::confirmDelete() {
    return showMessageBox(QString(), tr("Are you sure to delete selected HDD?"), MessageBoxYesCancel, nullptr) ==
           QMessageBox::Yes;
}

void UiSystemStroageSettingForm::on_removUsedPushButton_clicked() {
    if (!storageToolsHasSelectedRows(form_->storageUsedTableView)) {
        return;
    }
    if (!confirmDelete()) {
        // A refusal also drops the selection, so the next removal starts from a new choice.
        form_->storageUsedTableView->clearSelection();
        return;
    }
    for (int id : storageToolsCheckedIds(usedModel_)) {
        storageSetting_.removeFromUsedStorage(storageSetting_.findDisk(id));
    }
    refreshStorage();
    form_->removUsedPushButton->setEnabled(false);
}

// The checked rows alone decide here, without a look at the selection. With none checked, a
// confirmed click only refreshes the page.
void UiSystemStroageSettingForm::on_removeRaidPushButton_clicked() {
    if (!confirmDelete()) {
        return;
    }
    for (int id : storageToolsCheckedIds(raidModel_)) {
        storageSetting_.removeRaid(storageSetting_.findDisk(id));
    }
    refreshStorage();
}

// Single disks and RAID members may not be mixed in the storage. With levels 0 and 1 in the list
// the change is accepted. With a level of 2 or more the user is warned and the choice goes back to
// RAID.
void UiSystemStroageSettingForm::on_singleRadioButton_clicked() {
    if (!diskListHoldsLevel([](int32_t level) { return level >= kStorageToolsRaidLevel; })) {
        form_->raidWidget->setEnabled(false);
        return;
    }
    QMessageBox::warning(QApplication::activeWindow(), tr("Delete"),
                         tr("Please delete all of RAID from system storage list first, then you can start to create "
                            "Single level of HDD."),
                         QMessageBox::Ok);
    // setChecked does not emit clicked, so putting the buttons back does not start these slots
    // again.
    form_->singleRadioButton->setChecked(false);
    form_->raidRadioButton->setChecked(true);
    form_->raidWidget->setEnabled(true);
}

// The counterpart of on_singleRadioButton_clicked: one disk of level 1 blocks the change to RAID,
// whereas free disks of level 0 do not.
void UiSystemStroageSettingForm::on_raidRadioButton_3_clicked() {
    if (!diskListHoldsLevel([](int32_t level) { return level == kStorageToolsSingleLevel; })) {
        form_->raidWidget->setEnabled(true);
        return;
    }
    QMessageBox::warning(QApplication::activeWindow(), tr("Delete"),
                         tr("Please delete all of HDDs from system storage list first, then you can start to create "
                            "RAID"),
                         QMessageBox::Ok);
    form_->singleRadioButton->setChecked(true);
    form_->raidRadioButton->setChecked(false);
    form_->raidWidget->setEnabled(false);
}

void UiSystemStroageSettingForm::on_storageFreeTableView_clicked(const QModelIndex& index) {
    toggleClickedRow(form_->storageFreeTableView, freeModel_.selectionChangedFlag, index);
    // Read after toggleClickedRow, so that the button follows the selection as the click left it.
    form_->addUsedPushButton->setEnabled(storageToolsHasSelectedRows(form_->storageFreeTableView));
}

void UiSystemStroageSettingForm::on_storageUsedTableView_clicked(const QModelIndex& index) {
    toggleClickedRow(form_->storageUsedTableView, usedModel_.selectionChangedFlag, index);
    form_->removUsedPushButton->setEnabled(storageToolsHasSelectedRows(form_->storageUsedTableView));
}

// Both arguments are ignored because they carry only the change. Whether any row is still selected
// has to be asked of the view.
void UiSystemStroageSettingForm::onFreeSelectionChanged(const QItemSelection&, const QItemSelection&) {
    const bool enabled = storageToolsHasSelectedRows(form_->storageFreeTableView);
    form_->addUsedPushButton->setEnabled(enabled);
    traceSelection("onFreeSelectionChanged", enabled);
}

void UiSystemStroageSettingForm::onUsedSelectionChanged(const QItemSelection&, const QItemSelection&) {
    const bool enabled = storageToolsHasSelectedRows(form_->storageUsedTableView);
    form_->removUsedPushButton->setEnabled(enabled);
    traceSelection("onUsedSelectionChanged", enabled);
}

// The message text is the same for both tables, and only the function name in front tells them
// apart.
void UiSystemStroageSettingForm::traceSelection(const char* function, bool enabled) {
    const QByteArray name = QByteArray("UiSystemStroageSettingForm::") + function;
    writePldLog(0, traceSource, __LINE__, name.constData(), "%s ui->deleteUserPushButton->setEnabled %s\n",
                name.constData(), enabled ? "true" : "false ");
}
